/*
 * Turns a row of one of the recipient tables (settings, local community, municipality, bank,
 * creditor, worker) into the one RecipientAddress shape from which orders are composed. Beside the
 * values go the Slovenian labels of the fields they came from, so that a message can tell the
 * clerk what to fill in. The results are positional initialisers, so their order must match the
 * members of RecipientAddress. Nothing is checked here: accounts, models and references pass on as
 * the row holds them.
 */
#include "payments/recipients.h"

#include "platform/core/text.h"

namespace payments {

namespace {

const QString kModelAndReference = QStringLiteral("Model sklica in Sklic");
const QString kName = QStringLiteral("Naziv"), kRecipient = QStringLiteral("Prejemnik"),
              kStreet = QStringLiteral("Ulica"), kPlace = QStringLiteral("Kraj");
// The labels of each reader's name, street and place, each made once: a run reads
// thousands of recipients.
const QString &nameStreetPlace()
{
    // Built on the first call and shared by reference afterwards.
    static const QString fields = codelists::addressFieldsText(kName, kStreet, kPlace);
    return fields;
}

} // namespace

RecipientAddress shortAddressOf(const VIRMANINASTAVITEV &virn)
{
    return {virn.PREJEMNIK,
            virn.PREJEMNIKULICA,
            virn.PREJEMNIKKRAJ,
            virn.TRANSRACUN,
            virn.TRANSRACUN.length,
            virn.MODELSKLICA,
            virn.SKLIC,
            QStringLiteral("Model sklica in Sklic (zavihek Kratki naslov)"),
            [] {
                // The label names the tab too; the lambda lets its static text be built once
                // inside the initialiser.
                static const QString fields =
                    codelists::addressFieldsText(kRecipient, kStreet, kPlace, QStringLiteral("Kratki naslov"));
                return fields;
            }()};
}

RecipientAddress recipientOf(const KRAJEVNESKUPNOSTI &krs)
{
    return {krs.NAZIV,       krs.ULICA, krs.KRAJ,           krs.TRANSRACUN,   krs.TRANSRACUN.length,
            krs.MODELSKLICA, krs.SKLIC, kModelAndReference, nameStreetPlace()};
}

RecipientAddress recipientOf(const OBCINA &obc)
{
    // The name comes from PREJEMNIK, so the label says "Prejemnik" and nameStreetPlace() would
    // point the clerk to the wrong field.
    return {obc.PREJEMNIK,
            obc.ULICA,
            obc.KRAJ,
            obc.TRANSRACUN,
            obc.TRANSRACUN.length,
            obc.MODELSKLICA,
            obc.SKLIC,
            kModelAndReference,
            [] {
                static const QString fields = codelists::addressFieldsText(kRecipient, kStreet, kPlace);
                return fields;
            }()};
}

RecipientAddress recipientOf(const BANKA &ban)
{
    // The model is read from SKLICSEZNAM1 and the reference from SKLICSEZNAM2; swapping them would
    // still compile.
    return {ban.NAZIV,
            ban.NASLOV,
            ban.POSTA,
            ban.RACUN,
            ban.RACUN.length,
            ban.SKLICSEZNAM1,
            ban.SKLICSEZNAM2,
            kModelAndReference,
            [] {
                static const QString fields =
                    codelists::addressFieldsText(kName, QStringLiteral("Naslov"), QStringLiteral("Pošta in kraj"));
                return fields;
            }()};
}

RecipientAddress recipientOf(const KREDITORJI &kre)
{
    return {kre.NAZIV,       kre.ULICA, kre.KRAJ,           kre.TRANSRACUN,   kre.TRANSRACUN.length,
            kre.MODELSKLICA, kre.SKLIC, kModelAndReference, nameStreetPlace()};
}

RecipientAddress recipientOf(const DELAVCI &del, const POSTA &pos)
{
    // The postal code in eight characters, then the post's name: made in one piece, as
    // a run makes it for every worker.
    const QString postName = mz::rightTrimmed(pos.NAZIV);
    QString place;
    place.reserve(9 + postName.size());
    // A longer code is cut to eight characters and a shorter one padded, so the post's name starts
    // at the tenth: "1000" and "Ljubljana" give "1000", five spaces, "Ljubljana", 18 characters as
    // reserved.
    place.append(QStringView(del.POSTA).left(8));
    place.resize(8, QLatin1Char(' '));
    place.append(QLatin1Char(' ')).append(postName);
    // The worker's row supplies a model but no reference, so the reference stays blank and the
    // label names the model alone.
    return {workerName(del),
            workerStreet(del),
            place,
            del.TRANSAKCIJSKIRACUN,
            del.TRANSAKCIJSKIRACUN.length,
            del.MODELSKLICA,
            QString(),
            QStringLiteral("Model sklica (delavec, zavihek Prejemniki in račun)"),
            [] {
                static const QString fields =
                    codelists::addressFieldsText(QStringLiteral("Ime in priimek"), QStringLiteral("Naslov"),
                                                 QStringLiteral("Pošta"), QStringLiteral("Osebni podatki"));
                return fields;
            }()};
}

// Only trailing blanks go; leading ones stay part of the name.
QString workerName(const DELAVCI &del) { return mz::rightTrimmed(del.IME); }

QString workerStreet(const DELAVCI &del) { return mz::rightTrimmed(del.NASLOV); }

} // namespace payments
