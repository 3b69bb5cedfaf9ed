/*
 * Starts from the default URIs and puts in place of each the settings file's value when that is
 * not blank.
 */
#include "taxreturns/efiling/namespaces.h"

#include "platform/core/inifile.h"

namespace taxreturns::efiling {

Namespaces readNamespaces(const QString &settingsFile)
{
    Namespaces ns;
    if (settingsFile.isEmpty())
        return ns;
    try {
        const mz::IniFile ini(settingsFile);
        const QString section = QStringLiteral("eDavki");
        auto read = [&](const char *key, QString &into) {
            const QString v = ini.readString(section, QString::fromLatin1(key)).trimmed();
            if (!v.isEmpty())
                into = v;
        };
        read("REK_1_5", ns.rek1);
        read("REK_2_2", ns.rek2);
        read("EDP-Common-1", ns.edp);
        read("PODO-Common-1", ns.podo);
    } catch (const std::exception &) {
        // A read that fails midway may already have replaced some of `ns`, so a fresh object is
        // answered.
        return Namespaces{};
    }
    return ns;
}

} // namespace taxreturns::efiling
