/*
 * Builds the one payment order of a group of levies, with the Slovenian texts that say where its
 * data is kept. A levy whose contribution is 0 is the income-tax advance and any other a
 * contribution with a numbered code; the two kinds are kept in different places, so each text is
 * put together from up to two parts. jointOrder only reads the group and leaves the wording to the
 * helpers.
 */
#include "payments/levies.h"

namespace payments {

namespace {

// A group's members as the texts name them: "šifre 303, 403 in akontacija dohodnine".
QString membersText(const QList<const codelists::Levy *> &members)
{
    // Codes keep the members' order, while the tax is only flagged and so comes last wherever it
    // stood: 303 alone gives "šifra 303", and no members give an empty string.
    QStringList codes;
    bool tax = false;
    for (const codelists::Levy *m : members) {
        if (m->contribution == 0)
            tax = true;
        else
            codes << QString::number(m->contribution);
    }
    QStringList parts;
    if (!codes.isEmpty())
        parts << (codes.size() == 1 ? QStringLiteral("šifra ") : QStringLiteral("šifre ")) + codes.join(u", ");
    if (tax)
        parts << QStringLiteral("akontacija dohodnine");
    return parts.join(QStringLiteral(" in "));
}

// Where a group's members keep their model and reference, with the fields to fill.
QString referencePlace(const codelists::LevyGroup &g)
{
    QList<const codelists::Levy *> contributions;
    const codelists::Levy *tax = nullptr;
    for (const codelists::Levy &m : g.members) {
        if (m.contribution == 0)
            tax = &m;
        else
            contributions << &m;
    }
    QStringList places;
    // The first contribution's field names speak for all the contributions; one that kept its
    // reference in other fields would not show here.
    if (!contributions.isEmpty())
        places << QStringLiteral("%1 v Šifranti › Plače › Seznam prispevkov, %2")
                      .arg(contributions.first()->to.referenceFields, membersText(contributions));
    if (tax)
        places << QStringLiteral("%1 %2").arg(
            tax->to.referenceFields, recipientPlace(OrderKind::TaxAdvance, settingsRowOf(OrderKind::TaxAdvance)));
    return QStringLiteral("vpišite ") + places.join(QStringLiteral(" ter "));
}

// The rows of a group of more than one levy, where its order is mended.
QString rowsPlace(const codelists::LevyGroup &g)
{
    // A single levy has no other row to agree with, so its order carries an empty rows text.
    if (g.members.size() < 2)
        return {};
    QList<const codelists::Levy *> contributions;
    bool tax = false;
    for (const codelists::Levy &m : g.members) {
        if (m.contribution == 0)
            tax = true;
        else
            contributions << &m;
    }
    QStringList places;
    if (!contributions.isEmpty())
        places << QStringLiteral("v Šifranti › Plače › Seznam prispevkov, ") + membersText(contributions);
    if (tax)
        places << recipientPlace(OrderKind::TaxAdvance, settingsRowOf(OrderKind::TaxAdvance));
    return places.join(QStringLiteral(" ter "));
}

} // namespace

JointOrder jointOrder(const codelists::LevyGroup &g)
{
    JointOrder j;
    for (const codelists::Levy &m : g.members)
        j.pays << m.name;
    j.referencePlace = referencePlace(g);
    j.rows = rowsPlace(g);
    j.to = codelists::groupRecipient(g);
    return j;
}

} // namespace payments
