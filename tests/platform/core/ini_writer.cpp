// Another copy of the program writing a settings file: writes keys k0..k<n-1> of one
// section, one write each.
//   ini_writer <file> <section> <n>
#include "platform/core/inifile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4)
        return 2;
    try {
        mz::IniFile ini(a[1]);
        for (int i = 0; i < a[3].toInt(); ++i)
            ini.write(a[2], QStringLiteral("k%1").arg(i), i);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
