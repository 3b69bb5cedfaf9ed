#include "payments/orders.h"

#include "payments/recipients.h"

#include "codelists/account.h"
#include "codelists/purpose.h"
#include "codelists/reference.h"
#include "data/company.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"
#include "platform/store/rows.h"

#include <QSqlQuery>

#include <algorithm>
#include <type_traits>

namespace payments {

namespace {

using mz::rightTrimmed;

QString two(qint32 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Kind 1's rate: three decimals with a decimal comma, then "%" ("8,850 %").
QString rateText(const mz::Decimal &rate) { return rate.toDisplay(3) + QStringLiteral(" %"); }

QStringList words(const QString &text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// NAL:OPIS holds 50 characters; the form prints 42 of a purpose.
constexpr int kDescriptionWidth = 50;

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
    case OrderKind::Rek1Pension:
        return true;
    default:
        return false;
    }
}

// The kinds that pay a worker, to his own account.
bool toWorker(OrderKind kind)
{
    return kind == OrderKind::NetPayWorker || kind == OrderKind::Supplements || kind == OrderKind::Rek2NetPayment ||
           kind == OrderKind::Rek1NetPayment;
}

// Whether two texts are equal; a text kept from the order before and given again is the
// same text, known equal without reading it.
bool sameText(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// Whether two rows hold the same values, field by field.
template <class R> bool sameRow(const R &a, const R &b)
{
    bool same = true;
    const char *base = reinterpret_cast<const char *>(&a);
    const char *other = reinterpret_cast<const char *>(&b);
    a.forEachField([&](int, const auto &m) {
        using T = std::decay_t<decltype(m)>;
        const T &n = *reinterpret_cast<const T *>(other + (reinterpret_cast<const char *>(&m) - base));
        if constexpr (std::is_base_of_v<QString, T>)
            same = same && sameText(m, n);
        else
            same = same && m == n;
    });
    return same;
}

// An order names its recipient: one whose name is blank is not made.
bool nameMissing(const QString &name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); });
}

// Whether a text holds nothing but the blanks and tabs a stored text leaves off, asked
// of every order without making the text without them.
bool onlyBlanks(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

// A check's message without its advice line: a refusal is one line of the run's list.
QString firstLine(const QString &message) { return message.section(QLatin1Char('|'), 0, 0); }

} // namespace

namespace detail {

// The order's texts, purpose and date.
struct Purpose {
    QString description, purposeText, comment;
    QString code, category;
    bool checkCode = false; // kinds 1 to 10: the purpose code goes through the code list's check
    QDate date;
};

// Whom an order of a kind pays and for what.
struct Described {
    RecipientAddress to;
    Purpose what;
};

} // namespace detail

namespace {

using detail::Described;
using detail::Purpose;

} // namespace

QString periodText(qint32 year, qint32 month)
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(two(month));
}

QString monthText(qint32 year, qint32 month)
{
    return QStringLiteral("%1/%2").arg(two(month)).arg(year, 4, 10, QLatin1Char('0'));
}

namespace {

// The shorter forms a clerk writes of the words of levies, whole words alike whatever
// their case: first the levies known by their initials, then other long words.
struct ShortForm {
    QStringList words;
    QString form;
};
const QList<ShortForm> &levyInitials()
{
    static const QList<ShortForm> forms = {
        {{"pokojninsko", "in", "invalidsko", "zavarovanje"}, QStringLiteral("PIZ")},
        {{"zdravstveno", "zavarovanje"}, QStringLiteral("ZZ")},
    };
    return forms;
}
const QList<ShortForm> &shortWords()
{
    static const QList<ShortForm> forms = {
        {{"zavarovanje"}, QStringLiteral("zav.")},     {{"zavarovanja"}, QStringLiteral("zav.")},
        {{"prispevek"}, QStringLiteral("prisp.")},     {{"prispevki"}, QStringLiteral("prisp.")},
        {{"prispevka"}, QStringLiteral("prisp.")},     {{"delodajalec"}, QStringLiteral("delodaj.")},
        {{"delodajalca"}, QStringLiteral("delodaj.")}, {{"zaposlovanje"}, QStringLiteral("zaposl.")},
        {{"starševsko"}, QStringLiteral("starš.")},    {{"pokojninsko"}, QStringLiteral("pokoj.")},
        {{"invalidsko"}, QStringLiteral("inval.")},    {{"zdravstveno"}, QStringLiteral("zdrav.")},
        {{"poškodbe"}, QStringLiteral("pošk.")},       {{"dohodnine"}, QStringLiteral("dohod.")},
        {{"akontacija"}, QStringLiteral("akont.")},
    };
    return forms;
}

// The words with each run of them that a form shortens put in its short form.
QStringList shortened(QStringList w, const QList<ShortForm> &forms)
{
    for (const ShortForm &f : forms)
        for (qsizetype i = 0; i + f.words.size() <= w.size(); ++i) {
            qsizetype j = 0;
            while (j < f.words.size() && w[i + j].compare(f.words[j], Qt::CaseInsensitive) == 0)
                ++j;
            if (j < f.words.size())
                continue;
            // A word that begins a sentence keeps its capital: "Prispevek" gives "Prisp.".
            QString form = f.form;
            if (w[i].front().isUpper())
                form.front() = form.front().toUpper();
            w.replace(i, form);
            w.remove(i + 1, f.words.size() - 1);
        }
    return w;
}

QString shortened(const QString &text, const QList<ShortForm> &forms)
{
    return shortened(words(text), forms).join(QLatin1Char(' '));
}

// Names in clusters by their first word, in the order they came; each cluster says the
// words its names begin with once and joins the rest with "in" (`parts`), or only
// those words (`heads`).
struct Clustered {
    QStringList parts, heads;
};
Clustered clustered(const QStringList &names)
{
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
    Clustered out;
    QStringList &parts = out.parts, &heads = out.heads;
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
            heads << (c.size() == 1 ? parts.last() : c.first().first());
            continue;
        }
        heads << c.first().mid(0, common).join(QLatin1Char(' '));
        QStringList rests;
        for (const QStringList &w : c)
            rests << w.mid(common).join(QLatin1Char(' '));
        parts << c.first().mid(0, common).join(QLatin1Char(' ')) + QLatin1Char(' ') +
                     rests.join(QStringLiteral(" in "));
    }
    return out;
}

} // namespace

QString purposeText(const QString &what, qint32 year, qint32 month, int width)
{
    const QString when = monthText(year, month);
    const qsizetype room = width - 1 - when.size();
    QStringList w = words(what);
    const auto fits = [&] { return w.join(QLatin1Char(' ')).size() <= room; };
    if (!fits())
        w = shortened(w, levyInitials());
    if (!fits())
        w = shortened(w, shortWords());
    if (!fits()) {
        // The last words go, and a word that only joins them to what went; a first word
        // longer than the room is cut.
        while (w.size() > 1 && !fits())
            w.removeLast();
        static const QStringList joining = {"in", "ter", "za", "pri", "od", "na", "v", "iz", "s", "z", "ali"};
        while (w.size() > 1 && joining.contains(w.last(), Qt::CaseInsensitive))
            w.removeLast();
        if (!fits())
            w = QStringList{w.first().left(std::max<qsizetype>(room, 0))};
    }
    const QString text = w.join(QLatin1Char(' '));
    return text.isEmpty() ? when : text + QLatin1Char(' ') + when;
}

QString groupText(const QStringList &names, qint32 year, qint32 month, int width)
{
    Clustered named = clustered(names);
    // Too long for its field: the levies a clerk knows by their initials said so, then
    // each levy by its common beginning alone, then by the kinds it pays; only where
    // even that does not fit, the last words go. The month stays.
    const QString when = monthText(year, month);
    const auto fits = [&](const QString &text) { return text.size() + 1 + when.size() <= width; };
    if (const QString all = named.parts.join(QStringLiteral(", ")); fits(all))
        return all + QLatin1Char(' ') + when;
    QStringList initials;
    for (const QString &name : names)
        initials << shortened(name, levyInitials());
    if (initials != names) {
        named = clustered(initials);
        if (const QString all = named.parts.join(QStringLiteral(", ")); fits(all))
            return all + QLatin1Char(' ') + when;
    }
    if (const QString levies = named.heads.join(QStringLiteral(", ")); fits(levies))
        return levies + QLatin1Char(' ') + when;
    const bool tax = names.contains(taxAdvanceName());
    const bool contributions = std::any_of(
        names.begin(), names.end(), [](const QString &n) { return !words(n).isEmpty() && n != taxAdvanceName(); });
    QString kinds = contributions && tax ? QStringLiteral("Prispevki in akontacija dohodnine")
                    : tax                ? taxAdvanceName()
                                         : QStringLiteral("Prispevki");
    if (fits(kinds))
        return kinds + QLatin1Char(' ') + when;
    QStringList kept = words(kinds);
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
    case OrderKind::Rek1Pension:
        return QStringLiteral("LBRI");
    case OrderKind::TaxAdvance:
    case OrderKind::Rek2DividendTax:
    case OrderKind::Rek2SpecialTax:
    case OrderKind::Rek2TaxAdvance:
    case OrderKind::Rek1TaxAdvance:
        return QStringLiteral("TAXS");
    case OrderKind::NetPayBank:
    case OrderKind::NetPayWorker:
    case OrderKind::Rek1NetPayment:
        return QStringLiteral("SALA");
    case OrderKind::Supplements:
        return QStringLiteral("ALLW");
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem:
        return QStringLiteral("LOAR");
    case OrderKind::LocalCommunity:
    case OrderKind::Municipality:
    case OrderKind::DisabilityQuota:
    case OrderKind::Rek2NetPayment:
        return QStringLiteral("OTHR");
    }
    return QStringLiteral("OTHR");
}

qint32 settingsRowOf(OrderKind kind, quint8 incomeKind)
{
    switch (kind) {
    case OrderKind::TaxAdvance:
    case OrderKind::Rek1TaxAdvance:
        return 2;
    case OrderKind::DisabilityQuota:
        return 12;
    case OrderKind::Rek2DividendTax:
        return 13;
    case OrderKind::Rek2SpecialTax:
        return 9;
    case OrderKind::Rek2Pension:
        return 10;
    case OrderKind::Rek2Health:
        return 11;
    case OrderKind::Rek2TaxAdvance:
        // Flat-rate earners' tax is kept in a row of its own after the others.
        return incomeKind >= 1 && incomeKind <= 3 ? 5 + incomeKind : incomeKind == 6 ? 14 : 0;
    case OrderKind::Rek1Pension:
        return 17;
    default:
        return 0;
    }
}

QString rek2Label(quint8 incomeKind)
{
    switch (incomeKind) {
    case 1:
        return QStringLiteral("Najemnina ");
    case 2:
        return QStringLiteral("AH ");
    case 3:
        return QStringLiteral("Podjemna ");
    case 4:
        return QStringLiteral("Dobiček ");
    case 6:
        return QStringLiteral("Normiranci ");
    default:
        return QString();
    }
}

QString runTotalsText(const RunTotals &totals)
{
    QString text =
        QStringLiteral("Pripravljenih nalogov: %1, skupaj %2 EUR.").arg(totals.stored).arg(totals.total.toDisplay(2));
    if (!totals.refused.isEmpty()) {
        // A run of many recipients without accounts would give a box taller than the screen.
        constexpr int kListed = 20;
        text += QStringLiteral("||Niso pripravljeni (%1):").arg(totals.refused.size());
        for (const RefusedOrder &r : totals.refused.first(std::min<qsizetype>(kListed, totals.refused.size())))
            text += QLatin1Char('|') + refusedOrderText(r);
        if (totals.refused.size() > kListed)
            text += QStringLiteral("|... in še %1.").arg(totals.refused.size() - kListed);
    }
    return text + unreferencedOrdersText(totals);
}

QString unreferencedOrdersText(const RunTotals &totals)
{
    if (totals.unreferenced.isEmpty())
        return {};
    QString text = QStringLiteral("||Brez sklica (%1): nalog UPN bo imel le SI99 in prejemnik plačila ne bo mogel "
                                  "razporediti. Pred tiskanjem vpišite sklic in naloge pripravite znova:")
                       .arg(totals.unreferenced.size());
    for (const UnreferencedOrder &u : totals.unreferenced)
        text += QLatin1Char('|') + unreferencedOrderText(u);
    return text;
}

QString unreferencedOrderText(const UnreferencedOrder &u)
{
    return QStringLiteral("Nalog %1, %2, %3 EUR: %4.").arg(u.number).arg(u.what, u.amount.toDisplay(2), u.place);
}

namespace {

// What an order of the kind pays, as the refusals name it.
QString kindText(OrderKind kind)
{
    switch (kind) {
    case OrderKind::Contribution:
        return QStringLiteral("Prispevki");
    case OrderKind::TaxAdvance:
    case OrderKind::Rek2TaxAdvance:
    case OrderKind::Rek1TaxAdvance:
        return QStringLiteral("Akontacija dohodnine");
    case OrderKind::LocalCommunity:
        return QStringLiteral("Krajevni samoprispevek");
    case OrderKind::Municipality:
        return QStringLiteral("Občinski samoprispevek");
    case OrderKind::NetPayBank:
        return QStringLiteral("Neto plače banki");
    case OrderKind::NetPayWorker:
        return QStringLiteral("Neto plača");
    case OrderKind::Supplements:
        return QStringLiteral("Dodatki plače");
    case OrderKind::DisabilityQuota:
        return QStringLiteral("Kvota invalidi");
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem:
        return QStringLiteral("Kredit");
    case OrderKind::Rek2DividendTax:
    case OrderKind::Rek2SpecialTax:
        return QStringLiteral("Posebni davek");
    case OrderKind::Rek2Pension:
        return QStringLiteral("PIZ prispevek");
    case OrderKind::Rek2Health:
        return QStringLiteral("ZZ prispevek");
    case OrderKind::Rek1Pension:
        return QStringLiteral("Prispevek ZPIZ");
    case OrderKind::Rek2NetPayment:
    case OrderKind::Rek1NetPayment:
        return QStringLiteral("Izplačilo");
    }
    return {};
}

} // namespace

QString recipientPlace(OrderKind kind, qint32 key)
{
    const auto row = [key](const char *list) {
        return QStringLiteral("v %1, šifra %2").arg(QString::fromUtf8(list)).arg(key);
    };
    switch (kind) {
    case OrderKind::Contribution:
        return row("Šifranti › Plače › Seznam prispevkov");
    case OrderKind::LocalCommunity:
        return row("Šifranti › Plače › Krajevne skupnosti");
    case OrderKind::Municipality:
        return row("Šifranti › Plače › Občine");
    case OrderKind::NetPayBank:
        return row("Šifranti › Skupni › Banka › Banke");
    case OrderKind::NetPayWorker:
    case OrderKind::Supplements:
    case OrderKind::Rek2NetPayment:
    case OrderKind::Rek1NetPayment:
        return row("Šifranti › Plače › Delavci");
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem:
        return row("Šifranti › Plače › Kreditorji");
    default:
        return QStringLiteral("v Šifranti › Plače › Nastavitve virmanov, vrstica %1").arg(key);
    }
}

QString refusedOrderText(const RefusedOrder &r)
{
    QString what = kindText(r.kind);
    if (!r.recipient.isEmpty())
        what += QStringLiteral(" (%1)").arg(r.recipient);
    return QStringLiteral("%1, %2 EUR: %3: %4")
        .arg(what, r.amount.toDisplay(2), r.place.isEmpty() ? recipientPlace(r.kind, r.key) : r.place, r.reason);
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

OrderWriter::OrderWriter(mz::Context &ctx, const RunInput &input)
    : ctx_(ctx),
      input_(input),
      adder_(ctx.store()),
      insert_(ctx.store())
{
    mz::Store &store = ctx_.store();
    if (store.transactionDepth() == 0)
        throw std::logic_error("payment orders are written inside the caller's transaction");

    // The highest stored number, read once: every order of the run is numbered from it.
    // Its one column from the number's key, not the last order's row.
    mz::Rows last(store, QStringLiteral("SELECT \"STEVILKA\" FROM \"NALOGI\" ORDER BY \"STEVILKA\" DESC LIMIT 1"));
    counter_ = last.next() ? qint32(last.integer(0)) : 0;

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
    netPayText_ = QStringLiteral("Plače: ") + period_;
    netPayComment_ = QStringLiteral("Plača: ") + period_;
    supplementsText_ = QStringLiteral("Dodatki plače za ") + period_;
    worker_ = &ctx_.buf<DELAVCI>();
    post_ = &ctx_.buf<POSTA>();
    order_ = &ctx_.buf<NALOGI>();
}

NALOGI OrderWriter::compose(OrderKind kind, const mz::Decimal &amount, qint32 number, const JointOrder *joint)
{
    return build(kind, amount, number, joint, nullptr);
}

namespace {

// What an order's kind reads besides its own rows in the Context's buffers.
struct KindInput {
    mz::Context &ctx;
    const RunInput &input;
    const PODJETJE &company;
    const VIRMANINASTAVITEV &settings; // the kind's settings row; blank for kinds that have none
    const QString &tax;                // the company's tax number's digits
    const QString &period;             // "2012-05"
    const DELAVCI &worker;             // the worker an order to a worker pays, and his post
    const POSTA &post;
    const QString &netPayText;      // "Plače: 2012-05", the same for every worker's order
    const QString &netPayComment;   // "Plača: 2012-05"
    const QString &supplementsText; // "Dodatki plače za 2012-05"
    // An order paying a whole contribution group names everything it pays: in its
    // description, and in its purpose as far as the form's 42 characters go.
    bool isGroup = false;
    QString grouped, groupPurpose;
    const RecipientAddress *workerTo = nullptr; // recipientOf(worker, post), for an order to a worker
};

void same(Purpose &p, const QString &text) { p.description = p.purposeText = p.comment = text; }

// A levy's reference opens with the company's tax number.
RecipientAddress levy(RecipientAddress to, const QString &tax)
{
    to.reference = afterTaxNumber(tax, to.reference);
    return to;
}

Described contribution(const KindInput &in)
{
    const PRISPEVKI &pri = in.ctx.buf<PRISPEVKI>();
    const QString name = contributionName(pri);
    const QString upnPurpose = rightTrimmed(pri.UPNNAMEN);
    return {levy(recipientOf(pri), in.tax),
            Purpose{in.isGroup ? in.grouped : name + QLatin1Char(' ') + rateText(pri.PROCENT),
                    in.isGroup              ? in.groupPurpose
                    : !upnPurpose.isEmpty() ? upnPurpose
                                            : purposeText(name, in.input.year, in.input.month),
                    QStringLiteral("Plača: ") + in.period, pri.KODANAMENA, pri.KATEGORIJANAMENA, true,
                    in.input.contributionsDate}};
}

Described taxAdvance(const KindInput &in)
{
    const VIRMANINASTAVITEV &s = in.settings;
    return {levy(recipientOf(s, s.LOCENNALOG == 1), in.tax),
            Purpose{in.isGroup ? in.grouped : taxAdvanceName(), in.isGroup ? in.groupPurpose : QString(s.NAMEN),
                    QStringLiteral("Plača: ") + in.period, s.KODANAMENA, s.KATEGORIJANAMENA, true,
                    in.input.contributionsDate}};
}

// A self-contribution or a loan: the purpose is the recipient row's code, and its
// texts say what is paid and the month.
Described selfContribution(const RecipientAddress &to, const QString &what, const QString &code,
                           const QString &category, const KindInput &in)
{
    Described d{to, {}};
    same(d.what, what + in.period);
    d.what.code = code;
    d.what.category = category;
    d.what.checkCode = true;
    d.what.date = in.input.contributionsDate;
    return d;
}

Described localCommunity(const KindInput &in)
{
    const KRAJEVNESKUPNOSTI &krs = in.ctx.buf<KRAJEVNESKUPNOSTI>();
    return selfContribution(recipientOf(krs), QStringLiteral("KS prispevek: "), krs.KODANAMENA,
                            QString(krs.KODANAMENA).left(4), in);
}

Described municipality(const KindInput &in)
{
    const OBCINA &obc = in.ctx.buf<OBCINA>();
    return selfContribution(recipientOf(obc), QStringLiteral("Občinski prispevek: "), obc.KODANAMENA,
                            QString(obc.KODANAMENA).left(4), in);
}

Described loan(const KindInput &in)
{
    const KREDITORJI &kre = in.ctx.buf<KREDITORJI>();
    return selfContribution(recipientOf(kre), QStringLiteral("Kredit: "), kre.KODANAMENA, kre.KATEGORIJANAMENA, in);
}

// A worker paid directly, with the worker's model or `model`, and the reference
// `reference`.
RecipientAddress worker(const KindInput &in, const QString &reference, const QString &model = {})
{
    RecipientAddress to = in.workerTo ? *in.workerTo : recipientOf(in.worker, in.post);
    if (!model.isNull())
        to.model = model;
    to.reference = reference;
    return to;
}

// Net pay: to the bank for all its workers, or to one worker.
Described netPay(RecipientAddress to, const KindInput &in)
{
    Described d{std::move(to), {}};
    same(d.what, in.netPayText);
    d.what.comment = in.netPayComment;
    d.what.code = in.company.KODANAMENAPLACA;
    d.what.category = in.company.KATEGORIJANAMENAPLACA;
    d.what.checkCode = true;
    d.what.date = in.input.netPayDate;
    return d;
}

Described netPayBank(const KindInput &in) { return netPay(recipientOf(in.ctx.buf<BANKA>()), in); }

Described netPayWorker(const KindInput &in) { return netPay(worker(in, in.period), in); }

Described supplements(const KindInput &in)
{
    Described d{worker(in, in.period), {}};
    same(d.what, in.supplementsText);
    d.what.code = in.company.KODANAMENADODATKI;
    d.what.category = in.company.KATEGORIJANAMENADODATKI;
    d.what.checkCode = true;
    d.what.date = in.input.netPayDate;
    return d;
}

Described disabilityQuota(const KindInput &in)
{
    const VIRMANINASTAVITEV &s = in.settings;
    RecipientAddress to = shortAddressOf(s);
    // The quota's reference names the month after the row's own: "...-1205".
    to.reference = rightTrimmed(to.reference) + QLatin1Char('-') + two(in.input.year % 100) + two(in.input.month);
    return {levy(to, in.tax),
            Purpose{QStringLiteral("Kvota invalidi"), s.NAMEN, QStringLiteral("Kvota invalidi: ") + in.period,
                    s.KODANAMENA, s.KATEGORIJANAMENA, true, in.input.contributionsDate}};
}

// A return's levy: the settings row's recipient on an order of its own, its texts the
// levy's name and the return's month.
Described returnLevy(const KindInput &in, const QString &description, const QString &comment)
{
    const VIRMANINASTAVITEV &s = in.settings;
    return {levy(recipientOf(s, true), in.tax), Purpose{description, s.NAMEN, comment + in.period, s.KODANAMENA,
                                                        s.KATEGORIJANAMENA, false, in.input.paymentDate}};
}

// What a REK-2 or a management REK-1 pays a worker for one record.
Described netPayment(const KindInput &in, bool rek2)
{
    const DRUGIPREJEMKI &record = in.ctx.buf<DRUGIPREJEMKI>();
    const QString recordPeriod = periodText(record.LETO, record.MESEC);
    Described d{worker(in, recordPeriod, rek2 ? QString() : QStringLiteral("00")), {}};
    // The record's text is 100 characters: the comment takes no more of it.
    same(d.what,
         mz::cutText((rek2 ? rek2Label(record.TIPPREJEMEK) : QStringLiteral("Poslovodenje ")) + recordPeriod, 100));
    d.what.code = d.what.category = rek2 ? in.company.KODANAMENAREK2 : in.company.KODANAMENAREK1;
    d.what.date = in.input.paymentDate;
    return d;
}

Described describe(OrderKind kind, const KindInput &in)
{
    switch (kind) {
    case OrderKind::Contribution:
        return contribution(in);
    case OrderKind::TaxAdvance:
        return taxAdvance(in);
    case OrderKind::LocalCommunity:
        return localCommunity(in);
    case OrderKind::Municipality:
        return municipality(in);
    case OrderKind::NetPayBank:
        return netPayBank(in);
    case OrderKind::NetPayWorker:
        return netPayWorker(in);
    case OrderKind::Supplements:
        return supplements(in);
    case OrderKind::DisabilityQuota:
        return disabilityQuota(in);
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem:
        return loan(in);
    case OrderKind::Rek2DividendTax:
    case OrderKind::Rek2SpecialTax:
        return returnLevy(in, QStringLiteral("Posebni davek"), QStringLiteral("Davek "));
    case OrderKind::Rek2Pension:
        return returnLevy(in, QStringLiteral("PIZ prispevek"), QStringLiteral("PIZ prispevek "));
    case OrderKind::Rek2Health:
        return returnLevy(in, QStringLiteral("ZZ prispevek"), QStringLiteral("ZZ prispevek "));
    case OrderKind::Rek2TaxAdvance:
    case OrderKind::Rek1TaxAdvance:
        return returnLevy(in, QStringLiteral("Akontacija dohodnine"), QStringLiteral("Dohodnina "));
    case OrderKind::Rek1Pension:
        return returnLevy(in, QStringLiteral("Prispevek ZPIZ"), QStringLiteral("Prispevek ZPIZ "));
    case OrderKind::Rek2NetPayment:
        return netPayment(in, true);
    case OrderKind::Rek1NetPayment:
        return netPayment(in, false);
    }
    return {};
}

} // namespace

Described OrderWriter::described(OrderKind kind, const JointOrder *joint)
{
    mz::Store &store = ctx_.store();
    // A kind's settings row is read for each of its orders; a kind without one reads
    // the blank row.
    static const VIRMANINASTAVITEV blank;
    const VIRMANINASTAVITEV *settings = &blank;
    settingsMissing_ = false;
    if (const qint32 row = settingsRowOf(kind, input_.incomeKind)) {
        settings_.clear();
        settings_.ID = row;
        settingsMissing_ = !store.fetch(VIRMANINASTAVITEV::KEY_ID, settings_);
        settings = &settings_;
    }
    const bool isGroup = joint && joint->pays.size() > 1;
    const KindInput in{ctx_,
                       input_,
                       company_,
                       *settings,
                       taxDigits_,
                       period_,
                       *worker_,
                       *post_,
                       netPayText_,
                       netPayComment_,
                       supplementsText_,
                       isGroup,
                       isGroup ? groupText(joint->pays, input_.year, input_.month, kDescriptionWidth) : QString(),
                       isGroup ? groupText(joint->pays, input_.year, input_.month, codelists::kUpnPurposeLength)
                               : QString(),
                       toWorker(kind) ? &workerRecipient() : nullptr};
    Described d = describe(kind, in);
    // A group's order goes to the recipient its members agree on, not to its first's.
    if (joint)
        d.to = levy(joint->to, taxDigits_);
    return d;
}

NALOGI OrderWriter::build(OrderKind kind, const mz::Decimal &amount, qint32 number, const JointOrder *joint,
                          Fields *fields)
{
    mz::Store &store = ctx_.store();
    Described d = described(kind, joint);
    const RecipientAddress &r = d.to;
    Purpose &p = d.what;

    // Every order names a purpose and its code: a settings row or contribution that has
    // none gets its description and the month, and the kind's usual code.
    if (onlyBlanks(p.purposeText))
        p.purposeText = purposeText(p.description, input_.year, input_.month);
    if (onlyBlanks(p.code))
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
        // The purpose codes do not change during a run: the list is read once, each code
        // checked once, and the last two answers kept at hand.
        const QString *checked = nullptr;
        for (const CheckedCode &c : recentCodes_)
            if (c.asked && sameText(c.given, p.code)) {
                checked = &c.checked;
                break;
            }
        if (!checked) {
            auto known = purposeCodes_.constFind(p.code);
            if (known == purposeCodes_.constEnd()) {
                if (!purposeList_)
                    purposeList_.emplace(store);
                known = purposeCodes_.insert(p.code, purposeList_->checked(p.code));
            }
            CheckedCode &c = recentCodes_[nextCode_];
            nextCode_ = 1 - nextCode_;
            c = CheckedCode{p.code, *known, true};
            checked = &c.checked;
        }
        nal.KODANAMENA = *checked;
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
    // The same few texts on every order, made once.
    static const QString slovenia = QStringLiteral("SI"), noReference = QStringLiteral("99"),
                         upn = QStringLiteral("UPN");
    nal.PLACNIKSKLICDRZAVA = slovenia;
    nal.PLACNIKMODEL = noReference;
    recipientColumns(r, nal);
    // No BIC, which the program does not keep.
    nal.PREJEMNIKBIC = QString();
    nal.PREJEMNIKSKLICDRZAVA = slovenia;
    nal.VRSTANALOGA = upn;
    nal.IZVOR = quint8(input_.source.kind);
    const bool month = input_.source.kind == SourceKind::MonthPay;
    nal.IZVORLETO = month ? input_.source.year : 0;
    nal.IZVORMESEC = month ? input_.source.month : 0;
    nal.IZVORID = month ? 0 : input_.source.number;
    if (fields)
        *fields = Fields{r.referenceFields, r.addressFields};
    return nal;
}

void OrderWriter::recipientColumns(const RecipientAddress &r, NALOGI &nal)
{
    nal.PREJEMNIKNAZIV = r.name;
    nal.PREJEMNIKULICA = r.street;
    nal.PREJEMNIKKRAJ = r.place;
    // The account in its electronic form when it passes its check, else as the
    // recipient's row holds it.
    nal.PREJEMNIKRACUN = codelists::orderAccount(accountCheck(mz::cutText(r.account, r.accountWidth)), r.accountWidth);
    // Every reference carries its model: without one, "99" when there is no reference
    // and "00" (no check digit) when there is.
    const QString reference = r.reference.isEmpty() || (!r.reference.front().isSpace() && !r.reference.back().isSpace())
                                  ? r.reference
                                  : r.reference.trimmed();
    nal.PREJEMNIKMODEL = codelists::orderModel(r.model, reference);
    nal.PREJEMNIKSKLIC = reference;
}

void OrderWriter::noteWorker()
{
    const DELAVCI &del = *worker_;
    const POSTA &pos = *post_;
    WorkerRecipient &w = workerTo_;
    // Another worker's code tells another worker without reading his texts.
    if (w.noted && w.id == del.ID && sameText(w.name, del.IME) && sameText(w.street, del.NASLOV) &&
        sameText(w.postal, del.POSTA) && sameText(w.account, del.TRANSAKCIJSKIRACUN) &&
        sameText(w.model, del.MODELSKLICA) && sameText(w.postName, pos.NAZIV))
        return;
    w.id = del.ID;
    w.name = del.IME;
    w.street = del.NASLOV;
    w.postal = del.POSTA;
    w.account = del.TRANSAKCIJSKIRACUN;
    w.model = del.MODELSKLICA;
    w.postName = pos.NAZIV;
    w.noted = true;
    w.made = false;
    // His orders' columns are taken again; their buffers stay for the next worker's.
    w.taken = false;
}

const RecipientAddress &OrderWriter::workerRecipient()
{
    noteWorker();
    WorkerRecipient &w = workerTo_;
    if (!w.made) {
        w.to = recipientOf(*worker_, *post_);
        w.made = true;
    }
    return w.to;
}

QStringList workerOrderFields()
{
    return {QStringLiteral("ID"),
            QStringLiteral("IME"),
            QStringLiteral("NASLOV"),
            QStringLiteral("POSTA"),
            QStringLiteral("TRANSAKCIJSKIRACUN"),
            QStringLiteral("MODELSKLICA")};
}

void takeWorkerOrderFields(const DELAVCI &from, DELAVCI &to)
{
    to.ID = from.ID;
    to.IME = from.IME;
    to.NASLOV = from.NASLOV;
    to.POSTA = from.POSTA;
    to.TRANSAKCIJSKIRACUN = from.TRANSAKCIJSKIRACUN;
    to.MODELSKLICA = from.MODELSKLICA;
}

qint32 OrderWriter::recipientKey(OrderKind kind) const
{
    switch (kind) {
    case OrderKind::Contribution:
        return ctx_.buf<PRISPEVKI>().SIFRA;
    case OrderKind::LocalCommunity:
        return ctx_.buf<KRAJEVNESKUPNOSTI>().ID;
    case OrderKind::Municipality:
        return ctx_.buf<OBCINA>().SIFRA;
    case OrderKind::NetPayBank:
        return ctx_.buf<BANKA>().SIFRA;
    case OrderKind::NetPayWorker:
    case OrderKind::Supplements:
    case OrderKind::Rek2NetPayment:
    case OrderKind::Rek1NetPayment:
        return ctx_.buf<DELAVCI>().ID;
    case OrderKind::LoanCreditor:
    case OrderKind::LoanItem:
        return ctx_.buf<KREDITORJI>().ID;
    default:
        return settingsRowOf(kind, input_.incomeKind);
    }
}

qint32 OrderWriter::refuse(RefusedOrder refused)
{
    refused.number = ++counter_;
    totals_.refused.append(std::move(refused));
    return counter_;
}

OrderWriter::Refusal OrderWriter::refusal(OrderKind kind, const NALOGI &nal, const Fields &fields,
                                          const JointOrder *joint)
{
    Refusal out;
    // A settings row not on file: the clerk adds it with all an order takes.
    if (settingsMissing_) {
        const qint32 row = settingsRowOf(kind, input_.incomeKind);
        out.place = QStringLiteral("v Šifranti › Plače › Nastavitve virmanov");
        out.reasons << QStringLiteral("Vrstice s šifro %1 še ni: dodajte vrstico s šifro %1 (%2) in v njej vpišite "
                                      "%3, »Račun (IBAN)« ter %4.")
                           .arg(row)
                           .arg(data::orderSettingsRowText(row), fields.address, fields.reference);
        return out;
    }
    // Each reason the recipient's row gives, all at once: the clerk mends them in one go.
    if (joint && !joint->rows.isEmpty())
        out.place = joint->rows;
    // The form names the recipient: an order without a name is not made, and the clerk is
    // told where the name is entered with its street and place.
    if (nameMissing(nal.PREJEMNIKNAZIV))
        out.reasons << QStringLiteral("Ime prejemnika ni vpisano: vpišite %1.").arg(fields.address);
    if (const codelists::AccountCheck &check = accountCheck(nal.PREJEMNIKRACUN); !check.valid)
        out.reasons << check.message;

    // A bank takes no order whose reference fails its model. A levy's model-19 reference
    // opens with the company's tax number: when that is what fails, the clerk mends it
    // in the company's data, not in the recipient's row.
    const QString model = rightTrimmed(nal.PREJEMNIKMODEL);
    const QString &tax = taxDigits_;
    const bool levy = opensWithTaxNumber(kind);
    if (levy && model == QLatin1String("19")) {
        const codelists::IdentifierCheck company =
            codelists::checkTaxNumber(tax, false, QStringLiteral("Davčna številka podjetja"));
        if (!company.valid || tax.isEmpty()) {
            const QString why =
                (tax.isEmpty() ? QStringLiteral("Davčna številka podjetja ni vpisana.") : firstLine(company.message)) +
                QStringLiteral(" Z njo se začne sklic modela 19.");
            const QString companyPlace = QStringLiteral("v Šifranti › Skupni › Podjetje");
            if (out.reasons.isEmpty())
                out.place = companyPlace;
            out.reasons << (out.reasons.isEmpty() ? why : why.chopped(1) + QStringLiteral(" (%1).").arg(companyPlace));
            return out;
        }
    }
    if (const codelists::ReferenceCheck &reference = referenceCheck(model, nal.PREJEMNIKSKLIC, fields.reference);
        !reference.valid)
        out.reasons << firstLine(reference.message);
    else if (levy && !out.reasons.isEmpty() && rightTrimmed(nal.PREJEMNIKSKLIC).isEmpty())
        // Stored, it would be named without a reference: refused, its reference is asked now.
        out.reasons << QStringLiteral("Sklic ni vpisan: %1.")
                           .arg(joint && !joint->rows.isEmpty() ? joint->referencePlace
                                                                : QStringLiteral("vpišite ") + fields.reference);
    return out;
}

qint32 OrderWriter::write(OrderKind kind, const mz::Decimal &amount, const JointOrder *joint)
{
    const qint32 number = ++counter_;
    if (amount <= mz::Decimal(0))
        return number;
    if (!joint && (kind == OrderKind::NetPayWorker || kind == OrderKind::Supplements) &&
        writeToWorker(kind, amount, number))
        return number;
    if (!joint && kind == OrderKind::LoanItem && writeToCreditor(amount, number))
        return number;
    return writeWhole(kind, amount, joint, number);
}

// Out of write(), whose path for the workers' orders stays a few lines: the code between
// two rows is then small enough to leave SQLite's own in the processor's cache.
[[gnu::noinline]] qint32 OrderWriter::writeWhole(OrderKind kind, const mz::Decimal &amount, const JointOrder *joint,
                                                 qint32 number)
{
    Fields fields;
    NALOGI nal = build(kind, amount, number, joint, &fields);
    if (const Refusal r = refusal(kind, nal, fields, joint); !r.reasons.isEmpty()) {
        if (!joint)
            keepRepeated(kind, nal, false);
        totals_.refused.append(RefusedOrder{number, kind, rightTrimmed(nal.PREJEMNIKNAZIV), nal.ZNESEK,
                                            rightTrimmed(nal.PREJEMNIKRACUN), r.reasons.join(QLatin1Char(' ')),
                                            recipientKey(kind), r.place});
        return number;
    }
    adder_.add(nal);
    ++totals_.stored;
    totals_.total += nal.ZNESEK;
    // A levy paid without a reference reaches its account but cannot be told from the
    // company's other payments there: the clerk is told before anything is printed.
    if (opensWithTaxNumber(kind) && rightTrimmed(nal.PREJEMNIKSKLIC).isEmpty())
        totals_.unreferenced.append(UnreferencedOrder{
            number, rightTrimmed(nal.OPIS), nal.ZNESEK,
            joint ? joint->referencePlace
                  : QStringLiteral("vpišite %1 %2").arg(fields.reference, recipientPlace(kind, recipientKey(kind)))});
    if (!joint)
        keepRepeated(kind, nal, true);
    *order_ = std::move(nal);
    return number;
}

void OrderWriter::keepRepeated(OrderKind kind, const NALOGI &nal, bool stored)
{
    const bool toWorker = kind == OrderKind::NetPayWorker || kind == OrderKind::Supplements;
    const bool loan = kind == OrderKind::LoanItem;
    if (!toWorker && !loan)
        return;
    // A worker's kind pays for the same purpose the whole run, whoever is paid.
    if (PurposeColumns &purpose = workerPurpose_[kind == OrderKind::Supplements]; toWorker && purpose.stamp == 0)
        insert_.take(nal, purpose);
    if (!stored)
        return;
    if (!haveRunOrder_) {
        runOrder_ = nal;
        haveRunOrder_ = true;
    }
    // A creditor's instalments go alike while his row stays as it was.
    if (loan) {
        creditor_ = ctx_.buf<KREDITORJI>();
        insert_.take(nal, creditorPurpose_);
        insert_.take(nal, creditorTo_);
        creditorTaken_ = true;
    }
}

bool OrderWriter::writeToWorker(OrderKind kind, const mz::Decimal &amount, qint32 number)
{
    const PurposeColumns &purpose = workerPurpose_[kind == OrderKind::Supplements];
    if (purpose.stamp == 0 || !haveRunOrder_)
        return false;
    noteWorker();
    if (!workerTo_.taken)
        takeWorker(kind);
    if (workerTo_.refused || (!insert_.ready() && !insert_.bindWhole(runOrder_)))
        return false;
    insert_.bind(purpose);
    insert_.bind(workerTo_.columns);
    return insertRepeated(amount, number);
}

bool OrderWriter::writeToCreditor(const mz::Decimal &amount, qint32 number)
{
    if (!creditorTaken_ || !sameRow(creditor_, ctx_.buf<KREDITORJI>()) ||
        (!insert_.ready() && !insert_.bindWhole(runOrder_)))
        return false;
    insert_.bind(creditorPurpose_);
    insert_.bind(creditorTo_);
    return insertRepeated(amount, number);
}

bool OrderWriter::insertRepeated(const mz::Decimal &amount, qint32 number)
{
    // The amount in cents, rounded as the order's field rounds it, and only when it fits
    // there: the order composed whole says which field an amount does not fit.
    qint64 units = 0;
    try {
        units = amount.toUnits(2);
    } catch (const mz::DecimalOverflow &) {
        return false;
    }
    constexpr qint64 kUnitsLimit = 1'000'000'000'000'000; // 15 digits, two of them after the point
    if (units >= kUnitsLimit || units <= -kUnitsLimit || !insert_.add(number, units))
        return false;
    ++totals_.stored;
    totals_.total += mz::Decimal::fromUnits(units, 2);
    return true;
}

// Once for each worker: his recipient's columns as build() composes them, checked as
// refusal() checks them. A worker at the post and with the model of the last one
// composed whole differs from him only by his name, street and account: his place,
// model and reference are that one's, and passed their checks with him. Of his own,
// refusal() would refuse a blank name and an account failing its check (the account
// an order carries passes exactly when the account it was made of does), so those two
// are all he is checked for; an order refused is composed whole after, which says why.
[[gnu::noinline]] void OrderWriter::takeWorker(OrderKind kind)
{
    WorkerRecipient &w = workerTo_;
    w.taken = true;
    if (w.checked && sameText(w.checkedPostal, w.postal) && sameText(w.checkedPostName, w.postName) &&
        sameText(w.checkedModel, w.model)) {
        workerOrder_.PREJEMNIKNAZIV = workerName(*worker_);
        workerOrder_.PREJEMNIKULICA = workerStreet(*worker_);
        const int width = worker_->TRANSAKCIJSKIRACUN.length;
        const codelists::AccountCheck &account = accountCheck(mz::cutText(w.account, width));
        w.refused = nameMissing(workerOrder_.PREJEMNIKNAZIV) || !account.valid;
        if (w.refused)
            return;
        workerOrder_.PREJEMNIKRACUN = codelists::orderAccount(account, width);
        insert_.takeNameStreetAndAccount(workerOrder_, w.columns);
        return;
    }
    const Described d = described(kind, nullptr);
    recipientColumns(d.to, workerOrder_);
    w.refused =
        !refusal(kind, workerOrder_, Fields{d.to.referenceFields, d.to.addressFields}, nullptr).reasons.isEmpty();
    w.checked = !w.refused;
    if (w.refused)
        return;
    insert_.take(workerOrder_, w.columns);
    w.checkedPostal = w.postal;
    w.checkedPostName = w.postName;
    w.checkedModel = w.model;
}

const codelists::AccountCheck &OrderWriter::accountCheck(const QString &account)
{
    for (const CheckedAccount &c : accounts_)
        if (!c.text.isNull() && sameText(c.text, account))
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
    if (!r.asked || !sameText(r.model, model) || !sameText(r.reference, reference) || !sameText(r.fields, fields)) {
        r = CheckedReference{model, reference, fields, codelists::checkReference(model, reference, fields), true};
    }
    return r.check;
}

} // namespace payments
