// The program's own XML viewer: shows the file read-only and writes nothing; a missing
// file is said so.

#include "platform/ui/message.h"
#include "platform/xml/ui/xmlviewer.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

class XmlViewerTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheFileReadOnlyAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("REK1.XML");
        const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC4\x8D</a>\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QDateTime before = QFileInfo(path).lastModified();
        mz::xml::XmlViewer v(path);
        QVERIFY(v.open());
        v.show();
        QVERIFY(v.textView()->isReadOnly());
        QCOMPARE(v.textView()->toPlainText(), QString::fromUtf8(bytes));
        v.textView()->grab().save(QStringLiteral("xml_viewer.png"));
        v.finish(mz::RequestCompleted);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QCOMPARE(QFileInfo(path).lastModified(), before);
    }

    void aMissingFileIsSaidSo()
    {
        QTemporaryDir dir;
        mz::MessageRecorder rec;
        mz::xml::XmlViewer v(dir.filePath("none.xml"));
        QVERIFY(!v.open());
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY(rec.messages()[0].text.contains("none.xml"));
        QVERIFY(!QFile::exists(dir.filePath("none.xml")));
    }
};

QTEST_MAIN(XmlViewerTest)
#include "xmlviewer_test.moc"
