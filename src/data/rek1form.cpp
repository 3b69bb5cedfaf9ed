/*
 * Works out which month's REK-1 a pay run belongs to and which form line a contribution goes on,
 * and words the message for contributions without a line. The warning is the same reason with an
 * opening sentence before it.
 */
#include "data/rek1form.h"

#include "platform/core/text.h"

namespace data {

namespace {
// The kinds of run (PLA:TIP) a REK-1 is filed for.
constexpr quint8 kRegular = 1, kHoliday = 2, kHolidaySecondPart = 3, kManagement = 5;
} // namespace

// A holiday run goes to June whatever its own number: run 13 of 2012 gives 6/2012. A management
// run uses its named month only when both year and month are set. Other kinds have no REK-1 month.
std::optional<Period> rek1Month(const PLACA &run)
{
    switch (run.TIP) {
    case kRegular: return Period{run.LETO, run.MESEC};
    case kHoliday:
    case kHolidaySecondPart: return Period{run.LETO, 6};
    case kManagement:
        if (run.LETOOBRACUN != 0 && run.MESECOBRACUN != 0)
            return Period{run.LETOOBRACUN, run.MESECOBRACUN};
        return Period{run.LETO, run.MESEC};
    default: return std::nullopt;
    }
}

// The month is padded with a blank, not a zero: June 2012 gives "2012- 6".
QString rek1PeriodText(Period month)
{
    return QStringLiteral("%1-%2").arg(month.year, 4, 10, QLatin1Char('0')).arg(month.month, 2);
}

// Returns 0 when the form has no line. The list entry's TIP decides between employee and employer
// when there is an entry, otherwise `side` does.
int rek1FormLine(qint16 code, QStringView side, const PRISPEVKI *listed)
{
    const bool employees = listed ? listed->TIP == QLatin1String("2") : side == u"2";
    if (employees) {
        const bool onDifference = listed && listed->NEIZPLACANARAZLIKA != 0;
        const bool onAbsence = listed && listed->NEPLACANAODSOTNOST != 0;
        if (!onDifference && !onAbsence)
            return side == u"2" && code >= 301 && code <= 304 ? 500 + code - 300 : 0;
        // Borne by the employer: kept on the employer's side by the run, on either by an earlier one.
        if (code == 305 && onDifference && !onAbsence)
            return 505;
        if (code == 306 && onAbsence && !onDifference)
            return 506;
        return 0;
    }
    const bool employer = listed ? listed->TIP == QLatin1String("1") : side == u"1";
    return employer && side == u"1" && code >= 401 && code <= 405 ? 600 + code - 400 : 0;
}

QString rek1ContributionName(qint16 code, const PRISPEVKI *listed)
{
    const QString name = listed ? mz::rightTrimmed(listed->NAZIV) : QString();
    return name.isEmpty() ? QString::number(code) : QStringLiteral("%1 (%2)").arg(code).arg(name);
}

QString untakenContributionsReason(const QStringList &contributions)
{
    QStringList lines;
    for (const QString &c : contributions)
        lines << QStringLiteral("Prispevek %1 nima vrstice na obrazcu REK-1").arg(c);
    lines << QStringLiteral("Obrazec ima vrstice za prispevke iz plače 301-304, za prispevek 305 le od neizplačane "
                            "razlike do minimalne plače (»Tudi od neizplačane razlike«), za prispevek 306 le od "
                            "neplačane odsotnosti (»Tudi od neplačane odsotnosti«) in za prispevke na plačo 401-405")
          << QStringLiteral("Prispevek popravite v Šifranti › Plače › Seznam prispevkov, nato mesec ponovno "
                            "obračunajte in izdelajte plačilne liste");
    // The separator ends each sentence and breaks the line; the last sentence gets its full stop
    // separately.
    return lines.join(QStringLiteral(".|")) + QLatin1Char('.');
}

QString untakenContributionsWarning(const QStringList &contributions)
{
    return QStringLiteral("OPOZORILO! Obrazca REK-1 za ta mesec program ne bo izvozil ne natisnil. Seznam prispevkov "
                          "popravite, preden mesec plačate:|")
        + untakenContributionsReason(contributions);
}

} // namespace data
