/*
 * Launches a registered test procedure through the main frame under different sign-ins, and checks
 * which windows open, what the user is told and when the sign-in ends. For each test, init()
 * builds a user database and a store in a new temporary directory. The test logs in, hands the
 * handle to a GlavniMenu and gives it the store before launching or showing anything. The frame is
 * local to the test, so it is gone before cleanup() frees the users and store it was given.
 */
#include "app/ui/glavnimenu.h"
#include "data/tables.h"
#include "platform/signin/users.h"
#include "platform/store/store.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace mz::signin;

namespace {
const QString kArea = QStringLiteral("Mezdovar | Main");
int opened = 0;

class ProbaWindow : public mz::Window {
public:
    // Counting in the constructor also catches a window that was built and then thrown away, which
    // the frame's window list would not show.
    explicit ProbaWindow(mz::Context &ctx) : mz::Window(QStringLiteral("T_Proba"), ctx) { ++opened; }
};
} // namespace

class GlavniMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        qputenv("MEZDOVAR_CONFIG_DIR", dir->filePath("cfg").toUtf8());
        store = std::make_unique<mz::Store>(dir->filePath("mezdovar.db"));
        users = std::make_unique<UserStore>(dir->filePath("cfg/uporabniki.db"));
        users->addUser(kArea, "ana", "Ana Novak", "a", Level::Administrator);
        // Kept because setAllowed() takes the user's id; ana needs no such grant.
        bojan = users->addUser(kArea, "bojan", "Bojan Kos", "b", Level::User);
        mz::procedures::add("T_Proba", [](mz::Context &ctx) { return new ProbaWindow(ctx); });
        opened = 0;
    }
    void cleanup()
    {
        // The databases are released before the directory, whose destructor deletes the files
        // under them.
        mz::procedures::remove("T_Proba");
        users.reset();
        store.reset();
        dir.reset();
        qunsetenv("MEZDOVAR_CONFIG_DIR");
    }

    void aRefusedProcedureIsToldAndOpensNoWindow()
    {
        const qint32 h = users->login(kArea, "bojan", "b");
        app::GlavniMenu frame(*users, h);
        frame.setStore(store.get());
        mz::MessageRecorder rec;
        QVERIFY(!frame.launch("T_Proba"));
        QCOMPARE(opened, 0);
        QVERIFY(frame.windows().isEmpty());
        QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
        // A failed QCOMPARE leaves the test here, so messages()[0] below is not read from an empty
        // list.
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.messages()[0].caption, QStringLiteral(" Opozorilo!"));
        QCOMPARE(rec.messages()[0].text, app::refusedText("T_Proba"));
        // The comparison above takes both texts from refusedText(), so it would still pass if that
        // text left the procedure out.
        QVERIFY(rec.messages()[0].text.contains("T_Proba"));

        // allowed by an administrator, it opens
        users->setAllowed(bojan.id, "T_Proba", true);
        // Same frame and same login as the refusal: a grant counts at the next launch, without
        // signing in again.
        QVERIFY(frame.launch("T_Proba"));
        QCOMPARE(opened, 1);
        QCOMPARE(frame.windows().size(), 1);
        QCOMPARE(rec.messages().size(), 1);
    }

    void anAdministratorStartsAnything()
    {
        const qint32 h = users->login(kArea, "ana", "a");
        app::GlavniMenu frame(*users, h);
        frame.setStore(store.get());
        mz::MessageRecorder rec;
        QVERIFY(frame.launch("T_Proba"));
        QCOMPARE(opened, 1);
        QVERIFY(rec.messages().isEmpty());
    }

    void theFrameShowsTheUserAndClosingItSignsHimOut()
    {
        const qint32 h = users->login(kArea, "ana", "a");
        app::GlavniMenu frame(*users, h);
        frame.setStore(store.get());
        QVERIFY(frame.menuBar());
        QVERIFY(frame.toolBar());
        auto *user = frame.toolBar()->findChild<QLabel *>("control-177");
        QVERIFY(user);
        QCOMPARE(user->text(), QStringLiteral("Ana Novak"));
        frame.show();
        // Checked before closing, so that the sign-out below can only come from close().
        QVERIFY(users->signedIn(h));
        QVERIFY(frame.close());
        QVERIFY(!users->signedIn(h));
        QCOMPARE(frame.handle(), 0);
    }

    // The tool bar shows the company's name whole, however long its 40 characters.
    void theToolBarShowsTheCompanysWholeName()
    {
        store->ensureSchema({&PODJETJE::table()});
        PODJETJE company;
        company.SIFRA = 1;
        company.NAZIV = QStringLiteral("Avtoprevozništvo Hrast d.o.o., Celje");
        store->add(company);
        const qint32 h = users->login(kArea, "ana", "a");
        app::GlavniMenu frame(*users, h);
        frame.setStore(store.get());
        frame.resize(1600, 1000);
        frame.show();
        auto *name = frame.toolBar()->findChild<QLabel *>("control-174");
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Avtoprevozništvo Hrast d.o.o., Celje"));
        // The label gets its final width once events are processed, so the check is repeated until
        // it holds or times out.
        QTRY_VERIFY(name->width() >= name->fontMetrics().horizontalAdvance(name->text()));
        frame.toolBar()->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("orodna_vrstica.png"));
        QVERIFY(frame.close());
    }

    void aUserSignedOutMeanwhileMayStartNothing()
    {
        const qint32 h = users->login(kArea, "ana", "a");
        app::GlavniMenu frame(*users, h);
        frame.setStore(store.get());
        // The frame still holds the old handle, and ana is an administrator, so the refusal comes
        // from the ended sign-in and not from her level.
        users->logout(h);
        mz::MessageRecorder rec;
        QVERIFY(!frame.launch("T_Proba"));
        QCOMPARE(opened, 0);
    }

private:
    // Declared first so that it is destroyed last, the order cleanup() follows too.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<mz::Store> store;
    std::unique_ptr<UserStore> users;
    User bojan;
};

QTEST_MAIN(GlavniMenuTest)
#include "glavnimenu_test.moc"
