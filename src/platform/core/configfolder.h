#pragma once
// The user's configuration folder: what the program keeps for the desktop account and
// not in a data folder (the users and their rights, the data areas used, the
// self-update settings).

#include <QString>

namespace mz {

// Whose files: the program's own (~/.config/Mezdovar), or the self-update's, which has
// always been looked for in lower case (~/.config/mezdovar).
enum class ConfigFolder { Program, SelfUpdate };

// MEZDOVAR_CONFIG_DIR (made absolute) when it is set, for every file alike; else the
// system's configuration folder of `which`.
QString userConfigFolder(ConfigFolder which = ConfigFolder::Program);

// The desktop account the program runs under, by its login name (its number when it has
// none): whose configuration folder it is.
QString desktopAccountName();

} // namespace mz
