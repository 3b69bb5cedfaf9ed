/*
 * Builds the table of pay codes once and answers lookups from it by number, by text or by role.
 * Compact rows become PayCode entries in buildCodes, payCodes keeps that list for the program's
 * life, and the number index, the role lists and the month-hours fields are each derived from it
 * on first use, so callers need no set-up call. A code given as text is parsed to its number and
 * looked up in the index, and a code without an entry gets a fallback or null. The last functions
 * carry the table over to the stored list KODEPLAC, where they look a code up first and add a row
 * only when it is absent.
 */
#include "payroll/paycodes.h"

#include "data/tables_payroll.h"

#include <QHash>

#include <array>

namespace payroll {

namespace {

using mz::Decimal;

// Each value is a separate bit, so one int in a row can hold several of them joined with |.
enum Flag {
    MonthHours = 1,  // PayCode::monthHours
    GrossLine = 2,   // PayCode::grossLineHours
    Bod = 4,         // PayCode::bodComputed
    HolidayOnly = 8, // PayCode::holidayRunsOnly
};

// One line of the table in buildCodes, filled by position: the order of these fields is the order
// of the values in each row. The first four come from one of the AMOUNT, HOURS and SICK macros.
struct Row {
    const char *code;
    AmountField amount;
    HoursField hours;
    AmountField base;
    const char *text;
    PayCodeRole role;
    RecapGroup recap;
    SlipItem slip;
    SlipSection section;
    // From here on a row may stop early and take the defaults. To reach a later field it must
    // spell out those before it, as 026 writes P::None and 0 just to get to its quantity.
    SlipWhen when = SlipWhen::Amount;
    int flags = 0;
    HoursPricing pricing = HoursPricing::None;
    // Has a meaning only together with pricing: slot 0 is the Sunday percent for a Supplement row,
    // but belongs to code 040 for an Overtime row and to 060 for a SickWithin row.
    int slot = 0;
    // Left null, PayCode::quantityOf falls back to the row's hours, or to zero when the code has
    // no hours field.
    PayCode::Quantity quantity = nullptr;
    const char *total = nullptr;
};

// An item's quantity read from a field of the row.
template <auto F> Decimal fromRow(const OBRACUN &obr, const DELAVCI &) { return Decimal(obr.*F); }
// Gives the holiday allowance 026 a fixed quantity of 1. Its item is still written by amount, so a
// zero allowance produces no item despite this quantity.
Decimal one(const OBRACUN &, const DELAVCI &) { return Decimal(1); }
// Code 190 is written by amount, so a worker with a union code but no dues gets no item.
Decimal workersUnion(const OBRACUN &, const DELAVCI &del) { return Decimal(int(del.SIFRASINDIKATA)); }

// Each macro yields the code's text, amount field, hours field and base field. The argument is
// only stringized and pasted, never read as a number, so the leading zeros survive and 008 is
// allowed: it gives "008" and K008.
#define AMOUNT(c) #c, &OBRACUN::K##c, nullptr, nullptr
#define HOURS(c) #c, &OBRACUN::K##c, &OBRACUN::K##c##_URE, nullptr
// For sick pay, which also needs a monthly base: 060 gives K060, K060_URE and K060_OSNOVA.
#define SICK(c) #c, &OBRACUN::K##c, &OBRACUN::K##c##_URE, &OBRACUN::K##c##_OSNOVA

// The rows stand in ascending code order and the copy keeps it. The role lists and
// addMissingPayCodes pass that order on, so a new row belongs at its numeric place.
QList<PayCode> buildCodes()
{
    using R = PayCodeRole;
    using G = RecapGroup;
    using S = SlipItem;
    using W = SlipWhen;
    using P = HoursPricing;
    using L = SlipSection;
    // The usual set for hours paid at a rate, 1 + 2 + 4 = 7. Rows that differ do so on purpose of
    // their totals: 020 drops GrossLine, so its hours count in the month but not in the gross
    // line, and supplements and overtime carry Bod alone, so their hours are in neither.
    constexpr int Worked = MonthHours | GrossLine | Bod;
    // The supplement slots follow the settings' order: Sunday, holiday, night, afternoon.
    const Row rows[] = {
        {AMOUNT(000), "Znesek bonitete", R::Input, G::Benefit, S::Benefit, L::Benefit},
        {HOURS(001), "Redno delo", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked, P::Rate},
        {HOURS(002), "Polovični delovni čas", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked,
         P::Rate},
        {HOURS(003), "Nadomeščanje", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked, P::Rate},
        {HOURS(004), "Popoldanski dodatek", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Bod,
         P::Supplement, 3},
        {HOURS(006), "Prazniki", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked, P::Rate},
        {HOURS(007), "Nočni dodatek", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Bod,
         P::Supplement, 2},
        {HOURS(008), "Praznični dodatek", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Bod,
         P::Supplement, 1},
        {HOURS(009), "Nedeljski dodatek", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Bod,
         P::Supplement, 0},
        {HOURS(010), "Letni dopust", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked, P::Rate},
        {HOURS(011), "Izredni dopust", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked, P::Rate},
        {HOURS(012), "Pavza", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked, P::Rate},
        {HOURS(020), "Neplačani izostanki", R::UnpaidAbsence, G::PayBeside, S::Split, L::PaidBeside, W::Quantity,
         MonthHours | Bod, P::Rate},
        {AMOUNT(021), "Dodatek v znesku", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(025), "Pogodbeno delo", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(026), "Regres", R::Gross, G::GrossPay, S::GrossAsNet, L::Gross, W::Amount, HolidayOnly, P::None, 0,
         one},
        {AMOUNT(028), "BOD popravki za nazaj", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(030), "Osebna ocena", R::Gross, G::GrossPay, S::Split, L::Gross, W::Amount, Bod, P::None, 0,
         fromRow<&OBRACUN::OSEBNAOCEN>},
        {AMOUNT(031), "Kvaliteta", R::Gross, G::GrossPay, S::Split, L::Gross, W::Amount, Bod, P::None, 0,
         fromRow<&OBRACUN::NORMA>},
        {AMOUNT(033), "Minulo delo", R::Gross, G::GrossPay, S::Split, L::Gross, W::Amount, Bod, P::None, 0,
         fromRow<&OBRACUN::MINULODELOPROCENT>},
        {AMOUNT(035), "Stalnost", R::Gross, G::GrossPay, S::Split, L::Gross, W::Amount, Bod, P::None, 0,
         fromRow<&OBRACUN::STALNOSTPROCENT>},
        {HOURS(040), "Nadure", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Bod, P::Overtime, 0},
        {HOURS(041), "Nočni dodatek za nadure", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Bod,
         P::Overtime, 1},
        {HOURS(042), "Nedeljski dodatek za nadure", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Bod,
         P::Overtime, 2},
        {HOURS(043), "Praznični dodatek za nadure", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Bod,
         P::Overtime, 3},
        {AMOUNT(044), "Doplačilo", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(045), "Premija", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(046), "Razlika do minimalne plače", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(047), "Dodatek v znesku", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(051), "Nagrada za 10 let nad odredbo", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(052), "Nagrada za 20 let nad odredbo", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(053), "Nagrada za 30 let odredbo", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(054), "Odpravnina ob upokojitvi nad uredbo", R::Gross, G::GrossPay, S::Split, L::Gross},
        {AMOUNT(055), "Solidarnostna pomoč nad uredbo", R::Gross, G::GrossPay, S::Split, L::Gross},
        {SICK(060), "Bolniška do", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked,
         P::SickWithin, 0},
        {SICK(061), "Bolniška do", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked,
         P::SickWithin, 1},
        {SICK(062), "Bolniška do", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked,
         P::SickWithin, 2},
        {SICK(063), "Bolniška nad", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked,
         P::SickBeyond, 0},
        {SICK(064), "Bolniška nad", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked,
         P::SickBeyond, 1},
        {SICK(065), "Bolniška nad", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, Worked,
         P::SickBeyond, 2},
        {HOURS(066), "Invalidnina", R::Gross, G::GrossPay, S::Split, L::Gross, W::QuantityOrAmount, MonthHours,
         P::Disability},
        {AMOUNT(067), "Povprečna urna postavka preteklega leta", R::Input, G::GrossPay, S::None, L::Gross},
        {AMOUNT(069), "Urna postavka preteklega meseca", R::Input, G::GrossPay, S::None, L::Gross},
        {AMOUNT(070), "Prevoz na delo", R::Other, G::Allowance, S::Net, L::Allowance, W::QuantityOrAmount, Bod, P::None,
         0, fromRow<&OBRACUN::STEVILOPREVOZOVNADELO>, "Prevoz na delo"},
        {AMOUNT(071), "Malica", R::Other, G::Allowance, S::Net, L::Allowance, W::Quantity, Bod, P::None, 0,
         fromRow<&OBRACUN::STEVILOMALIC>, "Malica"},
        {AMOUNT(072), "Dnevnica", R::Other, G::Allowance, S::Net, L::Allowance, W::Quantity, Bod, P::None, 0,
         fromRow<&OBRACUN::STEVILODNEVNIC>, "Dnevnice"},
        {AMOUNT(073), "Polovična dnevnica", R::Other, G::Allowance, S::Net, L::Allowance, W::Quantity, Bod, P::None, 0,
         fromRow<&OBRACUN::STEVILOPOLDNEVNIC>, "Polovične dnevnice"},
        {AMOUNT(074), "Polovična dnevnica", R::Other, G::Allowance, S::Net, L::Allowance, W::Quantity, Bod, P::None, 0,
         fromRow<&OBRACUN::STEVILOZNIZANIHDNEVNIC>, "Znižane dnevnice"},
        {AMOUNT(075), "Kilometrina", R::Other, G::Allowance, S::Net, L::Allowance, W::Quantity, Bod, P::None, 0,
         fromRow<&OBRACUN::STEVILOKILOMETROV>, "Kilometrina"},
        {AMOUNT(076), "Dnevnice in kilometrina tujina", R::Other, G::Allowance, S::Net, L::Allowance, W::Amount, 0,
         P::None, 0, nullptr, "Dnevnica in kilometrina tujina"},
        {AMOUNT(080), "Drugi odtegljaji", R::Deduction, G::Deduction, S::Net, L::Deduction},
        {AMOUNT(081), "Nagrada za 10 let", R::Other, G::Allowance, S::Net, L::Allowance},
        {AMOUNT(082), "Nagrada za 20 let", R::Other, G::Allowance, S::Net, L::Allowance},
        {AMOUNT(083), "Nagrada za 30 let", R::Other, G::Allowance, S::Net, L::Allowance},
        {AMOUNT(084), "Odpravnina ob upokojitvi", R::Other, G::Allowance, S::Net, L::Allowance},
        {AMOUNT(085), "Solidarnostna pomoč", R::Other, G::Allowance, S::Net, L::Allowance},
        {AMOUNT(086), "Drugi dodatki", R::Other, G::Allowance, S::Net, L::Allowance},
        {AMOUNT(091), "Neizplačana razlika bolniške do minimalne plače", R::Result, G::PayBeside, S::Split,
         L::PaidBeside},
        // The union's item carries the union's code as its quantity.
        {AMOUNT(190), "Članarina sindikata", R::Deduction, G::Deduction, S::Net, L::Deduction, W::Amount, 0, P::None, 0,
         workersUnion},
        {AMOUNT(191), "Občinski samoprispevek", R::Deduction, G::Deduction, S::Net, L::Deduction},
        {AMOUNT(192), "Krajevni samoprispevek", R::Deduction, G::Deduction, S::Net, L::Deduction},
        {AMOUNT(195), "Osnova za dohodnino", R::Result, G::TaxBase, S::Tax, L::None},
        {AMOUNT(196), "Dohodnina", R::Result, G::IncomeTax, S::Tax, L::None},
        {AMOUNT(197), "Davek na izplačane plače", R::Result, G::PayrollTax, S::Gross, L::None},
        {AMOUNT(198), "Otroški dodatek", R::Other, G::Allowance, S::SecondAdvance, L::Allowance},
        {AMOUNT(199), "Krediti", R::Deduction, G::Deduction, S::None, L::Loan},
        {AMOUNT(200), "Preživnine", R::Deduction, G::Deduction, S::Net, L::Deduction},
        {AMOUNT(301), "Povračilo drugih stroškov", R::Other, G::OtherCosts, S::Net, L::Allowance},
        {AMOUNT(401), "Dodatno pokojninsko zavarovanje", R::Input, G::CompulsoryPension, S::Net, L::Pension},
        {AMOUNT(402), "Dodatno zdravstveno zavarovanje", R::Input, G::VoluntaryPension, S::Net, L::Pension},
    };
    QList<PayCode> out;
    for (const Row &r : rows) {
        // The plain members start without a value, so each one must be assigned below; a field
        // added to PayCode needs its line here as well.
        PayCode c;
        c.code = QString::fromLatin1(r.code);
        // toInt reads base 10 whatever the leading zeros, so "010" becomes 10 and not 8.
        c.number = c.code.toInt();
        // The texts hold letters such as č and š, so they are decoded as UTF-8, while the codes
        // are plain digits.
        c.text = QString::fromUtf8(r.text);
        c.role = r.role;
        c.amount = r.amount;
        c.hours = r.hours;
        c.base = r.base;
        c.pricing = r.pricing;
        c.percentSlot = r.slot;
        // The masked bit turns into a bool: with flags 7, 7 & 4 is 4, which becomes true for
        // bodComputed.
        c.monthHours = r.flags & MonthHours;
        c.grossLineHours = r.flags & GrossLine;
        c.bodComputed = r.flags & Bod;
        c.holidayRunsOnly = r.flags & HolidayOnly;
        c.slip = r.slip;
        c.section = r.section;
        c.slipWhen = r.when;
        c.slipQuantity = r.quantity;
        c.recap = r.recap;
        // An absent total becomes an empty name, the mark for a code that adds to no total.
        c.totalName = r.total ? QString::fromUtf8(r.total) : QString();
        out.append(c);
    }
    return out;
}

#undef AMOUNT
#undef HOURS
#undef SICK

// The code's entry by number (1 for "001"); codes run up to 402.
const PayCode *byNumber(int code)
{
    // Slots 0 to 402, one for each possible number up to the highest code. A row with a higher
    // code would be written past the end, so the size must grow with it.
    static const std::array<const PayCode *, 403> index = [] {
        // The braces set every slot to null, so numbers without a row, such as 5, answer null.
        std::array<const PayCode *, 403> out{};
        // The stored pointers stay valid because payCodes returns one constant list that is never
        // changed after it is built.
        for (const PayCode &c : payCodes())
            out[size_t(c.number)] = &c;
        return out;
    }();
    // The test for a negative number must come before the cast to size_t, which would turn it into
    // a huge index.
    return code >= 0 && code < int(index.size()) ? index[size_t(code)] : nullptr;
}

} // namespace

const QList<PayCode> &payCodes()
{
    // Built on the first call; the language runs this initialisation once even if several threads
    // arrive together.
    static const QList<PayCode> codes = buildCodes();
    return codes;
}

// The numbers are listed here because holidayRunsOnly marks 026 alone and leaves out 195 and 196.
bool paidByAllowanceRun(const PayCode &code) { return code.number == 26 || code.number == 195 || code.number == 196; }

// Returns a reference to a list kept for the program's life. A role that no code has would give an
// empty list, not an error.
const std::vector<short> &codesOfRole(PayCodeRole role)
{
    static const auto byRole = [] {
        // One list per possible char value, indexed by the role's letter. The cast to unsigned
        // char keeps the index within 0 to 255 where char is signed. 'U', for example, leads to a
        // list holding just 20.
        std::array<std::vector<short>, 256> out;
        for (const PayCode &c : payCodes())
            out[size_t(static_cast<unsigned char>(c.role))].push_back(short(c.number));
        return out;
    }();
    return byRole[size_t(static_cast<unsigned char>(role))];
}

const std::vector<HoursField> &monthHoursFields()
{
    static const std::vector<HoursField> fields = [] {
        std::vector<HoursField> out;
        // Rows with MonthHours all use HOURS or SICK, so no null field gets in. Setting the flag
        // on an AMOUNT row would put a null member pointer in this list.
        for (const PayCode &c : payCodes())
            if (c.monthHours)
                out.push_back(c.hours);
        return out;
    }();
    return fields;
}

const std::array<AmountField, 9> &benefitParts()
{
    // These fields are not pay codes and have no entry in the table, so lookups by code do not
    // reach them. A further part has to be added here and in the array's size to be counted in the
    // sum.
    static const std::array<AmountField, 9> parts{&OBRACUN::K000A,  &OBRACUN::K000B, &OBRACUN::K000C,
                                                  &OBRACUN::K000CH, &OBRACUN::K000D, &OBRACUN::K000E,
                                                  &OBRACUN::K000F,  &OBRACUN::K000G, &OBRACUN::K000H};
    return parts;
}

// With 12.50 in K000A, 7.50 in K000CH and zero elsewhere the result is 20.00. The row itself is
// not changed.
mz::Decimal benefitsInKind(const OBRACUN &row)
{
    mz::Decimal sum;
    for (AmountField part : benefitParts())
        sum += row.*part;
    return sum;
}

// Replaces whatever K000 held, so it has to run after the parts are entered or changed.
void sumBenefits(OBRACUN &row) { row.K000 = benefitsInKind(row); }

// Takes exactly three characters from 0 to 9: "1", " 01" and "00A" give null, and so does a
// well-formed code without a row, such as "005".
const PayCode *findPayCode(QStringView code)
{
    // Every code is three digits: its number finds it without a search.
    if (code.size() != 3)
        return nullptr;
    int number = 0;
    for (QChar ch : code) {
        if (ch < u'0' || ch > u'9')
            return nullptr;
        // Digits are added from the left: "026" goes 0, 2, 26. Three digits reach 999 at most,
        // which byNumber still checks against its range.
        number = number * 10 + (ch.unicode() - u'0');
    }
    return byNumber(number);
}

PayCodeRole payCodeRole(QStringView code)
{
    const PayCode *c = findPayCode(code);
    return c ? c->role : PayCodeRole::Input;
}

// The table is asked first, so the blocks below do not override it: 020 lies in the first block
// but answers PayBeside, while 005, which has no row, answers GrossPay.
RecapGroup recapGroup(QStringView code)
{
    if (const PayCode *c = findPayCode(code))
        return c->recap;
    // Compares as text, character by character, which matches numeric order as long as the code
    // has three digits.
    auto in = [&code](const char *lo, const char *hi) {
        return code >= QLatin1String(lo) && code <= QLatin1String(hi);
    };
    if (in("000", "069"))
        return RecapGroup::GrossPay;
    if (in("070", "079"))
        return RecapGroup::Allowance;
    if (in("190", "193"))
        return RecapGroup::Deduction;
    return RecapGroup::None;
}

SlipSection slipSection(QStringView code)
{
    if (const PayCode *c = findPayCode(code))
        return c->section;
    return code == u"193" ? SlipSection::Allowance : SlipSection::Gross;
}

// Test the result before using it on a row: numbers without an entry, negative ones and those
// above 402 all give null.
AmountField amountField(int code)
{
    const PayCode *c = byNumber(code);
    return c ? c->amount : nullptr;
}

// Null has two causes here: the number has no entry, or the code has an amount only, like 21.
HoursField hoursField(int code)
{
    const PayCode *c = byNumber(code);
    return c ? c->hours : nullptr;
}

// This list has two uses: codeListText takes its wording before any other, and S_KODEPLAC_OPIS may
// add only these codes. A new row therefore changes both.
const QList<DefaultPayCodeText> &defaultPayCodeTexts()
{
    static const QList<DefaultPayCodeText> rows = {
        {"012", QStringLiteral("Pavza")},
        {"051", QStringLiteral("Nagrada za 10 let nad uredbo")},
        {"052", QStringLiteral("Nagrada za 20 let nad uredbo")},
        {"053", QStringLiteral("Nagrada za 30 let nad uredbo")},
        {"054", QStringLiteral("Odpravnina nad uredbo")},
        {"055", QStringLiteral("Solidarnostna pomoč nad uredbo")},
        {"076", QStringLiteral("Dnevnice in kilometrina tujina")},
        {"190", QStringLiteral("Članarina sindikata")},
        {"191", QStringLiteral("Samoprispevek občine")},
        {"192", QStringLiteral("Samoprispevek KS")},
        {"401", QStringLiteral("Obv.doda.poko.zavar.")},
        {"402", QStringLiteral("Prost.doda.poko.zavar.")},
    };
    return rows;
}

QString codeListText(const PayCode &code)
{
    // The default wording wins over the table's own: 191 is listed as "Samoprispevek občine", not
    // "Občinski samoprispevek".
    for (const DefaultPayCodeText &d : defaultPayCodeTexts())
        if (d.code == code.code)
            return d.text;
    // Texts longer than the list's field, worded so that no word is cut.
    static const QHash<QString, QString> shorter = {
        {QStringLiteral("067"), QStringLiteral("Povpr. urna post. pret. leta")},
        {QStringLiteral("069"), QStringLiteral("Urna postavka pret. meseca")},
        {QStringLiteral("091"), QStringLiteral("Razlika bolniške do min. plače")},
    };
    // A code without a shorter wording keeps its own text, so a new code with a text over 30
    // characters needs an entry above.
    return shorter.value(code.code, code.text);
}

// Looks up each code by key before adding it, so running it again on a complete list adds nothing
// and returns 0.
int addMissingPayCodes(mz::Store &store)
{
    int added = 0;
    KODEPLAC kod;
    for (const PayCode &c : payCodes()) {
        kod.clear();
        kod.KODA = c.code;
        if (store.fetch(KODEPLAC::KEY_KODA, kod))
            continue;
        // Cleared again after the failed lookup, so that nothing left in the buffer gets into the
        // new row.
        kod.clear();
        kod.KODA = c.code;
        kod.OPIS = codeListText(c);
        store.add(kod);
        ++added;
    }
    return added;
}

// More than a read: it overwrites the Context's KODEPLAC buffer and may add a row to the store.
QString S_KODEPLAC_OPIS(mz::Context &ctx, const QString &code)
{
    // The code as its STRING(3) field holds it, and the text as its STRING(30) does:
    // both padded with blanks, so the answer is always 34 characters.
    const QString key = mz::cutText(code, 3).leftJustified(3);
    auto answer = [&](const QString &text) { return key + QLatin1Char(' ') + mz::cutText(text, 30).leftJustified(30); };

    KODEPLAC &kod = ctx.buf<KODEPLAC>();
    kod.clear();
    kod.KODA = key;
    if (ctx.store().fetch(KODEPLAC::KEY_KODA, kod))
        return answer(kod.OPIS);

    // Compares with the padded key, so "76" is looked up as "76 " and does not match the default
    // "076".
    for (const DefaultPayCodeText &d : defaultPayCodeTexts())
        if (d.code == key) {
            kod.clear();
            kod.KODA = key;
            kod.OPIS = d.text;
            ctx.store().add(kod);
            return answer(kod.OPIS);
        }

    // The message is left in the Context's buffer as OPIS but not stored. For "005" it is "Ni kode
    // 005", padded to 30 characters like any other text.
    kod.clear();
    kod.KODA = key;
    kod.OPIS = QStringLiteral("Ni kode ") + key;
    return answer(kod.OPIS);
}

} // namespace payroll
