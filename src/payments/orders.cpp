#include "payments/orders.h"

#include "codelists/account.h"
#include "codelists/purpose.h"
#include "codelists/reference.h"
#include "data/company.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"

#include <QSqlQuery>

#include <algorithm>

namespace payments {

namespace {

using mz::rightTrimmed;

QString two(qint32 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Kind 1's rate: three decimals with a decimal comma, then "%" ("8,850 %").
QString rateText(const mz::Decimal &rate) { return rate.toDisplay(3) + QStringLiteral(" %"); }

QStringList words(const QString &text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// NAL:OPIS holds 50 characters; the form prints 42 of a purpose.
constexpr int kDescriptionWidth = 50;

// The worker's field of the model of their net pay; the reference is the month's.
const QString kWorkerModel = QStringLiteral("Model sklica (delavec, zavihek Prejemniki in račun)");

// The kinds whose reference the program opens with the company's tax number.
bool opensWithTaxNumber(OrderKind kind)
{
    switch (kind) {
    case OrderKind::Contribution:
    case OrderKind::TaxAdvance:
    case OrderKind::DisabilityQuota:
    case OrderKind::Rek2DividendTax:
    case OrderKind::Rek2SpecialTax:
    case OrderKind::Rek2Pension:
    case OrderKind::Rek2Health:
    case OrderKind::Rek2TaxAdvance:
    case OrderKind::Rek1TaxAdvance:
    case OrderKind::Rek1Pension: return true;
    default: return false;
    }
}

// A check's message without its advice line: a refusal is one line of the run's list.
QString firstLine(const QString &message) { return message.section(QLatin1Char('|'), 0, 0); }
constexpr int kFormPurposeWidth = 42;

// The worker's place: the postal code as stored in its eight characters, a blank and
// the post office's name.
QString workerPlace(const DELAVCI &del, const POSTA &pos)
{
    return QString(del.POSTA).leftJustified(8, QLatin1Char(' '), true) + QLatin1Char(' ') + rightTrimmed(pos.NAZIV);
}

// The recipient's data of one order, before the account check.
struct Recipient {
    QString name, street, place;
    QString account;
    int accountWidth = 35;
    QString model, reference;
};

// The order's texts, purpose and date.
struct Purpose {
    QString description, purposeText, comment;
    QString code, category;
    bool checkCode = false;      // kinds 1 to 10: the purpose code goes through the code list's check
    QDate date;
};

} // namespace

QString periodText(qint32 year, qint32 month)
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(two(month));
}

QString monthText(qint32 year, qint32 month)
{
    return QStringLiteral("%1/%2").arg(two(month)).arg(year, 4, 10, QLatin1Char('0'));
}

QString contributionName(const PRISPEVKI &pri)
{
    const QString name = rightTrimmed(pri.NAMEN);
    if (!name.isEmpty())
        return name;
    const QString side = QString(pri.TIP) == QLatin1String("1")   ? QStringLiteral(" delodajalec")
                         : QString(pri.TIP) == QLatin1String("2") ? QStringLiteral(" delavec")
                                                                   : QString();
    return rightTrimmed(pri.NAZIV) + side;
}

QString taxAdvanceName() { return QStringLiteral("Akontacija dohodnine"); }

QString groupText(const QStringList &names, qint32 year, qint32 month, int width)
{
    // The names in clusters by their first word, in the order they came; each cluster
    // says the words its names begin with once and joins the rest with "in".
    QList<QList<QStringList>> clusters;
    for (const QString &name : names) {
        const QStringList w = words(name);
        if (w.isEmpty())
            continue;
        auto it = std::find_if(clusters.begin(), clusters.end(),
                               [&](const QList<QStringList> &c) { return c.first().first() == w.first(); });
        if (it == clusters.end())
            clusters.append({w});
        else if (!it->contains(w))
            it->append(w);
    }
    QStringList parts;
    for (const QList<QStringList> &c : clusters) {
        qsizetype common = c.first().size();
        for (const QStringList &w : c) {
            qsizetype i = 0;
            while (i < common && i < w.size() && w[i] == c.first()[i])
                ++i;
            common = i;
        }
        // Every name keeps a word of its own after the common ones.
        for (const QStringList &w : c)
            common = std::min(common, w.size() - 1);
        if (c.size() == 1 || common == 0) {
            for (const QStringList &w : c)
                parts << w.join(QLatin1Char(' '));
            continue;
        }
        QStringList rests;
        for (const QStringList &w : c)
            rests << w.mid(common).join(QLatin1Char(' '));
        parts << c.first().mid(0, common).join(QLatin1Char(' ')) + QLatin1Char(' ') + rests.join(QStringLiteral(" in "));
    }
    // Too long for its field: the names lose their last words, the month stays.
    const QString when = monthText(year, month);
    QStringList kept = words(parts.join(QStringLiteral(", ")));
    while (!kept.isEmpty() && kept.join(QLatin1Char(' ')).size() + 1 + when.size() > width)
        kept.removeLast();
    while (!kept.isEmpty() && kept.last() == QLatin1String("in"))
        kept.removeLast();
    if (!kept.isEmpty() && kept.last().endsWith(QLatin1Char(',')))
        kept.last().chop(1);
    kept << when;
    return kept.join(QLatin1Char(' '));
}

QString defaultPurposeCode(OrderKind kind)
{
    switch (kind) {
    case OrderKind::Contribution:
    case OrderKind::Rek2Pension:
    case OrderKind::Rek2Health:
    case OrderKind::Rek1Pension: return QStringLiteral("LBRI");
    case OrderKind::TaxAdvance:
    case OrderKind::Rek2DividendTax:
    case OrderKind::Rek2SpecialTax:
    case OrderKind::Rek2TaxAdvance:
    case OrderKind::Rek1TaxAdvance: return QStringLiteral("TAXS");
    case OrderKind::NetPayBank:
    case OrderKind::NetPayWorker:
    case OrderKind::Rek1NetPayment: return QStringLiteral("SALA");
    case OrderKind::Supplements: return QStringLiteral("ALLW");
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem: return QStringLiteral("LOAR");
    case OrderKind::LocalCommunity:
    case OrderKind::Municipality:
    case OrderKind::DisabilityQuota:
    case OrderKind::Rek2NetPayment: return QStringLiteral("OTHR");
    }
    return QStringLiteral("OTHR");
}

QString afterTaxNumber(const QString &taxNumber, const QString &reference)
{
    const QString ref = reference.trimmed();
    if (ref.isEmpty() || (!taxNumber.isEmpty() && ref.startsWith(taxNumber)))
        return ref;
    return taxNumber + QLatin1Char('-') + ref;
}

qint32 settingsRowOf(OrderKind kind, quint8 incomeKind)
{
    switch (kind) {
    case OrderKind::TaxAdvance:
    case OrderKind::Rek1TaxAdvance: return 2;
    case OrderKind::DisabilityQuota: return 12;
    case OrderKind::Rek2DividendTax: return 13;
    case OrderKind::Rek2SpecialTax: return 9;
    case OrderKind::Rek2Pension: return 10;
    case OrderKind::Rek2Health: return 11;
    case OrderKind::Rek2TaxAdvance:
        // Flat-rate earners' tax is kept in a row of its own after the others.
        return incomeKind >= 1 && incomeKind <= 3 ? 5 + incomeKind : incomeKind == 6 ? 14 : 0;
    case OrderKind::Rek1Pension: return 17;
    default: return 0;
    }
}

QString rek2Label(quint8 incomeKind)
{
    switch (incomeKind) {
    case 1: return QStringLiteral("Najemnina ");
    case 2: return QStringLiteral("AH ");
    case 3: return QStringLiteral("Podjemna ");
    case 4: return QStringLiteral("Dobiček ");
    case 6: return QStringLiteral("Normiranci ");
    default: return QString();
    }
}

QString runTotalsText(const RunTotals &totals)
{
    QString text = QStringLiteral("Pripravljenih nalogov: %1, skupaj %2 EUR.")
                       .arg(totals.stored)
                       .arg(totals.total.toDisplay(2));
    if (!totals.refused.isEmpty()) {
        // A run of many recipients without accounts would give a box taller than the screen.
        constexpr int kListed = 20;
        text += QStringLiteral("||Niso pripravljeni (%1):").arg(totals.refused.size());
        for (const RefusedOrder &r : totals.refused.first(std::min<qsizetype>(kListed, totals.refused.size())))
            text += QLatin1Char('|') + refusedOrderText(r);
        if (totals.refused.size() > kListed)
            text += QStringLiteral("|... in še %1.").arg(totals.refused.size() - kListed);
    }
    return text;
}

namespace {

// What an order of the kind pays, as the refusals name it.
QString kindText(OrderKind kind)
{
    switch (kind) {
    case OrderKind::Contribution: return QStringLiteral("Prispevki");
    case OrderKind::TaxAdvance:
    case OrderKind::Rek2TaxAdvance:
    case OrderKind::Rek1TaxAdvance: return QStringLiteral("Akontacija dohodnine");
    case OrderKind::LocalCommunity: return QStringLiteral("Krajevni samoprispevek");
    case OrderKind::Municipality: return QStringLiteral("Občinski samoprispevek");
    case OrderKind::NetPayBank: return QStringLiteral("Neto plače banki");
    case OrderKind::NetPayWorker: return QStringLiteral("Neto plača");
    case OrderKind::Supplements: return QStringLiteral("Dodatki plače");
    case OrderKind::DisabilityQuota: return QStringLiteral("Kvota invalidi");
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem: return QStringLiteral("Kredit");
    case OrderKind::Rek2DividendTax:
    case OrderKind::Rek2SpecialTax: return QStringLiteral("Posebni davek");
    case OrderKind::Rek2Pension: return QStringLiteral("PIZ prispevek");
    case OrderKind::Rek2Health: return QStringLiteral("ZZ prispevek");
    case OrderKind::Rek1Pension: return QStringLiteral("Prispevek ZPIZ");
    case OrderKind::Rek2NetPayment:
    case OrderKind::Rek1NetPayment: return QStringLiteral("Izplačilo");
    }
    return {};
}

// Where the recipient's account of the kind is kept.
QString accountPlace(OrderKind kind, qint32 key)
{
    const auto row = [key](const char *list) {
        return QStringLiteral("v %1, šifra %2").arg(QString::fromUtf8(list)).arg(key);
    };
    switch (kind) {
    case OrderKind::Contribution: return row("Šifranti › Plače › Seznam prispevkov");
    case OrderKind::LocalCommunity: return row("Šifranti › Plače › Krajevne skupnosti");
    case OrderKind::Municipality: return row("Šifranti › Plače › Občine");
    case OrderKind::NetPayBank: return row("Šifranti › Skupni › Banka › Banke");
    case OrderKind::NetPayWorker:
    case OrderKind::Supplements:
    case OrderKind::Rek2NetPayment:
    case OrderKind::Rek1NetPayment: return row("Šifranti › Plače › Delavci");
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem: return row("Šifranti › Plače › Kreditorji");
    default:
        return QStringLiteral("v Šifranti › Plače › Nastavitve virmanov, vrstica %1").arg(key);
    }
}

} // namespace

QString refusedOrderText(const RefusedOrder &r)
{
    QString what = kindText(r.kind);
    if (!r.recipient.isEmpty())
        what += QStringLiteral(" (%1)").arg(r.recipient);
    return QStringLiteral("%1, %2 EUR: %3: %4")
        .arg(what, r.amount.toDisplay(2), r.place.isEmpty() ? accountPlace(r.kind, r.key) : r.place, r.reason);
}

QString preparedBeforeText(const QString &paid, const EarlierOrders &earlier)
{
    return QStringLiteral("Plačilni nalogi za %1 so že pripravljeni (nalogov: %2, vneseni %3).|"
                          "Ponovna priprava jih izbriše in pripravi nove s svojimi številkami.|%4|"
                          "Ali jih želite pripraviti na novo?")
        .arg(paid, QString::number(earlier.count), enteredDatesText(earlier), data::printedOrdersText(earlier));
}

QString replacedOrdersText(qint64 replaced)
{
    return replaced > 0 ? QStringLiteral("Prej pripravljeni nalogi (%1) so nadomeščeni z novimi.").arg(replaced)
                        : QString();
}

QString returnPreparedMeanwhileText(const QString &document)
{
    return QStringLiteral("Plačilne naloge za %1 je medtem pripravil drug uporabnik.|Nič ni bilo pripravljeno.")
        .arg(document);
}

OrderWriter::OrderWriter(mz::Context &ctx, const RunInput &input) : ctx_(ctx), input_(input)
{
    mz::Store &store = ctx_.store();
    if (store.transactionDepth() == 0)
        throw std::logic_error("payment orders are written inside the caller's transaction");

    // The highest stored number, read once: every order of the run is numbered from it.
    NALOGI last;
    counter_ = store.fetchFirst(last, mz::Where(), &NALOGI::KSTEVILKA.def(), mz::Direction::Backward)
                   ? last.STEVILKA
                   : 0;

    data::readCompany(store, input_.company, company_);
    QString account = company_.RACUN1;
    if (!codelists::PREVERIBANCNIRACUN(company_.RACUN1, account, codelists::PayerAccount)) {
        const codelists::AccountCheck c = codelists::checkAccount(company_.RACUN1);
        throw PayerAccountError(
            QStringLiteral("Račun podjetja (plačnika) ni pravilen, zato plačilni nalogi niso pripravljeni.|%1")
                .arg(c.message));
    }
    payerAccount_ = account;
    taxDigits_ = taxNumberDigits(company_.DAVCNASTEVILKA);
    period_ = periodText(input_.year, input_.month);
    purposeMonth_ = monthText(input_.year, input_.month);
}

NALOGI OrderWriter::compose(OrderKind kind, const mz::Decimal &amount, qint32 number, const QStringList &paysFor)
{
    return build(kind, amount, number, paysFor, nullptr);
}

NALOGI OrderWriter::build(OrderKind kind, const mz::Decimal &amount, qint32 number, const QStringList &paysFor,
                          QString *referenceFields)
{
    // The labels of the fields a clerk mends the model and reference in, as the forms
    // name them.
    QString fields;
    mz::Store &store = ctx_.store();
    const QString &period = period_;
    const QString &tax = taxDigits_;

    VIRMANINASTAVITEV settings;
    if (const qint32 row = settingsRowOf(kind, input_.incomeKind)) {
        settings.ID = row;
        store.fetch(VIRMANINASTAVITEV::KEY_ID, settings);
    }
    const auto upnSettings = [&](Recipient &r) {
        r = Recipient{settings.NAZIV, settings.ULICA, settings.KRAJ, settings.TRANSRACUN, 35, settings.UPNMODEL,
                      afterTaxNumber(tax, settings.UPNSKLIC)};
        fields = QStringLiteral("Model sklica in Sklic (ločen nalog)");
    };
    const auto worker = [&](Recipient &r, const QString &model, const QString &reference) {
        const DELAVCI &del = ctx_.buf<DELAVCI>();
        r = Recipient{rightTrimmed(del.IME), rightTrimmed(del.NASLOV), workerPlace(del, ctx_.buf<POSTA>()),
                      del.TRANSAKCIJSKIRACUN, 30, model, reference};
    };
    const auto same = [](Purpose &p, const QString &text) { p.description = p.purposeText = p.comment = text; };

    // An order paying a whole contribution group names everything it pays: in its
    // description, and in its purpose as far as the form's 42 characters go.
    const bool isGroup = paysFor.size() > 1;
    const QString grouped = isGroup ? groupText(paysFor, input_.year, input_.month, kDescriptionWidth) : QString();
    const QString groupPurpose = isGroup ? groupText(paysFor, input_.year, input_.month, kFormPurposeWidth) : QString();
    const QString &purposeMonth = purposeMonth_;

    Recipient r;
    Purpose p;
    switch (kind) {
    case OrderKind::Contribution: {
        const PRISPEVKI &pri = ctx_.buf<PRISPEVKI>();
        r = Recipient{pri.PREJEMNIKNAZIV, pri.PREJEMNIKULICA, pri.PREJEMNIKKRAJ, pri.TRANSRACUN, 34, pri.UPNMODEL,
                      afterTaxNumber(tax, pri.LOCENNALOG == 1 ? pri.UPNSKLIC : pri.UPNSKLIC2)};
        fields = pri.LOCENNALOG == 1 ? QStringLiteral("Model sklica UPN in Sklic UPN (ločen nalog)")
                                     : QStringLiteral("Model sklica UPN in Sklic UPN (skupni nalog)");
        const QString name = contributionName(pri);
        const QString upnPurpose = rightTrimmed(pri.UPNNAMEN);
        p = Purpose{isGroup ? grouped : name + QLatin1Char(' ') + rateText(pri.PROCENT),
                    isGroup                  ? groupPurpose
                    : !upnPurpose.isEmpty() ? upnPurpose
                                            : name + QLatin1Char(' ') + purposeMonth,
                    QStringLiteral("Plača: ") + period, pri.KODANAMENA, pri.KATEGORIJANAMENA, true,
                    input_.contributionsDate};
        break;
    }
    case OrderKind::TaxAdvance:
        r = Recipient{settings.NAZIV, settings.ULICA, settings.KRAJ, settings.TRANSRACUN, 35, settings.UPNMODEL,
                      afterTaxNumber(tax, settings.LOCENNALOG == 1 ? settings.UPNSKLIC : settings.UPNSKLIC2)};
        fields = settings.LOCENNALOG == 1 ? QStringLiteral("Model sklica in Sklic (ločen nalog)")
                                          : QStringLiteral("Model sklica in Sklic (skupni nalog)");
        p = Purpose{isGroup ? grouped : taxAdvanceName(), isGroup ? groupPurpose : QString(settings.NAMEN),
                    QStringLiteral("Plača: ") + period, settings.KODANAMENA, settings.KATEGORIJANAMENA, true,
                    input_.contributionsDate};
        break;
    case OrderKind::LocalCommunity: {
        const KRAJEVNESKUPNOSTI &krs = ctx_.buf<KRAJEVNESKUPNOSTI>();
        r = Recipient{krs.NAZIV, krs.ULICA, krs.KRAJ, krs.TRANSRACUN, 35, krs.MODELSKLICA, krs.SKLIC};
        fields = QStringLiteral("Model sklica in Sklic");
        same(p, QStringLiteral("KS prispevek: ") + period);
        p.code = krs.KODANAMENA;
        p.category = QString(krs.KODANAMENA).left(4);
        p.checkCode = true;
        p.date = input_.contributionsDate;
        break;
    }
    case OrderKind::Municipality: {
        const OBCINA &obc = ctx_.buf<OBCINA>();
        r = Recipient{obc.PREJEMNIK, obc.ULICA, obc.KRAJ, obc.TRANSRACUN, 35, obc.MODELSKLICA, obc.SKLIC};
        fields = QStringLiteral("Model sklica in Sklic");
        same(p, QStringLiteral("Občinski prispevek: ") + period);
        p.code = obc.KODANAMENA;
        p.category = QString(obc.KODANAMENA).left(4);
        p.checkCode = true;
        p.date = input_.contributionsDate;
        break;
    }
    case OrderKind::NetPayBank:
    case OrderKind::NetPayWorker:
        if (kind == OrderKind::NetPayBank) {
            const BANKA &ban = ctx_.buf<BANKA>();
            r = Recipient{ban.NAZIV, ban.NASLOV, ban.POSTA, ban.RACUN, 30, ban.SKLICSEZNAM1, ban.SKLICSEZNAM2};
            fields = QStringLiteral("Model sklica in Sklic");
        } else {
            worker(r, ctx_.buf<DELAVCI>().MODELSKLICA, period);
            fields = kWorkerModel;
        }
        same(p, QStringLiteral("Plače: ") + period);
        p.comment = QStringLiteral("Plača: ") + period;
        p.code = company_.KODANAMENAPLACA;
        p.category = company_.KATEGORIJANAMENAPLACA;
        p.checkCode = true;
        p.date = input_.netPayDate;
        break;
    case OrderKind::Supplements:
        worker(r, ctx_.buf<DELAVCI>().MODELSKLICA, period);
        fields = kWorkerModel;
        same(p, QStringLiteral("Dodatki plače za ") + period);
        p.code = company_.KODANAMENADODATKI;
        p.category = company_.KATEGORIJANAMENADODATKI;
        p.checkCode = true;
        p.date = input_.netPayDate;
        break;
    case OrderKind::DisabilityQuota:
        r = Recipient{settings.PREJEMNIK, settings.PREJEMNIKULICA, settings.PREJEMNIKKRAJ, settings.TRANSRACUN, 35,
                      settings.MODELSKLICA,
                      afterTaxNumber(tax, rightTrimmed(settings.SKLIC) + QLatin1Char('-') + two(input_.year % 100)
                                              + two(input_.month))};
        fields = QStringLiteral("Model sklica in Sklic (zavihek Kratki naslov)");
        p = Purpose{QStringLiteral("Kvota invalidi"), settings.NAMEN, QStringLiteral("Kvota invalidi: ") + period,
                    settings.KODANAMENA, settings.KATEGORIJANAMENA, true, input_.contributionsDate};
        break;
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem: {
        const KREDITORJI &kre = ctx_.buf<KREDITORJI>();
        r = Recipient{kre.NAZIV, kre.ULICA, kre.KRAJ, kre.TRANSRACUN, 35, kre.MODELSKLICA, kre.SKLIC};
        fields = QStringLiteral("Model sklica in Sklic");
        same(p, QStringLiteral("Kredit: ") + period);
        p.code = kre.KODANAMENA;
        p.category = kre.KATEGORIJANAMENA;
        p.checkCode = true;
        p.date = input_.contributionsDate;
        break;
    }
    case OrderKind::Rek2DividendTax:
    case OrderKind::Rek2SpecialTax:
        upnSettings(r);
        p = Purpose{QStringLiteral("Posebni davek"), settings.NAMEN, QStringLiteral("Davek ") + period,
                    settings.KODANAMENA, settings.KATEGORIJANAMENA, false, input_.paymentDate};
        break;
    case OrderKind::Rek2Pension:
        upnSettings(r);
        p = Purpose{QStringLiteral("PIZ prispevek"), settings.NAMEN, QStringLiteral("PIZ prispevek ") + period,
                    settings.KODANAMENA, settings.KATEGORIJANAMENA, false, input_.paymentDate};
        break;
    case OrderKind::Rek2Health:
        upnSettings(r);
        p = Purpose{QStringLiteral("ZZ prispevek"), settings.NAMEN, QStringLiteral("ZZ prispevek ") + period,
                    settings.KODANAMENA, settings.KATEGORIJANAMENA, false, input_.paymentDate};
        break;
    case OrderKind::Rek2TaxAdvance:
    case OrderKind::Rek1TaxAdvance:
        upnSettings(r);
        p = Purpose{QStringLiteral("Akontacija dohodnine"), settings.NAMEN, QStringLiteral("Dohodnina ") + period,
                    settings.KODANAMENA, settings.KATEGORIJANAMENA, false, input_.paymentDate};
        break;
    case OrderKind::Rek1Pension:
        upnSettings(r);
        p = Purpose{QStringLiteral("Prispevek ZPIZ"), settings.NAMEN, QStringLiteral("Prispevek ZPIZ ") + period,
                    settings.KODANAMENA, settings.KATEGORIJANAMENA, false, input_.paymentDate};
        break;
    case OrderKind::Rek2NetPayment:
    case OrderKind::Rek1NetPayment: {
        const bool rek2 = kind == OrderKind::Rek2NetPayment;
        const DRUGIPREJEMKI &record = ctx_.buf<DRUGIPREJEMKI>();
        const QString recordPeriod = periodText(record.LETO, record.MESEC);
        worker(r, rek2 ? ctx_.buf<DELAVCI>().MODELSKLICA : QStringLiteral("00"), recordPeriod);
        fields = kWorkerModel;
        // The record's text is 100 characters: the comment takes no more of it.
        same(p, mz::cutText((rek2 ? rek2Label(record.TIPPREJEMEK) : QStringLiteral("Poslovodenje ")) + recordPeriod,
                            100));
        p.code = p.category = rek2 ? company_.KODANAMENAREK2 : company_.KODANAMENAREK1;
        p.date = input_.paymentDate;
        break;
    }
    }

    // Every order names a purpose and its code: a settings row or contribution that has
    // none gets its description and the month, and the kind's usual code.
    if (rightTrimmed(p.purposeText).isEmpty())
        p.purposeText = p.description + QLatin1Char(' ') + purposeMonth;
    if (rightTrimmed(p.code).isEmpty())
        p.code = defaultPurposeCode(kind);

    NALOGI nal;
    nal.STEVILKA = number;
    nal.DATUMVNOSA = input_.today;
    nal.DATUMPLACILA = p.date;
    nal.ROKPLACILA = p.date;
    nal.ZNESEK = amount;
    nal.OPIS = p.description;
    nal.NAMEN = p.purposeText;
    nal.KOMENTAR = p.comment;
    if (p.checkCode) {
        // The purpose codes do not change during a run: each is looked up once.
        auto known = purposeCodes_.constFind(p.code);
        if (known == purposeCodes_.constEnd())
            known = purposeCodes_.insert(p.code, codelists::S_KODANAMENA_PREVERI(store, p.code));
        nal.KODANAMENA = *known;
    } else {
        nal.KODANAMENA = rightTrimmed(p.code);
    }
    nal.KATEGORIJANAMENA = p.category;
    nal.UPORABNIK = input_.user;
    nal.PLACNIKNAZIV = company_.NAZIV;
    nal.PLACNIKULICA = company_.NASLOVULICA;
    nal.PLACNIKKRAJ = company_.NASLOVPOSTA;
    nal.PLACNIKDAVCNA = company_.DAVCNASTEVILKA;
    nal.PLACNIKRACUN = payerAccount_;
    nal.PLACNIKSKLICDRZAVA = "SI";
    nal.PLACNIKMODEL = "99";
    nal.PREJEMNIKNAZIV = r.name;
    nal.PREJEMNIKULICA = r.street;
    nal.PREJEMNIKKRAJ = r.place;
    // The account in its electronic form when it passes its check, else as the
    // recipient's row holds it; no BIC, which the program does not keep.
    QString account = mz::cutText(r.account, r.accountWidth);
    if (const codelists::AccountCheck &given = accountCheck(account); given.valid)
        account = given.account.left(r.accountWidth);
    nal.PREJEMNIKRACUN = account;
    nal.PREJEMNIKBIC = QString();
    nal.PREJEMNIKSKLICDRZAVA = "SI";
    // Every reference carries its model: without one, "99" when there is no reference
    // and "00" (no check digit) when there is.
    const QString reference = r.reference.trimmed();
    QString model = r.model.trimmed();
    if (model.isEmpty())
        model = reference.isEmpty() ? QStringLiteral("99") : QStringLiteral("00");
    nal.PREJEMNIKMODEL = model;
    nal.PREJEMNIKSKLIC = reference;
    nal.VRSTANALOGA = "UPN";
    nal.IZVOR = quint8(input_.source.kind);
    const bool month = input_.source.kind == SourceKind::MonthPay;
    nal.IZVORLETO = month ? input_.source.year : 0;
    nal.IZVORMESEC = month ? input_.source.month : 0;
    nal.IZVORID = month ? 0 : input_.source.number;
    if (referenceFields)
        *referenceFields = fields;
    return nal;
}

QStringList workerOrderFields()
{
    return {QStringLiteral("ID"), QStringLiteral("IME"), QStringLiteral("NASLOV"), QStringLiteral("POSTA"),
            QStringLiteral("TRANSAKCIJSKIRACUN"), QStringLiteral("MODELSKLICA")};
}

qint32 OrderWriter::recipientKey(OrderKind kind) const
{
    switch (kind) {
    case OrderKind::Contribution: return ctx_.buf<PRISPEVKI>().SIFRA;
    case OrderKind::LocalCommunity: return ctx_.buf<KRAJEVNESKUPNOSTI>().ID;
    case OrderKind::Municipality: return ctx_.buf<OBCINA>().SIFRA;
    case OrderKind::NetPayBank: return ctx_.buf<BANKA>().SIFRA;
    case OrderKind::NetPayWorker:
    case OrderKind::Supplements:
    case OrderKind::Rek2NetPayment:
    case OrderKind::Rek1NetPayment: return ctx_.buf<DELAVCI>().ID;
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem: return ctx_.buf<KREDITORJI>().ID;
    default: return settingsRowOf(kind, input_.incomeKind);
    }
}

qint32 OrderWriter::write(OrderKind kind, const mz::Decimal &amount, const QStringList &paysFor)
{
    const qint32 number = ++counter_;
    if (amount <= mz::Decimal(0))
        return number;

    QString fields;
    NALOGI nal = build(kind, amount, number, paysFor, &fields);
    const auto refuse = [&](const QString &reason, const QString &place = {}) {
        totals_.refused.append(RefusedOrder{number, kind, rightTrimmed(nal.PREJEMNIKNAZIV), nal.ZNESEK,
                                            rightTrimmed(nal.PREJEMNIKRACUN), reason, recipientKey(kind), place});
        return number;
    };
    const codelists::AccountCheck &check = accountCheck(nal.PREJEMNIKRACUN);
    if (!check.valid)
        return refuse(check.message);

    // A bank takes no order whose reference fails its model. A levy's model-19 reference
    // opens with the company's tax number: when that is what fails, the clerk mends it
    // in the company's data, not in the recipient's row.
    const QString model = rightTrimmed(nal.PREJEMNIKMODEL);
    const QString &tax = taxDigits_;
    if (model == QLatin1String("19") && opensWithTaxNumber(kind)) {
        const codelists::IdentifierCheck company =
            codelists::checkTaxNumber(tax, false, QStringLiteral("Davčna številka podjetja"));
        if (!company.valid || tax.isEmpty())
            return refuse((tax.isEmpty() ? QStringLiteral("Davčna številka podjetja ni vpisana.") : firstLine(company.message))
                              + QStringLiteral(" Z njo se začne sklic modela 19."),
                          QStringLiteral("v Šifranti › Skupni › Podjetje"));
    }
    const codelists::ReferenceCheck &reference = referenceCheck(model, nal.PREJEMNIKSKLIC, fields);
    if (!reference.valid)
        return refuse(firstLine(reference.message));
    ctx_.store().add(nal);
    ++totals_.stored;
    totals_.total += nal.ZNESEK;
    ctx_.buf<NALOGI>() = std::move(nal);
    return number;
}

const codelists::AccountCheck &OrderWriter::accountCheck(const QString &account)
{
    for (const CheckedAccount &c : accounts_)
        if (!c.text.isNull() && c.text == account)
            return c.check;
    CheckedAccount &c = accounts_[nextAccount_];
    nextAccount_ = 1 - nextAccount_;
    c.text = account.isNull() ? QLatin1String("") : account;
    c.check = codelists::checkAccount(account);
    return c.check;
}

const codelists::ReferenceCheck &OrderWriter::referenceCheck(const QString &model, const QString &reference,
                                                             const QString &fields)
{
    CheckedReference &r = reference_;
    if (!r.asked || r.model != model || r.reference != reference || r.fields != fields) {
        r = CheckedReference{model, reference, fields, codelists::checkReference(model, reference, fields), true};
    }
    return r.check;
}

} // namespace payments
