#include "annual/m4/figures.h"

namespace annual::m4 {

namespace {

constexpr FigureRange kRanges[] = {
    {"LETO", "Leto", 0, 9999},
    {"SIFRAPRIJAVE", "Šifra prijave", 0, 999},
    {"REDNOURE", "Redno Ure", 0, 9999},
    {"NADUREURE", "Nadure Ure", 0, 9999},
    {"NADOMESTILOURE", "Nadomestilo ure 1", 0, 9999},
    {"LETOOSNOVE", "Leto osnove 1", 0, 9999},
    {"NADOMESTILOURE2", "Nadomestilo Ure 2", 0, 9999},
    {"LETOOSNOVE2", "Leto osnove 2", 0, 9999},
    {"TEDENSKISKLADUR", "Tedenski sklad ur", 0, 99},
    {"LETNISKLADUR", "Letni sklad ur", 0, 9999},
};

constexpr PeriodLimit kPeriodLimits[] = {
    {"ODDAN", "Od dan", 31}, {"ODMESEC", "Od mesec", 12}, {"DODAN", "Do dan", 31}, {"DOMESEC", "Do mesec", 12}};

QString outOfRange(const char *label, qint64 value, qint64 lowest, qint64 highest)
{
    return QStringLiteral("»%1« %2 (od %3 do %4)").arg(QString::fromUtf8(label)).arg(value).arg(lowest).arg(highest);
}

} // namespace

std::span<const FigureRange> figureRanges() { return kRanges; }

const FigureRange *figureRange(const QString &field)
{
    for (const FigureRange &r : kRanges)
        if (field == QLatin1String(r.field))
            return &r;
    return nullptr;
}

std::span<const PeriodLimit> periodLimits() { return kPeriodLimits; }

const PeriodLimit *periodLimit(const QString &field)
{
    for (const PeriodLimit &p : kPeriodLimits)
        if (field == QLatin1String(p.field))
            return &p;
    return nullptr;
}

QStringList figuresOutOfRange(std::span<const qint64> period, std::span<const qint64> figures)
{
    QStringList out;
    for (size_t i = 0; i < std::size(kPeriodLimits) && i < period.size(); ++i) {
        const PeriodLimit &p = kPeriodLimits[i];
        if (period[i] < 1 || period[i] > p.highest)
            out << outOfRange(p.label, period[i], 1, p.highest);
    }
    for (size_t i = 0; i < std::size(kRanges) && i < figures.size(); ++i) {
        const FigureRange &r = kRanges[i];
        if (figures[i] < r.lowest || figures[i] > r.highest)
            out << outOfRange(r.label, figures[i], r.lowest, r.highest);
    }
    return out;
}

} // namespace annual::m4
