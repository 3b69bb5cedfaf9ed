#pragma once
// The bases beside the pay a worker's contribution is charged on: unpaid absence (code
// 020) and the unpaid difference (sick pay short of the minimum wage). Five codes take
// them by their code whatever the contribution's own yes/no fields say (employer's 401
// both, 402 unpaid absence, 404 the unpaid difference; employee's 301 unpaid absence,
// 303 both); an employee's contribution with either field set is charged only on the
// bases it names. The calculation, the pay slip and the contributions' code list read
// this one rule.

#include <QString>
#include <QStringView>

namespace data {

struct ChargedBases {
    bool pay = false;                // the pay (gross with benefits in kind), or the allowance
    bool unpaidDifference = false;
    bool unpaidAbsence = false;
    bool byCode = false;             // the unpaid bases taken by the code's rule
};

// The bases of a contribution of code `code` and kind `kind` ("1" the employer's, "2"
// the employee's; any other kind charges nothing), with its yes/no fields "also on the
// unpaid difference" and "also on unpaid absence".
ChargedBases chargedBases(qint16 code, QStringView kind, bool flagDifference, bool flagAbsence);

// What the contributions' form says the contribution is charged on beside the pay by its
// code's rule: "neplačane odsotnosti (po pravilu šifre 301)"; empty when the rule takes
// nothing more for this code and kind.
QString chargedByRuleText(qint16 code, QStringView kind);

} // namespace data
