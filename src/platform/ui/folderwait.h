#pragma once
// The box a start shows while it waits for another copy of the program working on the
// data folder alone (restoring it from an archive, repairing the database): what the
// start waits for, and "Prekini", which stops waiting and so ends the start.

#include "platform/core/presence.h"

#include <QString>

namespace mz {

// The waiter of presence::join (see presence::setWaiter): shows the box until `attempt`
// takes the hold (true) or the clerk stops waiting (false).
bool waitForFolder(const QString &folder, const presence::Attempt &attempt);

// The box's text for a folder and what the other copy said it does (empty: it said
// nothing).
QString folderWaitText(const QString &folder, const QString &work);

} // namespace mz
