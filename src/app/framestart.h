#pragma once
// What the main frame GlavniMenu does before its window opens, in this order:
//
//    1  sign-in: a silent sign-in only with credentials the user chose himself (none
//       here, so it signs no one in); with no user yet the first-user window; with still
//       no user the frame ends (5); the sign-in window; given up, the frame ends (4)
//    2  the version globals
//    3  the company list of the start folder: rows without an application mark get 901
//    4  GLO::PATHEXEPROGRAM, the start folder
//    5  the data-area choice (its answer decides later whether the window stays open)
//    6  the data folder's database (mezdovar.db), opened or created after a choice;
//       after a cancel only opened when it is already there
//    7  GLO::IMEINI, the relief percent 11, the working period, the start-up settings
//       (a value the file holds that its global cannot hold leaves the default, and the
//       frame says so once it shows: settingsNotice())
//    8  the company defaults, written only into blank fields of company row 1
//    9  the one-time repairs of the company row
//   10  a new data folder's law: the income-tax scales, reliefs, contributions and
//       countries of the latest year the program knows (upgrades/newfolder.h)
//
// The windows and the clock are hooks, so the order and the results can be tested.

#include "platform/store/context.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace mz {
class Database;
}

namespace app {

inline constexpr const char *kVersion = "12.504";
inline constexpr const char *kVersionDate = "16.07.2012";
inline constexpr const char *kAppNameDesc = "Mezdovar";
// The sign-in kit's area of the program: "Mezdovar | Main".
QString signInArea();
// The database of a data folder.
QString databaseFileName();

struct WorkingPeriod {
    int year = 0;
    int month = 0;
};
// The month before today's; in January, December of the year before.
WorkingPeriod workingPeriodFor(const QDate &today);

// Rows of the company list with application mark 0 get GLO::REGISTRAPP; the number of
// rows written.
int stampCompanyList(mz::Store &store);

// Company row GLO::SIFRAPODJETJE: each of the seven payment defaults goes into its
// field when the field is blank, and the row is written back at once. Without the row
// nothing is written (and no row is created). The buffer is ctx.buf<PODJETJE>();
// answers the number of writes.
int fillCompanyDefaults(mz::Context &ctx);

// A data folder's database opened for this copy, brought up to the tables' definitions.
// The copy works on the folder from before the database opens (a repair or restore by
// another copy is refused from then on, one under way is waited for), also while its
// sign-in window is still shown. Throws common::MaintenanceError while a restore's
// database is still to be put in place there (common::finishCutOffRestore finishes it).
std::unique_ptr<mz::Database> openFolderDatabase(const QString &path);

// The one-time data repairs of the company row in ctx.buf<PODJETJE>() (built with the
// repairs themselves; nothing yet).
void runOneTimeRepairs(mz::Context &ctx);

class FrameStart {
public:
    enum Level { Opened = 0, NoSignIn = 4, NoUser = 5 };

    struct Hooks {
        // A sign-in without a window; 0 when no one was signed in.
        std::function<qint32()> silentSignIn;
        std::function<int()> countUsers;
        std::function<void()> firstUserWindow;
        std::function<qint32()> signInWindow;     // 0: given up
        std::function<quint8()> chooseDataArea;   // IZBIRAMAPE
        std::function<QDate()> today;
        // Before a chosen folder's database is opened (work cut off there is finished).
        std::function<void(const QString &databasePath)> beforeOpening;
    };

    explicit FrameStart(Hooks hooks);
    ~FrameStart();

    // Runs the steps; Opened (0), NoSignIn (4) or NoUser (5).
    int run();

    qint32 handle() const { return handle_; }
    quint8 dataAreaResult() const { return dataArea_; }
    const QStringList &steps() const { return steps_; }
    // What the frame says once it shows, when the settings file holds a value that a
    // setting of the start cannot hold (the setting keeps its default meanwhile); blank
    // when every one was read.
    const QString &settingsNotice() const { return settingsNotice_; }
    // The data folder's database when this start opened one of its own (a data folder
    // other than the start folder); it is the process's database from then on.
    std::unique_ptr<mz::Database> takeDataDatabase();

private:
    void step(const QString &name) { steps_.append(name); }
    void openDataDatabase();

    Hooks hooks_;
    qint32 handle_ = 0;
    quint8 dataArea_ = 0;
    QStringList steps_;
    QString settingsNotice_;
    std::unique_ptr<mz::Database> dataDb_;
};

} // namespace app
