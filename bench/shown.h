#pragma once
// Values as the probes expect a clerk to read them, formed from the source rows' stored
// values: an amount with thousands grouped by dots, a decimal comma and two places; a
// date as dd.mm.yyyy; a worker's code as "### ###"; and the comparison of rows of such
// texts, whole, text by text.

#include "platform/core/daycount.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>

namespace bench {

// cents as printed: 1.234,56; -0,50.
inline QString shown(qint64 cents)
{
    const bool negative = cents < 0;
    qint64 units = negative ? -cents : cents;
    QString whole = QString::number(units / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return (negative ? QStringLiteral("-") : QString()) + whole + u',' + QStringLiteral("%1").arg(units % 100, 2, 10, QChar('0'));
}

// A stored day number as dd.mm.yyyy; blank for none (0).
inline QString shownDate(qint64 day)
{
    return day > 0 ? mz::dateFromDayNumber(int(day)).toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// A worker's code as the lists show it: six digits in two groups, "000 123".
inline QString shownCode(qint64 id)
{
    return QStringLiteral("%1 %2").arg(id / 1000, 3, 10, QChar('0')).arg(id % 1000, 3, 10, QChar('0'));
}

// `n` with `width` digits, leading zeros shown: a month "06".
inline QString shownDigits(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QChar('0')); }

// Empty when `shown` holds the rows of `source`, each row text for text; else the first
// row and text that differ, with both.
inline std::string differingRow(const QList<QStringList> &shown, const QList<QStringList> &source)
{
    if (source.isEmpty())
        return "the probe expects no row";
    for (qsizetype r = 0; r < std::max(shown.size(), source.size()); ++r) {
        if (r >= shown.size() || r >= source.size())
            return "row " + std::to_string(r + 1) + ": shown " + (r < shown.size() ? "" : "none") + ", the probe's "
                   + (r < source.size() ? source[r].join(u'|').toStdString() : "none");
        for (qsizetype c = 0; c < std::max(shown[r].size(), source[r].size()); ++c)
            if (shown[r].value(c) != source[r].value(c))
                return "row " + std::to_string(r + 1) + ", text " + std::to_string(c + 1) + ": shown \""
                       + shown[r].value(c).toStdString() + "\", the probe's \"" + source[r].value(c).toStdString()
                       + "\" (" + shown[r].join(u'|').toStdString() + ")";
    }
    return {};
}

} // namespace bench
