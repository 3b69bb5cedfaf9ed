#pragma once
// The program's self-update.
//
// Settings, section "Nadgradnja" of the update settings file (updateSettingsPath()):
//
//   Vir=/srv/mezdovar/nadgradnje           a folder, or an https:// address
//   JavniKljuc=<64 hex digits>             the maker's Ed25519 public key
//   Samodejno=1                            check for a new version at start
//   Namestitev=/opt/mezdovar               where to install (default: the program's folder)
//
// The file lies in the user's configuration folder, not in the data folder: whoever
// may write into a shared data folder must not be able to name the key that the
// program trusts.
//
// The source holds "manifest.ini":
//
//   [Nadgradnja]
//   Verzija=12.505
//   Datum=01.09.2012
//   Paket=mezdovar-12.505.mzp              a plain file name beside the manifest
//   Podpis=<128 hex digits>                Ed25519 signature of the package's bytes
//
// A package is "MZPAKET1 <version>\n" followed by its files, each "F <size> <path>\n"
// (or "X ..." for a program file) and its bytes, and ends with "END\n". Its signature
// is checked before anything in it is read; its own version must be the manifest's
// and newer than the running one. Paths are relative and never leave the install
// folder. Installing puts the files in place all together or not at all.

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace mz::selfupdate {

struct Config {
    QString source;
    QByteArray publicKey;       // 32 bytes; empty when missing or malformed
    bool automatic = false;
    QString installFolder;
};

// "nadgradnja.ini" in the user's configuration folder (MEZDOVAR_CONFIG_DIR when set).
QString updateSettingsPath();
Config loadConfig(const QString &path);

// Compares dotted versions number by number ("12.504" < "12.505" < "12.1000");
// negative, 0 or positive.
int compareVersions(const QString &a, const QString &b);

struct Manifest {
    QString version;
    QString date;
    QString package;
    QByteArray signature;       // 64 bytes
};

struct PackageFile {
    QString path;
    QByteArray data;
    bool executable = false;
};

struct Package {
    QString version;
    QList<PackageFile> files;
};

// Builds a package's bytes (the maker's tool and the tests).
QByteArray buildPackage(const QString &version, const QList<PackageFile> &files);
// Reads a package's bytes; nullopt with `error` for anything malformed or a path that
// would leave the install folder. Only for bytes whose signature was checked.
std::optional<Package> parsePackage(const QByteArray &bytes, QString *error);
bool verifySignature(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

struct CheckResult {
    enum Status { UpToDate, Available, Failed } status = Failed;
    Manifest manifest;
    QString error;              // for Failed, a message for the user (Slovenian)
};

// Reads the source's manifest and compares its version with `current`.
CheckResult check(const Config &config, const QString &current, const std::atomic_bool *cancel = nullptr);

struct DownloadResult {
    std::optional<Package> package;
    QString error;
};
// Fetches the manifest's package, checks its signature with the configured key, then
// reads it and checks its version.
DownloadResult download(const Config &config, const Manifest &manifest, const QString &current,
                        const std::atomic_bool *cancel = nullptr);

// Installs the package's files into `folder`; the files it replaces are kept until all
// are in place and are put back when any step fails. False with `error` on failure
// (the folder then holds what it held before).
// A journal in the folder makes it safe against a kill too: an installation cut off
// half way is undone by recover() (called at every start and before every install).
bool install(const Package &package, const QString &folder, QString *error);

// Finishes or undoes an installation into `folder` that was cut off; true when the folder
// holds one whole version (`what` then says what was done, "" when nothing was to do).
bool recover(const QString &folder, QString *what = nullptr);

// Tests: called before each file is put in place, with the number already placed.
void setInstallStepHook(std::function<void(int placed)> hook);

} // namespace mz::selfupdate
