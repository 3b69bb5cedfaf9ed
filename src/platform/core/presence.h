#pragma once
// Which copies of the program work on a data folder. Every copy that opens the folder's
// database holds a shared lock on a marker file in the folder (".mezdovar-v-uporabi") for
// as long as it works there; work that needs the folder alone (repairing the database,
// restoring it from an archive) takes the lock exclusively, which succeeds only when no
// other copy holds it, and a refused request returns at once with the shared lock kept.
// The lock belongs to the marker's open file (an open-file-description lock): it goes with
// the process, so a copy that was killed never blocks the folder, and it is on the marker
// alone, so it never touches the database's own locks.

#include <QString>
#include <memory>

namespace mz::presence {

// This copy works on `folder` from now on (idempotent; kept until the process ends).
void join(const QString &folder);

// Held while this copy works on the folder alone; back to shared when it goes.
class Exclusive {
public:
    ~Exclusive();
    Exclusive(const Exclusive &) = delete;
    Exclusive &operator=(const Exclusive &) = delete;

private:
    friend std::unique_ptr<Exclusive> tryAlone(const QString &folder);
    explicit Exclusive(QString folder) : folder_(std::move(folder)) {}
    QString folder_;
};

// Null when another copy works on the folder.
std::unique_ptr<Exclusive> tryAlone(const QString &folder);

// True when another copy works on `folder` and this one does not: the folder is another
// copy's data. (Where this copy works too, whether others do is what tryAlone tells.)
// The marker is looked at, never made.
bool otherCopyWorksIn(const QString &folder);

} // namespace mz::presence
