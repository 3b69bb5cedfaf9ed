#include "platform/ui/altkeys.h"

#include "platform/ui/modal.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace mz {

QChar altLetter(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

QString withoutAltMark(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out.append(text[i]);
    }
    return out;
}

namespace {

// Hidden on purpose, not only behind another tab page or in a window not shown yet.
bool hiddenOnPurpose(const QWidget *w) { return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide); }

// Whether `w` is part of what `window` shows, now or on another of its tab pages.
bool offered(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        const bool page = qobject_cast<const QStackedWidget *>(p->parentWidget()) != nullptr;
        if (hiddenOnPurpose(p) && !page)
            return false;
    }
    return true;
}

QString textOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w); l && l->buddy())
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return {};
}

} // namespace

QList<AltKey> altKeys(QWidget *window)
{
    QList<AltKey> out;
    if (!window)
        return out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!offered(w, window))
            continue;
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (const QChar c = altLetter(bar->tabText(i)); !c.isNull() && bar->isTabVisible(i))
                    out.append({c, bar, i});
            continue;
        }
        if (const QChar c = altLetter(textOf(w)); !c.isNull())
            out.append({c, w, -1});
    }
    return out;
}

std::optional<AltKey> altKeyNow(QWidget *window, QChar letter)
{
    letter = letter.toUpper();
    for (const AltKey &k : altKeys(window)) {
        if (k.letter != letter || !k.control->isVisible() || !k.control->isEnabled())
            continue;
        if (auto *bar = qobject_cast<QTabBar *>(k.control); bar && !bar->isTabEnabled(k.tab))
            continue;
        if (auto *l = qobject_cast<QLabel *>(k.control); l && (!l->buddy()->isVisible() || !l->buddy()->isEnabled()))
            continue;
        return k;
    }
    return std::nullopt;
}

void pressAltKey(const AltKey &key)
{
    QWidget *w = key.control;
    if (auto *bar = qobject_cast<QTabBar *>(w)) {
        bar->setCurrentIndex(key.tab);
        // a form's page: the keyboard to its first field, else to the tab bar itself
        if (auto *tabs = qobject_cast<QTabWidget *>(bar->parentWidget())) {
            if (QWidget *field = firstField(tabs->widget(key.tab))) {
                field->setFocus(Qt::ShortcutFocusReason);
                return;
            }
        }
        bar->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->isCheckable() && b->focusPolicy() != Qt::NoFocus)
            b->setFocus(Qt::ShortcutFocusReason);
        b->animateClick();
        return;
    }
    if (auto *l = qobject_cast<QLabel *>(w)) {
        QWidget *buddy = l->buddy();
        buddy->setFocus(Qt::ShortcutFocusReason);
        if (auto *b = qobject_cast<QAbstractButton *>(buddy))
            b->animateClick();
        return;
    }
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        if (g->isCheckable())
            g->setChecked(!g->isChecked());
        if (QWidget *field = firstField(g))
            field->setFocus(Qt::ShortcutFocusReason);
    }
}

QString menuBarLetters(QWidget *w)
{
    QString out;
    auto *main = w ? qobject_cast<QMainWindow *>(w->window()) : nullptr;
    if (!main || !main->menuWidget())
        return out;
    if (auto *bar = qobject_cast<QMenuBar *>(main->menuWidget()))
        for (QAction *a : bar->actions())
            if (const QChar c = altLetter(a->text()); !c.isNull())
                out.append(c);
    return out;
}

namespace {

// Which control keeps a letter two share: the one that acts (a button) before the one that
// shows a page, before the one that only moves the keyboard to a field.
int rank(const AltKey &k)
{
    if (qobject_cast<QTabBar *>(k.control))
        return 1;
    if (auto *b = qobject_cast<QAbstractButton *>(k.control))
        return b->isCheckable() && !qobject_cast<QPushButton *>(b) ? 3 : 0;
    if (qobject_cast<QGroupBox *>(k.control))
        return 2;
    return 4;
}

QString keyText(const AltKey &k)
{
    if (auto *bar = qobject_cast<QTabBar *>(k.control))
        return bar->tabText(k.tab);
    return textOf(k.control);
}

void setKeyText(const AltKey &k, const QString &text)
{
    if (auto *bar = qobject_cast<QTabBar *>(k.control))
        bar->setTabText(k.tab, text);
    else if (auto *b = qobject_cast<QAbstractButton *>(k.control))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(k.control))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(k.control))
        g->setTitle(text);
}

// The letters of `text` that may carry its Alt key: neither the name of a function key the
// text names ("F2 OK", "Zapri (F10)"), which Alt+F would not call, nor "&".
QList<bool> keyable(const QString &plain)
{
    QList<bool> out(plain.size(), true);
    for (qsizetype c = 0; c < plain.size(); ++c) {
        if (plain[c] == u'&' || !plain[c].isLetterOrNumber()) {
            out[c] = false;
            continue;
        }
        const bool wordStart = c == 0 || !plain[c - 1].isLetterOrNumber();
        if (wordStart && plain[c] == u'F' && c + 1 < plain.size() && plain[c + 1].isDigit()) {
            qsizetype end = c + 1;
            while (end < plain.size() && plain[end].isDigit())
                ++end;
            if (end == plain.size() || !plain[end].isLetterOrNumber())
                for (qsizetype i = c; i < end; ++i)
                    out[i] = false;
        }
    }
    return out;
}

// `text` with its Alt key on the first of its letters not in `used` (those of `avoided`
// only when no other is free, a digit only when no letter is); without one when none is
// free.
QString withFreeKey(const QString &text, const QString &used, const QString &avoided)
{
    const QString plain = withoutAltMark(text);
    const QList<bool> may = keyable(plain);
    for (const bool digit : {false, true})
        for (const bool avoid : {true, false})
            for (qsizetype c = 0; c < plain.size(); ++c) {
                const QChar letter = plain[c].toUpper();
                if (may[c] && letter.isDigit() == digit && !used.contains(letter) &&
                    !(avoid && avoided.contains(letter)))
                    return QString(plain)
                        .replace(QStringLiteral("&"), QStringLiteral("&&"))
                        .insert(c + plain.left(c).count(u'&'), u'&');
            }
    return QString(plain).replace(QStringLiteral("&"), QStringLiteral("&&"));
}

} // namespace

void settleAltKeys(QWidget *window)
{
    const QString menu = menuBarLetters(window);
    // every key, and every tab page still without one (a page comes before a field)
    QList<AltKey> keys = altKeys(window);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (altLetter(tabs->tabText(i)).isNull())
                keys.append({QChar(), tabs->tabBar(), i});
    std::stable_sort(keys.begin(), keys.end(), [](const AltKey &a, const AltKey &b) { return rank(a) < rank(b); });
    // every button still without one
    QList<AltKey> keyless;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (altLetter(b->text()).isNull() && !withoutAltMark(b->text()).trimmed().isEmpty() && offered(b, window))
            keyless.append({QChar(), b, -1});
    // The buttons take their keys after every control that has one; where a button would
    // be left without one, before the fields' labels and groups (a field is reached by
    // Tab too, a button's act only by its key or the mouse).
    for (const bool beforeFields : {false, true}) {
        QList<AltKey> order = keys;
        const auto fields = std::find_if(order.begin(), order.end(), [](const AltKey &k) { return rank(k) >= 2; });
        const qsizetype at = beforeFields ? fields - order.begin() : order.size();
        for (qsizetype i = 0; i < keyless.size(); ++i)
            order.insert(at + i, keyless[i]);
        QList<std::pair<AltKey, QString>> texts;
        QString used;
        bool buttonLeft = false;
        for (const AltKey &k : order) {
            if (!k.letter.isNull() && !used.contains(k.letter)) {
                used.append(k.letter);
                continue;
            }
            const QString text = withFreeKey(keyText(k), used, menu);
            texts.append({k, text});
            if (const QChar c = altLetter(text); !c.isNull())
                used.append(c);
            else if (qobject_cast<QPushButton *>(k.control))
                buttonLeft = true;
        }
        if (buttonLeft && !beforeFields)
            continue;
        for (const auto &[k, text] : texts)
            setKeyText(k, text);
        return;
    }
}

namespace {

QMdiSubWindow *subWindowOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
    return nullptr;
}

// The letter of an Alt key as typed (Alt alone with a letter or digit).
QChar typedAltLetter(const QKeyEvent *k)
{
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return {};
    const int key = k->key();
    if (key <= 0 || key > 0xffff)
        return {};
    const QChar c(key);
    return c.isLetterOrNumber() ? c.toUpper() : QChar();
}

class ActiveWindowKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if ((t != QEvent::ShortcutOverride && t != QEvent::KeyPress) || watched != QApplication::focusWidget())
            return false;
        auto *focus = static_cast<QWidget *>(watched);
        QMdiSubWindow *sub = subWindowOf(focus);
        if (!sub || !sub->mdiArea())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The keyboard found in a window other than the one shown active (a window given
        // it while the frame was not the active window): it goes to the active one, and
        // so does the key.
        QMdiSubWindow *shown = sub->mdiArea()->currentSubWindow();
        if (shown && shown != sub && shown->isVisible()) {
            // a window that waits: what it waits for comes forward, and the key, typed
            // before it showed, acts nowhere
            if (isBlocked(shown)) {
                bringAwaitedForward(shown);
                key->accept();
                return true;
            }
            if (QWidget *field = keyboardField(shown))
                field->setFocus(Qt::ActiveWindowFocusReason);
            QWidget *now = QApplication::focusWidget();
            if (t == QEvent::KeyPress) {
                if (now && now != focus) {
                    QKeyEvent again(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                    key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                                    key->count());
                    QApplication::sendEvent(now, &again);
                }
                return true;
            }
            // the shortcuts are looked for from the keyboard's new place
            sub = now ? subWindowOf(now) : nullptr;
            if (!sub)
                return false;
        }
        const QChar letter = typedAltLetter(key);
        if (letter.isNull())
            return false;
        const std::optional<AltKey> own = altKeyNow(sub, letter);
        if (!own)
            return false;
        if (t == QEvent::ShortcutOverride) {
            key->accept(); // not a shortcut of the frame's: the key comes to the window
            return true;
        }
        pressAltKey(*own);
        return true;
    }
};

} // namespace

void keepKeysInTheActiveWindow()
{
    static ActiveWindowKeys *keys = nullptr;
    if (keys || !qApp)
        return;
    keys = new ActiveWindowKeys(qApp);
    qApp->installEventFilter(keys);
}

} // namespace mz
