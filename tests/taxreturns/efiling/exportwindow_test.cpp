// The export window as a clerk uses it: the default path in the data folder, a typed
// path used by both buttons, the closing and the staying flavour, and the viewer that
// writes nothing.

#include "fixtures/company_folder.h"
#include "fixtures/windows.h"
#include "taxreturns/efiling/test_return.h"

#include "data/globals/glo.h"
#include "platform/store/store.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "platform/xml/ui/xmlviewer.h"
#include "taxreturns/efiling/rek1_fixture.h"
#include "taxreturns/efiling/ui/exportwindow.h"
#include "taxreturns/efiling/ui/procedures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace taxreturns::efiling;
using taxreturns::efiling::ui::ExportWindow;
using taxreturns::efiling::ui::ExportWindowSpec;

namespace {

// Presses the export window's buttons against real files in the company fixture's folder, which is
// made the current directory. The first four tests build the window from spec() with a small test
// return, while the last two create W_REK1_XML and W_REK2_XML by name after filling the context's
// buffer. Each step is checked in the path field, the global behind it, the messages and the file
// on disk. A MessageRecorder has to be alive whenever a press may raise a message. The current
// directory and settings path belong to the whole process, so they are put back afterwards.
mz::Global<QString> pathGlobal;

// The company's folder as the current folder (the data folder) with the windows'
// settings file in it.
struct DataFolder : fixtures::CompanyFolder {
    // Initialised before the constructor's body changes the directory, so it holds the one to go
    // back to.
    QString before = QDir::currentPath();
    DataFolder()
    {
        QDir::setCurrent(dir.path());
        mz::setSettingsPath(dir.filePath("Mezdovar.INI"));
    }
    ~DataFolder()
    {
        // Runs before the base class is destroyed, so the process has left the folder by the time
        // the fixture lets go of it.
        QDir::setCurrent(before);
        mz::setSettingsPath({});
    }
};

ExportWindowSpec spec(bool closes, bool rowThere = true)
{
    ExportWindowSpec s;
    s.procedure = QStringLiteral("W_TEST_XML");
    s.title = QStringLiteral("Priprava XML datoteke za eDavki - TEST");
    // The windows made from any spec share this one global, so a path left by an earlier test is
    // still in it when the next window opens.
    s.pathGlobal = &pathGlobal;
    s.defaultFileName = QStringLiteral("TEST.XML");
    s.closeAfterExport = closes;
    // Captures by value, because the window calls this long after spec has returned. A new return
    // is made on each call, so a second export starts afresh.
    s.makeReturn = [rowThere] {
        auto r = std::make_unique<efilingtest::TestReturn>();
        r->rowThere = rowThere;
        return std::unique_ptr<ReturnFile>(std::move(r));
    };
    return s;
}

QPointer<ExportWindow> openWindow(DataFolder &f, const ExportWindowSpec &s)
{
    // The window works on the folder's context, so it has to be deleted before the DataFolder
    // goes.
    return fixtures::openShown(new ExportWindow(s, *f.ctx));
}

mz::xml::XmlViewer *openViewer()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<mz::xml::XmlViewer *>(w); v && v->isOpen())
            return v;
    return nullptr;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file and an empty one both give an empty array, so callers look for content they
    // expect.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString buildFile(const QString &name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

} // namespace

class ExportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheDefaultPathInTheDataFolder()
    {
        DataFolder f;
        // A leftover value that opening the window must overwrite with the default path.
        pathGlobal = QStringLiteral("/somewhere/typed/before.xml");
        QPointer<ExportWindow> w = openWindow(f, spec(false));
        QVERIFY(w);
        const QString expected = QDir::toNativeSeparators(f.dir.filePath("TEST.XML"));
        QCOMPARE(w->pathEntry()->text(), expected);
        QCOMPARE(pathGlobal.get(), expected);
        QCOMPARE(w->pathEntry()->maxLength(), 254);
        QCOMPARE(w->windowTitle(), QStringLiteral("Priprava XML datoteke za eDavki - TEST"));
        QCOMPARE(w->exportButton()->text(), QStringLiteral("P&ripravi XML datoteko"));
        QCOMPARE(w->viewButton()->text(), QStringLiteral("Pr&egled XML datoteke"));
        QCOMPARE(w->closeButton()->text(), QStringLiteral("F10 &Prekini"));
        // The label is looked for first, since findChild gives null when there is none and the
        // text could not be read.
        QVERIFY(w->findChild<QLabel *>() &&
                w->findChild<QLabel *>()->text() == QStringLiteral("Ime datoteke za eDavke:"));
        w->grab().save(buildFile(QStringLiteral("efiling_export_window.png")));

        // A typed path is not kept by the next window.
        w->pathEntry()->setText(f.dir.filePath("other.xml"));
        QTest::mouseClick(w->closeButton(), Qt::LeftButton);
        QVERIFY(w->hasEnded());
        delete w;
        QPointer<ExportWindow> again = openWindow(f, spec(false));
        QCOMPARE(again->pathEntry()->text(), expected);
        delete again;
    }

    void aTypedPathIsUsedByBothButtons()
    {
        DataFolder f;
        QPointer<ExportWindow> w = openWindow(f, spec(false));
        // The detour through mapa/.. leads to izvoz.xml in the folder itself. It shows that the
        // text is passed on as typed, not tidied up.
        const QString typed = f.dir.filePath("mapa/../izvoz.xml");
        // The folder has to exist, or a path through it could not be resolved on systems that look
        // up each part.
        QDir(f.dir.path()).mkdir("mapa");
        // keyClicks adds to the text already there, so the default path has to go first.
        w->pathEntry()->clear();
        QTest::keyClicks(w->pathEntry(), typed);

        { // no file yet: the viewer is still asked, and says so
            // Each block has its own recorder, so the message counts start from zero.
            mz::MessageRecorder rec;
            QTest::mouseClick(w->viewButton(), Qt::LeftButton);
            QCOMPARE(pathGlobal.get(), typed);
            QCOMPARE(rec.messages().size(), 1);
            QVERIFY(rec.messages()[0].text.contains(QStringLiteral("izvoz.xml")));
        }
        {
            mz::MessageRecorder rec;
            QTest::mouseClick(w->exportButton(), Qt::LeftButton);
            QCOMPARE(w->lastResult().outcome, ExportResult::Written);
            QCOMPARE(rec.messages().size(), 1);
            QCOMPARE(rec.messages()[0].caption, QStringLiteral("XML datoteka!"));
            // The message quotes the path with its detour, while the file is found below under its
            // resolved name.
            QVERIFY(rec.messages()[0].text.contains(typed));
        }
        const QString written = f.dir.filePath("izvoz.xml");
        const QByteArray bytes = readAll(written);
        QVERIFY(bytes.startsWith("<?xml"));
        // The default name must stay unused once another path has been typed.
        QVERIFY(!QFile::exists(f.dir.filePath("TEST.XML")));

        // The viewer shows that file and leaves it as it was.
        QString shown;
        // Queued before the click because the viewer holds the click until it is closed. The timer
        // fires inside the viewer's event loop, copies the text and finishes it. If no viewer is
        // open, shown stays empty and the comparison below fails.
        QTimer::singleShot(0, [&] {
            if (auto *v = openViewer()) {
                shown = v->textView()->toPlainText();
                v->grab().save(buildFile(QStringLiteral("efiling_viewer.png")));
                v->finish(mz::RequestCompleted);
            }
        });
        QTest::mouseClick(w->viewButton(), Qt::LeftButton);
        QCOMPARE(shown, QString::fromUtf8(bytes));
        // Read from disk again, to show that viewing did not rewrite the file.
        QCOMPARE(readAll(written), bytes);
        QVERIFY(w->isOpen());
        delete w;
    }

    void closingFlavourClosesWhateverTheOutcome()
    {
        DataFolder f;
        // The order matters. The first pass writes TEST.XML and the second finds no data; its
        // single message shows that nothing is asked about the existing file when there is nothing
        // to write. The file is still there for the part after the loop.
        for (bool rowThere : {true, false}) {
            mz::MessageRecorder rec;
            QPointer<ExportWindow> w = openWindow(f, spec(true, rowThere));
            QTest::mouseClick(w->exportButton(), Qt::LeftButton);
            QVERIFY(w->hasEnded());
            QCOMPARE(rec.messages().size(), 1);
            QCOMPARE(rec.messages()[0].text, rowThere ? exportedText("REK1", f.dir.filePath("TEST.XML"))
                                                      : QStringLiteral("Nisem našel podatkov za pripravo datoteke"));
            delete w;
        }
        // A clerk who keeps the existing file stays in the window to type another name.
        mz::MessageRecorder rec; // the question's default is No
        QPointer<ExportWindow> w = openWindow(f, spec(true));
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        // Declining is the exception to closing: the spec says to close after an export, yet the
        // window stays open.
        QCOMPARE(w->lastResult().outcome, ExportResult::Declined);
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.messages()[0].buttons, mz::YesButton | mz::NoAnswerButton);
        QVERIFY(w->isOpen());
        delete w;
    }

    void stayingFlavourStaysOpenAfterAnExport()
    {
        DataFolder f;
        // Answers Yes to any message that offers it and OK to the others, so the question about
        // replacing is accepted.
        mz::MessageRecorder rec(
            [](const mz::Message &m) { return (m.buttons & mz::YesButton) ? mz::YesButton : mz::OkButton; });
        QPointer<ExportWindow> w = openWindow(f, spec(false));
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        QTest::mouseClick(w->exportButton(), Qt::LeftButton); // again, over the first file
        QCOMPARE(w->lastResult().outcome, ExportResult::Written);
        // The first press gives one message. The second gives two, the question and then the
        // report of the new export.
        QCOMPARE(rec.messages().size(), 3); // done, replace?, done
        QVERIFY(w->isOpen());
        // Sent to the path field, to show that the key closes the window while the clerk is typing
        // there.
        QTest::keyClick(w->pathEntry(), Qt::Key_F10);
        QVERIFY(w->hasEnded());
        delete w;
    }

    // The print hub calls W_REK1_XML by name with the chosen run in its PLACA buffer.
    void rek1WindowWritesTheChosenRunAndCloses()
    {
        // This company brings its own folder and store, so DataFolder is not used and its set-up
        // is repeated here.
        rek1test::Company co;
        const QString before = QDir::currentPath();
        QDir::setCurrent(co.dir.path());
        mz::setSettingsPath(co.dir.filePath("Mezdovar.INI"));
        taxreturns::efiling::ui::registerProcedures();
        mz::Context ctx(*co.store);
        // The run has to be in the buffer before the window is created, since the default file
        // name is made from it.
        ctx.buf<PLACA>().LETO = rek1test::kYear;
        ctx.buf<PLACA>().MESEC = rek1test::kJuly;
        // Gives null both for a name that is not registered and for a window of another class.
        QPointer<ExportWindow> w = qobject_cast<ExportWindow *>(mz::procedures::create("W_REK1_XML", ctx));
        QVERIFY(w);
        // A window created by name is not yet open, so the steps openShown takes care of elsewhere
        // are done by hand.
        QVERIFY(w->open());
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Priprava XML datoteke za eDavki - REK1"));
        // The month's own file, so that the next month's export does not replace it.
        const QString path = QDir::toNativeSeparators(co.dir.filePath("REK1-2012-07.XML"));
        // Year and two-digit month are part of the name, so July 2012 gives REK1-2012-07.XML.
        QCOMPARE(w->pathEntry()->text(), path);
        QCOMPARE(GLO::DATOTEKAREK1_XML.get(), path);
        w->grab().save(buildFile(QStringLiteral("W_REK1_XML.png")));
        mz::MessageRecorder rec;
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        QVERIFY(w->hasEnded());
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.messages()[0].text, exportedText("REK1", co.dir.filePath("REK1-2012-07.XML")));
        // Inside the file the month comes first, 07.2012, unlike in the file name.
        QVERIFY(
            readAll(co.dir.filePath("REK1-2012-07.XML")).contains("<F11_MonthYearStart>07.2012</F11_MonthYearStart>"));
        delete w;
        QDir::setCurrent(before);
        mz::setSettingsPath({});
    }

    // W_REK2_XML stays open after an export; a second press asks before replacing.
    void rek2WindowStaysOpenAndAsksBeforeReplacing()
    {
        rek1test::Company co;
        const QString before = QDir::currentPath();
        QDir::setCurrent(co.dir.path());
        mz::setSettingsPath(co.dir.filePath("Mezdovar.INI"));
        taxreturns::efiling::ui::registerProcedures();
        REK2 r;
        // The same number goes into the context's buffer below and so picks out this record.
        r.ID_REK2 = 5;
        r.TIPPREJEMEK = 1;
        // Code and description share one field. Only the leading 4100 is expected as the income
        // type in the file.
        r.REK2_010 = "4100 Najemnina";
        r.REK2_205R = "SI56011008888000035 19 50223054-42005";
        co.store->add(r);
        mz::Context ctx(*co.store);
        ctx.buf<REK2>().ID_REK2 = 5;
        QPointer<ExportWindow> w = qobject_cast<ExportWindow *>(mz::procedures::create("W_REK2_XML", ctx));
        QVERIFY(w);
        QVERIFY(w->open());
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Priprava XML datoteke za eDavki - REK2"));
        QCOMPARE(w->pathEntry()->text(), QDir::toNativeSeparators(co.dir.filePath("REK2.XML")));
        mz::MessageRecorder rec(
            [](const mz::Message &m) { return (m.buttons & mz::YesButton) ? mz::YesButton : mz::OkButton; });
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        QVERIFY(w->isOpen());
        QCOMPARE(rec.messages().size(), 1);
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        QCOMPARE(rec.messages().size(), 3);
        // Message 0 reports the first export, message 1 is the question with Yes and No, and
        // message 2 reports the second export.
        QCOMPARE(rec.messages()[1].buttons, mz::YesButton | mz::NoAnswerButton);
        QCOMPARE(w->lastResult().outcome, ExportResult::Written);
        QVERIFY(w->isOpen());
        QVERIFY(readAll(co.dir.filePath("REK2.XML")).contains("<F10_IncomeType>4100</F10_IncomeType>"));
        delete w;
        QDir::setCurrent(before);
        mz::setSettingsPath({});
    }
};

QTEST_MAIN(ExportWindowTest)
#include "exportwindow_test.moc"
