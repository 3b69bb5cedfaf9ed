/*
 * Holds up the program's start while another copy is working on the data folder. waitForFolder
 * makes the attempt once and, if that fails, opens a modal box whose timer repeats it until it
 * succeeds or the clerk gives up. The attempt also reports what the other copy is doing, and
 * folderWaitText puts that into the message.
 */
#include "platform/ui/folderwait.h"

#include "platform/ui/typedahead.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace mz {

QString folderWaitText(const QString &folder, const QString &work)
{
    const QString doing =
        work.isEmpty() ? QStringLiteral("na primer obnavlja podatke iz arhiva ali preverja in popravlja bazo podatkov")
                       : work;
    return QStringLiteral("Druga kopija programa ta trenutek sama dela s podatki v mapi %1: %2.\n\nProgram začne delati "
                          "s temi podatki, ko druga kopija konča. Če ne želite čakati, izberite »Prekini«: program se "
                          "zapre in v podatkih ne spremeni ničesar.")
        .arg(QDir::toNativeSeparators(folder), doing);
}

bool waitForFolder(const QString &folder, const presence::Attempt &attempt)
{
    QString work;
    // Tried before any window is built, so a free folder shows no box at all.
    if (attempt(&work))
        return true;

    QDialog box;
    box.setObjectName(QStringLiteral("folderWait"));
    box.setWindowTitle(QStringLiteral("Čakanje na drugo kopijo programa"));
    auto *layout = new QVBoxLayout(&box);
    auto *text = new QLabel(folderWaitText(folder, work), &box);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    layout->addWidget(text);
    auto *bar = new QProgressBar(&box);
    bar->setRange(0, 0);   // it moves: the program waits, it has not stopped
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto *elapsed = new QLabel(&box);
    elapsed->setObjectName(QStringLiteral("elapsed"));
    layout->addWidget(elapsed);
    auto *buttons = new QDialogButtonBox(&box);
    QPushButton *stop = buttons->addButton(QStringLiteral("&Prekini"), QDialogButtonBox::RejectRole);
    stop->setObjectName(QStringLiteral("stop"));
    // The box comes before the sign-in, unasked: Enter meant for the sign-in (typed on
    // after a name and a password) does not end the start. Escape, Alt+P and the
    // button chosen do.
    stop->setAutoDefault(false);
    stop->setDefault(false);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

    QElapsedTimer since;
    since.start();
    auto showElapsed = [&] { elapsed->setText(QStringLiteral("Čakanje traja %1 s.").arg(since.elapsed() / 1000)); };
    // Filled once by hand, as the first tick comes only after 200 ms.
    showElapsed();
    QTimer poll;
    poll.setInterval(200);
    // Runs on the window's own thread five times a second, so a slow attempt would freeze the box.
    // The references it captures stay valid because exec() returns before these locals end.
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        QString now;
        if (attempt(&now)) {
            box.accept();
            return;
        }
        // The message is set again only when the reported work changes.
        if (now != work) {
            work = now;
            text->setText(folderWaitText(folder, work));
        }
        showElapsed();
    });
    poll.start();
    stop->setFocus();
    // A named object, so that it lives until after exec(); a temporary would be gone before the
    // box is shown.
    const KeysTypedAheadDropped typedAhead(&box);
    // Only a successful attempt accepts the box; the button, Escape and closing the window all
    // reject it and give false.
    const bool taken = box.exec() == QDialog::Accepted;
    poll.stop();
    return taken;
}

} // namespace mz
