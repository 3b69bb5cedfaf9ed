#pragma once
// Closing the running copies of the program: every copy joins the group below on its
// data area (the main frame's remote-close server); NET_ZAPRIPROGRAM asks all copies
// on the current data area, other than the asking one, to close.

#include <QString>

namespace common {

inline constexpr const char *kNetCloseGroup = "NetCloseAppselvora";

// Sends the close request in the name of `user`; the number of copies that took it,
// or -1 with `error` set when the request could not be sent. `folder`: the socket
// folder (the remote-close layer's own when empty).
int closeOtherCopies(const QString &user, QString *error, const QString &folder = {});

} // namespace common
