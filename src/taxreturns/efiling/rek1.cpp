/*
 * Turns one month's payroll run into the contents of its REK-1 return: the form lines, the
 * contribution groups, the payroll-tax brackets and an item for each recipient. Calls must come in
 * the order readRow(), check(), writeBody(), because check() gathers the payment references that
 * the body writes. Contribution rows and brackets are read once into a Reading, shared by the
 * check and the body; readRow() and check() drop it, so a repeated check sees what was saved
 * meanwhile. A management run (TIP 5) takes one contribution from its own header and its
 * references from separate settings rows.
 */
#include "taxreturns/efiling/rek1.h"

#include "codelists/filedvalues.h"
#include "codelists/levygroups.h"
#include "codelists/levyreference.h"
#include "codelists/reference.h"
#include "data/rek1form.h"
#include "data/storedorders.h"
#include "platform/core/text.h"
#include "platform/store/store.h"
#include "platform/xml/valueforms.h"
#include "taxreturns/efiling/rek1items.h"

#include <QList>

#include <algorithm>
#include <map>
#include <utility>

namespace taxreturns::efiling {

namespace x = mz::xml;
using mz::Decimal;

namespace {

constexpr quint8 kManagement = 5;
// check() refuses a run with more brackets, so the bound in writePayrollTax() cuts none off.
constexpr int kBracketsInFile = 4;
// The KODA that picks the payroll-tax rows out of the month's PLACAZBIR rows.
const QString kPayrollTaxCode = QStringLiteral("197");

using Amount = decltype(PLACA::REK1_101);

// The form lines written as they stand, in their order.
struct FormLine {
    const char *element;
    // A member pointer lets one loop read the field from whichever run it is given; a field listed
    // in the tables must have the type of REK1_101.
    Amount PLACA::*field;
};
// Amounts of 0 are written too, unlike those of kLines400. F406 is in neither table, because its
// payment reference has to go before its amount.
const FormLine kLines100[] = {
    {"F101", &PLACA::REK1_101}, {"F102", &PLACA::REK1_102}, {"F103", &PLACA::REK1_103}, {"F104", &PLACA::REK1_104},
    {"F105", &PLACA::REK1_105}, {"F106", &PLACA::REK1_106}, {"F107", &PLACA::REK1_107}, {"F108", &PLACA::REK1_108},
    {"F109", &PLACA::REK1_109}, {"F110", &PLACA::REK1_110}, {"F111", &PLACA::REK1_111}, {"F112", &PLACA::REK1_112},
    {"F113", &PLACA::REK1_113}, {"F114", &PLACA::REK1_114}, {"F115", &PLACA::REK1_115}, {"F201", &PLACA::REK1_201},
    {"F202", &PLACA::REK1_202}, {"F203", &PLACA::REK1_203}, {"F204", &PLACA::REK1_204}, {"F301", &PLACA::REK1_301},
    {"F302", &PLACA::REK1_302}, {"F303", &PLACA::REK1_303}, {"F304", &PLACA::REK1_304}, {"F305", &PLACA::REK1_305},
    {"F306", &PLACA::REK1_306}, {"F307", &PLACA::REK1_307}, {"F308", &PLACA::REK1_308},
};
// Written only when not 0.
const FormLine kLines400[] = {
    {"F401Z", &PLACA::REK1_401}, {"F402Z", &PLACA::REK1_402}, {"F403Z", &PLACA::REK1_403},
    {"F404Z", &PLACA::REK1_404}, {"F405Z", &PLACA::REK1_405},
};

QString name(const char *s) { return QString::fromLatin1(s); }

// An amount element of a name made at run time (addAmount's checks and form).
void addAmount(x::XmlWriter &xml, const QString &element, const Decimal &amount, int width)
{
    // The view handed on points into `n`, which must therefore live until the call is over.
    const QByteArray n = element.toLatin1();
    xml.addAmount(std::string_view(n.constData(), size_t(n.size())), amount, width);
}

// The columns that the bracket part of the file uses. One added there has to be added here too, or
// its unreadable values would not be found before writing.
const codelists::FiledField kBracketFields[] = {{"SIFRA", "Šifra"},       {"KONCNAPLACA", "Končna plača"},
                                                {"KOLICINA", "Količina"}, {"OSNOVA", "Osnova"},
                                                {"STOPNJA", "Stopnja"},   {"ZNESEK", "Znesek"}};
const codelists::FiledField kRekLineFields[] = {
    {"SIFRA", "Šifra"}, {"PROCENT", "Procent"}, {"ZNESEKOBRAC", "Znesek Obrač"}, {"ZNESEKPLACILO", "Znesek Plačilo"}};

// The payroll-tax brackets of the run; totals without a bracket (number 0, the months
// without payroll tax) are none. A row with a number the file cannot read is named in
// `unreadable` (the first of them).
QList<PLACAZBIR> payrollTaxRows(mz::Store &store, const PLACA &run, QString *unreadable)
{
    QList<PLACAZBIR> rows;
    PLACAZBIR plz;
    // The place in the resulting list, not SIFRA, numbers the elements later: brackets 2 and 5,
    // read in that order, are written as F1 and F2.
    auto cur = store.read(PLACAZBIR::KEY_LETOMESECKODASIFRA,
                          mz::Where().eq("LETO", run.LETO).eq("MESEC", run.MESEC).eq("KODA", kPayrollTaxCode));
    while (cur.next(plz)) {
        // Tested before rows of number 0 are dropped, so an unreadable number in such a row stops
        // the export as well. Nothing is tested once a text is there, which may already come from
        // the contribution rows.
        if (unreadable->isEmpty())
            *unreadable = codelists::unreadableField(store, plz, kBracketFields, [&] {
                return QStringLiteral("razreda davka na plače %1 obračuna %2/%3")
                    .arg(plz.SIFRA)
                    .arg(run.MESEC)
                    .arg(run.LETO);
            });
        if (plz.SIFRA != 0)
            rows.append(plz);
    }
    return rows;
}

// One group: F<k>S/R/O/Z for each form line of the group (base + 1 to base + 6) in
// order, with the payment line as check() found it, then the sums of the lines written
// under F<prefix>7O/Z.
void writeContributionGroup(ExportContext &c, const std::map<int, Rek1FiledLine> &filed,
                            const QHash<int, QString> &payments, int base, const QString &prefix)
{
    Decimal calculated, paid;
    for (auto it = filed.lower_bound(base + 1); it != filed.end() && it->first <= base + 6; ++it) {
        const Rek1FiledLine &l = it->second;
        const QString e = prefix + QString::number(it->first - base);
        c.xml.setSubject(QStringLiteral("vrstice %1 (prispevek %2)").arg(it->first).arg(l.first.SIFRA));
        addAmount(c.xml, e + QLatin1Char('S'), l.first.PROCENT, 14);
        c.xml.addElement(e + QLatin1Char('R'), x::text(payments.value(it->first), 50));
        addAmount(c.xml, e + QLatin1Char('O'), l.calculated, 14);
        addAmount(c.xml, e + QLatin1Char('Z'), l.paid, 14);
        // Summed from the lines written here, not taken from a stored total, so the totals cover
        // just what the group shows.
        calculated += l.calculated;
        paid += l.paid;
    }
    // The totals are written even when the group has no lines.
    c.xml.setSubject(QStringLiteral("vrstice %1 (skupaj)").arg(base + 7));
    addAmount(c.xml, prefix + QStringLiteral("7O"), calculated, 14);
    addAmount(c.xml, prefix + QStringLiteral("7Z"), paid, 14);
    c.xml.setSubject({});
}

// The settings row that pays a management return's contribution, 606.
constexpr qint32 kManagementPensionRow = 17;

} // namespace

const ItemElement kEmployeeElements[4] = {
    {"podo:A071S", "podo:A071O", "podo:A071P", {502, 505, 506}}, // pension and disability
    {"podo:A072S", "podo:A072O", "podo:A072P", {501}},           // health
    {"podo:A073S", "podo:A073O", "podo:A073P", {504}},           // parental protection
    {"podo:A074S", "podo:A074O", "podo:A074P", {503}},           // employment
};
// The numbers do not follow the order of the elements: A081 goes with 602 and A082 with 601, A083
// with 604 and A084 with 603. They cannot be worked out from an index, and just the first two rate
// elements end in "S1".
const ItemElement kEmployerElements[5] = {
    {"podo:A081S1", "podo:A081O", "podo:A081P", {602}}, {"podo:A082S1", "podo:A082O", "podo:A082P", {601}},
    {"podo:A083S", "podo:A083O", "podo:A083P", {604}},  {"podo:A084S", "podo:A084O", "podo:A084P", {603}},
    {"podo:A085S", "podo:A085O", "podo:A085P", {605}},
};

// Reads the whole contribution table once, so the lookups made for each row need no further
// reading.
Rek1Lines::Rek1Lines(mz::Store &store)
{
    PRISPEVKI pri;
    for (auto cur = store.read(PRISPEVKI::KEY_SIFRA); cur.next(pri);)
        list_.insert(pri.SIFRA, pri);
    // contribution() answers this row for an unknown code, so its fields must be empty.
    blank_.clear();
}

// The answer is a reference into this object and must not outlive it. An unknown code gives the
// blank row, so callers need no test for null.
const PRISPEVKI &Rek1Lines::contribution(qint16 code) const
{
    const auto it = list_.constFind(code);
    return it != list_.constEnd() ? *it : blank_;
}

// An unknown code passes null rather than the blank row, which lets the rule tell a missing
// contribution from one with empty fields. The answer 0 means that no form line takes the code.
int Rek1Lines::formLine(qint16 code, QStringView side) const
{
    const auto it = list_.constFind(code);
    return data::rek1FormLine(code, side, it != list_.constEnd() ? &*it : nullptr);
}

std::map<int, Rek1FiledLine> rek1FiledLines(mz::Store &store, const PLACA &run, const Rek1Lines &lines,
                                            QList<qint16> *untaken, QString *unreadable)
{
    std::map<int, Rek1FiledLine> out;
    POSTAVKEREK por;
    for (auto cur =
             store.read(POSTAVKEREK::KEY_LETOMESECTIPID, mz::Where().eq("LETO", run.LETO).eq("MESEC", run.MESEC));
         cur.next(por);) {
        // Other rows of a management run are passed over before the tests below, so they can
        // neither stop the export nor be reported as untaken. Its employer contribution comes from
        // managementContribution().
        if (run.TIP == kManagement && QString(por.TIP) != QLatin1String("2"))
            continue;
        if (unreadable && unreadable->isEmpty())
            *unreadable = codelists::unreadableField(store, por, kRekLineFields, [&] {
                return QStringLiteral("postavke REK obračuna %1/%2 (prispevek %3, tip %4)")
                    .arg(run.MESEC)
                    .arg(run.LETO)
                    .arg(por.SIFRA)
                    .arg(QString(por.TIP));
            });
        const int line = lines.formLine(por.SIFRA, por.TIP);
        if (line == 0) {
            // A row without a form line matters when it holds money: 0 calculated and 12.00 paid
            // is reported, 0 and 0 is not. A code is listed once, however many rows carry it.
            if (untaken && !(por.ZNESEKOBRAC.isZero() && por.ZNESEKPLACILO.isZero()) && !untaken->contains(por.SIFRA))
                untaken->append(por.SIFRA);
            continue;
        }
        // try_emplace() leaves an existing entry alone, so the first row read on a line supplies
        // its code and rate, and later rows add their amounts alone.
        auto [it, added] = out.try_emplace(line);
        if (added)
            it->second.first = por;
        it->second.calculated += por.ZNESEKOBRAC;
        it->second.paid += por.ZNESEKPLACILO;
    }
    return out;
}

Rek1FiledLine managementContribution(const PLACA &run, const Rek1Lines &lines)
{
    const PRISPEVKI &pri = lines.contribution(406);
    Rek1FiledLine l;
    // Fields not set below must be empty, since this row was not read from a table.
    l.first.clear();
    l.first.LETO = run.LETO;
    l.first.MESEC = run.MESEC;
    l.first.TIP = QStringLiteral("1");
    l.first.SIFRA = 406;
    l.first.NAZIV = pri.NAZIV;
    l.first.PROCENT = pri.PROCENT;
    l.first.TRANSRACUN = pri.TRANSRACUN;
    l.calculated = run.REK1_606; // calculated as paid
    l.paid = run.REK1_606;
    return l;
}

namespace {

// The words of untakenContributionsReason() for the codes `untaken`.
QString untakenReason(QList<qint16> untaken, const Rek1Lines &lines)
{
    // An empty text tells check() that it may go on.
    if (untaken.isEmpty())
        return {};
    // The message then lists the codes in ascending order, not in the order their rows were met.
    // The list is this function's own copy, so the caller's stays as it was.
    std::sort(untaken.begin(), untaken.end());
    QStringList named;
    for (const qint16 code : std::as_const(untaken))
        named << data::rek1ContributionName(code, &lines.contribution(code));
    return untakenContributionsReason(named);
}

} // namespace

// For callers that have no Reading: the rows are gone through just for their codes and the sums
// thrown away. check() hands over the codes it has already gathered, which saves a second reading.
QString untakenContributionsReason(mz::Store &store, const PLACA &run, const Rek1Lines &lines)
{
    QList<qint16> untaken;
    rek1FiledLines(store, run, lines, &untaken);
    return untakenReason(std::move(untaken), lines);
}

// Members are initialised in the order they are declared, and the constructor depends on it:
// `filed` looks codes up in `lines` and fills `untaken` and `unreadable` through pointers, so
// these three must exist before it. `brackets` comes last, so an unreadable contribution row is
// named before an unreadable bracket.
struct Rek1File::Reading {
    explicit Reading(mz::Store &store, const PLACA &run)
        : lines(store),
          filed(rek1FiledLines(store, run, lines, &untaken, &unreadable)),
          brackets(payrollTaxRows(store, run, &unreadable))
    {
    }
    Rek1Lines lines;
    QList<qint16> untaken; // before `filed`, which fills it
    QString unreadable;    // the first number of the lines or brackets the file cannot read
    std::map<int, Rek1FiledLine> filed;
    QList<PLACAZBIR> brackets;
};

// Reads on first use, for the run that readRow() has put into run_. The reference holds until
// readRow() or check() drops the Reading, so it must not be kept across either.
const Rek1File::Reading &Rek1File::reading(mz::Store &store)
{
    if (!reading_)
        reading_ = std::make_unique<Reading>(store, run_);
    return *reading_;
}

// Moves the first word behind the rest, at a fixed place. "ALFA BETA GAMA" becomes "BETA GAMA"
// filled with blanks to 20 characters, one more blank, then "ALFA": 25 characters in all. A name
// that starts with a blank has an empty first word and gives 21 characters.
QString nameFirstWordLast(const QString &name)
{
    // The field with its blanks: 60 characters, a longer name cut there.
    constexpr qsizetype kField = 60, kRest = 20;
    QChar stored[kField];
    const qsizetype given = std::min(name.size(), kField);
    std::copy_n(name.constData(), given, stored);
    std::fill(stored + given, stored + kField, QLatin1Char(' '));
    // Without a blank among the 60 characters this is 60, and the whole field counts as the first
    // word.
    const qsizetype p = std::find(stored, stored + kField, QLatin1Char(' ')) - stored;
    // Up to 20 characters after the first blank, filled with blanks to 20, a blank, the first word.
    QString out(kRest + 1 + p, QLatin1Char(' '));
    QChar *o = out.data();
    // When p is 60, p + 1 would lie beyond the end of the array; held at 60, it leaves nothing to
    // copy and the first 20 characters stay blank.
    const qsizetype after = std::min(p + 1, kField);
    // The rest is cut at 20 characters: one of 26 loses its last 6.
    std::copy_n(stored + after, std::min(kField - after, kRest), o);
    std::copy_n(stored, p, o + kRest + 1);
    return out;
}

Rek1File::Rek1File(qint32 year, quint8 month) : year_(year), month_(month) {}

// Defined here because destroying the pointer to Reading needs the complete type, which is known
// in this file.
Rek1File::~Rek1File() = default;

bool Rek1File::readRow(mz::Store &store)
{
    reading_.reset(); // read with the run, by check() or the file
    // The fetch searches by the year and month set below; when it fails, run_ holds nothing
    // besides them.
    run_.clear();
    run_.LETO = year_;
    run_.MESEC = month_;
    if (!store.fetch(PLACA::KEY_LETOMESEC, run_))
        return false;
    // Both parts are replaced even when one alone is missing, so the period never mixes two
    // sources: a run of 5/2024 with accounting year 2023 and month 0 gets 5/2024, not 5/2023.
    if (run_.LETOOBRACUN == 0 || run_.MESECOBRACUN == 0) {
        run_.LETOOBRACUN = run_.LETO;
        run_.MESECOBRACUN = run_.MESEC;
    }
    return true;
}

// Blanks around the value and the case of its letters do not matter, so " da " counts; another
// value, or none, means no.
bool Rek1File::disabledWorkersCompany() const
{
    return mz::rightTrimmed(run_.REK1_004).trimmed().compare(QLatin1String("DA"), Qt::CaseInsensitive) == 0;
}

// Stops at the first finding, so the order of the steps decides which message the clerk sees. An
// empty notice lets the export go on.
Notice Rek1File::check(mz::Store &store, const PODJETJE &company)
{
    if (Notice n = checkTaxpayerType(company, label()); !n.text.isEmpty())
        return n;
    // findPayments() makes the references from this number, so its form must be settled first.
    if (Notice n = checkCompanyTaxNumber(company, label()); !n.text.isEmpty())
        return n;
    const Notice::Kind kind = Notice::Information;
    const QString caption = QStringLiteral("XML datoteka!");
    reading_.reset(); // read afresh with every check
    if (const QString unreadable = codelists::unreadableLines(
            store, run_, QStringLiteral("REK1_"), QStringLiteral("obračuna %1/%2").arg(run_.MESEC).arg(run_.LETO));
        !unreadable.isEmpty())
        return {caption, notExportedText(label(), unreadable), kind};
    // Filling the Reading also tests the numbers of the contribution rows and brackets; what it
    // found is reported here, after the run's own numbers.
    const Reading &read = reading(store);
    if (!read.unreadable.isEmpty())
        return {caption, notExportedText(label(), read.unreadable), kind};
    // Rows of number 0 were left out of the list, so four real brackets and a totals row still
    // pass, while five brackets are refused.
    if (read.brackets.size() > kBracketsInFile)
        return {caption,
                notExportedText(label(),
                                QStringLiteral("Plača ima več kot %1 razrede davka na plače, obrazec jih sprejme %1")
                                    .arg(kBracketsInFile)),
                kind};
    if (run_.TIP == kManagement && run_.ID_REK == 0)
        return {caption, notExportedText(label(), QStringLiteral("Obračun poslovodnih prejemkov nima številke REK-1")),
                kind};
    // Such rows are not in `filed`; without this stop their amounts would be missing from the
    // file's lines and sums without a word.
    if (const QString untaken = untakenReason(read.untaken, read.lines); !untaken.isEmpty())
        return {caption, notExportedText(label(), untaken), kind};
    // More than a check: it also fills payments_, from which the body takes its references, so it
    // cannot be left out.
    if (const QString refused = findPayments(store, company); !refused.isEmpty())
        return {caption, notExportedText(label(), refused), kind};
    return {};
}

// Fills payments_ by form line and answers what is missing, or an empty text. Other steps of
// check() stop at one finding; this one gathers them, so the clerk can put the orders right in one
// go.
QString Rek1File::findPayments(mz::Store &store, const PODJETJE &company)
{
    // Each payment line names the order that pays it: a month's levies as the month's
    // orders are made, a management return's on orders of their own.
    payments_.clear();
    QStringList refused;
    const auto take = [&](int line, const codelists::FiledTaxPayment &p) {
        if (p.missing.isEmpty())
            payments_.insert(line, p.text);
        else
            refused << p.missing;
    };
    const codelists::FiledLevies levies(store, data::Period{run_.LETO, run_.MESEC}, company.DAVCNASTEVILKA);
    if (run_.TIP == kManagement) {
        VIRMANINASTAVITEV taxOrder;
        taxOrder.ID = codelists::kTaxAdvanceRow;
        // Without the settings row a wholly empty order is passed on, the ID set for the search
        // gone too.
        if (!store.fetch(VIRMANINASTAVITEV::KEY_ID, taxOrder))
            taxOrder.clear();
        take(406, codelists::incomeTaxPayment(taxOrder, true, company.DAVCNASTEVILKA));
    } else {
        take(406, levies.incomeTax());
    }
    const Reading &read = reading(store);
    // One reference serves a whole form line and is found by the code of the first row on it, also
    // for amounts that other rows added.
    for (const auto &[line, filed] : read.filed) {
        const PRISPEVKI &pri = read.lines.contribution(filed.first.SIFRA);
        take(line,
             levies.filed(
                 filed.first.SIFRA, QStringLiteral("%1R").arg(line),
                 QStringLiteral("prispevek %1 (%2)").arg(filed.first.SIFRA).arg(codelists::contributionName(pri))));
    }
    if (run_.TIP == kManagement) {
        VIRMANINASTAVITEV pension;
        pension.ID = kManagementPensionRow;
        if (!store.fetch(VIRMANINASTAVITEV::KEY_ID, pension))
            pension.clear();
        take(606, codelists::filedPayment(pension, true, company.DAVCNASTEVILKA,
                                          {QStringLiteral("606R"), QStringLiteral("prispevek od poslovodenja")},
                                          QStringLiteral("vrstica %1 »%2«")
                                              .arg(kManagementPensionRow)
                                              .arg(data::orderSettingsRowText(kManagementPensionRow))));
    }
    // The bar starts a new line in the notice. With nothing refused the text is empty, which
    // check() takes as success.
    return refused.join(QLatin1Char('|'));
}

QString withoutCountryReason(const QStringList &workers)
{
    // A company of many foreign workers would give a box taller than the screen.
    constexpr qsizetype kListed = 20;
    QStringList lines;
    // first() must not be asked for more than the list holds, hence the smaller of the two
    // numbers.
    for (const QString &worker : workers.first(std::min(kListed, workers.size())))
        lines << QStringLiteral("Delavec: %1 nima vpisane šifre države").arg(worker);
    // Of 23 workers 20 are named and "... in še 3" follows; with exactly 20 there is no such line.
    if (workers.size() > kListed)
        lines << QStringLiteral("... in še %1").arg(workers.size() - kListed);
    // The full stop belongs to the separator, so the last line goes without one.
    return lines.join(QStringLiteral(".|"));
}

// Workers without a country do not break off the writing: they are gathered in a list, and the
// notice made from it has the frame give the file up.
Notice Rek1File::writeBody(ExportContext &c)
{
    const auto withoutCountryNotice = [&](const QStringList &workers) {
        return Notice{QStringLiteral("XML datoteka!"), notExportedText(label(), withoutCountryReason(workers)),
                      Notice::Information};
    };
    QStringList withoutCountry;
    try {
        writeBodyChecked(c, withoutCountry);
    } catch (const std::exception &) {
        // The recipients without a country are named before any other value the file
        // refuses: the rest of them are read apart only when the file stopped short.
        if (const QStringList missing = nonResidentsWithoutCountry(c.store, run_); !missing.isEmpty())
            return withoutCountryNotice(missing);
        // No recipient lacks a country, so the failure has another cause and goes on to the caller
        // unchanged.
        throw;
    }
    if (!withoutCountry.isEmpty())
        return withoutCountryNotice(withoutCountry);
    return {};
}

// The order of the calls is the order of the elements in the file. Values are written as they are
// met, so one that is refused throws and leaves the document half written.
void Rek1File::writeBodyChecked(ExportContext &c, QStringList &withoutCountry)
{
    writeForm(c);
    writeContributions(c);
    if (run_.TIP != kManagement) {
        // The rates are fixed texts, not read from the run or a settings table; a management
        // return leaves them out.
        const char *rates[][2] = {
            {"F701S", "4.20"}, {"F702S", "6.25"}, {"F703S", "8.40"}, {"F704S", "10.55"}, {"F705S", "12.60"}};
        for (const auto &r : rates)
            c.xml.addElement(name(r[0]), name(r[1]));
    }
    c.xml.addElement(QStringLiteral("F801N"), x::number(run_.REK1_801_STEVILO));
    c.xml.addElement(QStringLiteral("F801V"), x::real(run_.REK1_801));
    c.xml.addElement(QStringLiteral("F802N"), x::number(run_.REK1_802_STEVILO));
    c.xml.addElement(QStringLiteral("F802V"), x::real(run_.REK1_802));
    // The frame opened this element. Closing it here makes the payroll tax and the recipients'
    // data follow it instead of lying inside it.
    c.xml.closeParent(); // REK_1

    writePayrollTax(c);
    writeAnalyticalData(c, withoutCountry);
}

void Rek1File::writeForm(ExportContext &c)
{
    // The period the printed form states on its line 011 too; a run of another kind has none.
    if (const std::optional<data::Period> month = data::rek1Month(run_))
        c.xml.addElement(QStringLiteral("F11_MonthYearStart"),
                         x::month2(month->month) + QLatin1Char('.') + x::number(month->year));
    c.xml.addElement(QStringLiteral("Cumulative"), QStringLiteral("1"));
    c.xml.addElement(QStringLiteral("F12_PaymentDate"), x::date(run_.REK1_012));
    // The run holds a single payment date, which is filed for the tax as well.
    c.xml.addElement(QStringLiteral("F12a_TaxPaymentDate"), x::date(run_.REK1_012));
    c.xml.addElement(QStringLiteral("F12b_PaymentNumber"), x::number(run_.REK1_011A));
    c.xml.addElement(QStringLiteral("F13_EmployeesResident"), x::count5(run_.REK1_013));
    c.xml.addElement(QStringLiteral("F13a"), x::count5(run_.REK1_013A));
    c.xml.addElement(QStringLiteral("F14_EmployeesNonResident"), x::count5(run_.REK1_014));
    // Names the run as the source of the amounts that follow, until the subject is cleared at the
    // end.
    c.xml.setSubject(QStringLiteral("obračuna %1/%2").arg(run_.MESEC).arg(run_.LETO));
    c.xml.addAmount("F15_NetPayment", run_.REK1_015, 14);
    for (const FormLine &l : kLines100)
        c.xml.addAmount(l.element, run_.*l.field, 0);
    for (const FormLine &l : kLines400)
        if (!(run_.*l.field).isZero())
            c.xml.addAmount(l.element, run_.*l.field, 0);
    // The reference was put there by check(). The amount after it is written even when 0, unlike
    // F401Z to F405Z.
    c.xml.addElement(QStringLiteral("F406R"), x::text(payments_.value(406), 50));
    c.xml.addAmount("F406Z", run_.REK1_406, 0);
    c.xml.setSubject({});
}

void Rek1File::writeContributions(ExportContext &c)
{
    const Reading &read = reading(c.store);
    writeContributionGroup(c, read.filed, payments_, 500, QStringLiteral("F50"));
    // Stored rows give the 600 group of an ordinary run; a management run goes on below and takes
    // nothing from them for that group.
    if (run_.TIP != kManagement) {
        writeContributionGroup(c, read.filed, payments_, 600, QStringLiteral("F60"));
        return;
    }
    // A management run pays one contribution, stored in its header.
    const Rek1FiledLine l = managementContribution(run_, read.lines);
    c.xml.addElement(QStringLiteral("F606T"), QStringLiteral("prispevek za soc.varnost"));
    c.xml.setSubject(QStringLiteral("obračuna %1/%2").arg(run_.MESEC).arg(run_.LETO));
    c.xml.addAmount("F606S", l.first.PROCENT, 14);
    c.xml.addElement(QStringLiteral("F606R"), x::text(payments_.value(606), 50));
    c.xml.addAmount("F606O", l.calculated, 14);
    c.xml.addAmount("F606Z", l.paid, 14);
    // With a single contribution the totals equal the line: a REK1_606 of 150.00 is written as
    // F606O, F606Z, F607O and F607Z alike.
    c.xml.addAmount("F607O", l.calculated, 14);
    c.xml.addAmount("F607Z", l.paid, 14);
    c.xml.setSubject({});
}

void Rek1File::writePayrollTax(ExportContext &c)
{
    const QList<PLACAZBIR> &brackets = reading(c.store).brackets; // at most four: checked before
    if (brackets.isEmpty())
        return; // a month without payroll tax
    c.xml.createParent(QStringLiteral("ODIP"));
    c.xml.addParent();
    // The accounting period, which may differ from the run's own month; readRow() filled it in
    // where it was missing.
    c.xml.addElement(QStringLiteral("Year"), x::number(run_.LETOOBRACUN));
    c.xml.addElement(QStringLiteral("Month"), x::number(run_.MESECOBRACUN));
    c.xml.setSubject(QStringLiteral("davka na plače obračuna %1/%2").arg(run_.MESEC).arg(run_.LETO));
    // Upper limits stop at the third bracket: a fourth adds its F4 elements but no limit. Two
    // brackets give R1 and R2.
    for (int i = 0; i < brackets.size() && i < 3; ++i)
        addAmount(c.xml, QStringLiteral("R%1_UpperLimitIncl").arg(i + 1), brackets[i].KONCNAPLACA, 14);
    Decimal count, base, tax;
    for (int i = 0; i < brackets.size() && i < kBracketsInFile; ++i) {
        const PLACAZBIR &b = brackets[i];
        const QString k = QString::number(i + 1);
        // A bracket without people keeps its rate and leaves out the rest: counts of 12 and 0 give
        // F1N, F1P, F1S, F1D and then just F2S. The condition is tested twice because the rate
        // stands between the other elements.
        const bool anyone = b.KOLICINA > Decimal(0);
        if (anyone) {
            c.xml.addElement(QStringLiteral("F%1N").arg(k), x::real(b.KOLICINA));
            addAmount(c.xml, QStringLiteral("F%1P").arg(k), b.OSNOVA, 14);
        }
        addAmount(c.xml, QStringLiteral("F%1S").arg(k), b.STOPNJA, 14);
        if (anyone)
            addAmount(c.xml, QStringLiteral("F%1D").arg(k), b.ZNESEK, 14);
        count += b.KOLICINA;
        base += b.OSNOVA;
        tax += b.ZNESEK;
    }
    // Counts may be fractions, so they are rounded once, after adding: 1.4 and 1.4 give 2.8 and
    // are filed as 3, where rounding each first would give 2.
    c.xml.addElement(QStringLiteral("TotalN"), x::number(count.roundPlaces(0).toInt()));
    c.xml.addAmount("TotalP", base, 14);
    c.xml.addAmount("TotalD", tax, 14);
    c.xml.setSubject({});
    c.xml.closeParent(); // ODIP
}

void Rek1File::writeAnalyticalData(ExportContext &c, QStringList &withoutCountry)
{
    c.xml.createParent(QStringLiteral("podo:AnalyticalData"));
    // The default namespace and the prefix "podo" name the same URI, so elements with and without
    // the prefix belong together; change one and the other must follow.
    c.xml.createAttribute(QStringLiteral("xmlns"), c.ns.podo);
    c.xml.createAttribute(QStringLiteral("xmlns:edp"), c.ns.edp);
    c.xml.createAttribute(QStringLiteral("xmlns:podo"), c.ns.podo);
    c.xml.addParent();
    // Made once for the whole run and passed to each recipient's item, with the contribution table
    // the Reading already holds.
    RecipientRows rows(c.store, run_, reading(c.store).lines);
    forEachRecipient(c.store, run_, [&](const Recipient &r) {
        c.xml.createParentUtf8("podo:AnalyticalDataItem");
        c.xml.addParent();
        writeAnalyticalItem(c, run_, r, rows, withoutCountry);
        // Closes the item itself, so writeAnalyticalItem() has to close whatever it opens inside;
        // otherwise the next item would be nested in this one.
        c.xml.closeParent();
    });
    c.xml.setSubject({}); // the items' rows go with `rows`
    c.xml.closeParent();  // podo:AnalyticalData
}

} // namespace taxreturns::efiling
