#pragma once
// Message boxes: caption and text exactly as the program quotes them ("|" in a text
// starts a new line), an icon, a set of buttons; the answer is the button pressed.
//
// A message blocks only the window it belongs to: the frame's other windows stay
// usable while it waits (see modal.h). It takes no key typed before it showed
// (typedahead.h). Tests install a hook that answers in place of
// the user, so no test waits for a box.

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace mz {

enum class MessageIcon { None, Information, Question, Warning, Error };

// Buttons, combined with |; message() returns one of them (0 when none was pressed).
enum MessageButton : int {
    NoButton = 0,
    OkButton = 0x01,
    YesButton = 0x02,
    NoAnswerButton = 0x04,   // "Ne"
    CancelButton = 0x08,
    AbortButton = 0x10,
    RetryButton = 0x20,
    IgnoreButton = 0x40,
};
using MessageButtons = int;

struct Message {
    QString caption;
    QString text;                       // "|" starts a new line
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = OkButton;
    MessageButton defaultButton = NoButton;   // NoButton: the first of the buttons
    bool beep = false;                  // sound the bell before the box shows
};

// Shows the box for `owner`'s window and returns the button pressed; closing the box
// without a button answers Cancel when it is offered, else No when offered, else the
// default.
MessageButton message(QWidget *owner, const Message &m);
MessageButton message(QWidget *owner, const QString &caption, const QString &text,
                      MessageIcon icon = MessageIcon::Information, MessageButtons buttons = OkButton,
                      MessageButton defaultButton = NoButton, bool beep = false);
// A question with Yes and No, No the default; true for Yes.
bool ask(QWidget *owner, const QString &caption, const QString &text, bool beep = false);

// The text as shown: every "|" a line break.
QString messageDisplayText(const QString &text);

// Answers messages in place of the user (tests, unattended runs); an empty hook gives
// the boxes back to the user. The hook sees the message as given.
using MessageHook = std::function<MessageButton(const Message &)>;
void setMessageHook(MessageHook hook);
MessageHook messageHook();

// Installs a hook for its lifetime and keeps every message it answered.
class MessageRecorder {
public:
    // `answer` decides the button; by default the message's default (as message() would).
    explicit MessageRecorder(MessageHook answer = {});
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    const QList<Message> &messages() const { return messages_; }
    void clear() { messages_.clear(); }

private:
    MessageHook previous_;
    MessageHook answer_;
    QList<Message> messages_;
};

// The button a box answers with when its default is taken.
MessageButton effectiveDefault(const Message &m);

} // namespace mz
