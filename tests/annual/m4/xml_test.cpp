// The M-4 packet's window, started by name as the M-4 list starts it: the working year
// when it opens, the default path in the data folder, an edited path used by both
// buttons, an existing file replaced only after the clerk's Yes while the window stays
// open, and the database of another copy never replaced.

#include "annual/m4/ui/procedures.h"
#include "data/globals/glo.h"
#include "data/workingperiod.h"
#include "fixtures/company_folder.h"
#include "fixtures/files.h"
#include "fixtures/m4.h"
#include "fixtures/othercopy.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "platform/xml/ui/xmlviewer.h"
#include "taxreturns/efiling/ui/exportwindow.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

using taxreturns::efiling::ExportResult;
using taxreturns::efiling::ui::ExportWindow;

class M4XmlWindowTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheWorkingYearToTheEditedPathAskingBeforeItReplacesAFile()
    {
        fixtures::CompanyFolder co;
        fixtures::addM4Year(*co.store, 2011);
        fixtures::addM4Year(*co.store, 2012);
        co.store->exec("DELETE FROM M4 WHERE LETO = 2012 AND ID_DELAVEC <> 4");
        const QString before = QDir::currentPath();
        QDir::setCurrent(co.dir.path());
        mz::setSettingsPath(co.dir.filePath("Mezdovar.INI"));
        annual::m4::ui::registerProcedures();
        data::setWorkingPeriod({2012, 1});
        mz::Context ctx(*co.store);
        QPointer<ExportWindow> w = qobject_cast<ExportWindow *>(mz::procedures::create("W_M4_XML", ctx));
        QVERIFY(w);
        QVERIFY(w->open());
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Priprava XML datoteke M4"));
        bool prompt = false;
        for (QLabel *l : w->findChildren<QLabel *>())
            prompt = prompt || l->text() == QStringLiteral("Ime datoteke za M4:");
        QVERIFY(prompt);
        QCOMPARE(w->pathEntry()->text(), QDir::toNativeSeparators(co.dir.filePath("M4.XML")));
        QCOMPARE(GLO::DATOTEKAM4_XML.get(), w->pathEntry()->text());
        w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_M4_XML.png"));

        // the year changed after opening does not change the packet's
        data::setWorkingPeriod({2011, 1});
        const QString typed = co.dir.filePath("oddaja.xml");
        fixtures::writeFile(typed, "an older packet");
        w->pathEntry()->setText(typed);
        mz::MessageButton answer = mz::NoAnswerButton;
        mz::MessageRecorder rec([&](const mz::Message &m) { return m.buttons & mz::YesButton ? answer : mz::OkButton; });
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        QCOMPARE(w->lastResult().outcome, ExportResult::Declined);
        QCOMPARE(rec.messages().size(), 1);   // the question alone
        QCOMPARE(rec.messages()[0].text,
                 QStringLiteral("Datoteka %1 že obstaja.|Jo nadomestim z novo?").arg(QDir::toNativeSeparators(typed)));
        QCOMPARE(fixtures::readAll(typed), QByteArray("an older packet"));
        rec.clear();
        answer = mz::YesButton;
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        QCOMPARE(w->lastResult().outcome, ExportResult::Written);
        QCOMPARE(rec.messages().size(), 2);   // the question, then the success
        QCOMPARE(rec.messages()[1].caption, QStringLiteral("XML datoteka!"));
        QCOMPARE(rec.messages()[1].text, QStringLiteral("Podatki M4 (M4)|je uspešno izvožen v datoteko:||%1.|").arg(typed));
        const QByteArray packet = fixtures::readAll(typed);
        QVERIFY(packet.contains("<ob:letoPodatkov>2012</ob:letoPodatkov>"));
        QCOMPARE(packet.count("<ob:Obrazec "), 1);
        QCOMPARE(GLO::DATOTEKAM4_XML.get(), typed);
        QVERIFY(w->isOpen());

        // the viewer shows the file at the same edited path
        QString shown;
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *v = qobject_cast<mz::xml::XmlViewer *>(top); v && v->isOpen()) {
                    shown = v->textView()->toPlainText();
                    v->finish(mz::RequestCompleted);
                }
        });
        QTest::mouseClick(w->viewButton(), Qt::LeftButton);
        QCOMPARE(shown, QString::fromUtf8(packet));

        QTest::keyClick(w->pathEntry(), Qt::Key_F10);
        QVERIFY(w->hasEnded());
        delete w;
        QDir::setCurrent(before);
        mz::setSettingsPath({});
    }

    // Another copy works in its own data folder: neither its database nor any other file
    // there is written, nor a database file anywhere (another company's, a copy kept by
    // hand); nothing is asked, the file stays as it was. Once that copy has gone, files
    // are written in its folder again, its database still never.
    void neverReplacesADatabaseOrWritesIntoAnotherCopysFolder()
    {
        fixtures::CompanyFolder co;
        fixtures::addM4Year(*co.store, 2012);
        QTemporaryDir otherCopy;
        // a database file as SQLite begins every one
        const QByteArray otherDatabase = QByteArray("SQLite format 3", 16) + QByteArray(4080, '\0');
        fixtures::writeFile(otherCopy.filePath("mezdovar.db"), otherDatabase);
        fixtures::writeFile(otherCopy.filePath("M4.XML"), "the other company's packet");
        fixtures::writeFile(co.dir.filePath("kopija.db"), otherDatabase);
        // the other copy's hold on its folder, as its own process takes it
        const int held = fixtures::holdFolderAsAnotherCopy(otherCopy.path());
        QVERIFY(held >= 0);

        const QString before = QDir::currentPath();
        QDir::setCurrent(co.dir.path());
        mz::setSettingsPath(co.dir.filePath("Mezdovar.INI"));
        annual::m4::ui::registerProcedures();
        data::setWorkingPeriod({2012, 1});
        mz::Context ctx(*co.store);
        QPointer<ExportWindow> w = qobject_cast<ExportWindow *>(mz::procedures::create("W_M4_XML", ctx));
        QVERIFY(w && w->open());
        w->show();
        mz::MessageRecorder rec([](const mz::Message &m) { return m.buttons & mz::YesButton ? mz::YesButton : mz::OkButton; });
        const struct { QString path, reason; } refused[] = {
            {otherCopy.filePath("mezdovar.db"), QStringLiteral("dela druga kopija programa")},
            {otherCopy.filePath("M4.XML"), QStringLiteral("dela druga kopija programa")},
            {co.dir.filePath("kopija.db"), QStringLiteral("zbirka podatkov")},
        };
        for (const auto &c : refused) {
            const QByteArray was = fixtures::readAll(c.path);
            rec.clear();
            w->pathEntry()->setText(c.path);
            QTest::mouseClick(w->exportButton(), Qt::LeftButton);
            QVERIFY2(w->lastResult().outcome != ExportResult::Written, qPrintable(c.path));
            QCOMPARE(rec.messages().size(), 1);   // the refusal, no question
            QVERIFY2(rec.messages()[0].text.contains(c.reason), qPrintable(rec.messages()[0].text));
            QCOMPARE(fixtures::readAll(c.path), was);
        }
        QCOMPARE(fixtures::readAll(otherCopy.filePath("mezdovar.db")), otherDatabase);

        ::close(held);   // the other copy has ended
        rec.clear();
        w->pathEntry()->setText(otherCopy.filePath("M4.XML"));
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        QCOMPARE(w->lastResult().outcome, ExportResult::Written);
        w->pathEntry()->setText(otherCopy.filePath("mezdovar.db"));
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        QVERIFY(w->lastResult().outcome != ExportResult::Written);
        QCOMPARE(fixtures::readAll(otherCopy.filePath("mezdovar.db")), otherDatabase);

        w->finish(mz::RequestCompleted);
        delete w;
        QDir::setCurrent(before);
        mz::setSettingsPath({});
    }
};

QTEST_MAIN(M4XmlWindowTest)
#include "xml_test.moc"
