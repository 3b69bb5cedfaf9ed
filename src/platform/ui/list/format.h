#pragma once
// How a list shows a value: amounts "1.234,56", per cents "12,50%", whole numbers,
// numbers with leading zeros ("n04"), digit patterns ("p### ###p"), dates
// "dd.MM.yyyy", texts and marks. The same format tells "SendTo" whether a cell goes to
// a spreadsheet as a number, a date or a text.

#include "platform/core/decimal.h"

#include <QString>
#include <QVariant>

namespace mz::list {

struct Format {
    enum Kind { Text, Amount, Percent, Whole, Digits, Pattern, Date, Mark };
    Kind kind = Text;
    int places = 2;             // Amount, Percent
    int width = 0;              // Digits: this many digits, leading zeros shown
    bool blankWhenZero = false;
    bool thousands = false;     // Whole: a point between thousands
    QString pattern;            // Pattern: '#' a digit, '<' a digit blank while a leading zero

    static Format text() { return {}; }
    static Format amount(int places = 2, bool blankWhenZero = false);
    static Format percent(int places = 2, bool blankWhenZero = false);
    static Format whole(bool thousands = false, bool blankWhenZero = false);
    static Format digits(int width, bool blankWhenZero = false);
    static Format date();       // blank when there is no date
    static Format mark();       // a tick when the value is not zero
    // The pictures the lists quote: "n04", "n02" (leading zeros), "n2", "n5", "n-14.2"
    // ("b" at the end: blank when zero), "d6." and "d6.b" (dates), "p### ###p",
    // "p<####p", "s60" (text). Throws std::invalid_argument for anything else.
    static Format picture(const QString &pic);

    // The text shown for `v` (int, qlonglong, Decimal, QDate or QString).
    QString display(const QVariant &v) const;
    bool isNumeric() const { return kind == Amount || kind == Percent || kind == Whole; }
    bool alignRight() const { return kind != Text && kind != Mark; }
};

// A value taken as a number: int, qlonglong, Decimal, numeric text; anything else 0.
Decimal toDecimal(const QVariant &v);
// "1.234.567" for a whole number (points between thousands).
QString groupThousands(qint64 n);

} // namespace mz::list
