#pragma once
// An amount as the probes expect a clerk to read it: thousands grouped by dots, a
// decimal comma, two places.

#include <QString>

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

} // namespace bench
