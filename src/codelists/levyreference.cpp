/*
 * Turns a levy's payment order into the text a return files for it, or into a message saying which
 * field to fill or correct. A settings row becomes a LevyOrder; filedPayment then tests it, puts
 * the company's tax number before the reference and formats the result. The settings-row overload
 * and incomeTaxPayment both end in the filedPayment that takes a LevyOrder, as do the month's
 * grouped orders, so the rules stand in one place. The store is not read here: the caller hands in
 * a row it has already fetched.
 */
#include "codelists/levyreference.h"

#include "codelists/account.h"
#include "codelists/identifiers.h"
#include "codelists/reference.h"
#include "platform/core/text.h"

#include <QStringList>

namespace codelists {

QString afterTaxNumber(const QString &taxNumber, const QString &reference)
{
    const QString ref = reference.trimmed();
    // startsWith is true for an empty text, so without the isEmpty test a blank tax number would
    // make any reference look complete already.
    if (ref.isEmpty() || (!taxNumber.isEmpty() && ref.startsWith(taxNumber)))
        return ref;
    return taxNumber + QLatin1Char('-') + ref;
}

QString orderModel(const QString &model, const QString &reference)
{
    const QString given = model.trimmed();
    if (!given.isEmpty())
        return given;
    return reference.trimmed().isEmpty() ? QStringLiteral("99") : QStringLiteral("00");
}

UpnReference upnReference(const VIRMANINASTAVITEV &virn, bool ownOrder)
{
    // Both kinds of order share the row's one model; only the end differs, UPNSKLIC for an order
    // of its own and UPNSKLIC2 for a shared one.
    return {virn.UPNMODEL, ownOrder ? virn.UPNSKLIC : virn.UPNSKLIC2,
            ownOrder ? QStringLiteral("Model sklica in Sklic (ločen nalog)")
                     : QStringLiteral("Model sklica in Sklic (skupni nalog)")};
}

// Leaves `place` blank, since only the caller knows how the row is named; it must be set before
// filedPayment, or a refusal points to no row. The account's width travels along because
// filedPayment cuts the account to it before checking.
LevyOrder levyOrderOf(const VIRMANINASTAVITEV &virn, bool ownOrder)
{
    const UpnReference upn = upnReference(virn, ownOrder);
    LevyOrder o;
    o.name = virn.NAZIV;
    o.account = virn.TRANSRACUN;
    o.accountWidth = virn.TRANSRACUN.length;
    o.model = upn.model;
    o.end = upn.end;
    o.endField = ownOrder ? QStringLiteral("»Sklic (ločen nalog)«") : QStringLiteral("»Sklic (skupni nalog)«");
    return o;
}

namespace {

QString listed(QStringList fields)
{
    // Needs at least one entry, as takeLast does. The list is a copy, so the caller's stays whole.
    // Labels A, B and C give "A, B in C"; a single label stands alone.
    const QString last = fields.takeLast();
    return fields.isEmpty() ? last : fields.join(QStringLiteral(", ")) + QStringLiteral(" in ") + last;
}

} // namespace

FiledTaxPayment filedPayment(const LevyOrder &o, const QString &taxNumber, const FiledLine &where)
{
    const QString model = o.model.trimmed();
    const QString end = o.end.trimmed();
    // Gaps are gathered before refusing, so that the clerk learns of all the blank fields at once;
    // a wrong account or reference is reported only when nothing is blank.
    QStringList missing;
    if (o.name.trimmed().isEmpty())
        missing << o.nameField;
    if (mz::rightTrimmed(o.account).trimmed().isEmpty())
        missing << o.accountField;
    if (model.isEmpty())
        missing << o.modelField;
    if (end.isEmpty())
        missing << o.endField;
    if (!missing.isEmpty())
        return {{},
                QStringLiteral("Vrstica %1 navede račun in sklic, s katerima nalog plača %2, v nastavitvah naloga pa "
                               "ni vpisano vse.|V %3, izpolnite %4.")
                    .arg(where.line, where.pays, o.place, listed(missing))};
    // No bank takes an order to an account that fails its check, or with a reference
    // that fails its model: the return names no order that cannot be made.
    if (const AccountCheck account = checkAccount(mz::cutText(o.account, o.accountWidth)); !account.valid)
        return {{},
                QStringLiteral("Vrstica %1 navede račun, na katerega nalog plača %2, nalog pa tega računa ne sprejme: "
                               "%3|V %4, popravite %5.")
                    .arg(where.line, where.pays, account.message, o.place, o.accountField)};
    // "SI50223054" with the end "40002" gives "50223054-40002", and it is this full form that is
    // checked, not the end alone.
    const QString reference = afterTaxNumber(taxNumberDigits(taxNumber), end);
    // A blank model was refused above, so orderModel hands back the given one and its defaults do
    // not come into play.
    const QString carried = orderModel(model, reference);
    // Only the message's part before the first "|" is used, because the sentence below adds its
    // own second part after a "|".
    if (const ReferenceCheck check = checkReference(carried, reference, QString(o.endField).remove(u'»').remove(u'«'));
        !check.valid)
        return {{},
                QStringLiteral("Vrstica %1 navede sklic, s katerim nalog plača %2, nalog pa tega sklica ne sprejme: "
                               "%3|V %4, popravite %5 in %6.")
                    .arg(where.line, where.pays, check.message.section(u'|', 0, 0), o.place, o.modelField, o.endField)};
    return {paymentText(orderAccount(o.account, o.accountWidth), carried, reference), {}};
}

FiledTaxPayment filedPayment(const VIRMANINASTAVITEV &virn, bool ownOrder, const QString &taxNumber,
                             const FiledLine &where, const QString &row)
{
    LevyOrder o = levyOrderOf(virn, ownOrder);
    o.place = QStringLiteral("Šifranti › Plače › Nastavitve virmanov, %1, zavihek »Nalog UPN«").arg(row);
    return filedPayment(o, taxNumber, where);
}

FiledTaxPayment incomeTaxPayment(const VIRMANINASTAVITEV &virn, bool ownOrder, const QString &taxNumber)
{
    // Line and wording match those in FiledLevies::incomeTax, which falls back on this when no
    // order of the month pays the advance.
    return filedPayment(virn, ownOrder, taxNumber, {QStringLiteral("406R"), QStringLiteral("akontacijo dohodnine")},
                        QStringLiteral("vrstica 2 (akontacija dohodnine)"));
}

} // namespace codelists
