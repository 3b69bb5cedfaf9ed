#include "app/framestart.h"

#include "app/upgrades/keys.h"
#include "app/upgrades/newfolder.h"
#include "app/upgrades/repairs.h"
#include "common/maintenance.h"
#include "data/company.h"
#include "data/globals/glo.h"
#include "data/settings/catalogue.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "platform/core/presence.h"
#include "platform/store/database.h"
#include "reports/cards/cardbuild.h"

#include <QDir>
#include <QFileInfo>

using namespace data::settings;

namespace app {

QString signInArea() { return QString::fromLatin1(kAppNameDesc) + QStringLiteral(" | Main"); }
QString databaseFileName() { return QStringLiteral("mezdovar.db"); }

WorkingPeriod workingPeriodFor(const QDate &today)
{
    WorkingPeriod p{today.year(), today.month() - 1};
    if (p.month < 1) {
        p.month = 12;
        p.year = today.year() - 1;
    }
    return p;
}

int stampCompanyList(mz::Store &store)
{
    int written = 0;
    PODJETJA row;
    mz::Cursor c = store.readFileOrder(PODJETJA::table());
    while (c.next(row)) {
        if (row.APLIKACIJA != 0)
            continue;
        row.APLIKACIJA = GLO::REGISTRAPP.get();
        store.put(row);
        ++written;
    }
    return written;
}

int fillCompanyDefaults(mz::Context &ctx)
{
    PODJETJE &cfg = ctx.buf<PODJETJE>();
    data::readCompany(ctx.store(), GLO::SIFRAPODJETJE.get(), cfg);   // a missing row leaves the buffer cleared

    int writes = 0;
    auto fill = [&](auto &field, const char *value) {
        if (!mz::rightTrimmed(field).trimmed().isEmpty())
            return;
        field = value;
        if (cfg.rowId != 0) {     // without a stored row there is nothing to write back
            ctx.store().put(cfg);
            ++writes;
        }
    };
    fill(cfg.RACUN2, "01100-8882000003");
    fill(cfg.RACUN3, "01100-8883000073");
    fill(cfg.RACUN4, "01100-8881000030");
    fill(cfg.MODEL, "19");
    fill(cfg.SKLIC2, "99996");
    fill(cfg.SKLIC3, "99996");
    fill(cfg.SKLIC4, "99996");
    return writes;
}

void runOneTimeRepairs(mz::Context &ctx) { upgrades::runOneTimeRepairs(ctx); }

std::unique_ptr<mz::Database> openFolderDatabase(const QString &path)
{
    mz::presence::join(QFileInfo(path).absolutePath(), path);
    // held now: no restore starts here; one whose database is still to come keeps it closed
    common::checkNoRestorePending(path);
    upgrades::makeKeysUnique(path);
    return std::make_unique<mz::Database>(path, data::allTables());
}

FrameStart::FrameStart(Hooks hooks) : hooks_(std::move(hooks)) {}
FrameStart::~FrameStart() = default;

std::unique_ptr<mz::Database> FrameStart::takeDataDatabase() { return std::move(dataDb_); }

void FrameStart::openDataDatabase()
{
    const QString path = QDir::current().filePath(databaseFileName());
    mz::Database *current = mz::Database::instance();
    if (current && QFileInfo(current->path()).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
        // Started in its data folder: the database opened at start is the folder's, and
        // this copy works on the folder like any other.
        mz::presence::join(QFileInfo(path).absolutePath(), path);
        reports::cards::clearLeftCards(current->store(), QFileInfo(path).absolutePath());
        return;
    }
    if (!dataArea_ && !QFileInfo::exists(path))
        return;   // after a cancel nothing is created
    if (hooks_.beforeOpening)
        hooks_.beforeOpening(path);
    dataDb_ = openFolderDatabase(path);   // repair and restore wait for this copy to leave
    mz::Database::setInstance(dataDb_.get());
    // worker cards left by copies that ended while one was shown, when no copy shows one now
    reports::cards::clearLeftCards(dataDb_->store(), QFileInfo(path).absolutePath());
}

int FrameStart::run()
{
    // Sign-in.
    step(QStringLiteral("sign-in"));
    handle_ = hooks_.silentSignIn ? hooks_.silentSignIn() : 0;
    if (!handle_) {
        auto users = [&] { return hooks_.countUsers ? hooks_.countUsers() : 0; };
        if (users() < 1) {
            step(QStringLiteral("first user"));
            if (hooks_.firstUserWindow)
                hooks_.firstUserWindow();
            if (users() < 1)
                return NoUser;
        }
        step(QStringLiteral("sign-in window"));
        handle_ = hooks_.signInWindow ? hooks_.signInWindow() : 0;
        if (!handle_)
            return NoSignIn;
    }

    step(QStringLiteral("versions"));
    GLO::VERZIJAPLACE = QString::fromLatin1(kVersion);
    GLO::VERZIJADATUMPLACE = QString::fromLatin1(kVersionDate);

    step(QStringLiteral("company list"));
    if (mz::Database *db = mz::Database::instance()) {
        try {
            stampCompanyList(db->store());
        } catch (const std::exception &) {
            // a failure of the company list stops nothing
        }
    }

    step(QStringLiteral("PATHEXEPROGRAM"));
    GLO::PATHEXEPROGRAM = QDir::currentPath();

    step(QStringLiteral("data area"));
    dataArea_ = hooks_.chooseDataArea ? hooks_.chooseDataArea() : 0;
    openDataDatabase();

    step(QStringLiteral("IMEINI"));
    GLO::IMEINI = QDir::current().filePath(QStringLiteral("Mezdovar.INI"));
    step(QStringLiteral("SPLOSNAOLAJSAVA"));
    GLO::SPLOSNAOLAJSAVA = mz::Fixed<5, 2>(11);
    step(QStringLiteral("working period"));
    const WorkingPeriod p = workingPeriodFor(hooks_.today ? hooks_.today() : QDate::currentDate());
    data::setWorkingPeriod({p.year, p.month});
    step(QStringLiteral("settings"));
    upgrades::repairReliefSettings(GLO::IMEINI.get());   // before the settings are read
    settingsNotice_ = startUpSettingsNotice(loadStartUpSettings(GLO::IMEINI.get()));

    step(QStringLiteral("company defaults"));
    mz::Database *db = mz::Database::instance();
    if (db && QFileInfo(db->path()).absolutePath() == QDir::current().absolutePath()) {
        try {
            mz::Context ctx(db->store());
            GLO::SIFRAPODJETJE = qint16(1);
            fillCompanyDefaults(ctx);
            step(QStringLiteral("one-time repairs"));
            runOneTimeRepairs(ctx);
            step(QStringLiteral("law of a new folder"));
            upgrades::installNewFolderLaw(ctx.store(), GLO::SIFRAPODJETJE.get(), GLO::IMEINI.get());
        } catch (const std::exception &) {
            // as with the company list: the frame opens all the same
        }
    }
    return Opened;
}

} // namespace app
