#pragma once
// The sole proprietor's data kept in Moznost.ini, section "Osnova": the fields of the
// window "Nastavitve - Nosilec dejavnosti" (W_Nastavitve_sp).

#include <QString>

namespace app::settings {

struct NastavitveSp {
    QString PRIIMEKIME;        // "OPI", 50
    QString SEDEZPODJETJA;     // "SED", 70
    QString NASLOVOSEBNI;      // "ONA", 70
    QString MATICNASTEVILKA;   // "OMO", 20
    QString DAVCNA;            // "DAV", 20
    QString DEJAVNOST;         // "VDE", 20
    QString TELEFONSP;         // "Telefon", 20
    qint16 IZPOSTAVA = 0;      // "DAI", the tax office's DAI:ID
    QString OBMOCNAZBORNICA;   // "ObmocnaZbornica", 50
    QString MODEL;             // "DZS", 2
    QString PIZ;               // "ZSP", 5
    QString ZDRAV;             // "ZSZ", 5
    QString OSTALO;            // "ZSO", 5
    QString RAZNO;             // "ZSR", 5

    // Every key with a blank default (the tax office 0), "" for the usual Moznost.ini.
    void load(const QString &path = {});
    // Every key in the window's order, texts cut to their fields. Throws
    // mz::IniFileError when the file cannot be written.
    void save(const QString &path = {}) const;
};

} // namespace app::settings
