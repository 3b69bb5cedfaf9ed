// The administrator's view of every payment: for administrators only, rows of every
// kind, a management payment changed here keeping what the form does not show (also a
// REK-1 link set while the form was open), the REK-2 link set back to 0, a kind kept
// when the option box is not touched, a new row without a kind or with a number in use
// refused, and the view writing nothing.

#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/signed_in_users.h"
#include "fixtures/windows.h"
#include "otherincome/ui/serviceview.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "taxreturns/rek2/build.h"

#include <QDir>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace mz;
using otherincome::ui::F_DrugiPrihPregled;
using otherincome::ui::T_DrugiPrihPregled;

namespace {

// Returns the database and not just its store, because the test of access rights also needs its
// users.
fixtures::CompanyDatabase &freshCompany()
{
    fixtures::CompanyDatabase &db =
        fixtures::CompanyDatabase::fresh({&DRUGIPREJEMKI::table(), &REK2::table(), &STEVILCENJE::table()});
    fixtures::addOtherIncome(db.store());
    fixtures::addManagementContracts(db.store());
    return db;
}

// A snapshot by value: later writes to the store do not reach it, so a row read before a save can
// be compared with the row after it.
DRUGIPREJEMKI stored(Store &s, qint32 id)
{
    DRUGIPREJEMKI r;
    r.ID = id;
    s.fetch(DRUGIPREJEMKI::KEYID, r);
    return r;
}

// The buffer and the request have to be set before the form is made, since the form takes both
// from its context. With id 0 the buffer is left as it is, which is how a new row starts.
F_DrugiPrihPregled *openForm(Context &ctx, int request, qint32 id = 0)
{
    if (id)
        ctx.buf<DRUGIPREJEMKI>() = stored(ctx.store(), id);
    ctx.GlobalRequest = request;
    return fixtures::openShown(new F_DrugiPrihPregled(ctx));
}

// A failed QVERIFY leaves this helper only: the test is marked as failed, but its caller goes on.
void savePng(QWidget &w, const QString &name)
{
    QTest::qWait(20);
    QVERIFY(w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
}

} // namespace

class ServiceViewTest : public QObject {
    Q_OBJECT
private slots:
    void forAdministratorsOnlyAndEveryKindShows()
    {
        fixtures::CompanyDatabase &db = freshCompany();
        // The windows are handed over as functions that make them, so the fixture can open the
        // list and the form itself, in contexts it chooses.
        fixtures::expectAdministratorsOnly(db.store(), db.users(),
                                           {[](Context &c) { return new T_DrugiPrihPregled(c); },
                                            [](Context &c) { return new F_DrugiPrihPregled(c); }},
                                           ViewRecord);
        Context ctx(db.store());
        QPointer<T_DrugiPrihPregled> l = fixtures::openShown(new T_DrugiPrihPregled(ctx));
        QVERIFY(l);
        QCOMPARE(l->windowTitle(), QString("Drugi prejemki"));
        auto &m = l->list()->model();
        m.fetchAll();
        // Compared with the whole table, so a filter by kind left in the view would show as too
        // few rows.
        QCOMPARE(m.rowCount(), int(db.store().count(DRUGIPREJEMKI::table(), Where())));
        QSet<QString> kinds;
        // Column 3 holds the kind as text. The set drops repeats, so six entries mean six
        // different texts, one for each kind in the fixtures.
        for (int r = 0; r < m.rowCount(); ++r)
            kinds << m.index(r, 3).data().toString().trimmed();
        QCOMPARE(kinds.size(), 6);
        savePng(*l, "T_DrugiPrihPregled.png");
        l->finish(RequestCompleted);
        delete l;
    }

    // Three changes to existing rows, saved through the form: one management payment, one of kind
    // 6, and one whose link is taken away. In each, the user touches a single field.
    void aManagementRowKeepsWhatTheFormDoesNotShow()
    {
        fixtures::CompanyDatabase &db = freshCompany();
        Store &s = db.store();
        Context ctx(s);
        QPointer<F_DrugiPrihPregled> f = openForm(ctx, ChangeRecord, fixtures::kManagementJune);
        QVERIFY(f);
        for (int t = 0; t < f->tabs()->count(); ++t) {
            f->tabs()->setCurrentIndex(t);
            savePng(*f, QStringLiteral("F_DrugiPrihPregled_%1.png").arg(t + 1));
        }
        // a return takes the payment while the form is open
        DRUGIPREJEMKI taken = stored(s, fixtures::kManagementJune);
        // Written past the open form, whose own copy of the payment still has the old link. If
        // saving put that copy back whole, the 9 would be lost; the form has to carry over only
        // what it shows.
        taken.ID_REK1 = 9;
        s.put(taken);
        fixtures::typeAccepted(*f, "NETO", "999");
        f->save();
        QVERIFY(f->hasEnded());
        delete f;
        const DRUGIPREJEMKI after = stored(s, fixtures::kManagementJune);
        QCOMPARE(Decimal(after.NETO), Decimal(999));
        QCOMPARE(after.ID_REK1, 9);
        QCOMPARE(after.TIPPREJEMEK, quint8(5));   // no option chosen: the kind kept
        // The benefit and the two contribution fields are not on the form, so they are compared
        // with the row as it stood just before saving.
        QCOMPARE(Decimal(after.BONITETAZNESEK_1), Decimal(taken.BONITETAZNESEK_1));
        QCOMPARE(Decimal(after.POSLOVODENJE_406_ZNESEK), Decimal(taken.POSLOVODENJE_406_ZNESEK));
        QCOMPARE(Decimal(after.POSLOVODENJE_406_STOPNJA), Decimal(taken.POSLOVODENJE_406_STOPNJA));

        // a flat-rate row changed without the option box keeps kind 6
        f = openForm(ctx, ChangeRecord, 161);
        QVERIFY(f);
        // Kind 6 has no option of its own, so the box opens with nothing chosen. Saving must not
        // take that for a kind of 0.
        for (QRadioButton *b : f->field("TIPPREJEMEK").editor()->findChildren<QRadioButton *>())
            QVERIFY(!b->isChecked());
        fixtures::typeAccepted(*f, "DOHODEK", "3001");
        f->save();
        delete f;
        QCOMPARE(stored(s, 161).TIPPREJEMEK, quint8(6));

        // the REK-2 link set to 0 counts the row again for the next return
        const qint64 before = taxreturns::rek2::countUnreported(s, 1).total;
        f = openForm(ctx, ChangeRecord, 119);
        QVERIFY(f);
        // Payment 119 is on a return and so not counted as unreported. With its link at 0 the
        // count has to rise by exactly one.
        fixtures::typeAccepted(*f, "ID_REK2", "0");
        f->save();
        delete f;
        QCOMPARE(taxreturns::rek2::countUnreported(s, 1).total, before + 1);
    }

    // One recorder serves the whole test and is not cleared, so the counts run on: one message
    // after the first refusal, two after the second.
    void refusalsAndTheViewWriteNothing()
    {
        fixtures::CompanyDatabase &db = freshCompany();
        Store &s = db.store();
        Context ctx(s);
        MessageRecorder messages;
        const QByteArray before = fixtures::contentDigest(s);

        QPointer<F_DrugiPrihPregled> f = openForm(ctx, InsertRecord);
        QVERIFY(f);
        fixtures::typeAccepted(*f, "DOHODEK", "100");
        f->save();
        // A refused save leaves the form open with its entries, and the next step goes on in this
        // same form.
        QVERIFY(!f->hasEnded());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, QString("Izberite tip prejemka."));
        QCOMPARE(fixtures::contentDigest(s), before);

        // a number in use
        f->field("TIPPREJEMEK").editor()->findChildren<QRadioButton *>()[1]->click();
        // Options count from 0, so the second one stands for kind 2. The buffer has it right after
        // the click, before any save.
        QCOMPARE(ctx.buf<DRUGIPREJEMKI>().TIPPREJEMEK, quint8(2));
        // Payment 131 exists already. The kind is now chosen, so the number is the one thing left
        // to refuse.
        fixtures::typeAccepted(*f, "ID", "131");
        f->save();
        QVERIFY(!f->hasEnded());
        QCOMPARE(messages.messages().size(), 2);
        QVERIFY(messages.messages()[1].text.contains(QString::fromUtf8("že obstaja")));
        QCOMPARE(fixtures::contentDigest(s), before);
        f->cancel();
        delete f;

        f = openForm(ctx, ViewRecord, 131);
        QVERIFY(f);
        // Saving in a view just closes the form; the digest shows that the payment was not written
        // back.
        f->save();
        QVERIFY(f->hasEnded());
        delete f;
        QCOMPARE(fixtures::contentDigest(s), before);
    }
};

QTEST_MAIN(ServiceViewTest)
#include "serviceview_test.moc"
