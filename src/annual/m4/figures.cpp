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

} // namespace

std::span<const FigureRange> figureRanges() { return kRanges; }

const FigureRange *figureRange(const QString &field)
{
    for (const FigureRange &r : kRanges)
        if (field == QLatin1String(r.field))
            return &r;
    return nullptr;
}

QStringList figuresOutOfRange(const std::function<qint64(const char *field)> &value)
{
    QStringList out;
    for (const FigureRange &r : kRanges) {
        const qint64 v = value(r.field);
        if (v < r.lowest || v > r.highest)
            out << QStringLiteral("»%1« %2 (od %3 do %4)")
                       .arg(QString::fromUtf8(r.label))
                       .arg(v)
                       .arg(r.lowest)
                       .arg(r.highest);
    }
    return out;
}

} // namespace annual::m4
