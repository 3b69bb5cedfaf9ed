#pragma once
// The sole proprietor's data kept in Moznost.ini, section "Osnova": the fields of the
// window "Nastavitve - Nosilec dejavnosti" (W_Nastavitve_sp).

#include "data/settings/catalogue.h"

#include <QList>
#include <QString>
#include <optional>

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

    // What the file holds where the window's field cannot hold it (of the fourteen only
    // the tax office is a number: "abc", "12.5", 70000): the field shows it as it is
    // stored until the clerk mends it, and it is never written back as a number it is
    // not. Set by load(); the window clears it when the field is mended.
    QList<data::settings::UnreadableSetting> unreadable;

    // Every key with a blank default (the tax office 0), "" for the usual Moznost.ini.
    void load(const QString &path = {});
    // Every key in the window's order, texts cut to their fields; a key still unread is
    // written back as it is stored. Throws mz::IniFileError when the file cannot be
    // written.
    void save(const QString &path = {}) const;

    // The tax office's code as its field holds it (a whole number of four characters; a
    // blank is 0), or nullopt.
    static std::optional<qint16> taxOfficeCode(const QString &text);
    // The stored text of the tax office when it could not be read.
    std::optional<QString> unreadableTaxOffice() const;
    // "»Davčna izpostava« v Moznost.ini ni število, ki ga polje lahko hrani: shranjeno je
    // »abc«." for each unread key, and what the clerk does (blank for none): shown as the
    // window opens.
    QString unreadableNotice() const;
};

} // namespace app::settings
