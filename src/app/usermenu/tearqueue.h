#pragma once
// TearQueue, the user's own menu: up to nine menu items or toolbar buttons the user
// collected with Ctrl+click. Entries added by the user are kept in Slovenian
// alphabetical order of their names; entries read from the file keep the file's order.
// A name is unique in the list.

#include "platform/core/text.h"

#include <QList>
#include <QString>

namespace app::usermenu {

inline constexpr int kMaxEntries = 9;

struct TearEntry {
    mz::String<50> Name;     // the item's text without its "&" markers; the button's text
    mz::String<30> Icon;     // the clicked control's icon, blank when it has none
    mz::String<255> Hint;    // the button's tooltip
    qint32 Control = 0;      // the control number of the menu item or toolbar button
};

class TearQueue {
public:
    const QList<TearEntry> &entries() const { return entries_; }
    const TearEntry &at(int i) const { return entries_.at(i); }
    int size() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    bool isFull() const { return entries_.size() >= kMaxEntries; }

    // The entry named `name` (trailing blanks do not count); -1 when there is none.
    int indexOf(const QString &name) const;
    bool contains(const QString &name) const { return indexOf(name) >= 0; }

    // Puts the entry in its place by name; its index, or -1 (and nothing changes) when
    // the list is full, the name is blank or an entry of that name is there.
    int insert(const TearEntry &entry);
    // Adds the entry at the end (the file's order); false when the list is full.
    bool append(const TearEntry &entry);
    void removeAt(int i);
    void clear() { entries_.clear(); }

private:
    QList<TearEntry> entries_;
};

// A menu text as shown: every single "&" dropped, "&&" a plain "&".
QString withoutMarkers(const QString &text);

} // namespace app::usermenu
