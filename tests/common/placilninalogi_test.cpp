// The list of stored payment orders and their printing on the UPN form, over three
// orders the order writer stores for the test company: the June contribution to
// health insurance (1.234,56, paid 16.7.), Kovač Marija's net pay (987,65, paid 5.7.)
// and a loan instalment to Hranilnica Lon (150,00, paid 16.7.).

#include "common/ui/placilninalogi.h"
#include "common/upnreport.h"
#include "fixtures/company_folder.h"
#include "fixtures/report_text.h"
#include "fixtures/stored_settings.h"
#include "fixtures/windows.h"
#include "payments/orders.h"
#include "platform/core/daycount.h"
#include "platform/core/inifile.h"
#include "platform/report/chain.h"
#include "platform/report/pdfwriter.h"
#include "platform/report/render.h"
#include "platform/report/ui/printing.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace common::ui;
using common::upn::R_PlacilniNalogi;
using fixtures::dec;

namespace {

const char *const kHealth = "Davčna uprava RS";
const char *const kWorker = "Kovač Marija";
const char *const kLoan = "Hranilnica Lon d.d.";

struct Company : fixtures::CompanyFolder {
    Company()
    {
        mz::setSettingsPath(path(QStringLiteral("Mezdovar.INI")));
        payments::RunInput in;
        in.source = {payments::SourceKind::MonthPay, 2012, 6, 0};
        in.year = 2012;
        in.month = 6;
        in.today = QDate(2012, 7, 2);
        in.netPayDate = QDate(2012, 7, 5);
        in.contributionsDate = QDate(2012, 7, 16);
        in.user = QStringLiteral("Marija Kovač");
        in.company = fixtures::kCompany;
        mz::Transaction tx(*store);
        payments::OrderWriter writer(*ctx, in);
        load<PRISPEVKI>(PRISPEVKI::KEY_SIFRA, [](PRISPEVKI &p) { p.SIFRA = fixtures::kEmployerHealth; });
        writer.write(payments::OrderKind::Contribution, dec("1234.56"));
        load<DELAVCI>(DELAVCI::KEY_SIFRA, [](DELAVCI &d) { d.ID = fixtures::kWorkerHourly; });
        load<POSTA>(POSTA::KSIFRA, [this](POSTA &p) { p.SIFRA = ctx->buf<DELAVCI>().POSTA; });
        writer.write(payments::OrderKind::NetPayWorker, dec("987.65"));
        load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &k) { k.ID = fixtures::kCreditor; });
        writer.write(payments::OrderKind::LoanItem, dec("150"));
        tx.commit();
    }
    template <class T> void load(const mz::KeyRef &key, const std::function<void(T &)> &seed)
    {
        T &row = ctx->buf<T>();
        row.clear();
        seed(row);
        QVERIFY(store->fetch(key, row));
    }
    // Every stored field of every order.
    QList<QVariantList> stored() const
    {
        QList<QVariantList> out;
        NALOGI n;
        for (mz::Cursor c = store->read(NALOGI::KSTEVILKA); c.next(n);)
            out << n.sqlValues();
        return out;
    }
    void setMargins(int top, int left) const
    {
        mz::IniFile ini(path(QStringLiteral("UPN.ini")));
        ini.write(QStringLiteral("UPN"), QStringLiteral("ZgornjiOdmik"), top);
        ini.write(QStringLiteral("UPN"), QStringLiteral("LeviOdmik"), left);
    }
};

// What the window handed to the report: the recipients page by page, or the PDF.
struct Printed {
    QStringList recipients;
    int pages = 0;
    int runs = 0;
    QString printer; // the printer the print dialog would start on
    QString pdf;     // when set, the report goes through the chain into this file
    // When set, these pages (from 1) reach a printer after the layout, as from the print
    // destination or the preview.
    std::optional<std::pair<int, int>> toPrinter;
};

Printed *capture(const QString &pdf = {})
{
    static Printed printed;
    printed = {};
    printed.pdf = pdf;
    T_PLACILNINALOG::setReportRunner([](R_PlacilniNalogi &report, QWidget *) {
        ++printed.runs;
        printed.printer = report.info().printer;
        if (!printed.pdf.isEmpty()) {
            const auto r = mz::report::runReport(report, {mz::report::Destination::Pdf, printed.pdf});
            printed.pages = r.pages;
            return;
        }
        mz::report::BandWriter writer(report.info().page, report.info().margins);
        mz::report::RunControl control;
        report.layout(writer, control);
        const mz::report::Document doc = writer.finish();
        printed.pages = doc.pageCount();
        if (printed.toPrinter && report.info().onPrinted)
            report.info().onPrinted(printed.toPrinter->first, printed.toPrinter->second);
        for (const auto &page : doc.pages)
            for (const char *name : {kHealth, kWorker, kLoan})
                if (!page.find(QString::fromUtf8(name)).empty())
                    printed.recipients << QString::fromUtf8(name);
    });
    return &printed;
}

QList<int> markColumn(mz::list::ListModel &m)
{
    m.fetchAll();
    QList<int> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, 0), mz::list::ListModel::ValueRole).toInt();
    return out;
}

T_PLACILNINALOG *openList(mz::Context &ctx)
{
    ctx.GlobalRequest = 0;
    auto *w = new T_PLACILNINALOG(ctx);
    w->resize(1100, 420);
    return fixtures::openShown(w);
}

void typeDate(QLineEdit *entry, const QString &text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, text);
    emit entry->editingFinished();
}

} // namespace

class PaymentOrderWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void listByNumberAndByPaymentDate();
    void dateRangeLimitsTheListAndTheMarks();
    void markedOrdersOrTheHighlightedOnePrint();
    void pdfOfTwoMarkedOrdersAtTheMargins();
    void pdfOfThreeOrdersReadsBack();
    void previewAndPdfShowTheFormThePrinterOnlyTheFields();
    void pagesThatReachAPrinterMarkTheirOrdersPrinted();
    void viewShowsEveryFieldAndWritesNothing();
    void aNameLongerThanTheFormTakesIsShownAsItPrints();
    void ordersPrintingANameCutAreNamedBeforePrinting();
    void aPurposeOrReferenceCutIsNamedAsANameIs();
    void aMarginTheFileHoldsAsNoNumberStopsThePrintingNamingIt();
    void registeredByName();
};

void PaymentOrderWindowsTest::listByNumberAndByPaymentDate()
{
    Company co;
    mz::Context ctx(*co.store);
    QPointer<T_PLACILNINALOG> w = openList(ctx);
    QVERIFY(w);
    mz::list::ListModel &m = w->list()->model();
    QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"1", "2", "3"}));
    QCOMPARE(fixtures::listColumn(m, 3), (QStringList{"16.07.2012", "05.07.2012", "16.07.2012"}));
    QCOMPARE(fixtures::listColumn(m, 6), (QStringList{kHealth, kWorker, kLoan}));
    QCOMPARE(fixtures::listColumn(m, 7),
             (QStringList{"SI56 0110 0888 2000 003", "SI56 0201 0000 0000 257", "SI56 0600 0000 0000 202"}));
    QCOMPARE(fixtures::listColumn(m, 8), (QStringList{"SI19 50223054-45004", "SI00 2012-06", "SI00 2012"}));
    QCOMPARE(fixtures::listColumn(m, 9), (QStringList{"GOVT", "SALA", "LOAR"}));
    QCOMPARE(fixtures::listColumn(m, 10), (QStringList{"1.234,56", "987,65", "150,00"}));
    QCOMPARE(fixtures::listColumn(m, 11), (QStringList{"Marija Kovač", "Marija Kovač", "Marija Kovač"}));

    // By payment date: the net pay of the 5th first, the two of the 16th by number.
    w->list()->tabBar()->setCurrentIndex(1);
    QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"2", "1", "3"}));
    delete w;
}

void PaymentOrderWindowsTest::dateRangeLimitsTheListAndTheMarks()
{
    Company co;
    mz::Context ctx(*co.store);
    QPointer<T_PLACILNINALOG> w = openList(ctx);
    QVERIFY(w);
    mz::list::ListModel &m = w->list()->model();

    typeDate(w->fromEntry(), QStringLiteral("10.7.2012"));
    QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"1", "3"}));
    // Not a date: the entry keeps the date it had and the list stays.
    typeDate(w->fromEntry(), QStringLiteral("32.7.2012"));
    QCOMPARE(w->fromEntry()->text(), QStringLiteral("10.07.2012"));
    QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"1", "3"}));

    typeDate(w->fromEntry(), QStringLiteral("1.7.2012"));
    typeDate(w->toEntry(), QStringLiteral("9.7.2012"));
    QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"2"}));
    // "Označi vse" marks what the range holds, not the orders outside it.
    QTest::mouseClick(w->button(QStringLiteral("Označi vse")), Qt::LeftButton);
    QCOMPARE(w->marks(), (QSet<qint32>{2}));

    // A blank entry opens its end of the range again.
    typeDate(w->toEntry(), QString());
    QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"1", "2", "3"}));
    QCOMPARE(markColumn(m), (QList<int>{0, 1, 0}));
    delete w;
}

void PaymentOrderWindowsTest::markedOrdersOrTheHighlightedOnePrint()
{
    Company co;
    mz::Context ctx(*co.store);
    Printed *printed = capture();
    QPointer<T_PLACILNINALOG> w = openList(ctx);
    QVERIFY(w);
    const auto before = co.stored();
    QCOMPARE(fixtures::buttonRow(w->list()), QStringList({"&Vpogled", "F9 &Natisni", "&Označi Počisti", "Označi v&se",
                                                          "Počis&ti vse", "&Pošlji ...", "F10 &Zapri"}));

    // The first and the third marked; the highlight moves down with each mark.
    QPushButton *toggle = w->button(QStringLiteral("Označi Počisti"));
    QVERIFY(toggle);
    w->list()->setCurrentRow(0);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(w->list()->currentRow(), 1);
    w->list()->setCurrentRow(2);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(w->marks(), (QSet<qint32>{1, 3}));
    QVERIFY(w->grab().toImage().save(QStringLiteral(PNG_DIR "/T_PLACILNINALOG.png")));

    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QCOMPARE(printed->runs, 1);
    QCOMPARE(printed->pages, 2);
    QCOMPARE(printed->recipients, (QStringList{kHealth, kLoan}));
    QCOMPARE(printed->printer, QString());      // no payment-order printer chosen: the usual one
    QCOMPARE(w->marks(), (QSet<qint32>{1, 3})); // the marks stay after printing

    // The printer chosen in the settings window for payment orders.
    mz::IniFile(co.path(QStringLiteral("Mezdovar.INI")))
        .write(QStringLiteral("Virman15"), QStringLiteral("PRN_Device"), QStringLiteral("Virmani HP"));

    // Unmarking the third by a second press; then nothing marked: the highlighted order.
    w->list()->setCurrentRow(2);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(w->marks(), (QSet<qint32>{1}));
    QTest::mouseClick(w->button(QStringLiteral("Počisti vse")), Qt::LeftButton);
    QVERIFY(w->marks().isEmpty());
    w->list()->setCurrentRow(1);
    QTest::mouseClick(w->button(QStringLiteral("F9 &Natisni")), Qt::LeftButton);
    QCOMPARE(printed->recipients, (QStringList{kHealth, kLoan, kWorker}));
    QCOMPARE(printed->pages, 1);
    QCOMPARE(printed->printer, QStringLiteral("Virmani HP"));

    QCOMPARE(co.stored(), before); // printing stores nothing
    delete w;
}

void PaymentOrderWindowsTest::pdfOfTwoMarkedOrdersAtTheMargins()
{
    Company co;
    co.setMargins(30, 3);
    mz::Context ctx(*co.store);
    const QString pdf = co.path(QStringLiteral("nalogi.pdf"));
    Printed *printed = capture(pdf);
    QPointer<T_PLACILNINALOG> w = openList(ctx);
    QVERIFY(w);
    w->list()->setCurrentRow(1);
    QTest::mouseClick(w->button(QStringLiteral("Označi Počisti")), Qt::LeftButton);
    QTest::mouseClick(w->button(QStringLiteral("Označi Počisti")), Qt::LeftButton);
    QCOMPARE(w->marks(), (QSet<qint32>{2, 3}));
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    delete w;
    QCOMPARE(printed->pages, 2);
    QVERIFY(fixtures::toolOutput("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));

    const QList<QList<fixtures::PdfWord>> pages = fixtures::pdfWords(pdf);
    // Page 1 is Kovač Marija's net pay, page 2 the loan; each text at its field's
    // place on the form, moved 3 mm right and 30 mm down.
    const struct {
        int page;
        const char *word;
        double left, right; // the field's box on the form, millimetres
        double top, bottom;
        bool rightAligned;
    } words[] = {
        {1, "Kovinar", 107, 205.5, 22, 27, false},          // the payer's name on the order
        {1, "987,65", 114.75, 155, 40.5, 45.5, true},       // the amount, right-aligned
        {1, "05.07.2012", 161.7, 190.7, 40.5, 45.5, false}, // the payment date
        {1, "SALA", 64, 78, 49, 54, false},                 // the purpose code
        {1, "SI56", 64, 190.5, 58, 63, false},              // the recipient's IBAN
        {2, "LOAR", 64, 78, 49, 54, false},
        {2, "150,00", 17, 56, 34.5, 39.5, true}, // the receipt's amount
    };
    for (const auto &w : words) {
        const QRectF field(QPointF(3 + w.left, 30 + w.top), QPointF(3 + w.right, 30 + w.bottom));
        bool placed = false;
        for (const fixtures::PdfWord &word : pages.value(w.page - 1)) {
            if (word.text != QString::fromUtf8(w.word))
                continue;
            const QRectF &box = word.box;
            const double edge = w.rightAligned ? box.right() - field.right() : box.left() - field.left();
            placed = placed || (field.adjusted(-0.3, -0.3, 0.3, 0.3).contains(box) && std::abs(edge) < 0.6);
        }
        QVERIFY2(placed, w.word);
    }
}

void PaymentOrderWindowsTest::pdfOfThreeOrdersReadsBack()
{
    Company co;
    const QString pdf = co.path(QStringLiteral("nalogi.pdf"));
    R_PlacilniNalogi report(co.store->path(), {3, 1, 2}, common::upn::Margins{});
    const auto result = mz::report::runReport(report, {mz::report::Destination::Pdf, pdf});
    QCOMPARE(result.pages, 3);
    QVERIFY(report.error().isEmpty());

    const QStringList pages = fixtures::pdfText(pdf).split(QLatin1Char('\f'));
    const struct {
        const char *recipient, *iban, *reference, *amount, *code, *date;
    } expected[] = {
        {kHealth, "SI56 0110 0888 2000 003", "SI19 50223054-45004", "1.234,56", "GOVT", "16.07.2012"},
        {kWorker, "SI56 0201 0000 0000 257", "SI00 2012-06", "987,65", "SALA", "05.07.2012"},
        {kLoan, "SI56 0600 0000 0000 202", "SI00 2012", "150,00", "LOAR", "16.07.2012"},
    };
    for (int i = 0; i < 3; ++i) {
        const QString &text = pages.value(i);
        for (const char *t : {expected[i].recipient, expected[i].iban, expected[i].reference, expected[i].amount,
                              expected[i].code, expected[i].date, "Kovinar d.o.o.", "SI56 0201 0001 2345 641"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(t)));
    }

    QVERIFY(fixtures::leavePng(pdf, QStringLiteral(PNG_DIR "/R_PlacilniNalogi_stran1")));
}

void PaymentOrderWindowsTest::previewAndPdfShowTheFormThePrinterOnlyTheFields()
{
    Company co;
    R_PlacilniNalogi report(co.store->path(), {1}, common::upn::Margins{});
    mz::report::BandWriter writer(report.info().page, report.info().margins);
    mz::report::RunControl control;
    report.layout(writer, control);
    const mz::report::Document doc = writer.finish();

    // The PDF (and the preview, drawn the same way) carries the form's captions.
    const QString pdf = co.path(QStringLiteral("predogled.pdf"));
    QVERIFY(mz::report::writePdf(doc, pdf, mz::report::PdfInfo::forReport(QStringLiteral("R_PlacilniNalogi"))));
    const QString onScreen = fixtures::pdfText(pdf);
    for (const char *t : {"POTRDILO", "IBAN prejemnika", "Namen plačila", "1.234,56"})
        QVERIFY2(onScreen.contains(QString::fromUtf8(t)), t);

    // The printer gets the fields only: the pre-printed paper has the rest.
    const QString printed = co.path(QStringLiteral("tiskalnik.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        QVERIFY(mz::report::ui::printDocument(doc, printer));
    }
    const QString onPaper = fixtures::pdfText(printed);
    for (const char *t : {"1.234,56", "Davčna uprava RS", "SI19 50223054-45004"})
        QVERIFY2(onPaper.contains(QString::fromUtf8(t)), t);
    for (const char *t : {"POTRDILO", "IBAN prejemnika", "Namen plačila", "EUR"})
        QVERIFY2(!onPaper.contains(QString::fromUtf8(t)), t);

    // The preview draws the frames faintly: grey, not black, where only a frame runs.
    QImage image(QSize(210 * 4, 297 * 4), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        mz::report::renderPage(p, doc.pages[0], 4.0);
    }
    const QColor separator = image.pixelColor(4 * 60, 4 * (25 + 45)); // the receipt's edge
    QVERIFY(separator != QColor(Qt::white));
    QVERIFY(separator.lightness() > 100);
}

// The day an order was printed: its pages must have reached a printer (a preview or a
// PDF prints nothing); a range printed from the preview marks the orders on its pages.
void PaymentOrderWindowsTest::pagesThatReachAPrinterMarkTheirOrdersPrinted()
{
    Company co;
    mz::Context ctx(*co.store);
    Printed *printed = capture();
    QPointer<T_PLACILNINALOG> w = openList(ctx);
    QVERIFY(w);
    const auto printedDays = [&] {
        QMap<qint32, QDate> out;
        QSqlQuery q = co.store->exec(QStringLiteral("SELECT STEVILKA, DATUMTISKA FROM NALOGI"));
        while (q.next())
            out.insert(q.value(0).toInt(), mz::field::dateFromSql(q.value(1)));
        return out;
    };
    const QDate today = QDate::currentDate();
    w->markAll();

    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QCOMPARE(printed->pages, 3);
    QCOMPARE(printedDays(), (QMap<qint32, QDate>{{1, {}}, {2, {}}, {3, {}}}));

    // The second order gone before printing: page 2 holds the third.
    co.store->exec(QStringLiteral("DELETE FROM NALOGI WHERE STEVILKA = 2"));
    printed->toPrinter = std::pair(2, 2);
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QCOMPARE(printed->pages, 2);
    QCOMPARE(printedDays(), (QMap<qint32, QDate>{{1, {}}, {3, today}}));
    QCOMPARE(fixtures::listColumn(w->list()->model(), 4), (QStringList{QString(), mz::dateDisplay(today)}));

    // A mark that cannot be written is said; the pages are printed all the same.
    co.store->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON NALOGI "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    printed->toPrinter = std::pair(1, 2);
    {
        mz::MessageRecorder rec;
        QTest::keyClick(w->list()->view(), Qt::Key_F9);
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY2(rec.messages().first().text.contains(QStringLiteral("disk full")),
                 qPrintable(rec.messages().first().text));
    }
    QCOMPARE(printedDays(), (QMap<qint32, QDate>{{1, {}}, {3, today}}));
    co.store->exec(QStringLiteral("DROP TRIGGER refuse"));
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QCOMPARE(printedDays(), (QMap<qint32, QDate>{{1, today}, {3, today}}));
    delete w;
}

void PaymentOrderWindowsTest::viewShowsEveryFieldAndWritesNothing()
{
    Company co;
    mz::Context ctx(*co.store);
    QPointer<T_PLACILNINALOG> w = openList(ctx);
    QVERIFY(w);
    const auto before = co.stored();
    w->list()->setCurrentRow(0);
    QPushButton *view = w->list()->requestButton(mz::ViewRecord);
    QVERIFY(view);
    QCOMPARE(view->text(), QStringLiteral("&Vpogled"));
    fixtures::onWindow<F_PLACILNINALOG>(
        [&] { QTest::mouseClick(view, Qt::LeftButton); },
        [&](F_PLACILNINALOG &f) {
            QCOMPARE(f.fields().size(), 33);
            for (mz::FormField *field : f.fields())
                QVERIFY(field->isReadOnly());
            QCOMPARE(f.field(QStringLiteral("PREJEMNIKNAZIV")).editor()->property("text").toString(),
                     QString::fromUtf8(kHealth));
            QTest::mouseClick(f.okButton(), Qt::LeftButton);
        });
    QCOMPARE(co.stored(), before);
    QCOMPARE(w->list()->currentRow(), 0);
    delete w;
}

// An order's recipient of 70 characters (as the order keeps it): the view says under it
// that the UPN form prints its first 33 and shows them; the payer's name, which fits,
// has nothing under it.
void PaymentOrderWindowsTest::aNameLongerThanTheFormTakesIsShownAsItPrints()
{
    Company co;
    const QString name = QStringLiteral("Hranilnica in posojilnica Lon d.d., podružnica Ljubljana Bežigrad PE 7");
    QCOMPARE(name.size(), 70);
    co.store->exec(QStringLiteral("UPDATE NALOGI SET PREJEMNIKNAZIV = ? WHERE STEVILKA = 3"), {name});
    mz::Context ctx(*co.store);
    QPointer<T_PLACILNINALOG> w = openList(ctx);
    QVERIFY(w);
    w->list()->setCurrentRow(2);
    QPushButton *view = w->list()->requestButton(mz::ViewRecord);
    fixtures::onWindow<F_PLACILNINALOG>(
        [&] { QTest::mouseClick(view, Qt::LeftButton); },
        [&](F_PLACILNINALOG &f) {
            QLabel *note = f.field(QStringLiteral("PREJEMNIKNAZIV")).printedNote();
            QVERIFY(note);
            QVERIFY(!note->isHidden());
            QCOMPARE(note->text(), QStringLiteral("Nalog UPN izpiše le prvih 33 od 70 znakov:\n"
                                                  "»Hranilnica in posojilnica Lon d.d«"));
            QLabel *payer = f.field(QStringLiteral("PLACNIKNAZIV")).printedNote();
            QVERIFY(payer);
            QVERIFY(payer->isHidden());
            // Said where the view opens, on its first tab, too.
            QCOMPARE(f.tabs()->currentIndex(), 0);
            QVERIFY(f.cutNote()->isVisible());
            QCOMPARE(f.cutNote()->text(), QStringLiteral("Naziv prejemnika (zavihek 3 Prejemnik): Nalog UPN "
                                                         "izpiše le prvih 33 od 70 znakov:\n"
                                                         "»Hranilnica in posojilnica Lon d.d«"));
            QVERIFY(f.grab().toImage().save(QStringLiteral(PNG_DIR "/F_PLACILNINALOG_okrnjeno.png")));
            QTest::mouseClick(f.okButton(), Qt::LeftButton);
        });
    // An order printed whole says nothing there.
    w->list()->setCurrentRow(0);
    fixtures::onWindow<F_PLACILNINALOG>([&] { QTest::mouseClick(view, Qt::LeftButton); },
                                        [&](F_PLACILNINALOG &f) {
                                            QVERIFY(f.cutNote()->isHidden());
                                            QTest::mouseClick(f.okButton(), Qt::LeftButton);
                                        });
    delete w;
}

// Printing orders of which one prints its recipient's name and its payer's street cut
// (50 and 43 characters) asks first, naming that order with what the form prints of
// each, in the order the view shows them; No prints nothing, Yes prints them all. Orders printed whole print without a
// word.
void PaymentOrderWindowsTest::ordersPrintingANameCutAreNamedBeforePrinting()
{
    Company co;
    const QString community = QStringLiteral("Krajevna skupnost Črnuče Šiška Žale in Bežigrad Zg");
    const QString street = QStringLiteral("Trg osvobodilne fronte 14, vhod B, 3. nadst");
    QCOMPARE(community.size(), 50);
    QCOMPARE(street.size(), 43);
    co.store->exec(QStringLiteral("UPDATE NALOGI SET PREJEMNIKNAZIV = ?, PLACNIKULICA = ? WHERE STEVILKA = 3"),
                   {community, street});
    const QString question =
        QStringLiteral("Nalogi UPN z besedilom, ki ga obrazec ne izpiše celega (1):|"
                       "Nalog 3, ulica plačnika »%2«: Nalog UPN izpiše le prvih 33 od 43 znakov: "
                       "»Trg osvobodilne fronte 14, vhod B«|"
                       "Nalog 3, naziv prejemnika »%1«: Nalog UPN izpiše le prvih 33 od 50 znakov: "
                       "»Krajevna skupnost Črnuče Šiška Ža«||"
                       "Besedilo skrajšajte tam, kjer je vpisano (pri prejemniku, prispevku, v nastavitvah virmanov "
                       "ali v podatkih podjetja), in naloge pripravite znova.|Ali jih želite natisniti takšne?")
            .arg(community, street);
    mz::Context ctx(*co.store);
    Printed *printed = capture();
    QPointer<T_PLACILNINALOG> w = openList(ctx);
    QVERIFY(w);
    const struct {
        const char *name;
        QSet<qint32> marked; // none: the highlighted third order
        mz::MessageButton answer;
        bool asked;
        int pages; // printed; 0: nothing
    } cases[] = {
        {"orders printed whole", {1, 2}, mz::NoButton, false, 2},
        {"a cut name, No", {1, 3}, mz::NoAnswerButton, true, 0},
        {"a cut name, Yes", {1, 2, 3}, mz::YesButton, true, 3},
        {"the highlighted order", {}, mz::YesButton, true, 1},
    };
    for (const auto &c : cases) {
        w->clearAll();
        w->list()->setCurrentRow(2);
        for (int row = 0; row < 3; ++row)
            if (c.marked.contains(row + 1)) {
                w->list()->setCurrentRow(row);
                w->toggleMark();
            }
        w->list()->setCurrentRow(2);
        const int runs = printed->runs;
        mz::MessageRecorder rec([&](const mz::Message &) { return c.answer; });
        QTest::keyClick(w->list()->view(), Qt::Key_F9);
        QCOMPARE(rec.messages().size(), c.asked ? 1 : 0);
        if (c.asked) {
            QCOMPARE(rec.messages().first().text, question);
            QCOMPARE(rec.messages().first().defaultButton, mz::YesButton);
        }
        QCOMPARE(printed->runs - runs, c.pages > 0 ? 1 : 0);
        if (c.pages > 0)
            QCOMPARE(printed->pages, c.pages);
        qInfo("%s", c.name);
    }
    delete w;
}

// A purpose longer than the form's 42 characters (a contribution's "Namen UPN" holds
// 63) and a reference longer than its 22 are said as a cut name is: under the field, on
// the view's first tab and in the question before printing. A text that just fits says
// nothing anywhere.
void PaymentOrderWindowsTest::aPurposeOrReferenceCutIsNamedAsANameIs()
{
    const struct {
        const char *field, *value;
        const char *what, *tab; // none: printed whole
        const char *note;
    } cases[] = {
        {"NAMEN", "Prispevek za zdravstveno zavarovanje delodajalca 6,56 % 06/2012", "namen plačila", "1 Nalog",
         "Nalog UPN izpiše le prvih 42 od 63 znakov:\n»Prispevek za zdravstveno zavarovanje delod«"},
        {"PREJEMNIKSKLIC", "50223054-45012-20120612345", "referenca prejemnika", "3 Prejemnik",
         "Nalog UPN izpiše le prvih 22 od 26 znakov:\n»50223054-45012-2012061«"},
        {"PLACNIKSKLIC", "SI19 50223054-45012-123", "referenca plačnika", "2 Plačnik",
         "Nalog UPN izpiše le prvih 22 od 23 znakov:\n»SI19 50223054-45012-12«"},
        {"NAMEN", "Prispevek za zdravstveno zavarovanje 6,56%", nullptr, nullptr, nullptr},
        {"PREJEMNIKSKLIC", "50223054-45012-2012061", nullptr, nullptr, nullptr},
        {"PREJEMNIKKRAJ", "Krajevna skupnost Črnuče Šiška Ža", nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        const QString value = QString::fromUtf8(c.value);
        qInfo("%s %s", c.field, c.value);
        Company co;
        co.store->exec(QStringLiteral("UPDATE NALOGI SET %1 = ? WHERE STEVILKA = 3").arg(QLatin1String(c.field)),
                       {value});
        mz::Context ctx(*co.store);
        Printed *printed = capture();
        QPointer<T_PLACILNINALOG> w = openList(ctx);
        QVERIFY(w);
        // the list shows the reference the order pays with: what the form prints of it
        if (qstrcmp(c.field, "PREJEMNIKSKLIC") == 0)
            QCOMPARE(fixtures::listColumn(w->list()->model(), 8).value(2), QStringLiteral("SI00 ") + value.left(22));
        w->list()->setCurrentRow(2);
        const QString note = QString::fromUtf8(c.note);
        QString what = QString::fromUtf8(c.what);
        fixtures::onWindow<F_PLACILNINALOG>(
            [&] { QTest::mouseClick(w->list()->requestButton(mz::ViewRecord), Qt::LeftButton); },
            [&](F_PLACILNINALOG &f) {
                QLabel *under = f.field(QString::fromLatin1(c.field)).printedNote();
                QVERIFY(under);
                QCOMPARE(under->isHidden(), !c.what);
                QCOMPARE(f.cutNote()->isHidden(), !c.what);
                if (c.what) {
                    QCOMPARE(under->text(), note);
                    QString first = what;
                    first[0] = first[0].toUpper();
                    QCOMPARE(f.cutNote()->text(),
                             QStringLiteral("%1 (zavihek %2): %3").arg(first, QString::fromUtf8(c.tab), note));
                }
                QTest::mouseClick(f.okButton(), Qt::LeftButton);
            });
        mz::MessageRecorder rec([](const mz::Message &) { return mz::NoAnswerButton; });
        QTest::keyClick(w->list()->view(), Qt::Key_F9);
        QCOMPARE(rec.messages().size(), c.what ? 1 : 0);
        QCOMPARE(printed->runs, c.what ? 0 : 1);
        if (c.what)
            QCOMPARE(
                rec.messages().first().text,
                QStringLiteral("Nalogi UPN z besedilom, ki ga obrazec ne izpiše celega (1):|Nalog 3, %1 »%2«: %3||"
                               "Besedilo skrajšajte tam, kjer je vpisano (pri prejemniku, prispevku, v nastavitvah "
                               "virmanov ali v podatkih podjetja), in naloge pripravite znova.|Ali jih želite "
                               "natisniti takšne?")
                    .arg(what, value, QString(note).replace(u'\n', u' ')));
        delete w;
    }
}

// A margin of UPN.ini that is no number once printed every form at 0 mm: F9 names it,
// with what is stored and where to mend it, and prints nothing; mended, the orders print.
void PaymentOrderWindowsTest::aMarginTheFileHoldsAsNoNumberStopsThePrintingNamingIt()
{
    Company co;
    mz::Context ctx(*co.store);
    Printed *printed = capture();
    QPointer<T_PLACILNINALOG> w = openList(ctx);
    QVERIFY(w);
    const QString upn = co.path(QStringLiteral("UPN.ini"));
    for (const fixtures::StoredSetting &c : fixtures::kStoredUpnSettings) {
        const QByteArray what = QByteArray(c.key) + "=" + (c.stored ? c.stored : "(absent)") + ": " + c.what;
        QFile::remove(upn);
        QVERIFY(fixtures::writeStoredSettings(upn, c));
        w->list()->setCurrentRow(0);
        const int runs = printed->runs;
        mz::MessageRecorder rec;
        QTest::keyClick(w->list()->view(), Qt::Key_F9);
        if (c.taken) {
            QVERIFY2(rec.messages().isEmpty(), what.constData());
            QCOMPARE(printed->runs, runs + 1);
            continue;
        }
        QCOMPARE(printed->runs, runs);
        QCOMPARE(rec.messages().size(), 1);
        QStringList parts = fixtures::refusalParts(c);
        parts << QStringLiteral("v UPN.ini");
        for (const QString &part : parts)
            QVERIFY2(rec.messages()[0].text.contains(part), qPrintable(rec.messages()[0].text));
        QCOMPARE(fixtures::readAll(upn), fixtures::storedSettingsFile(c));
    }
    co.setMargins(20, 2);
    const int runs = printed->runs;
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QCOMPARE(printed->runs, runs + 1);
    delete w;
}

void PaymentOrderWindowsTest::registeredByName()
{
    registerPaymentOrderProcedures();
    QVERIFY(mz::procedures::has(QStringLiteral("T_PLACILNINALOG")));
}

QTEST_MAIN(PaymentOrderWindowsTest)
#include "placilninalogi_test.moc"
