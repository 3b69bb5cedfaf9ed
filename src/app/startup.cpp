/*
 * Runs the program from start to end as a row of named steps, whose names are gathered in steps_
 * in the order they were begun. run() goes through start(), the frame and shutdown(), and
 * shutdown() also follows when one of the first two throws. The work of most steps comes from
 * functions set from outside, and one left empty just leaves its name. NetTrace adds lines to a
 * log file when the command line asks for it.
 */
#include "app/startup.h"

#include "data/globals/glo.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace app {

namespace {
const char *const kKitVersion = "6.29";

// The search begins at 1 because the first argument is the program's own path. The whole argument
// must match, in any case: "/NETALL" is found, "/netall=1" is not.
bool hasSwitch(const QStringList &args, const char *name)
{
    const QString s = QString::fromLatin1(name);
    for (int i = 1; i < args.size(); ++i)
        if (args[i].compare(s, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString kitLine() { return QStringLiteral("Omrežni modul, različica %1").arg(QLatin1String(kKitVersion)); }
QString toolsLine() { return QStringLiteral("Orodja: Qt %1").arg(QLatin1String(qVersion())); }
} // namespace

QString netTraceFileName() { return QStringLiteral("mezdovar-net.log"); }

NetTrace::NetTrace(const QStringList &arguments, const QString &file) : file_(file)
{
    // "/netnolog" wins over the others, so "/netall /netnolog" gives no trace, whatever their
    // order.
    enabled_ = !hasSwitch(arguments, "/netnolog")
               && (hasSwitch(arguments, "/netkitlog") || hasSwitch(arguments, "/netkitlogerrors")
                   || hasSwitch(arguments, "/neterrors") || hasSwitch(arguments, "/netall"));
}

void NetTrace::write(const QStringList &lines)
{
    if (!enabled_)
        return;
    QFile f(file_);
    // Append keeps the lines of earlier runs.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;   // a trace that cannot be written stops nothing
    QTextStream out(&f);
    for (const QString &l : lines)
        out << l << '\n';
}

void NetTrace::writeStartLines(const QString &commandPath)
{
    write({kitLine(), toolsLine(),
           QStringLiteral("Objekt omrežnega modula %1: %2").arg(QLatin1String(kKitVersion), commandPath.toLower()),
           QStringLiteral("Okna: Qt Widgets, okvir z otroškimi okni")});
}

void NetTrace::writeEndLines(const QString &commandPath)
{
    write({kitLine(), toolsLine(),
           QStringLiteral("Konec objekta omrežnega modula %1: %2")
               .arg(QLatin1String(kKitVersion), commandPath.toLower())});
}

StartUp::StartUp(const QStringList &arguments, const QString &startFolder)
    : arguments_(arguments), startFolder_(startFolder),
      trace_(arguments, QDir(startFolder).filePath(netTraceFileName()))
{
    // The order of this list is the order of both starting and releasing. The two functions of
    // each library are empty until someone sets them.
    for (const char *name : {"Tolmarek", "Gravlin", "Brenvik", "Zolta"})
        libraries.append(Library{QString::fromLatin1(name), {}, {}});
}

// The name is noted before the work begins, so a step that throws is still the last one listed.
void StartUp::step(const QString &name, const std::function<void()> &f)
{
    steps_.append(name);
    if (f)
        f();
}

void StartUp::run()
{
    try {
        start();
        step(QStringLiteral("frame"), runFrame);
    } catch (...) {
        // shutdown() lets no exception out of its steps, so the one that ended the run is what the
        // caller gets. The normal path has its own call after the try block, which keeps
        // shutdown() to one run.
        shutdown();
        throw;
    }
    shutdown();
}

void StartUp::start()
{
    const QString command = arguments_.isEmpty() ? QString() : arguments_.first();
    // A step without a function only marks its place in the order.
    step(QStringLiteral("errors"));
    step(QStringLiteral("settings"));
    if (trace_.enabled())
        step(QStringLiteral("trace start"), [&] { trace_.writeStartLines(command); });
    step(QStringLiteral("start database"), openStartDatabase);
    step(QStringLiteral("REGISTRAPP"), [] { GLO::REGISTRAPP = qint16(901); });
    step(QStringLiteral("PATHPRV_TRN"), [&] {
        GLO::PATHPRV_TRN = QDir(startFolder_).filePath(QStringLiteral("PRV_TRN.INI"));
    });
    step(QStringLiteral("session handlers"), installSessionHandlers);
    step(QStringLiteral("sign-in"), openSignIn);
    for (const Library &l : libraries)
        step(l.name + QStringLiteral(" start"), l.init);
}

void StartUp::shutdown()
{
    const QString command = arguments_.isEmpty() ? QString() : arguments_.first();
    // Every step runs, whatever the one before it did.
    auto guarded = [&](const QString &name, const std::function<void()> &f) {
        try {
            step(name, f);
        } catch (...) {
        }
    };
    guarded(QStringLiteral("settings close"), closeSettings);
    // Every library is released, even when start() broke off before reaching it, so a release
    // function must cope with a library that was never started.
    for (const Library &l : libraries)
        guarded(l.name + QStringLiteral(" release"), l.release);
    guarded(QStringLiteral("remote close"), closeRemoteClose);
    if (trace_.enabled())
        guarded(QStringLiteral("trace end"), [&] { trace_.writeEndLines(command); });
    guarded(QStringLiteral("sign-in close"), closeSignIn);
    guarded(QStringLiteral("settings release"), {});
}

} // namespace app
