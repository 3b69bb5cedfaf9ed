// The tax-file window over the test company: a build writes VIR.DAT whole with its
// message, a failed write (a full disk, a folder that cannot be written, a name the
// code page lacks) keeps the old file, "Briši" empties it, and a copy goes to the
// folder the clerk picks, replacing a file of that name, or says why it did not.

#include "annual/incometax/taxfiles.h"
#include "annual/incometax/ui/durs.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/fulldisk.h"
#include "fixtures/incometax.h"
#include "platform/ui/message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace mz;
using annual::incometax::ui::W_Dohodnina_DURS;

namespace {

// A file that cannot be opened reads as "(none)", which keeps a missing file apart from an emptied
// one, whose content is an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// A QVERIFY that fails in a helper records the failure but returns from the helper only; the
// calling test runs on. The bytes reach the disk when f is destroyed at the end.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Qt Test calls init before and cleanup after each test and each data row, so every run has its
// own context, window and empty folder. Tests get the window through open() and read its files
// from folder_.
class TaxFileWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buildWritesTheYearTypedAndBrisiEmptiesTheFile();
    void aFailedBuildKeepsTheOldFile_data();
    void aFailedBuildKeepsTheOldFile();
    void copiesGoToTheFolderPickedOrSayWhyNot();
    void anEarlierFileIsNotCopiedAsCurrent_data();
    void anEarlierFileIsNotCopiedAsCurrent();

private:
    W_Dohodnina_DURS *open();
    // Not owned: it points to the fixture's database, which init fetches anew.
    fixtures::CompanyDatabase *data_ = nullptr;
    // The directory and its files are removed when init replaces it or the test object goes.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Context> ctx_;
    // The window is given *ctx_, so it must be gone before the context is.
    QPointer<W_Dohodnina_DURS> w_;
};

// The workers' table is not among those named here, so a test that changes a worker's tax number
// has to put it back itself.
void TaxFileWindowTest::init()
{
    data_ = &fixtures::CompanyDatabase::freshWithoutRuns({&DOHODNINA::table(), &VZDRZEVANICLANI::table()});
    fixtures::addTaxFileYear(data_->store());
    // The window opens on this year. The build tests switch to 2011, so a build that took the
    // working year instead of the box would be noticed.
    GLO::LETO = 2012;
    folder_ = std::make_unique<QTemporaryDir>();
    ctx_ = std::make_unique<Context>(data_->store());
}

// The folder question is static and outlives the window, while the tests' functions hold
// references to their local variables, so it is cleared first. The window goes next and its
// context last. Deleting a null w_ is harmless when a test never opened one.
void TaxFileWindowTest::cleanup()
{
    W_Dohodnina_DURS::setFolderQuestion({});
    delete w_.data();
    ctx_.reset();
}

// Returns null when the window refuses to open, and each caller checks that: QVERIFY returns
// without a value, so it cannot stand in a function that returns a pointer. The folder is set
// before opening so that the window works in the temporary one from the start.
W_Dohodnina_DURS *TaxFileWindowTest::open()
{
    w_ = new W_Dohodnina_DURS(*ctx_);
    w_->setFolder(folder_->path());
    if (!w_->open())
        return nullptr;
    w_->show();
    return w_;
}

void TaxFileWindowTest::buildWritesTheYearTypedAndBrisiEmptiesTheFile()
{
    W_Dohodnina_DURS *w = open();
    QVERIFY(w);
    QCOMPARE(w->yearBox()->value(), 2012);
    QCOMPARE(w->yearBox()->minimum(), 1900);
    QCOMPARE(w->yearBox()->maximum(), 3000);
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_Dohodnina_DURS.png"));

    MessageRecorder messages;
    // typed, not yet accepted
    w->yearBox()->setFocus();
    // With the old text selected, the typed 2011 replaces 2012 instead of being inserted into it.
    w->yearBox()->selectAll();
    QTest::keyClicks(w->yearBox(), "2011");
    // Buttons are found by their caption, so a changed caption must be changed in these tests too.
    QTest::mouseClick(w->button("Pripravi datoteko ( VIR.DAT )"), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].caption, QString(" Datoteka VIR.DAT"));
    QCOMPARE(messages.messages()[0].text, QString("Datoteka VIR.DAT je pripravljena.|Število zapisov: 7"));
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Information);   // no warning, no warning icon
    const QString vir = folder_->filePath("VIR.DAT");
    // Compared with the bytes built directly for 2011, so neither a wrong year nor a partly
    // written file passes.
    QCOMPARE(readFile(vir), annual::incometax::buildVirFile(data_->store(), 2011).bytes);
    QCOMPARE(w->local().STEVEC, 7);

    QTest::mouseClick(w->button("Pripravi datoteko ( VIRVDC.DAT )"), Qt::LeftButton);
    // The recorder keeps all messages of the test, hence index 1 here and 2 after the deletion.
    QCOMPARE(messages.messages()[1].text, QString("Datoteka VIRVDC.DAT je pripravljena.|Število zapisov: 2"));
    // Two records of 121 bytes each: 242 bytes in the file.
    QCOMPARE(readFile(folder_->filePath("VIRVDC.DAT")).size(), 2 * 121);

    QTest::mouseClick(w->button("Briši datoteko ( VIR.DAT )"), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 3);
    QCOMPARE(messages.messages()[2].caption, QString(" Brisanje VIR.DAT"));
    QCOMPARE(messages.messages()[2].text, QString(" Brisanje končano!"));
    QCOMPARE(messages.messages()[2].icon, MessageIcon::Information);
    // Emptied, not removed: the file still exists and reads as an empty array, where a missing one
    // would read as "(none)".
    QVERIFY(QFile::exists(vir));
    QCOMPARE(readFile(vir), QByteArray());
}

// The first two rows fail while writing, the other four because of the data. All must end alike:
// one error message and the old file untouched.
void TaxFileWindowTest::aFailedBuildKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a full disk") << "disk";
    QTest::newRow("a folder that cannot be written") << "folder";
    QTest::newRow("a name the code page lacks") << "name";
    // The number used is 12345678. Weighting its first seven digits by 8 down to 2 gives 112,
    // which leaves 2 when divided by 11; 11 - 2 = 9 is the check digit due, but the number ends in
    // 8.
    QTest::newRow("a payer's tax number with a wrong check digit") << "payer";
    QTest::newRow("a worker's tax number of twelve digits") << "taxnumber";
    QTest::newRow("an income row of a worker not on file") << "missing";
}

// Puts an old file in place, causes one failure, clicks the build button and checks the message
// and the folder.
void TaxFileWindowTest::aFailedBuildKeepsTheOldFile()
{
    QFETCH(QString, how);
    W_Dohodnina_DURS *w = open();
    QVERIFY(w);
    w->yearBox()->setValue(2011);
    const QString vir = folder_->filePath("VIR.DAT");
    writeFile(vir, "the old file\r\n");
    // the workers are kept from one test to the next: worker 1's tax number put back
    QSqlQuery number = data_->store().exec("SELECT DAVCNA FROM DELAVCI WHERE ID = 1");
    QVERIFY(number.next());
    // The guard runs on every way out, including the early return of a failed check or a skip. It
    // holds the old value itself, so it does not depend on the query.
    const auto restore = qScopeGuard([this, was = number.value(0)] {
        data_->store().exec("UPDATE DELAVCI SET DAVCNA = ? WHERE ID = 1", {was});
    });
    // The data change after the window has opened, so the build must read them at the click. The
    // two writing failures leave the data as they are.
    if (how == "name")
        data_->store().exec("UPDATE DELAVCI SET IME = 'Жуков Иван' WHERE ID = 1");
    else if (how == "payer")
        data_->store().exec("UPDATE DOHODNINA SET DAVCNASTEVILKA = '12345678'");
    else if (how == "taxnumber")
        data_->store().exec("UPDATE DELAVCI SET DAVCNA = '123456789012' WHERE ID = 1");
    else if (how == "missing")
        data_->store().exec("UPDATE DOHODNINA SET ID_DELAVEC = 77 WHERE ID_PREJEMEK = 1230");
    MessageRecorder messages;
    QPushButton *build = w->button("Pripravi datoteko ( VIR.DAT )");
    if (how == "disk") {
        // Only the click runs under the full disk; the test's own files are written and read
        // outside it.
        fixtures::onAFullDisk(300, [&] { QTest::mouseClick(build, Qt::LeftButton); });
    } else if (how == "folder") {
        // Root may write to a folder whatever its mode, so the build would succeed and the test
        // would fail for no fault of the window.
        if (::geteuid() == 0)
            QSKIP("the file rights do not hold for root");
        // Mode 0500 lets the folder be listed and entered but no file be created in it. The mode
        // goes back to 0700 right after the click, since the temporary folder could not be cleared
        // otherwise.
        QVERIFY(::chmod(QFile::encodeName(folder_->path()).constData(), 0500) == 0);
        QTest::mouseClick(build, Qt::LeftButton);
        ::chmod(QFile::encodeName(folder_->path()).constData(), 0700);
    } else {
        QTest::mouseClick(build, Qt::LeftButton);
    }
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Error);
    QVERIFY2(!messages.messages()[0].text.contains("pripravljena!"), qPrintable(messages.messages()[0].text));
    // From here on, each data failure must name what to correct: the worker, the check digit, the
    // number as stored, or the worker and income code of the row.
    if (how == "name")
        QVERIFY(messages.messages()[0].text.contains("Жуков Иван"));
    if (how == "payer")
        QVERIFY2(messages.messages()[0].text.contains("kontrolna številka"), qPrintable(messages.messages()[0].text));
    if (how == "taxnumber")
        QVERIFY2(messages.messages()[0].text.contains("(1) »123456789012« ni pravilna"),
                 qPrintable(messages.messages()[0].text));
    if (how == "missing")
        QVERIFY2(messages.messages()[0].text.contains("delavec s šifro 77, prejemek 1230"),
                 qPrintable(messages.messages()[0].text));
    QCOMPARE(readFile(vir), QByteArray("the old file\r\n"));
    // VIR.DAT must be the only file listed, so a failed write leaves no partial file beside it.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList({"VIR.DAT"}));
}

// Four copies in turn: of a file never built, over an older copy, to a folder that does not exist,
// and with the choice cancelled.
void TaxFileWindowTest::copiesGoToTheFolderPickedOrSayWhyNot()
{
    W_Dohodnina_DURS *w = open();
    QVERIFY(w);
    QTemporaryDir target;
    QString picked = target.path();
    // Captured by reference, so each later change of picked is the answer to the next question.
    W_Dohodnina_DURS::setFolderQuestion([&picked](QWidget *) { return picked; });
    MessageRecorder messages;

    // Before the file was ever written.
    QTest::mouseClick(w->button("Prenos dohodnine ( VIR.DAT ) na disketo A:"), Qt::LeftButton);
    QCOMPARE(messages.messages().last().caption, QString(" Kopiranje datoteke VIR.DAT"));
    QCOMPARE(messages.messages().last().text, QString(" Datoteke VIR.DAT ni - kopiranje ni uspelo!"));

    // The year box is not touched here, so this file is for 2012.
    QTest::mouseClick(w->button("Pripravi datoteko ( VIRVDC.DAT )"), Qt::LeftButton);
    const QByteArray built = readFile(folder_->filePath("VIRVDC.DAT"));
    // Different content under the same name, so the comparison below proves that the copy replaced
    // it.
    writeFile(target.filePath("VIRVDC.DAT"), "an older copy\r\n");
    QTest::mouseClick(w->button("Prenos dohodnine ( VIRVDC.DAT ) na disketo B:"), Qt::LeftButton);
    QCOMPARE(messages.messages().last().text, QString(" Kopiranje datoteke VIRVDC.DAT na disketo je končano!"));
    QCOMPARE(messages.messages().last().icon, MessageIcon::Question);
    QCOMPARE(readFile(target.filePath("VIRVDC.DAT")), built);

    // A path inside the target that was never created.
    picked = target.filePath("nowhere");
    QTest::mouseClick(w->button("Prenos dohodnine ( VIRVDC.DAT ) na disketo A:"), Qt::LeftButton);
    QCOMPARE(messages.messages().last().text, QString(" Poti do datoteka VIRVDC.DAT ni - kopiranje ni uspelo!"));

    const int before = messages.messages().size();
    // An empty path stands for a cancelled choice, which must end quietly: the count of messages
    // stays as it was.
    picked.clear();   // the clerk cancelled the folder's choice
    QTest::mouseClick(w->button("Prenos dohodnine ( VIRVDC.DAT ) na disketo A:"), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), before);
}

// Only a file the data build as they stand goes to the diskette: after a build the data
// refuse, or after the data changed, the file in the folder is an earlier one; the copy
// says so with when it was written, and the diskette keeps what it had.
void TaxFileWindowTest::anEarlierFileIsNotCopiedAsCurrent_data()
{
    // "change" is the SQL run after a good build; an empty one means the file is emptied with its
    // button instead.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("says");
    QTest::newRow("a build the data refuse")
        << "UPDATE DELAVCI SET IME = 'Жуков Иван' WHERE ID = 1"
        << "Datoteke VIR.DAT iz sedanjih podatkov leta 2011 ni mogoče pripraviti";
    // The data can still be built, but the bytes would differ from those in the folder. In the row
    // before, no file can be built from the data at all, so the message is another one.
    QTest::newRow("the data changed since the build")
        << "UPDATE DOHODNINA SET BRUTO = BRUTO + 1 WHERE ID_DELAVEC = 2"
        << "Datoteka VIR.DAT v mapi ni pripravljena iz sedanjih podatkov leta 2011";
    QTest::newRow("the file emptied") << "" << "Datoteka VIR.DAT v mapi ni pripravljena iz sedanjih podatkov";
}

void TaxFileWindowTest::anEarlierFileIsNotCopiedAsCurrent()
{
    QFETCH(QString, change);
    QFETCH(QString, says);
    W_Dohodnina_DURS *w = open();
    QVERIFY(w);
    w->yearBox()->setValue(2011);
    QTemporaryDir target;
    // Counts the folder questions, to show that the refusal comes before any of them.
    int asked = 0;
    W_Dohodnina_DURS::setFolderQuestion([&](QWidget *) {
        ++asked;
        return target.path();
    });
    MessageRecorder messages;
    QTest::mouseClick(w->button("Pripravi datoteko ( VIR.DAT )"), Qt::LeftButton);
    const QString vir = folder_->filePath("VIR.DAT");
    const QByteArray built = readFile(vir);
    // The first build must match the data, or the refusal below could not be put down to the
    // change made after it.
    QCOMPARE(built, annual::incometax::buildVirFile(data_->store(), 2011).bytes);
    writeFile(target.filePath("VIR.DAT"), "last week's copy\r\n");
    if (change.isEmpty())
        QTest::mouseClick(w->button("Briši datoteko ( VIR.DAT )"), Qt::LeftButton);
    else
        data_->store().exec(change);
    // "IME" occurs in the SQL of the first row alone.
    if (change.contains(QStringLiteral("IME"))) {
        // the clerk builds again: refused, the earlier file kept
        QTest::mouseClick(w->button("Pripravi datoteko ( VIR.DAT )"), Qt::LeftButton);
        QCOMPARE(messages.messages().last().icon, MessageIcon::Error);
        QCOMPARE(readFile(vir), built);
    }
    // Read after the change, so for the emptied file it is the time of the emptying. The message
    // must give it to the minute, in the form "5. 7. 2012 ob 09:05".
    const QString written = QFileInfo(vir).lastModified().toString(QStringLiteral("d. M. yyyy 'ob' HH:mm"));
    QTest::mouseClick(w->button("Prenos dohodnine ( VIR.DAT ) na disketo A:"), Qt::LeftButton);
    const Message m = messages.messages().last();
    QCOMPARE(m.caption, QString(" Kopiranje datoteke VIR.DAT"));
    QCOMPARE(m.icon, MessageIcon::Error);
    QVERIFY2(m.text.contains(says), qPrintable(m.text));
    QVERIFY2(m.text.contains(QStringLiteral("je prejšnja, zapisana %1").arg(written)), qPrintable(m.text));
    QVERIFY2(!m.text.contains(QStringLiteral("končano")), qPrintable(m.text));
    QCOMPARE(asked, 0); // no folder asked for a file that does not go
    // The older copy in the target must survive a refused copy unchanged.
    QCOMPARE(readFile(target.filePath("VIR.DAT")), QByteArray("last week's copy\r\n"));
}

QTEST_MAIN(TaxFileWindowTest)
#include "durs_test.moc"
