/*
 * Decides which bases a contribution is charged on from its code, kind and two flags.
 * chargedBases() turns away unknown kinds, then lets an employee's flags decide, and otherwise
 * uses byRule(); chargedByRuleText() words byRule() alone, so the flags don't affect it.
 */
#include "data/contributionbases.h"

namespace data {

namespace {

// The unpaid bases each code takes by its rule, on its own side only.
ChargedBases byRule(qint16 code, QStringView kind)
{
    ChargedBases b;
    if (kind == u"1") {
        b.unpaidDifference = code == 401 || code == 404;
        b.unpaidAbsence = code == 401 || code == 402;
    } else if (kind == u"2") {
        b.unpaidDifference = code == 303;
        b.unpaidAbsence = code == 301 || code == 303;
    }
    b.byCode = b.unpaidDifference || b.unpaidAbsence;
    return b;
}

} // namespace

ChargedBases chargedBases(qint16 code, QStringView kind, bool flagDifference, bool flagAbsence)
{
    if (kind != u"1" && kind != u"2")
        return {};
    // Either flag replaces the code's rule and drops the pay: code 303 with only flagAbsence set
    // gives unpaid absence alone, with byCode false. An employer's flags have no effect.
    if (kind == u"2" && (flagDifference || flagAbsence))
        return ChargedBases{false, flagDifference, flagAbsence, false};
    ChargedBases b = byRule(code, kind);
    b.pay = true;
    return b;
}

QString chargedByRuleText(qint16 code, QStringView kind)
{
    const ChargedBases b = byRule(code, kind);
    QString what;
    if (b.unpaidDifference && b.unpaidAbsence)
        what = QStringLiteral("neizplačane razlike in neplačane odsotnosti");
    else if (b.unpaidDifference)
        what = QStringLiteral("neizplačane razlike");
    else if (b.unpaidAbsence)
        what = QStringLiteral("neplačane odsotnosti");
    else
        return {};
    return QStringLiteral("%1 (po pravilu šifre %2)").arg(what).arg(code);
}

} // namespace data
