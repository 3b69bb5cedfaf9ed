#pragma once
// The description of one list: its table and the buffer it reads into, the tables
// joined to each row, the columns with their formats and colours, one tab per sort
// order with its locator and range, the filter, the totals under the list, the form
// behind Insert/Change/Delete/View, and whether it offers "SendTo" and heading sort.
//
//   ListDef d = ListDef::of<OBRACUN>("T_ObracunVudar", "Obračun plače ");
//   d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
//   d.columns << Column::of("ID", "OBR", "ID", Format::whole(true))
//             << Column::of("Priimek in ime", "DEL", "IME").withBackground(netCheck)
//             << Column::computed("Masa OD", masaOd, Format::amount());
//   d.tabs << Tab{"Po imenu", OBRACUN::KEY_IME, {}, Locator::Entry};
//   d.totals << Total::count("Število:") << Total::sum("BOD:", "OBR", "BOD");
//   d.form = [](Context &c, int request) { return F_ObracunVudar(c, request); };
//
// Functions of a row (computed columns, colours, totals) get a Context holding the
// row in the list's buffer (the table's prefix or the alias) and each joined row in
// its own buffer; it is the list's working Context, not the caller's.

#include "platform/store/context.h"
#include "platform/store/where.h"
#include "platform/ui/list/format.h"

#include <QColor>
#include <QMap>
#include <functional>
#include <memory>
#include <optional>

namespace mz::list {

using BufferFactory = std::function<std::unique_ptr<RecordBuffer>()>;
using RowValue = std::function<QVariant(Context &)>;
using RowColour = std::function<QColor(Context &)>;   // an invalid colour: the list's own
// Runs the table's form with a request (1 insert, 2 change, 3 delete, 6 view) on the
// row in the Context's buffer; answers 1 (completed) or 2 (cancelled).
using FormFn = std::function<int(Context &, int request)>;

// A table read for each row by a key whose fields are filled from the row.
struct Join {
    QString buffer;                              // prefix or alias of the joined buffer
    BufferFactory make;
    KeyRef key;
    QList<std::pair<QString, QString>> fields;   // (joined table's field, list row's field)

    template <class T>
    static Join of(KeyRef key, QList<std::pair<QString, QString>> fields, const QString &alias = {})
    {
        return Join{alias.isEmpty() ? QString::fromLatin1(T::prefix) : alias,
                    [] { return std::make_unique<T>(); }, key, std::move(fields)};
    }
};

struct Column {
    QString heading;
    // The heading the column takes in a sheet sent out of the list when the list shows
    // it without one (a worker's code beside the name). An unheaded mark column without
    // it is the list's own marking and is left out of the sheet.
    QString sheetHeading;
    QString buffer;          // with `field`: a field of the row or of a joined row
    QString field;
    RowValue compute;        // otherwise: computed from the buffers
    Format format;
    RowColour background;
    RowColour foreground;
    // The cell's colours while its row is the highlighted one; the list's own when invalid.
    RowColour selectedBackground;
    RowColour selectedForeground;

    static Column of(const QString &heading, const QString &buffer, const QString &field,
                        Format format = Format::text())
    {
        Column c;
        c.heading = heading;
        c.buffer = buffer;
        c.field = field;
        c.format = std::move(format);
        return c;
    }
    static Column computed(const QString &heading, RowValue fn, Format format = Format::text())
    {
        Column c;
        c.heading = heading;
        c.compute = std::move(fn);
        c.format = std::move(format);
        return c;
    }
    Column &headedInSheet(const QString &text) { sheetHeading = text; return *this; }
    Column &withBackground(RowColour fn) { background = std::move(fn); return *this; }
    Column &withForeground(RowColour fn) { foreground = std::move(fn); return *this; }
    Column &withSelectedBackground(RowColour fn) { selectedBackground = std::move(fn); return *this; }
    Column &withSelectedForeground(RowColour fn) { selectedForeground = std::move(fn); return *this; }
};

enum class Locator {
    None,
    Entry,   // an entry field under the list: the list follows what is typed
    Step,    // a character typed on the list jumps to the first row starting with it
};

// One sort order: a key of the table, a fixed range in it, and its locator, which
// works on the key's first component.
struct Tab {
    QString title;
    KeyRef key;
    Where range;
    Locator locator = Locator::None;
    // The key component the locator searches, when the range fixes the ones before it
    // (a month's slips by name: LETO, MESEC fixed, IME located); empty: the first.
    QString locatorField = {};
    // Field values read anew at every refill (a parent row chosen in another window, a
    // period typed in this one): the tab lists only the rows holding them.
    std::function<QList<std::pair<QString, QVariant>>(Context &)> limit = {};
};

// A total under the list, over every row that passes the range and the filter. A read
// that fails while they are summed leaves every total at 0 and is told.
struct Total {
    QString prompt;
    enum Kind { Count, Sum } kind = Sum;
    std::function<Decimal(Context &)> value;   // Sum: the row's amount
    int column = -1;                           // Sum of a column's values instead
    QString buffer = {};                       // Sum of a field of a buffer (set by sum(prompt, buffer, field))
    QString field = {};
    // Sum of an SQL expression over the list table's own columns, in units of 10^-places
    // (set by sumOf); `value` gives the same for a row.
    QString sql = {};
    int places = 2;
    // How a sum shows; empty: with two decimals.
    std::function<QString(const Decimal &)> text = {};
    // The list's column the sum stands under (its value right-aligned in the column's
    // width as the clerk has it); -1: in the rows of prompts and sums under the list.
    int under = -1;

    Total placedUnder(int listColumn) const
    {
        Total t = *this;
        t.under = listColumn;
        return t;
    }

    static Total count(const QString &prompt) { return Total{prompt, Count, {}, -1}; }
    static Total sum(const QString &prompt, std::function<Decimal(Context &)> fn)
    {
        return Total{prompt, Sum, std::move(fn), -1};
    }
    static Total sum(const QString &prompt, const QString &buffer, const QString &field);
    static Total sumOfColumn(const QString &prompt, int column) { return Total{prompt, Sum, {}, column}; }
    static Total sumOf(const QString &prompt, const QString &sql, int places, std::function<Decimal(Context &)> fn)
    {
        Total t{prompt, Sum, std::move(fn), -1};
        t.sql = sql;
        t.places = places;
        return t;
    }
};

struct ListDef {
    QString name;                 // procedure name: the settings section "<name>.Columns"
    QString caption;              // window caption, the header handed to "SendTo"
    const TableDef *table = nullptr;
    QString buffer;               // the row's buffer in the Context (prefix or alias)
    BufferFactory make;

    QList<Join> joins;
    QList<Column> columns;
    QList<Tab> tabs;              // at least one
    Where filter;                 // fixed filter
    std::function<Where(Context &)> dynamicFilter;   // built anew at every refill
    QList<Total> totals;
    RowColour rowBackground;
    RowColour rowForeground;
    QColor evenRowBackground;     // the 2nd, 4th, ... row shown, where no colour of its own is set

    FormFn form;
    QMap<int, QString> buttons;   // request (1, 2, 3, 4, 6) -> button text; only these show
    QString closeText = QStringLiteral("&Zapri");
    bool sendTo = false;          // pop-up "SendTo" and the "Pošlji ..." button
    bool headerSort = false;      // clicking a heading sorts

    template <class T>
    static ListDef of(const QString &name, const QString &caption, const QString &alias = {})
    {
        ListDef d;
        d.name = name;
        d.caption = caption;
        d.table = &T::table();
        d.buffer = alias.isEmpty() ? QString::fromLatin1(T::prefix) : alias;
        d.make = [] { return std::make_unique<T>(); };
        return d;
    }
};

} // namespace mz::list
