// The REK-2 payment-order window as T_REK2 calls it: by name, with the highlighted
// return in the caller's REK2 buffer; its fields; a run ending with its message after
// the commit; a second run asked about, No writing nothing; a company account that
// fails its check refused.

#include "data/tables.h"
#include "fixtures/company_database.h"
#include "payments/rek2orders/rek2orders.h"
#include "payments/rek2orders/ui/rek2virmani.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "taxreturns/rek2/build.h"

#include <QDateEdit>
#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace mz;
using payments::rek2orders::ui::W_REK2_Priprava_Virman;

namespace {

// The company with its other income and the rent return built from it; its number.
qint32 freshReturn(Store *&store)
{
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh(
        {&DRUGIPREJEMKI::table(), &REK2::table(), &STEVILCENJE::table(), &NALOGI::table()});
    store = &db.store();
    fixtures::addOtherIncome(*store);
    taxreturns::rek2::Rek2BuildInput in;
    in.kind = 1;
    in.year = 2012;
    in.month = 6;
    in.paymentDate = QDate(2012, 7, 10);
    return taxreturns::rek2::buildRek2(*store, in).number;
}

W_REK2_Priprava_Virman *openByName(Context &ctx, qint32 number)
{
    ctx.buf<REK2>().ID_REK2 = number;   // as T_REK2 leaves its highlighted return
    auto *w = qobject_cast<W_REK2_Priprava_Virman *>(procedures::create(QStringLiteral("W_REK2_Priprava_Virman"), ctx));
    if (w && !w->open()) {
        delete w;
        return nullptr;
    }
    return w;
}

} // namespace

class Rek2OrdersWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { payments::rek2orders::ui::registerProcedures(); }

    // The date proposed is the return's payment date (a back-dated return's orders are
    // not dated by the clock).
    void opensOnTheHighlightedReturnWithItsPaymentDate()
    {
        Store *s = nullptr;
        const qint32 number = freshReturn(s);
        Context ctx(*s);
        QPointer<W_REK2_Priprava_Virman> w = openByName(ctx, number);
        QVERIFY(w);
        w->show();
        QCOMPARE(w->number(), number);
        QCOMPARE(w->windowTitle(), QString("REK2 Priprava virmanov"));
        QCOMPARE(w->dateEdit()->date(), QDate(2012, 7, 10));
        QCOMPARE(w->local().DATUM, QDate(2012, 7, 10));
        QCOMPARE(w->dateEdit()->toolTip(), QString::fromUtf8("Datum izplačila plače"));
        QCOMPARE(w->okButton()->text(), QString("F2 &OK"));
        QCOMPARE(w->cancelButton()->text(), QString("F10 &Prekini"));
        QCOMPARE(w->progressBar()->value(), 0);
        QTest::qWait(20);
        QVERIFY(w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("W_REK2_Priprava_Virman.png")));
        const QByteArray before = fixtures::contentDigest(*s);
        QTest::keyClick(w->dateEdit(), Qt::Key_F10);
        QVERIFY(w->hasEnded());
        QCOMPARE(fixtures::contentDigest(*s), before);
        delete w;
    }

    void aRunEndsWithItsMessageAndASecondIsAskedAbout()
    {
        Store *s = nullptr;
        const qint32 number = freshReturn(s);
        Context ctx(*s);
        MessageRecorder messages;   // the question of a second run answered by its default: No
        QPointer<W_REK2_Priprava_Virman> w = openByName(ctx, number);
        QVERIFY(w);
        w->dateEdit()->setDate(QDate(2012, 7, 20));
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::keyClick(w->dateEdit(), Qt::Key_F2);
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text,
                 QString::fromUtf8("Priprava virmanov je končana!|Pripravljenih nalogov: 3, skupaj 1.333,33 EUR."));
        QVERIFY(w->hasEnded());
        QCOMPARE(w->local().STEVEC, 3);
        delete w;
        QCOMPARE(s->count(NALOGI::table()), qint64(3));
        QCOMPARE(s->count(NALOGI::table(), Where().eq("DATUMPLACILA", QDate(2012, 7, 20))), qint64(3));

        messages.clear();
        const QByteArray before = fixtures::contentDigest(*s);
        w = openByName(ctx, number);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].icon, MessageIcon::Question);
        QCOMPARE(messages.messages()[0].defaultButton, NoAnswerButton);
        QVERIFY(messages.messages()[0].text.contains(QString::fromUtf8("(nalogov: 3, ")));
        QVERIFY(messages.messages()[0].text.contains(QString::fromUtf8("Natisnjen ni še noben.")));
        QVERIFY(w->isOpen());
        QCOMPARE(fixtures::contentDigest(*s), before);
        w->finish(RequestCancelled);
        delete w;
    }

    // The company's own account fails its check: the warning says why, nothing is
    // stored, and the window ends (the clerk mends the company's data first).
    void aCompanyAccountThatFailsStoresNothing()
    {
        Store *s = nullptr;
        const qint32 number = freshReturn(s);
        PODJETJE c;
        c.SIFRA = fixtures::kCompany;
        QVERIFY(s->fetch(PODJETJE::KEY_SIFRA, c));
        c.RACUN1 = fixtures::kBadAccount;
        s->put(c);
        Context ctx(*s);
        MessageRecorder messages;
        QPointer<W_REK2_Priprava_Virman> w = openByName(ctx, number);
        QVERIFY(w);
        const QByteArray before = fixtures::contentDigest(*s);
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::keyClick(w->dateEdit(), Qt::Key_F2);
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].icon, MessageIcon::Warning);
        QVERIFY2(messages.messages()[0].text.startsWith(QString::fromUtf8("Račun podjetja (plačnika) ni pravilen")),
                 qPrintable(messages.messages()[0].text));
        QVERIFY(w->hasEnded());
        QCOMPARE(fixtures::contentDigest(*s), before);
        delete w;
    }
};

QTEST_MAIN(Rek2OrdersWindowTest)
#include "rek2virmani_test.moc"
