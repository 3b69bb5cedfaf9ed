/*
 * Turns one stored REK-2 return into the body of its e-filing file. The constructor keeps only the
 * number; readRow loads the row into ret_, and check and writeBody both work from that row, so it
 * has to be read first. The check looks for gaps that the clerk can fill before anything is
 * written. The body then carries the return's own lines, an extra section for contract work and
 * one item per payment record, each item joining the payment with its worker's row. A value that
 * does not fit is refused during writing by throwing FiledValueRefused.
 */
#include "taxreturns/efiling/rek2.h"

#include "codelists/filedvalues.h"
#include "platform/core/decimal.h"
#include "platform/core/text.h"
#include "platform/store/store.h"
#include "platform/xml/valueforms.h"

#include <QSqlQuery>

namespace taxreturns::efiling {

namespace x = mz::xml;
using mz::Decimal;

namespace {

// The values of TIPPREJEMEK that this code tells apart. They are stored data, so they cannot be
// renumbered here alone.
constexpr quint8 kRent = 1, kAuthors = 2, kContractWork = 3, kProfit = 4, kFlatRate = 6;

using Amount = decltype(REK2::REK2_101);
// Pairs an element name with a pointer to the REK2 member that fills it, so that writeBody can
// write a run of like lines in a loop. The table is static and holds no values; the row is
// supplied when the pointer is applied, as in ret_.*l.field.
struct Line {
    const char *element;
    Amount REK2::*field;
};

// The records the return reports: its number and its kind.
mz::Where reported(const REK2 &r) { return mz::Where().eq("ID_REK2", r.ID_REK2).eq("TIPPREJEMEK", r.TIPPREJEMEK); }

// Gives the income code of an item, or null for a kind without one. Kinds 2 and 3 share "1230";
// kind 4 has no case, so it falls to the default, and writeItem then leaves the whole IncomeTax
// section out. A caller must test for null before making a string of the result.
const char *incomeCode(quint8 kind)
{
    switch (kind) {
    case kRent:
        return "4100";
    case kAuthors:
    case kContractWork:
        return "1230";
    case kFlatRate:
        return "2240";
    default:
        return nullptr;
    }
}

// The numbers of a payment the items file, as its form labels them.
const codelists::FiledField kPaymentNumbers[] = {
    {"DOHODEK", "Dohodek"},
    {"NORMIRANISTROSKI", "Normirani stroški"},
    {"PODJZNESEKPRISPEVEKNESRECE", "Znesek prispevka za nesreče pri delu"},
    {"PODJZNESEKPRISPEVEKZDRAVSTVO", "Prispevek za nesreče pri delu za zdravstvo"},
    {"DAVEKSPLOSNO", "Davčni odtegljaj po splošni stopnji"},
};
constexpr int kWholeDigits = 11; // of an amount the file takes, 14 characters with its point and cents

} // namespace

Rek2File::Rek2File(qint32 number) : number_(number) {}

// Clears the row before setting the key, so no field of an earlier read can stay behind. The
// result is that of the look-up: false means ret_ must not be used for writing.
bool Rek2File::readRow(mz::Store &store)
{
    ret_.clear();
    ret_.ID_REK2 = number_;
    return store.fetch(REK2::KEY_ID, ret_);
}

// Goes through the possible refusals in turn and returns at the first group that has something to
// report; an empty notice means that none was found. It reads the store and ret_ but changes
// neither, so it can be repeated after the clerk has corrected the data.
Notice Rek2File::check(mz::Store &store, const PODJETJE &)
{
    const QString caption = QStringLiteral("XML datoteka!");
    // Tested first, because the later messages and the recipients' query are all built on this
    // number.
    if (ret_.ID_REK2 == 0)
        return {caption, notExportedText(label(), QStringLiteral("Obračun REK-2 nima številke")), Notice::Information};
    if (const QString unreadable = codelists::unreadableLines(store, ret_, QStringLiteral("REK2_"),
                                                              QStringLiteral("REK 2 številka %1").arg(ret_.ID_REK2));
        !unreadable.isEmpty())
        return {caption, notExportedText(label(), unreadable), Notice::Information};
    // A payment line tells the tax authority where the amount is paid: none is filed
    // blank (a form's blank field, a return kept from an older version). The
    // contributions' lines are needed only where there is an amount to pay.
    const struct {
        const char *line;
        const QString &text;
        bool needed;
    } paymentLines[] = {
        {"205", ret_.REK2_205R, true},
        {"221", ret_.REK2_221R, !Decimal(ret_.REK2_221).isZero()},
        {"222", ret_.REK2_222R, !Decimal(ret_.REK2_222).isZero()},
    };
    // All blank lines are gathered before returning, so one message names every line to fill in. A
    // text of spaces alone counts as blank.
    QStringList blank;
    for (const auto &l : paymentLines)
        if (l.needed && mz::rightTrimmed(l.text).trimmed().isEmpty())
            blank << QStringLiteral("REK 2 številka %1: vrstica %2 (TRR in sklic za plačilo) je prazna.")
                         .arg(ret_.ID_REK2)
                         .arg(QLatin1String(l.line));
    if (!blank.isEmpty())
        return {caption,
                notExportedText(label(), blank.join(QLatin1Char('|')) +
                                             QStringLiteral("|Vpišite račun, model in sklic plačila v obrazcu REK-2 "
                                                            "(Drugi prejemki › REK 2, zavihek »3 Davki in "
                                                            "prispevki«).")),
                Notice::Information};
    // Selects the same records as reported(), by number and kind, and keeps those whose worker
    // writeItem would file as "N" with no country to put in A004a. The two conditions must stay in
    // step with writeItem. The rows are payments, not people, so a worker paid twice on the return
    // is named twice.
    QSqlQuery q = store.exec(QStringLiteral("SELECT d.IME FROM DRUGIPREJEMKI r JOIN DELAVCI d ON d.ID = r.SDELAVEC "
                                            "WHERE r.ID_REK2 = ? AND r.TIPPREJEMEK = ? "
                                            "AND d.BREZSPLOSNEOLAJSAVE <> 0 AND d.SIFRADRZAVA = 0 ORDER BY r.ROW_ID"),
                             {ret_.ID_REK2, ret_.TIPPREJEMEK});
    QStringList lines;
    while (q.next())
        lines << QStringLiteral("Prejemnik: %1 nima vpisane šifre države").arg(mz::rightTrimmed(q.value(0).toString()));
    if (!lines.isEmpty())
        return {caption, notExportedText(label(), lines.join(QStringLiteral(".|"))), Notice::Information};
    return {};
}

// Expects the element named by returnElement to be open already and closes it after the last F
// line; OPDDP and AnalyticalData are therefore written beside it, not inside it. Elements come out
// in the order of the calls, so moving a call changes the file.
Notice Rek2File::writeBody(ExportContext &c)
{
    x::XmlWriter &xml = c.xml;
    // An amount as the form's exact decimal, within the digits an amount's field holds.
    auto real = [&](const char *e, const mz::Decimal &v) {
        // The limit counts the digits before the point: 99999999999.99 has 11 and fits,
        // 100000000000.00 has 12 and is refused. The exception carries the element's name and the
        // return's number, so the clerk can find the amount.
        if (!codelists::amountFits(v, kWholeDigits))
            throw codelists::FiledValueRefused(
                codelists::amountTooLargeText(v, QStringLiteral("<%1>").arg(QLatin1String(e)),
                                              QStringLiteral("REK 2 številka %1").arg(ret_.ID_REK2), kWholeDigits)
                    .toStdString());
        xml.addElement(QString::fromLatin1(e), x::real(v));
    };
    xml.addElement(QStringLiteral("F11_MonthYearStart"), x::text(ret_.REK2_011, ret_.REK2_011.length));
    xml.addElement(QStringLiteral("F12_PaymentDate"), x::date(ret_.REK2_012));
    // The tax-payment date the clerk set in the return, else the payment date.
    xml.addElement(QStringLiteral("F12a_TaxPaymentDate"),
                   x::date(ret_.REK2_012A.isValid() ? ret_.REK2_012A : ret_.REK2_012));
    xml.addElement(QStringLiteral("F12b_PaymentNumber"), x::signed5(ret_.REK2_012B));
    xml.addElement(QStringLiteral("F13_EmployeesResident"), x::count5(ret_.REK2_013));
    xml.addElement(QStringLiteral("F14_EmployeesNonResident"), x::count5(ret_.REK2_014));
    xml.addElement(QStringLiteral("F15a_InsureesZZ"), x::count5(ret_.REK2_015A));
    xml.addElement(QStringLiteral("F15b_InsureesPIZ"), x::count5(ret_.REK2_015B));
    real("F16_NetPayment", ret_.REK2_016);
    static const Line lines100[] = {{"F101", &REK2::REK2_101}, {"F102", &REK2::REK2_102}, {"F103", &REK2::REK2_103},
                                    {"F104", &REK2::REK2_104}, {"F105", &REK2::REK2_105}, {"F106", &REK2::REK2_106}};
    // The table's order is the order of the elements in the file.
    for (const Line &l : lines100)
        real(l.element, ret_.*l.field);
    real("F106_NO", ret_.REK2_106_STOPNJA);
    real("F107", ret_.REK2_107);
    real("F107_DO", ret_.REK2_106_STOPNJA);
    real("F108", ret_.REK2_108);
    real("F109", ret_.REK2_109);
    real("F110", ret_.REK2_110);
    real("F201S", ret_.REK2_201_STOPNJA);
    real("F201Z", ret_.REK2_201);
    real("F205Z", ret_.REK2_205);
    xml.addElement(QStringLiteral("F205R"), x::text(ret_.REK2_205R, 50));
    real("F221S", ret_.REK2_221_STOPNJA);
    xml.addElement(QStringLiteral("F221R"), x::text(ret_.REK2_221R, 50));
    real("F221Z", ret_.REK2_221);
    real("F222SZ", ret_.REK2_222_STOPNJA);
    xml.addElement(QStringLiteral("F222SF"), QStringLiteral("true"));
    xml.addElement(QStringLiteral("F222R"), x::text(ret_.REK2_222R, 50));
    real("F222Z", ret_.REK2_222);
    xml.closeParent(); // REK_2

    if (ret_.TIPPREJEMEK == kContractWork) {
        xml.createParent(QStringLiteral("OPDDP"));
        xml.addParent();
        xml.addElement(QStringLiteral("PaymentDate"), x::date(ret_.REK2_012));
        xml.addElement(QStringLiteral("Employees"), x::count5(ret_.REK2_013));
        // The return is the subject for these three amounts only; it is emptied after them, and
        // writeItem then sets each recipient in turn.
        xml.setSubject(QStringLiteral("REK 2 številka %1").arg(ret_.ID_REK2));
        xml.addAmount("F1O", ret_.REK2_POSEBNIDAVEKOSNOVA, 14);
        xml.addAmount("F1S", ret_.REK2_POSEBNIDAVEKSTOPNJA, 14);
        xml.addAmount("F1D", ret_.REK2_POSEBNIDAVEK, 14);
        xml.setSubject({});
        xml.closeParent();
    }

    // The podo namespace is declared both as the default and under its prefix, so the plain names
    // (AnalyticalDataItem, A001) and the prefixed ones (podo:Contributions) written below belong
    // to the same namespace. Dropping either declaration would break one of the two groups.
    xml.createParent(QStringLiteral("AnalyticalData"));
    xml.createAttribute(QStringLiteral("xmlns"), c.ns.podo);
    xml.createAttribute(QStringLiteral("xmlns:edp"), c.ns.edp);
    xml.createAttribute(QStringLiteral("xmlns:podo"), c.ns.podo);
    xml.addParent();
    DRUGIPREJEMKI dru;
    // Reads by number and kind together, so a record with the same number but another kind is not
    // filed. With no matching record the section is still written, without items.
    auto cur = c.store.read(DRUGIPREJEMKI::KEY_ID_REK2, reported(ret_));
    while (cur.next(dru)) {
        xml.createParent(QStringLiteral("AnalyticalDataItem"));
        xml.addParent();
        writeItem(c, dru);
        xml.closeParent();
    }
    xml.closeParent(); // AnalyticalData
    return {};
}

// Writes the content of one item; writeBody opens and closes the element around it. The tax number
// and the payment's numbers are checked before the first element of the item is written.
void Rek2File::writeItem(ExportContext &c, const DRUGIPREJEMKI &dru)
{
    x::XmlWriter &xml = c.xml;
    DELAVCI del;
    del.ID = dru.SDELAVEC;
    // A payment whose worker is not found goes on with a cleared worker, so nothing left in the
    // buffer can be filed as his. The messages still identify him, since their number comes from
    // the payment and not from the worker's row.
    if (!c.store.fetch(DELAVCI::KEY_SIFRA, del))
        del.clear();
    const QString whose = QStringLiteral("prejemnika %1 (%2)").arg(mz::rightTrimmed(del.IME)).arg(dru.SDELAVEC);
    xml.setSubject(whose);
    const codelists::IdentifierCheck taxNumber = codelists::filedTaxNumber(del.DAVCNA, whose, false);
    if (!taxNumber.valid)
        throw codelists::FiledValueRefused(
            QStringLiteral("%1 Popravite jo v obrazcu delavca (Šifranti › Plače › Delavci).")
                .arg(taxNumber.message)
                .toStdString());
    codelists::requireReadable(c.store, dru, kPaymentNumbers, whose, "Popravite ga v Drugi prejemki › REK 2.");
    xml.addElement(QStringLiteral("A001"), x::text(taxNumber.value, del.DAVCNA.length));
    // Left out altogether when blank, rather than written as an empty element.
    if (!mz::rightTrimmed(del.IDENTIFIKACIJSKASTEVILKA).isEmpty())
        xml.addElement(QStringLiteral("A002"),
                       x::text(del.IDENTIFIKACIJSKASTEVILKA, del.IDENTIFIKACIJSKASTEVILKA.length));
    xml.addElement(QStringLiteral("A003"), x::upperUtf8(del.IME));
    // This one flag decides residence for the file: 0 gives "R" and no country, any other value
    // gives "N" and requires A004a. The country code is not tested again here; check has to have
    // run before.
    if (del.BREZSPLOSNEOLAJSAVE == 0) {
        xml.addElement(QStringLiteral("A004"), QStringLiteral("R"));
    } else {
        xml.addElement(QStringLiteral("A004"), QStringLiteral("N"));
        xml.addElement(QStringLiteral("A004a"), x::country3(del.SIFRADRZAVA));
    }
    for (const char *e : {"A005", "A011", "A012", "A013", "A014", "A015", "A016"})
        xml.addElement(QString::fromLatin1(e), QStringLiteral("false"));

    // For example, a return of kind 1 gets A051 "4100", with the payment's income and its
    // flat-rate costs beside it.
    if (const char *code = incomeCode(ret_.TIPPREJEMEK)) {
        xml.createParent(QStringLiteral("IncomeTax"));
        xml.addParent();
        xml.addElement(QStringLiteral("A051"), QString::fromLatin1(code));
        xml.addAmount("A052", dru.DOHODEK, 14);
        xml.addAmount("A053", dru.NORMIRANISTROSKI, 14);
        xml.closeParent();
    }
    // Contract work alone has contributions; their base in A062 is the same DOHODEK as in A052,
    // before any costs.
    if (ret_.TIPPREJEMEK == kContractWork) {
        xml.createParent(QStringLiteral("podo:Contributions"));
        xml.addParent();
        xml.addElement(QStringLiteral("podo:A061"), QStringLiteral("P04"));
        xml.addAmount("podo:A062", dru.DOHODEK, 14);
        xml.closeParent();
        // The O and P elements of each pair are both filled from the one stored amount, so a
        // change to that field shows up in two places.
        xml.addElement(QStringLiteral("podo:A081SF"), QStringLiteral("false"));
        xml.addAmount("podo:A081O", dru.PODJZNESEKPRISPEVEKNESRECE, 14);
        xml.addAmount("podo:A081P", dru.PODJZNESEKPRISPEVEKNESRECE, 14);
        xml.addElement(QStringLiteral("podo:A082SF"), QStringLiteral("false"));
        xml.addAmount("podo:A082O", dru.PODJZNESEKPRISPEVEKZDRAVSTVO, 14);
        xml.addAmount("podo:A082P", dru.PODJZNESEKPRISPEVEKZDRAVSTVO, 14);
    }
    // Written for every kind of return, also for one whose item has no IncomeTax section.
    xml.addAmount("A091O", dru.DAVEKSPLOSNO, 14);
    xml.addAmount("A091P", dru.DAVEKSPLOSNO, 14);
}

} // namespace taxreturns::efiling
