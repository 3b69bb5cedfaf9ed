#pragma once
// The namespace URIs the e-filing files name: the tax authority's published schema
// addresses, unless the settings file ([eDavki] in Mezdovar.INI) gives others.

#include <QString>

namespace taxreturns::efiling {

struct Namespaces {
    QString rek1 = QStringLiteral("http://edavki.durs.si/Documents/Schemas/REK_1_5.xsd");
    QString rek2 = QStringLiteral("http://edavki.durs.si/Documents/Schemas/REK_2_2.xsd");
    QString edp = QStringLiteral("http://edavki.durs.si/Documents/Schemas/EDP-Common-1.xsd");
    QString podo = QStringLiteral("http://edavki.durs.si/Documents/Schemas/PODO-Common-1.xsd");
};

// Read when an export starts: keys "REK_1_5", "REK_2_2", "EDP-Common-1" and
// "PODO-Common-1" of section "eDavki"; a key missing or blank keeps the default. A
// file that cannot be read gives the defaults.
Namespaces readNamespaces(const QString &settingsFile);

} // namespace taxreturns::efiling
