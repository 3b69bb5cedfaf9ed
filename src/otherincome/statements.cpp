/*
 * Prints a stored payment as a single page. The reader given to PaymentStatement calls
 * readStatement, which gathers the payment, its recipient, the post office and the company into
 * one StatementRow, or gives nothing. printStatement then draws that row on one tall detail band,
 * block by block from the top, taking the table's lines from amountRows, which only formats fields
 * of the row. The layout follows the kind in StatementTexts and not the payment's own TIPPREJEMEK.
 */
#include "otherincome/statements.h"

#include "data/company.h"
#include "data/companytown.h"
#include "otherincome/payment.h"
#include "platform/core/text.h"
#include "platform/store/store.h"

#include <QSqlQuery>

#include <algorithm>

namespace otherincome {

using data::listing::kRight;
using data::listing::sans;
using mz::Decimal;
using mz::report::Band;

namespace {

QString amount(const Decimal &v) { return v.toDisplay(2); }
QString percent(const Decimal &v) { return v.toDisplay(2) + QLatin1Char('%'); }
// Trailing blanks go before the cut, so they do not count towards the length; a cut that falls
// just after a blank can still leave one at the end.
QString cut(const QString &s, int n) { return mz::rightTrimmed(s).left(n); }

// A row of the amounts table: its text, percent (none when blank) and amounts (one or,
// for the benefits, several one under the other).
struct AmountRow {
    QString text;
    QString percent;
    QStringList amounts;
    // A heading inside the table: printed bold, with neither percent nor amounts.
    bool section = false;
};

// Without a rate the percent text stays empty, which makes printStatement leave that column out.
AmountRow row(const char *text, const Decimal &value) { return {QString::fromUtf8(text), {}, {amount(value)}}; }
// A rate of 0 still prints, since its text is not empty.
AmountRow row(const char *text, const Decimal &rate, const Decimal &value)
{
    return {QString::fromUtf8(text), percent(rate), {amount(value)}};
}

// Builds the table in printing order. The line numbers are part of the texts, so a line put in
// between means renumbering those after it.
QList<AmountRow> amountRows(quint8 layout, const DRUGIPREJEMKI &d)
{
    // Read from the payment itself, and used by the Management layout only.
    const bool main = d.POSLOVODENJEPRETEZNIDOHODEK != 0;
    switch (layout) {
    case ContractWork:
        // Section rows carry no amounts; printStatement still gives them the height of one line.
        return {{QStringLiteral("I.   OBVEZNOSTI IZ PODJEMNE POGODBE"), {}, {}, true},
                row("1.  Bruto znesek podjemne pogodbe", d.DOHODEK),
                row("2.  Normirani stroški", d.NORMIRANISTROSKIPROCENT, d.NORMIRANISTROSKI),
                row("3.  Osnova za dohodnino", d.DAVCNAOSNOVA),
                row("4.  Dohodnina", d.DAVEKSPLOSNOPROCENT, d.DAVEKSPLOSNO),
                row("5.  Neto znesek za izplačilo ", d.NETO),
                {QStringLiteral("II.  OBVEZNOSTI OD PODJEMNE POGODBE"), {}, {}, true},
                row("6.  Prispevek za nesreče pri delu za IPZ:", d.PODJPRISPEVEKNESRECE, d.PODJZNESEKPRISPEVEKNESRECE),
                row("7.  Prispevek za nesreče pri delu za zdravstveno varstvo:", d.PODJZNESEKPRISPEVEKZDRAVSTVO),
                row("8.  Posebni davek na prejemke:", d.PODJDAVEKPROCENT, d.PODJDAVEKZNESEK),
                row("9.  Obveznosti skupaj:", d.PODJOBVEZNOSTI)};
    case ProfitPayout:
        return {row("1.  Bruto znesek ", d.DOHODEK), row("2.  Osnova za davek", d.DAVCNAOSNOVA),
                row("3.  Davek", d.DAVEKSPLOSNOPROCENT, d.DAVEKSPLOSNO), row("4.  Neto znesek za izplačilo", d.NETO)};
    case Management:
        // Here the base is the income itself, so the benefits, the gross base and the reliefs get
        // no lines of their own.
        if (!main)
            return {row("1.  Bruto znesek ", d.DOHODEK), row("2.  Osnova za davek", d.DAVCNAOSNOVA),
                    row("3.  Davek", d.DAVEKSPLOSNOPROCENT, d.DAVEKSPLOSNO),
                    row("4.  Neto znesek za izplačilo", d.NETO),
                    row("5.  Prispevki za socialno varnost", d.POSLOVODENJE_406_STOPNJA, d.POSLOVODENJE_406_ZNESEK)};
        // The five benefits share one text and stand one under the other, those of 0 included, so
        // this row is five lines high.
        return {row("1.  Bruto znesek ", d.DOHODEK),
                {QStringLiteral("2.  Bonitete"),
                 {},
                 {amount(d.BONITETAZNESEK_1), amount(d.BONITETAZNESEK_2), amount(d.BONITETAZNESEK_3),
                  amount(d.BONITETAZNESEK_4), amount(d.BONITETAZNESEK_5)}},
                row("3.  Bruto osnova", d.BRUTOOSNOVA),
                row("4.  Splošna olajšava", d.OLAJSAVASPLOSNA),
                row("5.  Olajšava vzdrževani člani", d.OLAJSAVAVZDRZEVANICLANI),
                row("6.  Osnova za davek", d.DAVCNAOSNOVA),
                row("7.  Akontacija dohodnine", d.DAVEKSPLOSNO),
                row("8.  Neto znesek za izplačilo", d.NETO),
                row("9.  Prispevki za socialno varnost", d.POSLOVODENJE_406_STOPNJA, d.POSLOVODENJE_406_ZNESEK)};
    // Rent, AuthorsFee and FlatRate share these five lines and differ in the first and last text
    // only.
    default: {
        const char *first = layout == Rent ? "1.  Bruto znesek najemnine"
                          : layout == AuthorsFee ? "1.  Bruto znesek "
                                                 : "1.  Bruto znesek dohodka";
        const char *last = layout == Rent ? "5.  Neto znesek za izplačilo najemodajalcu" : "5.  Neto znesek za izplačilo ";
        return {row(first, d.DOHODEK), row("2.  Normirani stroški", d.NORMIRANISTROSKIPROCENT, d.NORMIRANISTROSKI),
                row("3.  Osnova za dohodnino", d.DAVCNAOSNOVA), row("4.  Dohodnina", d.DAVEKSPLOSNOPROCENT, d.DAVEKSPLOSNO),
                row(last, d.NETO)};
    }
    }
}

// For Management the number is filled to nine digits and split in threes: 1234567 becomes "001 234
// 567". A ten-digit number is not cut; its last group then has four digits.
QString idText(quint8 layout, qint32 id)
{
    if (layout != Management)
        return QString::number(id);
    const QString digits = QStringLiteral("%1").arg(id, 9, 10, QLatin1Char('0'));
    return digits.left(3) + u' ' + digits.mid(3, 3) + u' ' + digits.mid(6);
}

// A postal code held as digits, in five places with a leading zero blank.
QString postalCode(const QString &code)
{
    // A blank code, or one that is not a number, converts to 0 and gives five blanks, so the post
    // office's name starts at the same place as after a real code.
    const int n = code.trimmed().toInt();
    return n ? QStringLiteral("%1").arg(n, 5) : QStringLiteral("     ");
}

} // namespace

const QList<StatementTexts> &statements()
{
    // Built at the first call and kept until the program ends, so references and pointers into it
    // stay valid. After the kind come the title and then the progress text, which differ for
    // contract work only.
    static const QList<StatementTexts> all{
        {QStringLiteral("R_NajemninaObracun"), Rent, QString::fromUtf8("Obračun najemnine"),
         QString::fromUtf8("Obračun najemnine"), QString::fromUtf8("Obračun najemnine:"), QStringLiteral("Najemodajalec:")},
        {QStringLiteral("R_AvtorskiHonorarObracun"), AuthorsFee, QString::fromUtf8("Obračun AH"),
         QString::fromUtf8("Obračun AH"), QStringLiteral("Avtorski honorar"), QStringLiteral("Avtor:")},
        {QStringLiteral("R_PodjemnaPogodbaObracun"), ContractWork, QStringLiteral("Podjemna pogodba"),
         QString::fromUtf8("Obračun podjemne pogodbe"), QStringLiteral("Podjemna pogodba "), QStringLiteral("Izvajalec:")},
        {QStringLiteral("R_IzplaciloDobickaObracun"), ProfitPayout, QString::fromUtf8("Izplačilo dobička"),
         QString::fromUtf8("Izplačilo dobička"), QString::fromUtf8("Izplačilo dobička"), QStringLiteral("Izvajalec:")},
        {QStringLiteral("R_PogodbaPoslovodenje"), Management, QStringLiteral("Pogodba o poslovodenju"),
         QStringLiteral("Pogodba o poslovodenju"), QStringLiteral("Pogodba o poslovodenju"), QStringLiteral("Izvajalec:")},
        {QStringLiteral("R_Normiranci"), FlatRate, QString::fromUtf8("Obračun dohodka normiranci"),
         QString::fromUtf8("Obračun dohodka normiranci"), QString::fromUtf8("Obračun dohodka / normiranci:"),
         QStringLiteral("Izvajalec:")},
    };
    return all;
}

// Points into the static list, so the caller neither frees nor copies it, but has to test for null
// when the kind may be outside the six.
const StatementTexts *statementOf(quint8 kind)
{
    for (const StatementTexts &s : statements())
        if (s.kind == kind)
            return &s;
    return nullptr;
}

QString companyAddress(const PODJETJE &c)
{
    // The code goes through a number to get its leading zeros back: "1000" stays "1000", while a
    // blank one prints as "0000".
    const QString line = mz::rightTrimmed(c.NASLOVULICA) + QStringLiteral(", ")
                       + QStringLiteral("%1").arg(QString(c.SIFRAPOSTA).trimmed().toInt(), 4, 10, QLatin1Char('0'))
                       + QLatin1Char(' ') + mz::rightTrimmed(c.NASELJE);
    return line.left(60);
}

std::optional<StatementRow> readStatement(mz::Store &store, qint32 id)
{
    StatementRow r;
    r.pay.ID = id;
    // The key field is set just above, since the fetch looks the payment up by the ID in the
    // buffer.
    if (!store.fetch(DRUGIPREJEMKI::KEYID, r.pay))
        return std::nullopt;
    r.worker.ID = r.pay.SDELAVEC;
    // The worker's ID was set for the search, so a failed one clears the row to leave it wholly
    // blank. A recipient of 0 is not searched for.
    if (r.pay.SDELAVEC == 0 || !store.fetch(DELAVCI::KEY_SIFRA, r.worker))
        r.worker.clear();
    POSTA post;
    post.SIFRA = r.worker.POSTA;
    // A blank postal code is not looked up, and postName stays empty then as it does for an
    // unknown one.
    if (!QString(r.worker.POSTA).trimmed().isEmpty() && store.fetch(POSTA::KSIFRA, post))
        r.postName = cut(post.NAZIV, 40);
    r.company = data::readFirstCompany(store);
    // Must precede companyAddress, which takes the place from NASELJE of this very row.
    r.company.NASELJE = data::companyTown(store, r.company);
    r.address = companyAddress(r.company);
    return r;
}

// Positions are in millimetres from the band's top left corner. The company, heading, recipient
// and table start at fixed heights (0, 28, 48 and 86); what follows the table moves down with its
// length.
void printStatement(Band &b, const StatementTexts &texts, const StatementRow &r)
{
    const DRUGIPREJEMKI &d = r.pay;
    const double w = b.width();
    const auto plain = sans(10);
    const auto bold = sans(10, true);

    // the company
    const QString company[][2] = {
        {QStringLiteral("Ime zavezanca:"), cut(r.company.NAZIV, 50)},
        {QString::fromUtf8("Sedež:"), r.address},
        {QString::fromUtf8("Matična številka zavezanca:"), cut(r.company.MATICNAST, 10)},
        {QString::fromUtf8("Davčna številka zavezanca:"), cut(r.company.DAVCNASTEVILKA, 20)},
    };
    // Four lines of 5.5 end at 22, above the heading's box at 28. A change in the number of lines
    // has to keep to that room.
    double y = 0;
    for (const auto &line : company) {
        b.text(0, y, 55, 5, line[0], plain);
        b.text(55, y, w - 55, 5, line[1], bold);
        y += 5.5;
    }

    // the heading with the month and year, the number in grey below it
    y = 28;
    b.box(0, y, w, 12, 0.4);
    const auto large = sans(14, true);
    b.text(4, y, 110, 12, texts.heading, large);
    // A month or year of 0 prints as blank.
    b.text(114, y, 14, 12, d.MESEC ? QString::number(d.MESEC) : QString(), large, kRight);
    b.text(132, y, 24, 12, d.LETO ? QString::number(d.LETO) : QString(), large);
    // The grey is meant for the number alone and is set back right after it, before the recipient
    // is drawn.
    b.setTextColour(QColor(128, 128, 128));
    b.text(w - 50, y + 13, 50, 5, idText(texts.kind, d.ID), plain, kRight);
    b.setTextColour(QColor());

    // the recipient
    y = 48;
    b.box(0, y, w, 30, 0.3);
    const QString recipient[][2] = {
        {texts.recipient, cut(r.worker.IME, 60)},
        {QStringLiteral("Naslov:"), cut(r.worker.NASLOV, 60)},
        {QString(), postalCode(r.worker.POSTA) + QLatin1Char(' ') + r.postName},
        {QString::fromUtf8("EMŠO:"), cut(r.worker.EMSO, 13)},
        {QString::fromUtf8("Davčna številka:"), cut(r.worker.DAVCNA, 8)},
    };
    // Five lines of 5.4 after a gap of 1.5 end at 28.5, within the box of 30.
    y += 1.5;
    for (const auto &line : recipient) {
        b.text(3, y, 35, 5, line[0], plain);
        b.text(40, y, w - 43, 5, line[1], bold);
        y += 5.4;
    }

    // the amounts
    y = 86;
    // The percent column runs from 118 to 142 and the amounts from 146 to 2 short of the right
    // edge; the upright lines stand 2 to the left of each column.
    const double pctX = 118, pctW = 24, amtX = 146, amtW = w - 146 - 2;
    // Kept because y moves on with each row, while the frame and the upright lines need the
    // table's start.
    const double top = y;
    b.text(2, y, 100, 6, QStringLiteral("Opis"), bold);
    b.text(amtX, y, amtW, 6, QString::fromUtf8("Znesek v €"), bold, kRight);
    y += 6;
    b.line(0, y, w, y, 0.3);
    for (const AmountRow &a : amountRows(texts.kind, d)) {
        // At least one line, for section rows without amounts; the five benefits take 5 x 6.5 =
        // 32.5. The type is named because size() and the literal 1 differ in type and std::max
        // needs one.
        const double h = 6.5 * std::max<qsizetype>(1, a.amounts.size());
        b.text(2, y, pctX - 4, 6.5, a.text, a.section ? bold : plain);
        if (!a.percent.isEmpty())
            b.text(pctX, y, pctW, 6.5, a.percent, plain, kRight);
        for (int i = 0; i < a.amounts.size(); ++i)
            b.text(amtX, y + 6.5 * i, amtW, 6.5, a.amounts[i], plain, kRight);
        y += h;
        b.line(0, y, w, y, 0.2);
    }
    // Drawn after the rows, when the table's full height is known.
    b.box(0, top, w, y - top, 0.3);
    b.line(pctX - 2, top, pctX - 2, y, 0.2);
    b.line(amtX - 2, top, amtX - 2, y, 0.2);

    // Says in words which of the two Management tables was printed; both go by the same field of
    // the payment.
    if (texts.kind == Management) {
        y += 3;
        b.text(2, y, w - 4, 6,
               d.POSLOVODENJEPRETEZNIDOHODEK != 0 ? QString::fromUtf8("Dohodek je pretežni dohodek prejemnika.")
                                                  : QString::fromUtf8("Dohodek ni pretežni dohodek prejemnika."),
               plain);
        y += 6;
    }

    // the footer: the stamp on a line of its own on the shorter statements
    y += 16;
    // An empty or impossible date prints as blank.
    const QString date = QDate(d.DATUM).isValid() ? QDate(d.DATUM).toString(QStringLiteral("dd.MM.yyyy")) : QString();
    const bool stampAbove = texts.kind == Rent || texts.kind == AuthorsFee || texts.kind == FlatRate;
    if (stampAbove) {
        b.text(80, y, 20, 6, QString::fromUtf8("Žig"), plain, Qt::AlignHCenter | Qt::AlignVCenter);
        y += 12;
    } else {
        b.text(80, y, 20, 6, QString::fromUtf8("Žig"), plain, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    b.text(0, y, 15, 6, QStringLiteral("Datum:"), plain);
    b.text(15, y, 30, 6, date, bold);
    b.text(118, y, w - 118, 6, QStringLiteral("Podpis odgovorne osebe:"), plain);
    b.line(118, y + 16, w, y + 16, 0.2);
}

namespace {

// A free function, because the base class needs its result before the report object itself is
// built.
mz::report::ReportInfo statementInfo(const StatementTexts &t)
{
    return mz::report::ReportInfo(t.procedure, t.progress, t.title, mz::report::PageSetup::a4(),
                                  mz::report::Margins{10, 10, 20, 25});
}

} // namespace

// The number is captured by value, since the reader may run after the constructor has returned. It
// works on the store handed to it, not on one of the caller's.
PaymentStatement::PaymentStatement(const StatementTexts &texts, QString databasePath, qint32 id)
    : StoreReport(statementInfo(texts), std::move(databasePath),
                  [id](mz::Store &store) {
                      std::vector<StatementRow> rows;
                      // A payment that is not found leaves the list empty, so there is no row for
                      // the detail band to print.
                      if (auto r = readStatement(store, id))
                          rows.push_back(std::move(*r));
                      return mz::report::fromVector(std::move(rows));
                  })
{
    // The texts are copied into the function, so the page does not depend on how long the caller's
    // reference lives.
    detail(kStatementHeight, [texts](Band &b, const StatementRow &r) { printStatement(b, texts, r); });
}

} // namespace otherincome
