// The last resort: an error escaping a window's event becomes a message and the
// program goes on (the next events are handled, open windows stay).

#include "platform/core/decimal.h"
#include "platform/ui/application.h"
#include "platform/ui/message.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QTest>

using namespace mz;

class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void anEscapingErrorIsAMessage()
    {
        MessageRecorder messages;
        QPushButton window(QStringLiteral("F2"));
        window.show();
        QTimer::singleShot(0, &window, [] {
            (void)(Decimal::parse(QStringLiteral("99999999999999999999")) * Decimal(1000)); // overflows
        });
        QTRY_COMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.messages()[0].text.contains(QStringLiteral("preveliko")),
                 qPrintable(messages.messages()[0].text));
        QVERIFY(window.isVisible());
        bool next = false; // the program goes on
        QTimer::singleShot(0, &window, [&] { next = true; });
        QTRY_VERIFY(next);
        QCOMPARE(messages.messages().size(), 1);
    }

    // Qt's own dialogs speak Slovenian (setup installs the translations).
    void qtDialogsAreSlovenian()
    {
        QVERIFY2(installSlovenianQtTranslation(), "the Slovenian Qt translation is not installed");
        QVERIFY(QFileInfo::exists(slovenianQtTranslationFile()));
        QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
                 QStringLiteral("Prekliči"));
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
        // the print dialog's PDF printer, which the catalogue leaves in English
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Write PDF file"), QStringLiteral("Zapis datoteke PDF"));
    }
};

int main(int argc, char **argv)
{
    mz::Application app(argc, argv);
    ApplicationTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "application_test.moc"
