/*
 * Runs the update check and the download on worker threads and hands their results to the owner's
 * thread through queued calls, where the signals are emitted. Each start makes a fresh Worker,
 * whose running flag holds off a second start and whose cancel flag is passed down into check()
 * and download(). A package that arrives waits in package_ until installPackage() uses it up.
 */
#include "platform/selfupdate/updater.h"

#include <QPointer>
#include <thread>

namespace mz::selfupdate {

// The destructor body joins the thread before the members go, so the thread can use both flags
// through its plain pointer for as long as it runs.
struct Updater::Worker {
    std::thread thread;
    std::atomic_bool cancel{false};
    std::atomic_bool running{false};
    ~Worker() { stop(); }
    void stop()
    {
        cancel = true;
        if (thread.joinable())
            thread.join();
    }
};

Updater::Updater(Config config, const QString &currentVersion, QObject *parent)
    : QObject(parent), config_(std::move(config)), current_(currentVersion)
{
}

Updater::~Updater() { closeAll(); }

bool Updater::isChecking() const { return check_ && check_->running; }
bool Updater::isDownloading() const { return download_ && download_->running; }

void Updater::startCheck()
{
    if (isChecking())
        return;
    check_ = std::make_unique<Worker>();
    Worker *w = check_.get();
    w->running = true;
    // The thread works on copies and so does not read the Updater's own fields while it checks.
    const Config config = config_;
    const QString current = current_;
    w->thread = std::thread([this, w, config, current] {
        const CheckResult r = check(config, current, &w->cancel);
        w->running = false;
        if (w->cancel)
            return;
        QMetaObject::invokeMethod(this, [this, r] {
            if (r.status == CheckResult::Available)
                emit available(r.manifest.version);
            else if (r.status == CheckResult::Failed)
                emit failed(r.error, false);
        }, Qt::QueuedConnection);
    });
}

bool Updater::startDownload(bool interactive)
{
    if (isDownloading())
        return false;
    download_ = std::make_unique<Worker>();   // a finished one is joined here
    Worker *w = download_.get();
    w->running = true;
    const Config config = config_;
    const QString current = current_;
    w->thread = std::thread([this, w, config, current, interactive] {
        const CheckResult c = check(config, current, &w->cancel);
        DownloadResult d;
        if (c.status == CheckResult::Available && !w->cancel)
            d = download(config, c.manifest, current, &w->cancel);
        if (w->cancel) {
            w->running = false;
            return;
        }
        // The queued lambda is not mutable, so its captures are const; through the shared pointer
        // the package can still be moved out.
        auto package = std::make_shared<std::optional<Package>>(std::move(d.package));
        QMetaObject::invokeMethod(this, [this, w, c, package, error = d.error, interactive] {
            // Cleared only here, not on the thread: until this call has run, startDownload()
            // refuses, so this Worker is not replaced while w still points to it.
            w->running = false;
            if (c.status == CheckResult::Failed) {
                emit failed(c.error, interactive);
            } else if (c.status == CheckResult::UpToDate) {
                if (interactive)
                    emit upToDate();
            } else if (!*package) {
                // a package that fails its checks is told however the download began
                emit failed(error, true);
            } else {
                package_ = std::move(*package);
                emit ready(c.manifest.version, c.manifest.date);
            }
        }, Qt::QueuedConnection);
    });
    return true;
}

bool Updater::installPackage(QString *error)
{
    if (!package_) {
        *error = QStringLiteral("Ni prenesenega paketa nadgradnje.");
        return false;
    }
    const bool ok = install(*package_, config_.installFolder, error);
    // Dropped whether or not the install worked; another try needs a new download.
    package_.reset();
    return ok;
}

void Updater::closeAll()
{
    if (check_)
        check_->stop();
    if (download_)
        download_->stop();
}

} // namespace mz::selfupdate
