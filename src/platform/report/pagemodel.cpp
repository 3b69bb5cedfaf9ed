/*
 * Searches a laid-out page for its texts by scanning the items in placement order and passing over
 * lines, boxes, fills and images.
 */
#include "platform/report/pagemodel.h"

namespace mz::report {

QStringList Page::texts() const
{
    QStringList out;
    for (const Item &item : items)
        if (const auto *t = std::get_if<TextItem>(&item))
            out << t->text;
    return out;
}

// The pointers lead into `items`, so adding items or destroying the page can leave them dangling.
std::vector<const TextItem *> Page::find(const QString &text) const
{
    std::vector<const TextItem *> out;
    for (const Item &item : items)
        if (const auto *t = std::get_if<TextItem>(&item); t && t->text == text)
            out.push_back(t);
    return out;
}

// Case matters here, and an empty `part` matches every text item.
std::vector<const TextItem *> Page::findContaining(const QString &part) const
{
    std::vector<const TextItem *> out;
    for (const Item &item : items)
        if (const auto *t = std::get_if<TextItem>(&item); t && t->text.contains(part))
            out.push_back(t);
    return out;
}

} // namespace mz::report
