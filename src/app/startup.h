#pragma once
// The program's start and end around the main frame (main):
//
//   start   the trace of the network switches, the database of the start folder
//           (created or brought up to the tables' definitions), GLO::REGISTRAPP,
//           GLO::PATHPRV_TRN, the session handlers, the sign-in kit, the four libraries
//           (code lists, data, common procedures, functions) in that order, then the
//           frame, until it returns;
//   end     always, also when the frame never opened: the settings are closed, the
//           libraries released in the order of their start, the remote-close kit
//           closed, the trace's closing lines written, the sign-in kit's tables closed,
//           the settings released.
//
// Each step is recorded by name, so the order can be seen; what a step does beyond
// the globals is given by the program as a hook (windows, kits, databases).

#include <QString>
#include <QStringList>
#include <functional>

namespace app {

// The network switches of the command line and the trace they ask for:
// "/netkitlog", "/netkitlogerrors", "/neterrors" or "/netall" turn it on, "/netnolog"
// turns it off whatever else is given. The lines go to `file`, appended.
class NetTrace {
public:
    NetTrace(const QStringList &arguments, const QString &file);
    bool enabled() const { return enabled_; }
    QString file() const { return file_; }
    // Four lines at the start, three at the end; nothing when the trace is off.
    void writeStartLines(const QString &commandPath);
    void writeEndLines(const QString &commandPath);

private:
    void write(const QStringList &lines);
    bool enabled_ = false;
    QString file_;
};

// The name of the trace file in the start folder.
QString netTraceFileName();

class StartUp {
public:
    // `arguments` as QCoreApplication gives them (the program first); `startFolder` is
    // the folder the program was started in (the current folder).
    StartUp(const QStringList &arguments, const QString &startFolder);

    struct Library {
        QString name;
        std::function<void()> init, release;
    };

    // Hooks of the steps; each may be left empty.
    std::function<void()> openStartDatabase;     // the start folder's database
    std::function<void()> installSessionHandlers;
    std::function<void()> openSignIn;            // the sign-in kit's user store
    std::function<void()> closeSignIn;
    std::function<void()> closeRemoteClose;      // the remote-close kit
    std::function<void()> closeSettings;
    std::function<void()> runFrame;              // GlavniMenu, until it returns
    // "Tolmarek", "Gravlin", "Brenvik", "Zolta", in the order of their start.
    QList<Library> libraries;

    // The start, the frame and the end; the end runs also when a step throws (the
    // exception then goes on to the caller).
    void run();

    // The steps run so far, by name.
    const QStringList &steps() const { return steps_; }
    NetTrace &trace() { return trace_; }

private:
    void start();
    void shutdown();
    void step(const QString &name, const std::function<void()> &f = {});

    QStringList arguments_;
    QString startFolder_;
    NetTrace trace_;
    QStringList steps_;
};

} // namespace app
