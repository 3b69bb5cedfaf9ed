#pragma once
// The whole-number figures of an M-4 row and the numbers each may hold: hours in up to
// four digits, the weekly hours in two, the registration code in three, years in four,
// none below zero; the period's days 1-31 and months 1-12. The forms refuse another
// where it is typed; the packet refuses a worker whose row holds one.

#include "data/tables.h"

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace annual::m4 {

struct FigureRange {
    const char *field;
    const char *label; // UTF-8, as the form's prompt names the figure
    qint64 lowest, highest;
};

// Every ranged figure of M4 (PM4 has those of them it holds).
std::span<const FigureRange> figureRanges();
// The range of `field`; null for a field without one.
const FigureRange *figureRange(const QString &field);

// The row's period: its first and last day and month, never blank (0).
struct PeriodLimit {
    const char *field;
    const char *label; // UTF-8
    int highest;
};
// ODDAN, ODMESEC, DODAN, DOMESEC in this order.
std::span<const PeriodLimit> periodLimits();
// The limit of `field`; null for a field that is no part of the period.
const PeriodLimit *periodLimit(const QString &field);

// What of a row is outside its range, each as "»Od dan« 45 (od 1 do 31)" or "»Redno Ure«
// 65536 (od 0 do 9999)": `period` holds the row's values in periodLimits()' order,
// `figures` those in figureRanges()' order.
QStringList figuresOutOfRange(std::span<const qint64> period, std::span<const qint64> figures);

// What makes the row's period in `year` no period, once each day and month is in its
// range: a first day past its month's end ("»Od dan« 31 je za 2. mesec 2012 preveč (ta
// ima 29 dni)") or an end before its start ("obdobje od 20.05.2012 do 10.05.2012 se
// konča pred začetkom"); `period` in periodLimits()' order. A last day past its month's
// end is that month's last day (a month worked to its end is stored as 31). Each with
// the field that is wrong (the end's day or month when the period runs backwards).
struct PeriodProblem {
    QString text;
    const char *field;
};
std::vector<PeriodProblem> periodProblems(qint64 year, std::span<const qint64> period);

} // namespace annual::m4
