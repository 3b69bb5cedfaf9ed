/*
 * Strips "&" markers from menu texts and holds the user's entries, where insert refuses a full,
 * blank or duplicate name and sorts by Slovenian order, while append checks only for room.
 */
#include "app/usermenu/tearqueue.h"

#include "platform/store/collation.h"

namespace app::usermenu {

int TearQueue::indexOf(const QString &name) const
{
    const QString n = mz::rightTrimmed(name);
    for (int i = 0; i < size(); ++i)
        if (mz::rightTrimmed(entries_[i].Name) == n)
            return i;
    return -1;
}

int TearQueue::insert(const TearEntry &entry)
{
    if (isFull() || mz::rightTrimmed(entry.Name).isEmpty() || contains(entry.Name))
        return -1;
    // Stops at the first entry that does not sort before the new one: between A and C, B gets
    // index 1.
    int i = 0;
    while (i < size() && mz::compareSlovenian(mz::rightTrimmed(entries_[i].Name), mz::rightTrimmed(entry.Name)) < 0)
        ++i;
    entries_.insert(i, entry);
    return i;
}

bool TearQueue::append(const TearEntry &entry)
{
    if (isFull())
        return false;
    entries_.append(entry);
    return true;
}

void TearQueue::removeAt(int i)
{
    if (i >= 0 && i < size())
        entries_.removeAt(i);
}

QString withoutMarkers(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // A doubled marker gives one "&" and the second is skipped: "A&&B" becomes "A&B",
            // "&File" becomes "File".
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace app::usermenu
