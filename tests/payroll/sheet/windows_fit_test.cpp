// The windows a clerk spends the month in, at the size they open with: every tab of a
// form shows, no label is cut (long pay-code texts included), the list's columns are as
// wide as what they show and the last one takes the rest. Each test leaves a picture of
// its window in the build folder.

#include "codelists/ui/codelists.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "payroll/sheet/ui/obracunform.h"
#include "payroll/sheet/ui/obracunlist.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace mz;
using payroll::ui::F_ObracunVudar;
using payroll::ui::T_ObracunVudar;

namespace {

const QString kLongName = QStringLiteral("Maksimilijana Aleksandra Novak Kovačič Zupančič");

// The test company with a month's header, a sheet row per active worker, a worker with
// a long name and pay codes with long texts.
fixtures::CompanyDatabase &month()
{
    auto &company = fixtures::CompanyDatabase::fresh({&PLACA::table(), &OBRACUN::table(), &OBRACUNSTANJE::table()});
    Store &s = company.store();
    s.exec(QStringLiteral("DELETE FROM DELAVCI WHERE ID > ?"), {fixtures::kWorkerInactive});
    DELAVCI w;
    w.ID = fixtures::kWorkerInactive + 1;
    w.IME = kLongName;
    w.STATUS = 1;
    w.POGODBABTO = Decimal::parse(QStringLiteral("1350.00"));
    s.add(w);
    for (const auto &[code, text] : {std::pair{"051", "Nagrada za 10 let nad uredbo"},
                                     std::pair{"076", "Dnevnice in kilometrina tujina"}}) {
        KODEPLAC k;
        k.KODA = QString::fromLatin1(code);
        s.removeWhere(KODEPLAC::table(), Where().eq("KODA", k.KODA));
        k.OPIS = QString::fromUtf8(text);
        s.add(k);
    }
    PLACA h;
    h.LETO = 2012;
    h.MESEC = 6;
    h.TIP = 1;
    h.STEVILODNI = 21;
    h.DNIDELO = 21;
    h.STEVILOUR = 168;
    h.UREDELO = 168;
    s.add(h);
    GLO::LETO = 2012;
    GLO::MESEC = 6;
    return company;
}

// Ends and deletes a window when the test leaves, passed or not.
struct Closes {
    QPointer<Window> w;
    ~Closes()
    {
        if (w && !w->hasEnded())
            w->finish(RequestCancelled);
        delete w.data();
    }
};

void keepPicture(QWidget *w, const char *name)
{
    const QString path = QStringLiteral(MZ_UI_OUTPUT_DIR "/") + QString::fromLatin1(name);
    QVERIFY2(w->grab().save(path), qPrintable(path));
}

} // namespace

class WindowsFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        payroll::ui::registerSheetProcedures();
        codelists::registerProcedures();
    }

    void calculationListColumnsFitTheirValues()
    {
        auto &company = month();
        Context ctx(company.store());
        MessageRecorder messages;
        QPointer<T_ObracunVudar> w = new T_ObracunVudar(ctx);
        Closes closes{w.data()};
        QVERIFY(w->open());   // brings the sheet in line with the workers
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        keepPicture(w, "T_ObracunVudar.png");
        QTableView *view = w->list()->view();
        QHeaderView *h = view->horizontalHeader();
        QVERIFY(h->stretchLastSection());
        const QFontMetrics fm(view->font());
        const int limit = fm.averageCharWidth() * list::ListWidget::kMaxColumnChars;
        auto &m = w->list()->model();
        bool longNameShown = false;
        for (int c = 0; c < m.columnCount(); ++c) {
            int widest = 0;
            for (int r = 0; r < m.rowCount(); ++r) {
                const QString text = m.data(m.index(r, c)).toString();
                longNameShown |= text == kLongName;
                widest = std::max(widest, fm.horizontalAdvance(text));
            }
            QVERIFY2(h->sectionSize(c) >= std::min(widest, limit),
                     qPrintable(QStringLiteral("column %1: %2 < %3").arg(c).arg(h->sectionSize(c)).arg(widest)));
        }
        QVERIFY(longNameShown);
        QVERIFY2(fixtures::cutLabels(w).isEmpty(), qPrintable(fixtures::cutLabels(w).join(" | ")));
    }

    void workerCalculationFormShowsEveryTabAndWholeLabels()
    {
        auto &company = month();
        Context ctx(company.store());
        MessageRecorder messages;
        {
            QPointer<T_ObracunVudar> list = new T_ObracunVudar(ctx);   // the sheet's rows
            QVERIFY(list->open());
            delete list;
        }
        OBRACUN &o = ctx.buf<OBRACUN>();
        o.clear();
        o.ID = fixtures::kWorkerInactive + 1;
        QVERIFY(company.store().fetch(OBRACUN::KEY_ID, o));
        ctx.GlobalRequest = ChangeRecord;
        QPointer<F_ObracunVudar> f = new F_ObracunVudar(ctx);
        Closes closes{f.data()};
        QVERIFY(f->open());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        keepPicture(f, "F_ObracunVudar.png");
        QVERIFY2(fixtures::hiddenTabs(f).isEmpty(), qPrintable(fixtures::hiddenTabs(f).join(" | ")));
        const QStringList cut = fixtures::cutLabels(f);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
    }

    void workerFormShowsEveryTabAndProposesTheNextCode()
    {
        auto &company = month();
        Context ctx(company.store());
        MessageRecorder messages;
        const codelists::CodeList *desc = codelists::find(QStringLiteral("VALDELAVEC"));
        QVERIFY(desc);
        ctx.GlobalRequest = InsertRecord;
        QPointer<codelists::CodeListForm> f = new codelists::CodeListForm(*desc, ctx, ctx.buf<DELAVCI>());
        Closes closes{f.data()};
        QVERIFY(f->open());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        keepPicture(f, "F_DELAVCI.png");
        // the highest code kept is the long-named worker's
        QCOMPARE(qobject_cast<QLineEdit *>(f->field("ID").editor())->text(),
                 QString::number(fixtures::kWorkerInactive + 2));
        QVERIFY2(fixtures::hiddenTabs(f).isEmpty(), qPrintable(fixtures::hiddenTabs(f).join(" | ")));
        const QStringList cut = fixtures::cutLabels(f);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
        // a field grows with the window
        QLineEdit *name = qobject_cast<QLineEdit *>(f->field("IME").editor());
        const int before = name->width();
        f->resize(f->width() + 200, f->height());
        QTRY_VERIFY(name->width() > before);
    }
};

QTEST_MAIN(WindowsFitTest)
#include "windows_fit_test.moc"
