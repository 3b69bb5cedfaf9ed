#include "payments/recipients.h"

#include "codelists/levyreference.h"
#include "platform/core/text.h"

namespace payments {

namespace {

const QString kModelAndReference = QStringLiteral("Model sklica in Sklic");

} // namespace

RecipientAddress recipientOf(const PRISPEVKI &pri)
{
    const bool own = pri.LOCENNALOG == 1;
    return {pri.PREJEMNIKNAZIV,
            pri.PREJEMNIKULICA,
            pri.PREJEMNIKKRAJ,
            pri.TRANSRACUN,
            pri.TRANSRACUN.length,
            pri.UPNMODEL,
            own ? pri.UPNSKLIC : pri.UPNSKLIC2,
            own ? QStringLiteral("Model sklica UPN in Sklic UPN (ločen nalog)")
                : QStringLiteral("Model sklica UPN in Sklic UPN (skupni nalog)")};
}

RecipientAddress recipientOf(const VIRMANINASTAVITEV &virn, bool ownOrder)
{
    // The reference the REK-1 files the income-tax advance with is the one this gives.
    const codelists::UpnReference upn = codelists::upnReference(virn, ownOrder);
    return {virn.NAZIV, virn.ULICA, virn.KRAJ, virn.TRANSRACUN, virn.TRANSRACUN.length, upn.model, upn.end, upn.fields};
}

RecipientAddress shortAddressOf(const VIRMANINASTAVITEV &virn)
{
    return {virn.PREJEMNIK,   virn.PREJEMNIKULICA,        virn.PREJEMNIKKRAJ,
            virn.TRANSRACUN,  virn.TRANSRACUN.length,     virn.MODELSKLICA,
            virn.SKLIC,       QStringLiteral("Model sklica in Sklic (zavihek Kratki naslov)")};
}

RecipientAddress recipientOf(const KRAJEVNESKUPNOSTI &krs)
{
    return {krs.NAZIV, krs.ULICA, krs.KRAJ, krs.TRANSRACUN, krs.TRANSRACUN.length, krs.MODELSKLICA, krs.SKLIC,
            kModelAndReference};
}

RecipientAddress recipientOf(const OBCINA &obc)
{
    return {obc.PREJEMNIK, obc.ULICA, obc.KRAJ, obc.TRANSRACUN, obc.TRANSRACUN.length, obc.MODELSKLICA, obc.SKLIC,
            kModelAndReference};
}

RecipientAddress recipientOf(const BANKA &ban)
{
    return {ban.NAZIV,         ban.NASLOV,       ban.POSTA,        ban.RACUN, ban.RACUN.length,
            ban.SKLICSEZNAM1,  ban.SKLICSEZNAM2, kModelAndReference};
}

RecipientAddress recipientOf(const KREDITORJI &kre)
{
    return {kre.NAZIV, kre.ULICA, kre.KRAJ, kre.TRANSRACUN, kre.TRANSRACUN.length, kre.MODELSKLICA, kre.SKLIC,
            kModelAndReference};
}

RecipientAddress recipientOf(const DELAVCI &del, const POSTA &pos)
{
    const QString place = QString(del.POSTA).leftJustified(8, QLatin1Char(' '), true) + QLatin1Char(' ')
                          + mz::rightTrimmed(pos.NAZIV);
    return {mz::rightTrimmed(del.IME),
            mz::rightTrimmed(del.NASLOV),
            place,
            del.TRANSAKCIJSKIRACUN,
            del.TRANSAKCIJSKIRACUN.length,
            del.MODELSKLICA,
            QString(),
            QStringLiteral("Model sklica (delavec, zavihek Prejemniki in račun)")};
}

} // namespace payments
