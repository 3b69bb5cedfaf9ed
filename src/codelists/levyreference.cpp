#include "codelists/levyreference.h"

#include "codelists/identifiers.h"
#include "codelists/reference.h"
#include "platform/core/text.h"

#include <QStringList>

namespace codelists {

QString afterTaxNumber(const QString &taxNumber, const QString &reference)
{
    const QString ref = reference.trimmed();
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
    return {virn.UPNMODEL, ownOrder ? virn.UPNSKLIC : virn.UPNSKLIC2,
            ownOrder ? QStringLiteral("Model sklica in Sklic (ločen nalog)")
                     : QStringLiteral("Model sklica in Sklic (skupni nalog)")};
}

FiledTaxPayment filedPayment(const VIRMANINASTAVITEV &virn, bool ownOrder, const QString &taxNumber,
                             const FiledLine &where)
{
    const UpnReference upn = upnReference(virn, ownOrder);
    const QString account = mz::rightTrimmed(virn.TRANSRACUN).trimmed();
    const QString model = upn.model.trimmed();
    const QString end = upn.end.trimmed();
    QStringList missing;
    if (account.isEmpty())
        missing << QStringLiteral("»Račun (IBAN)«");
    if (model.isEmpty())
        missing << QStringLiteral("»Model sklica«");
    if (end.isEmpty())
        missing << (ownOrder ? QStringLiteral("»Sklic (ločen nalog)«") : QStringLiteral("»Sklic (skupni nalog)«"));
    if (!missing.isEmpty()) {
        const QString last = missing.takeLast();
        const QString fields = missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + QStringLiteral(" in ") + last;
        return {{},
                QStringLiteral("Vrstica %1 navede račun in sklic, s katerima nalog plača %2, v nastavitvah naloga pa "
                               "ni vpisano vse.|V Šifranti › Plače › Nastavitve virmanov, %3, zavihek »Nalog UPN«, "
                               "izpolnite %4.")
                    .arg(where.line, where.pays, where.row, fields)};
    }
    const QString reference = afterTaxNumber(taxNumberDigits(taxNumber), end);
    return {paymentText(account, orderModel(model, reference), reference), {}};
}

FiledTaxPayment incomeTaxPayment(const VIRMANINASTAVITEV &virn, bool ownOrder, const QString &taxNumber)
{
    return filedPayment(virn, ownOrder, taxNumber,
                        {QStringLiteral("406R"), QStringLiteral("akontacijo dohodnine"),
                         QStringLiteral("vrstica 2 (akontacija dohodnine)")});
}

} // namespace codelists
