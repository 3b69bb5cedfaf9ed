#include "platform/ui/typedahead.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <xcb/xcb.h>

namespace mz {

namespace {

// The atom of the mark set on a box's window once it shows (a property of the program's
// own that holds nothing).
xcb_atom_t shownMark(xcb_connection_t *c)
{
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static const char name[] = "_MEZDOVAR_BOX_SHOWN";
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (reply) {
            atom = reply->atom;
            std::free(reply);
        }
    }
    return atom;
}

} // namespace

// Sees the X server's events before Qt makes them the program's: a key press the server
// gave the box's window before the box's mark is dropped (in the order the server sent
// them, and by the time they carry should the program read one after the mark).
class KeysTypedAheadDropped::Filter : public QObject, public QAbstractNativeEventFilter {
public:
    Filter(xcb_connection_t *c, QWidget *box, xcb_atom_t mark) : c_(c), box_(box), mark_(mark)
    {
        box->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Filter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

protected:
    // The box has shown once it is the active window: the mark is set then.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == box_ && event->type() == QEvent::WindowActivate && !markSent_) {
            markSent_ = true;
            sentAt_.start();
            // a property appended with nothing: the server answers with its notice, stamped
            // with the server's time at this moment
            xcb_change_property(c_, XCB_PROP_MODE_APPEND, xcb_window_t(box_->winId()), mark_, XCB_ATOM_STRING, 8,
                                0, nullptr);
            xcb_flush(c_);
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || !box_)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const xcb_window_t box = xcb_window_t(box_->internalWinId());
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *notice = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (marked_ || notice->window != box || notice->atom != mark_)
                return false;
            marked_ = true;
            shownAt_ = notice->time;
            return true;
        }
        case XCB_KEY_PRESS: {
            const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
            if (key->event != box || box == 0)
                return false;
            if (marked_)
                return qint32(key->time - shownAt_) <= 0;   // the server's time wraps round
            // before the mark: pressed before the box showed (a mark that never comes, on a
            // window that takes no notice of its properties, drops keys a moment only)
            return !markSent_ || sentAt_.elapsed() < kMarkAwaitedMs;
        }
        default: return false;
        }
    }

private:
    static constexpr qint64 kMarkAwaitedMs = 1000;

    xcb_connection_t *c_;
    QPointer<QWidget> box_;
    xcb_atom_t mark_;
    bool markSent_ = false;
    bool marked_ = false;
    xcb_timestamp_t shownAt_ = 0;
    QElapsedTimer sentAt_;
};

KeysTypedAheadDropped::KeysTypedAheadDropped(QWidget *box)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !box)
        return;
    if (const xcb_atom_t mark = shownMark(c); mark != XCB_ATOM_NONE)
        filter_ = std::make_unique<Filter>(c, box, mark);
}

KeysTypedAheadDropped::~KeysTypedAheadDropped() = default;

} // namespace mz
