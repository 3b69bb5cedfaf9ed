#pragma once
// The user's arrangement of a list's columns (order, widths, hidden columns), kept in
// the settings file under "<list name>.Columns". A kept layout that no longer fits the
// list's columns is ignored.

#include "platform/core/inifile.h"

#include <QList>
#include <optional>

namespace mz::list {

struct ColumnLayout {
    QList<int> order;      // logical column shown at each position, left to right
    QList<int> widths;     // per logical column, in pixels
    QList<bool> hidden;    // per logical column
    friend bool operator==(const ColumnLayout &, const ColumnLayout &) = default;
};

QString layoutSection(const QString &listName);
std::optional<ColumnLayout> loadColumnLayout(const IniFile &ini, const QString &listName, int columns);
void saveColumnLayout(IniFile &ini, const QString &listName, const ColumnLayout &layout);

} // namespace mz::list
