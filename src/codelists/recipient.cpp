/*
 * Turns a contribution or a settings row into one common recipient record, so that callers need
 * not know which field of which table holds what. Both overloads pick the reference by whether the
 * levy has an order of its own, and carry the field labels with it for messages.
 */
#include "codelists/recipient.h"

#include "codelists/levyreference.h"

namespace codelists {

QString addressFieldsText(const QString &name, const QString &street, const QString &place, const QString &tab)
{
    QString text = QStringLiteral("»%1«, »%2« in »%3«").arg(name, street, place);
    if (!tab.isEmpty())
        text += QStringLiteral(" (zavihek »%1«)").arg(tab);
    return text;
}

RecipientAddress recipientOf(const PRISPEVKI &pri)
{
    // The reference and the label that names it are chosen by the same flag: LOCENNALOG 1 takes
    // UPNSKLIC, another value takes UPNSKLIC2.
    const bool own = pri.LOCENNALOG == 1;
    // The values go in by position, so their order must follow the members of RecipientAddress.
    return {pri.PREJEMNIKNAZIV,
            pri.PREJEMNIKULICA,
            pri.PREJEMNIKKRAJ,
            pri.TRANSRACUN,
            pri.TRANSRACUN.length,
            pri.UPNMODEL,
            own ? pri.UPNSKLIC : pri.UPNSKLIC2,
            own ? QStringLiteral("Model sklica UPN in Sklic UPN (ločen nalog)")
                : QStringLiteral("Model sklica UPN in Sklic UPN (skupni nalog)"),
            [] {
                // Built at the first call and shared afterwards, since the labels are constant.
                static const QString fields = addressFieldsText(QStringLiteral("Prejemnik"), QStringLiteral("Ulica"),
                                                                QStringLiteral("Kraj"), QStringLiteral("Plačilo"));
                return fields;
            }()};
}

RecipientAddress recipientOf(const VIRMANINASTAVITEV &virn, bool ownOrder)
{
    // The reference the REK-1 files the income-tax advance with is the one this gives.
    const UpnReference upn = upnReference(virn, ownOrder);
    return {
        virn.NAZIV, virn.ULICA, virn.KRAJ, virn.TRANSRACUN, virn.TRANSRACUN.length, upn.model, upn.end, upn.fields, [] {
            static const QString fields = addressFieldsText(QStringLiteral("Prejemnik"), QStringLiteral("Ulica"),
                                                            QStringLiteral("Kraj"), QStringLiteral("Nalog UPN"));
            return fields;
        }()};
}

} // namespace codelists
