#pragma once
// The M-4 XML packet for the pension insurer: a header naming sender and recipient, one
// form per year row of M4 (by worker code) and the number of forms, written through the
// e-filing frame (the file put in place whole, checked against M4PaketUpload.xsd when the
// program ships it). An existing file is replaced only when the clerk says so. A year
// row whose worker is missing stops the export before anything is written.

#include "taxreturns/efiling/frame.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace annual::m4 {

// The namespace URIs the packet names.
struct PacketNamespaces {
    QString packet; // the packet's ("ns1"), also its schema location
    QString form;   // the forms' ("ob")
};
// Section "M4" of the program's settings file ("NamespacePaket", "NamespaceObrazec"); a
// key missing or blank gives the catalogue's default.
PacketNamespaces readPacketNamespaces(const QString &settingsFile);

// "yyyy-mm-dd" of day, month and year, a day past the month's end (or a month outside
// 1-12) brought to the nearest that exists: 31.4.2011 → "2011-04-30".
QString periodDate(int year, int month, int day);

class M4Packet : public taxreturns::efiling::XmlDocument {
public:
    M4Packet(qint32 year, const QDate &today, PacketNamespaces ns);

    QString label() const override { return QStringLiteral("M4"); }
    QString schemaUri() const override { return QStringLiteral("M4PaketUpload.xsd"); }
    bool readRow(mz::Store &) override { return true; } // a year without rows writes the header alone
    // Nothing before the file: its rows are checked as they are written.
    taxreturns::efiling::Notice check(mz::Store &store, const PODJETJE &company) override;
    // The packet, from one reading of the year's rows. Every year row's worker is among
    // the workers, with an EMŠO that passes its check, and every figure of the row, its
    // period's days and months too, is in its range (figures.h); else the notice names
    // each worker that fails and where to mend it, and the file is given up.
    taxreturns::efiling::Notice write(mz::xml::XmlWriter &xml, mz::Store &store, const PODJETJE &company) override;
    bool checksAsItWrites() const override { return true; }

    // A year row as the check and the file read it.
    struct Form {
        qint64 worker = 0;
        std::array<qint64, 4> period{};    // ODDAN, ODMESEC, DODAN, DOMESEC
        std::array<qint64, 10> figures{};  // in figureRanges()' order
        qint64 pay = 0, contributions = 0; // in cents
        QString emso;
        QStringList unreadable; // the figures stored as no whole number, each told
    };

private:
    qint32 year_;
    QDate today_;
    PacketNamespaces ns_;
};

} // namespace annual::m4
