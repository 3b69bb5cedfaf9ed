#include "platform/ui/message.h"

#include "platform/ui/modal.h"
#include "platform/ui/typedahead.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace mz {

namespace {

MessageHook &hookSlot()
{
    static MessageHook hook;
    return hook;
}

// Display order of the buttons, and their Slovenian texts.
struct ButtonInfo {
    MessageButton button;
    QMessageBox::ButtonRole role;
    const char *text;
};
const ButtonInfo kButtons[] = {
    {OkButton, QMessageBox::AcceptRole, "V redu"},
    {YesButton, QMessageBox::YesRole, "&Da"},
    {NoAnswerButton, QMessageBox::NoRole, "&Ne"},
    {AbortButton, QMessageBox::RejectRole, "&Prekini"},
    {RetryButton, QMessageBox::AcceptRole, "&Ponovi"},
    {IgnoreButton, QMessageBox::AcceptRole, "&Prezri"},
    {CancelButton, QMessageBox::RejectRole, "Prekliči"},
};

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

MessageButton escapeAnswer(const Message &m)
{
    if (m.buttons & CancelButton)
        return CancelButton;
    if (m.buttons & NoAnswerButton)
        return NoAnswerButton;
    return effectiveDefault(m);
}

} // namespace

QString messageDisplayText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return out;
}

MessageButton effectiveDefault(const Message &m)
{
    const MessageButtons buttons = m.buttons ? m.buttons : OkButton;
    if (m.defaultButton != NoButton && (buttons & m.defaultButton))
        return m.defaultButton;
    for (const ButtonInfo &b : kButtons)
        if (buttons & b.button)
            return b.button;
    return OkButton;
}

void setMessageHook(MessageHook hook) { hookSlot() = std::move(hook); }
MessageHook messageHook() { return hookSlot(); }

MessageButton message(QWidget *owner, const Message &given)
{
    Message m = given;
    if (m.buttons == 0)
        m.buttons = OkButton;
    if (m.beep)
        QApplication::beep();
    if (const MessageHook hook = hookSlot()) {
        // Answered as a clerk answers a box: the asking window waits, blocked, until the
        // events already on their way are handled, and only then the answer comes (an
        // answer given at once would let a field refused by the asking one be checked
        // in the middle of that check).
        LocalWait wait(owner);
        QTimer later;
        later.setSingleShot(true);
        QObject::connect(&later, &QTimer::timeout, &later, [&wait] { wait.finish(); });
        later.start(0);
        wait.wait(nullptr);
        return hook(m);
    }

    // A top-level box of its own (never a child of the waiting window, which is
    // disabled while it waits), kept above that window.
    auto *box = new QMessageBox(qtIcon(m.icon), m.caption, messageDisplayText(m.text));
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowModality(Qt::NonModal);
    QHash<QAbstractButton *, MessageButton> answers;
    const MessageButton def = effectiveDefault(m);
    for (const ButtonInfo &b : kButtons) {
        if (!(m.buttons & b.button))
            continue;
        QPushButton *pb = box->addButton(QString::fromUtf8(b.text), b.role);
        answers.insert(pb, b.button);
        if (b.button == def)
            box->setDefaultButton(pb);
    }
    keepAbove(box, owner);

    // The window is blocked before the box shows: the keyboard it gives away moves
    // while no field of it is checked, and the box comes up as the active window.
    LocalWait wait(owner);
    QObject::connect(box, &QMessageBox::finished, box, [&wait] { wait.finish(); });
    // nothing the clerk typed before he could see it answers the box
    const KeysTypedAheadDropped typedAhead(box);
    box->show();
    box->raise();
    box->activateWindow();
    wait.wait(box);
    QObject::disconnect(box, &QMessageBox::finished, box, nullptr);

    MessageButton answer = escapeAnswer(m);
    if (QAbstractButton *clicked = box->clickedButton())
        answer = answers.value(clicked, answer);
    box->deleteLater();
    return answer;
}

MessageButton message(QWidget *owner, const QString &caption, const QString &text, MessageIcon icon,
                      MessageButtons buttons, MessageButton defaultButton, bool beep)
{
    return message(owner, Message{caption, text, icon, buttons, defaultButton, beep});
}

bool ask(QWidget *owner, const QString &caption, const QString &text, bool beep)
{
    return message(owner, caption, text, MessageIcon::Question, YesButton | NoAnswerButton, NoAnswerButton,
                   beep) == YesButton;
}

MessageRecorder::MessageRecorder(MessageHook answer) : previous_(messageHook()), answer_(std::move(answer))
{
    setMessageHook([this](const Message &m) {
        messages_.append(m);
        return answer_ ? answer_(m) : effectiveDefault(m);
    });
}

MessageRecorder::~MessageRecorder() { setMessageHook(previous_); }

} // namespace mz
