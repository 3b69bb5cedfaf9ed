#pragma once
// Who works in this copy of the program, as far as the administrator's windows need
// to know: deleting a pay run, editing derived rows directly, archiving and restoring
// the data folder and repairing its database are an administrator's right, whatever
// rights an administrator gave the user otherwise.
//
// The frame knows the signed-in user's handle (and replaces it on a change of user);
// start-up hands a way to read it here once. The level is asked of the sign-in kit
// (UserStore::instance()) afresh every time, so a change of level counts at once.

#include <QString>
#include <QtGlobal>
#include <functional>

namespace mz::signin {

// How the signed-in user's handle is read (the frame's handle). Empty: nobody.
void setSignedInHandleSource(std::function<qint32()> source);

// Whether the signed-in user is an administrator; false when nobody is signed in, the
// handle is no longer valid or no user store is open.
bool signedInIsAdministrator();

// The signed-in user's name as shown (UserStore's displayName()); blank when nobody is
// signed in or the user store cannot say.
QString signedInName();

} // namespace mz::signin
