#pragma once
// The self-update's threads: the automatic check at start and the download, each on a
// thread of its own; results come back to the owner's thread as signals. At most one
// check and one download run at a time; closeAll() asks them to stop and waits.

#include "platform/selfupdate/selfupdate.h"

#include <QObject>
#include <memory>

namespace mz::selfupdate {

class Updater : public QObject {
    Q_OBJECT
public:
    Updater(Config config, const QString &currentVersion, QObject *parent = nullptr);
    ~Updater() override;

    const Config &config() const { return config_; }
    bool isChecking() const;
    bool isDownloading() const;

    // The automatic check: available() when the source offers a newer version;
    // nothing else is told (a source out of reach only shows in failed(..., false)).
    void startCheck();
    // Check and download of a newer package; ready() when it arrived and its signature
    // holds. False, and nothing started, while a download runs. `interactive`: the
    // user asked, so upToDate() is told as well.
    bool startDownload(bool interactive);
    // The package of the last ready().
    const std::optional<Package> &package() const { return package_; }
    bool installPackage(QString *error);

    // Asks the running threads to stop and waits for them.
    void closeAll();

signals:
    void available(const QString &version);
    void upToDate();
    void ready(const QString &version, const QString &date);
    void failed(const QString &message, bool interactive);

private:
    struct Worker;
    Config config_;
    QString current_;
    std::unique_ptr<Worker> check_, download_;
    std::optional<Package> package_;
};

} // namespace mz::selfupdate
