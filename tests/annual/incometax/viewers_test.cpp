// The tax-file window's viewers and print-out, started by name as the window starts
// them: every line of VIR.DAT in order with its letters decoded from code page 1250, a
// search, a viewer per press, an empty VIRVDC.DAT as an empty list, a missing file or
// the program's own database refused with a message and no window; the print-out goes
// through the report chain; nothing the viewers and the print-out do changes the file.

#include "annual/incometax/taxfiles.h"
#include "annual/incometax/ui/durs.h"
#include "annual/incometax/ui/procedures.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/incometax.h"
#include "platform/core/codepage.h"
#include "platform/report/chain.h"
#include "platform/ui/message.h"
#include "platform/xml/ui/xmlviewer.h"
#include "taxreturns/ui/printprocedures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace mz;
using annual::incometax::ui::W_Dohodnina_DURS;
using mz::xml::XmlViewer;

namespace {

const char *const kViewVir = "Pregled vsebine datoteke ( VIR.DAT )";
const char *const kViewVirvdc = "Pregled vsebine datoteke ( VIRVDC.DAT )";
const char *const kPrintVir = "Izpis vsebine datoteke ( VIR.DAT ) na tiskalnik";

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The viewers open now, oldest first.
QList<XmlViewer *> viewers(const QString &procedure)
{
    QList<XmlViewer *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<XmlViewer *>(w); v && v->procedure() == procedure && v->isOpen())
            out << v;
    return out;
}

} // namespace

class TaxFileViewersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachPressShowsEveryLineOfTheFileInAViewerOfItsOwn();
    void anEmptyFileIsAnEmptyListAndAMissingOrForbiddenFileOpensNothing();
    void thePrintOutRunsThroughTheReportChain();

private:
    W_Dohodnina_DURS *open();
    QString file(const char *name) const { return folder_->filePath(QString::fromLatin1(name)); }

    fixtures::CompanyDatabase *data_ = nullptr;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Context> ctx_;
    QPointer<W_Dohodnina_DURS> w_;
    QString home_;
};

void TaxFileViewersTest::init()
{
    data_ = &fixtures::CompanyDatabase::freshWithoutRuns({&DOHODNINA::table(), &VZDRZEVANICLANI::table()});
    fixtures::addTaxFileYear(data_->store());
    GLO::LETO = fixtures::kTaxFileYear;
    folder_ = std::make_unique<QTemporaryDir>();
    home_ = QDir::currentPath();
    QDir::setCurrent(folder_->path()); // the files are read from the current folder
    ctx_ = std::make_unique<Context>(data_->store());
    annual::incometax::ui::registerProcedures();
}

void TaxFileViewersTest::cleanup()
{
    taxreturns::ui::setReportRunner({});
    for (const char *p : {"W_VIR_Disketa", "W_VIRVDC_Disketa"})
        for (XmlViewer *v : viewers(QString::fromLatin1(p)))
            v->finish(RequestCompleted);
    delete w_.data();
    ctx_.reset();
    QDir::setCurrent(home_);
}

W_Dohodnina_DURS *TaxFileViewersTest::open()
{
    w_ = new W_Dohodnina_DURS(*ctx_);
    w_->setFolder(folder_->path());
    if (!w_->open())
        return nullptr;
    w_->show();
    return w_;
}

void TaxFileViewersTest::eachPressShowsEveryLineOfTheFileInAViewerOfItsOwn()
{
    const QByteArray bytes = annual::incometax::buildVirFile(data_->store(), fixtures::kTaxFileYear).bytes;
    writeFile(file("VIR.DAT"), bytes);
    const QDateTime written(QDate(2012, 2, 1), QTime(8, 0));
    {
        QFile f(file("VIR.DAT"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    W_Dohodnina_DURS *w = open();
    QVERIFY(w);
    QTest::mouseClick(w->button(kViewVir), Qt::LeftButton);
    QTest::mouseClick(w->button(kViewVir), Qt::LeftButton);
    const QList<XmlViewer *> open = viewers(QStringLiteral("W_VIR_Disketa"));
    QCOMPARE(open.size(), 2);

    QStringList lines = fromCp1250(bytes).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 7);
    XmlViewer *v = open[0];
    QCOMPARE(v->windowTitle(), QStringLiteral("Pregled vsebine datoteke  (  VIR.DAT )"));
    QVERIFY(v->findChild<QPushButton *>(QStringLiteral("close")));
    QCOMPARE(v->findChild<QPushButton *>(QStringLiteral("close"))->text(), QStringLiteral("F10 &Zapri"));
    QCOMPARE(v->textView()->toPlainText(), lines.join(u'\n') + u'\n');
    QVERIFY(v->textView()->toPlainText().contains(QStringLiteral("Čož")));
    QVERIFY(v->textView()->font().fixedPitch() || QFontInfo(v->textView()->font()).fixedPitch());
    v->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_VIR_Disketa.png"));

    // the search finds the worker's line by his tax number, from any place in the list
    DELAVCI worker;
    worker.ID = fixtures::kWorkerMonthly;
    QVERIFY(data_->store().fetch(DELAVCI::KEY_SIFRA, worker));
    const QString taxNumber = worker.DAVCNA.trimmed();
    QVERIFY(!taxNumber.isEmpty());
    v->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(v->searchField(), taxNumber);
    QTest::keyClick(v->searchField(), Qt::Key_Return);
    QCOMPARE(v->textView()->textCursor().selectedText(), taxNumber);
    QVERIFY(v->textView()->textCursor().block().text().contains(QStringLiteral("Čož")));
    QVERIFY(!v->find(QStringLiteral("ni v datoteki")));

    // the viewer's own print-out: the lines, one under another
    auto printout = v->printout();
    struct Pages : report::PageOutput {
        report::Document doc;
        bool output(const report::Document &d, const report::ReportInfo &, report::Destination) override
        {
            doc = d;
            return true;
        }
    } pages;
    struct Preview : report::DestinationChooser {
        std::optional<report::DestinationChoice> choose(const report::ReportInfo &) override
        {
            return report::DestinationChoice{report::Destination::Preview, {}};
        }
    } preview;
    report::runReport(*printout, report::ChainServices{&preview, nullptr, &pages, {}, {}});
    QCOMPARE(pages.doc.pageCount(), 1);
    QCOMPARE(pages.doc.pages[0].texts(), lines);

    // closing one leaves the other; the file can be emptied while a viewer shows it
    QTest::keyClick(open[1]->textView(), Qt::Key_F10);
    QCOMPARE(viewers(QStringLiteral("W_VIR_Disketa")).size(), 1);
    QCOMPARE(readFile(file("VIR.DAT")), bytes);
    QCOMPARE(QFileInfo(file("VIR.DAT")).lastModified(), written);
    MessageRecorder messages;
    QTest::mouseClick(w->button("Briši datoteko ( VIR.DAT )"), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, QStringLiteral(" Brisanje končano!"));
    QCOMPARE(readFile(file("VIR.DAT")), QByteArray());
}

void TaxFileViewersTest::anEmptyFileIsAnEmptyListAndAMissingOrForbiddenFileOpensNothing()
{
    writeFile(file("VIRVDC.DAT"), QByteArray());
    W_Dohodnina_DURS *w = open();
    QVERIFY(w);
    MessageRecorder messages;
    QTest::mouseClick(w->button(kViewVirvdc), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 0);
    const QList<XmlViewer *> empty = viewers(QStringLiteral("W_VIRVDC_Disketa"));
    QCOMPARE(empty.size(), 1);
    QCOMPARE(empty[0]->windowTitle(), QStringLiteral("Pregled vsebine datoteke  (  VIRVDC.DAT )"));
    QCOMPARE(empty[0]->textView()->toPlainText(), QString());
    empty[0]->finish(RequestCompleted);

    QTest::mouseClick(w->button(kViewVir), Qt::LeftButton); // no VIR.DAT
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].caption, QStringLiteral(" Datoteka VIR.DAT"));
    QVERIFY(messages.messages()[0].text.contains(QStringLiteral("VIR.DAT")));
    QVERIFY(viewers(QStringLiteral("W_VIR_Disketa")).isEmpty());
    QVERIFY(!QFile::exists(file("VIR.DAT")));

    // the files named as links to the open database and its journal: refused, not read
    const QString db = data_->store().path();
    QFile::remove(file("VIRVDC.DAT"));
    QVERIFY(QFile::link(db, file("VIR.DAT")));
    QVERIFY(QFile::link(db + QStringLiteral("-wal"), file("VIRVDC.DAT")));
    QTest::mouseClick(w->button(kViewVir), Qt::LeftButton);
    QTest::mouseClick(w->button(kViewVirvdc), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 3);
    for (int i : {1, 2})
        QVERIFY2(messages.messages()[i].text.contains(QStringLiteral("ni mogoče pregledati")),
                 qPrintable(messages.messages()[i].text));
    QVERIFY(viewers(QStringLiteral("W_VIR_Disketa")).isEmpty());
    QVERIFY(viewers(QStringLiteral("W_VIRVDC_Disketa")).isEmpty());
}

void TaxFileViewersTest::thePrintOutRunsThroughTheReportChain()
{
    QStringList names;
    QList<report::RunResult> results;
    QStringList notices;
    taxreturns::ui::setReportRunner([&](report::ReportJob &job, QWidget *) {
        names << job.info().name;
        struct Pdf : report::DestinationChooser {
            QString path;
            std::optional<report::DestinationChoice> choose(const report::ReportInfo &) override
            {
                return report::DestinationChoice{report::Destination::Pdf, path};
            }
        } pdf;
        pdf.path = file("vir.pdf");
        results << report::runReport(
            job, report::ChainServices{
                     &pdf, nullptr, nullptr, [&](const QString &, const QString &t) { notices << t; }, {}});
    });
    const QByteArray bytes = annual::incometax::buildVirFile(data_->store(), fixtures::kTaxFileYear).bytes;
    writeFile(file("VIR.DAT"), bytes);
    W_Dohodnina_DURS *w = open();
    QVERIFY(w);
    QTest::mouseClick(w->button(kPrintVir), Qt::LeftButton);
    writeFile(file("VIR.DAT"), QByteArray());
    QTest::mouseClick(w->button(kPrintVir), Qt::LeftButton);
    QCOMPARE(names, (QStringList{"R_Dohodnina_Disketa_DURS", "R_Dohodnina_Disketa_DURS"}));
    QCOMPARE(results.size(), 2);
    QCOMPARE(results[0].status, report::RunResult::Status::Done);
    QCOMPARE(results[0].pages, 1);
    QCOMPARE(results[1].status, report::RunResult::Status::Empty);
    QCOMPARE(notices, QStringList{report::noticeText(report::Notice::Empty)});
    QCOMPARE(readFile(file("VIR.DAT")), QByteArray());
}

QTEST_MAIN(TaxFileViewersTest)
#include "viewers_test.moc"
