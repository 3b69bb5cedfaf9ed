/*
 * Keeps a column layout as comma-separated numbers under three keys of the list's section. Loading
 * is strict about order and widths, where one bad entry drops the whole layout, but lenient about
 * hidden columns, where a bad entry is just passed over.
 */
#include "platform/ui/list/columnlayout.h"

#include <QSet>

namespace mz::list {

namespace {

QString joinNumbers(const QList<int> &n)
{
    QStringList s;
    for (int v : n)
        s << QString::number(v);
    return s.join(u',');
}

std::optional<QList<int>> splitNumbers(const QString &text, int count)
{
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    // Empty parts are not counted, so "2,,0" has two numbers. A count other than the list's
    // columns means the layout was kept for a different set.
    if (parts.size() != count)
        return std::nullopt;
    QList<int> out;
    for (const QString &p : parts) {
        bool ok = false;
        const int v = p.trimmed().toInt(&ok);
        if (!ok || v < 0)
            return std::nullopt;
        out << v;
    }
    return out;
}

} // namespace

QString layoutSection(const QString &listName) { return listName + QStringLiteral(".Columns"); }

std::optional<ColumnLayout> loadColumnLayout(const IniFile &ini, const QString &listName, int columns)
{
    const QString section = layoutSection(listName);
    if (!ini.hasKey(section, QStringLiteral("Order")))
        return std::nullopt;
    const auto order = splitNumbers(ini.readString(section, QStringLiteral("Order")), columns);
    const auto widths = splitNumbers(ini.readString(section, QStringLiteral("Widths")), columns);
    if (!order || !widths)
        return std::nullopt;
    QSet<int> seen;
    // The count already matches, so numbers in range without repeats name each column once. For
    // three columns "2,0,1" passes, while "0,2,2" would lose column 1 and is refused.
    for (int c : *order)
        if (c >= columns || seen.contains(c))
            return std::nullopt;
        else
            seen.insert(c);
    ColumnLayout l;
    l.order = *order;
    l.widths = *widths;
    l.hidden = QList<bool>(columns, false);
    const QString hidden = ini.readString(section, QStringLiteral("Hidden"));
    for (const QString &p : hidden.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int c = p.trimmed().toInt(&ok);
        if (ok && c >= 0 && c < columns)
            l.hidden[c] = true;
    }
    if (!l.hidden.contains(false))
        l.hidden = QList<bool>(columns, false);   // never a list without a column
    return l;
}

void saveColumnLayout(IniFile &ini, const QString &listName, const ColumnLayout &layout)
{
    const QString section = layoutSection(listName);
    // Hidden columns are written as indices, not flags: false, true, true becomes "1,2".
    QList<int> hidden;
    for (int c = 0; c < layout.hidden.size(); ++c)
        if (layout.hidden[c])
            hidden << c;
    ini.write(section, QStringLiteral("Order"), joinNumbers(layout.order));
    ini.write(section, QStringLiteral("Widths"), joinNumbers(layout.widths));
    ini.write(section, QStringLiteral("Hidden"), joinNumbers(hidden));
}

} // namespace mz::list
