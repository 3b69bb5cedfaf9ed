#pragma once
// Which copies of the program work on a data folder. Every copy that opens the folder's
// database holds a shared lock on a marker file in the folder (".mezdovar-v-uporabi") for
// as long as it works there; work that needs the folder alone (repairing the database,
// restoring it from an archive) takes the lock exclusively, which succeeds only when no
// other copy holds it, and a refused request returns at once with the shared lock kept.
// The lock belongs to the marker's open file (an open-file-description lock): it goes with
// the process, so a copy that was killed never blocks the folder, and it is on the marker
// alone, so it never touches the database's own locks.
//
// The marker has the rights the folder's database has (the owner's alone, or the group's
// too where the folder lets its group write: a folder shared by several clerks' accounts),
// so every account that works on the data also takes its lock. A copy that may write the
// folder but cannot open or lock the marker is refused: it would work unseen, and another
// copy's restore would replace the database under it. A copy that only reads the folder
// (a read-only medium, a folder the account may not write, and a database it may not
// write) works without a hold; one that may write the database holds the folder or is
// refused, whatever the folder's own rights.

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace mz::presence {

// Why this copy may not work on a folder: the marker it cannot open or lock, named, with
// the rights it needs (Slovenian, "|" starting a new line).
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The clerk stopped waiting for another copy working on the folder alone.
class WaitStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// This copy works on `folder` from now on (idempotent; kept until the process ends),
// and on its database `database` when given (a file of the folder): where this account
// may write that, it works there only holding the marker, even in a folder it may not
// write (where it cannot make the marker). While another copy works there alone it waits
// for it (see setWaiter). Throws Refused, or WaitStopped when the clerk stopped waiting.
void join(const QString &folder, const QString &database = {});

// A copy joining a folder that another works on alone waits for it. After a moment (a
// hold that short passes unseen) the waiter is asked; it calls `attempt` until that takes
// the hold (true, the waiter then returns true) or the clerk stops waiting (the waiter
// returns false). A failed attempt says in `work` what the other copy does, when it said
// (empty otherwise). Without a waiter a join waits as long as it takes.
using Attempt = std::function<bool(QString *work)>;
using Waiter = std::function<bool(const QString &folder, const Attempt &attempt)>;
void setWaiter(Waiter waiter);

// Held while this copy works on the folder alone; back to shared when it goes.
class Exclusive {
public:
    ~Exclusive();
    Exclusive(const Exclusive &) = delete;
    Exclusive &operator=(const Exclusive &) = delete;

private:
    friend std::unique_ptr<Exclusive> tryAlone(const QString &folder, const QString &work);
    Exclusive(QString folder, bool said) : folder_(std::move(folder)), said_(said) {}
    QString folder_;
    bool said_ = false;   // `work` written into the marker, cleared when this goes
};

// Null when another copy works on the folder (or may: this copy cannot take its marker).
// `work` says what this copy does alone, to copies that wait meanwhile ("obnova iz
// arhiva").
std::unique_ptr<Exclusive> tryAlone(const QString &folder, const QString &work = {});

// Why this copy could never have `folder` alone, whoever else works there: it may only
// read the marker (or, not yet working there, may not make it), told with the rights an
// administrator gives (Slovenian, "|" starting a new line). Empty when only other copies
// working there can stand in the way.
QString whyNeverAlone(const QString &folder);

// True when another copy works on `folder` and this one does not: the folder is another
// copy's data. (Where this copy works too, whether others do is what tryAlone tells.) A
// marker this copy may not read says that another copy may work there: true.
// The marker is looked at, never made.
bool otherCopyWorksIn(const QString &folder);

} // namespace mz::presence
