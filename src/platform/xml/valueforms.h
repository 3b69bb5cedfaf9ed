#pragma once
// The forms in which the e-filing files give their values: every element value is a
// text, made in one of these ways.

#include "platform/core/decimal.h"

#include <QDate>
#include <QString>

namespace mz::xml {

// Two decimals with a point, no grouping, no blanks: "1234.50", "-12.30", "0.00". A
// rate with three decimals is rounded half away from zero: 22.105 → "22.11".
QString amount(const Decimal &v);
// The same, right-aligned in 14 characters: "       1234.50" (a wider value is not cut).
QString amount14(const Decimal &v);
// The text of amount() (width 0) or amount14() (width 14) written at the end of `out`,
// for a writer that puts it straight into its document; its length, or -1 for a value
// whose cents do not fit 64 bits (amount() gives its text then).
constexpr int kAmountChars = 32;
int amountChars(const Decimal &v, int width, char (&out)[kAmountChars]);
// Right-aligned in 5 characters: "    3", "   -3".
QString count5(qint64 v);
QString signed5(qint64 v);
// Plain digits: "12", "-3".
QString number(qint64 v);
// A decimal quantity as an exact decimal text with two places ("3.00").
QString real(const Decimal &v);
// Two and three digits with leading zeros: "07", "000".
QString month2(qint64 v);
QString country3(qint64 v);
// "2012-07-16"; no date gives an empty text.
QString date(const QDate &d);
// The field as stored, filled with blanks to its width (a longer text is cut there).
QString text(const QString &s, int width);
// Without trailing blanks.
QString clipped(const QString &s);
// A free text of the company or a worker: Unicode already, so the writer encodes it to
// UTF-8 once; without trailing blanks.
QString utf8(const QString &s);
// As utf8, upper-cased ("čšž d.o.o." → "ČŠŽ D.O.O.").
QString upperUtf8(const QString &s);

} // namespace mz::xml
