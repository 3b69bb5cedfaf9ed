/*
 * Turns the prepared posting amounts into a voucher: a header, its lines and a record of the
 * transfer. The small functions before writeVoucher serve the questions asked beforehand: whether
 * the period matches the last preparation, whether debit equals credit, and whether the
 * preparation was already transferred. writeVoucher repeats those checks against the store before
 * its first write, as the data may have changed since the questions were answered. candidateLines
 * feeds both the balance and the voucher, so the amounts checked are formed the same way as the
 * amounts written.
 */
#include "ledger/transfer.h"

#include "common/journalnumbers.h"
#include "data/tables.h"
#include "ledger/preparation.h"
#include "platform/core/job.h"
#include "platform/store/store.h"

#include <QSqlQuery>

namespace ledger {

namespace {

// One voucher line before it is written; place 0 means the line carries no cost place.
struct Candidate {
    QString account;
    mz::Decimal debit, credit;
    qint16 place = 0;
};

// The voucher's lines as the transfer writes them, in the posting window's order: a
// line per posting line, or per split row of a split line; those whose amounts are both
// 0 included. `splitApart` gets the codes of the split lines whose rows do not add up to
// the line's amount.
QList<Candidate> candidateLines(mz::Store &store, QStringList *splitApart = nullptr)
{
    QList<Candidate> candidates;
    PLACAKNJIZENJE line;
    // The lines are read to the end first, so the cursor over them is finished before the loop
    // below opens one for each split line.
    QList<PLACAKNJIZENJE> lines;
    for (mz::Cursor c = store.read(PLACAKNJIZENJE::KEY_TIP); c.next(line);)
        lines << line;
    for (const PLACAKNJIZENJE &l : lines) {
        const mz::Decimal d(l.DEBET), k(l.KREDIT);
        // Only the value 1 marks a split line; with any other the line passes whole, on its own
        // amounts.
        if (l.SM != 1) {
            candidates << Candidate{QString(l.KONTO), d, k, 0};
            continue;
        }
        mz::Decimal rows;
        PLACAKNJIZENJESM row;
        for (mz::Cursor c = store.read(
                 PLACAKNJIZENJESM::KEY_TIP_KODA,
                 mz::Where().eq(QStringLiteral("TIP"), int(l.TIP)).eq(QStringLiteral("KODA"), QString(l.KODA)));
             c.next(row);) {
            // A split row has one amount and no side; it takes the side on which its line is not
            // zero. A line with debit 100 and credit 0, split 60 and 40, gives two debit lines of
            // 60 and 40, each with its own place.
            candidates << Candidate{QString(l.KONTO), d.isZero() ? mz::Decimal() : mz::Decimal(row.ZNESEK),
                                    k.isZero() ? mz::Decimal() : mz::Decimal(row.ZNESEK), row.SIFRAMESTA};
            rows += mz::Decimal(row.ZNESEK);
        }
        // The comparison is exact, so a cent of difference counts. A split line of 100 with no
        // rows gives no candidate at all and is named here, because its rows add up to 0.
        if (splitApart && ((!d.isZero() && rows != d) || (!k.isZero() && rows != k)))
            *splitApart << QString(l.KODA).trimmed();
    }
    return candidates;
}

} // namespace

QString transferRefusal(mz::Store &store, data::Period period)
{
    PreparationRecord last;
    if (!lastPreparation(store, last))
        return QStringLiteral("Podatki za knjiženje še niso pripravljeni.|Najprej pripravite podatke meseca "
                              "(»Pripravi podatke«).");
    // An empty text means the transfer may go on; callers test for that.
    if (last.period == period)
        return {};
    return QStringLiteral("Pripravljeni so podatki obračuna %1/%2, ne %3/%4.|Temelnica nosi zadnje pripravljene "
                          "zneske: popravite leto in mesec ali podatke pripravite znova.")
        .arg(last.period.month)
        .arg(last.period.year)
        .arg(period.month)
        .arg(period.year);
}

VoucherBalance voucherBalance(mz::Store &store)
{
    VoucherBalance out;
    for (const Candidate &c : candidateLines(store, &out.splitApart)) {
        out.debit += c.debit;
        out.credit += c.credit;
    }
    PreparationRecord last;
    // The search for untaken codes runs only when the sides differ. It uses the period and type of
    // the last preparation, since that is where the amounts came from.
    if (!out.balanced() && lastPreparation(store, last))
        out.untaken = untakenCodes(store, last.period, last.type);
    return out;
}

QString unbalancedQuestion(const VoucherBalance &balance)
{
    QString text = QStringLiteral("Debet in kredit temelnice se ne ujemata:|debet %1, kredit %2, razlika %3.|")
                       .arg(balance.debit.toDisplay(2), balance.credit.toDisplay(2), balance.difference().toDisplay(2));
    if (!balance.untaken.isEmpty())
        text += QStringLiteral("Zneskov rekapitulacije s kodami %1 ne prevzame nobena knjižba: dodajte knjižbe "
                               "zanje (»Privzete nastavitve« ali »Dodaj«) in pripravite podatke znova.|")
                    .arg(balance.untaken.join(QStringLiteral(", ")));
    if (!balance.splitApart.isEmpty())
        text += QStringLiteral("Vsota zneskov po stroškovnih mestih se ne ujema z zneskom knjižb s kodami %1: "
                               "pripravite podatke znova ali popravite zneske.|")
                    .arg(balance.splitApart.join(QStringLiteral(", ")));
    // With neither cause found, the text falls back to general advice, so the question does not
    // stop at the bare figures.
    if (balance.untaken.isEmpty() && balance.splitApart.isEmpty())
        text += QStringLiteral("Preverite zneske in stran (debet ali kredit) knjižb.|");
    return text + QStringLiteral("Ali želite temelnico vseeno prenesti v GK?");
}

qint32 voucherOfLastPreparation(mz::Store &store)
{
    PreparationRecord last;
    if (!lastPreparation(store, last))
        return 0;
    PLACAKNJIZENJEPRENOS t;
    // Reading backward finds the last transfer in key order when a preparation was transferred
    // more than once. The result 0 stands both for no preparation and for one not yet transferred.
    if (!store.fetchFirst(t, mz::Where().eq(QStringLiteral("PRIPRAVA"), last.id),
                          &PLACAKNJIZENJEPRENOS::KEY_PRIPRAVA.def(), mz::Direction::Backward))
        return 0;
    return t.TEMELNICA;
}

QString repeatQuestion(qint32 voucher)
{
    return QStringLiteral("Ti pripravljeni podatki so že zapisani v temelnico %1.|Ali jih res želite zapisati "
                          "še enkrat, v novo temelnico?")
        .arg(voucher);
}

TransferResult writeVoucher(mz::Store &store, mz::JobControl &control, const TransferInput &in)
{
    // Another user may have prepared or transferred since the window asked.
    if (const QString refusal = transferRefusal(store, in.period); !refusal.isEmpty())
        return {TransferResult::Refused, 0, 0, refusal};
    // in.repeating is the voucher the user agreed to repeat, or 0 for a first transfer. If it is 0
    // and voucher 37 is found, someone else has transferred meanwhile; if it is 37 and nothing is
    // found, a new preparation has replaced the old one. Both are refused before anything is
    // written.
    if (const qint32 written = voucherOfLastPreparation(store); written != in.repeating)
        return {TransferResult::Refused, 0, 0,
                written == 0 ? QStringLiteral("Pripravljeni podatki so se medtem spremenili.|Nič ni zapisano, "
                                              "prenos ponovite.")
                             : QStringLiteral("Ti pripravljeni podatki so medtem že zapisani v temelnico %1.|Nič "
                                              "ni zapisano.")
                                   .arg(written)};

    // When a difference was passed in, it must still be the current one, so that consent given to
    // one imbalance is not used for another.
    if (in.difference && voucherBalance(store).difference() != *in.difference)
        return {TransferResult::Refused, 0, 0,
                QStringLiteral("Zneski knjižb so se medtem spremenili.|Nič ni zapisano, prenos ponovite.")};

    // The voucher's lines, in the posting window's order; the header carries their sums.
    const QList<Candidate> candidates = candidateLines(store);
    mz::Decimal debit, credit;
    for (const Candidate &c : candidates) {
        debit += c.debit;
        credit += c.credit;
    }
    // The extra step stands for the transfer record, so the progress is full only after that is
    // stored, at the end.
    control.progress(0, candidates.size() + 1);

    const QDate today = in.when.date();
    TEMELNICA h;
    h.TEMELNICA_ = common::nextVoucherNumber(store);
    h.DATUMKNJIZENJA = in.postingDate;
    h.MESEC = quint8(in.postingDate.month());
    h.SIFRASIMBOL = in.symbol;
    h.STEVILKADOKUMENTA = common::S_TEMELNICA_STEVILKA(store, in.symbol);
    h.OPISTEMELNICE = in.description;
    h.OZNAKADOKUMENTA = in.mark;
    h.DEBET = debit;
    h.KREDIT = credit;
    h.DATUMVPISA = today;
    h.DATUMVPISA2 = today;
    h.DATUMKNJIZENJA2 = in.postingDate;
    h.DATUMPREJEMA = in.receiptDate;
    // The header is stored ahead of its lines, which refer to it by the number taken above. Its
    // sums were formed beforehand and need no later update.
    store.add(h);

    TransferResult result{TransferResult::Written, h.TEMELNICA_, 0, {}};
    int done = 0;
    for (const Candidate &c : candidates) {
        control.progress(++done, candidates.size() + 1);
        // Lines with nothing on either side are left out of the voucher. They still count in the
        // progress, whose total was set from all candidates, but not in result.lines.
        if (c.debit.isZero() && c.credit.isZero())
            continue;
        TEMELNICAPOSTAVKA p;
        p.ID = common::S_TEMELNICAPOSTAVKA_ID(store);
        p.TEMELNICA = h.TEMELNICA_;
        p.DATUMKNJIZENJA = in.postingDate;
        p.KONTO = c.account;
        p.DEBET = c.debit;
        p.KREDIT = c.credit;
        p.OZNAKADOKUMENTA = in.mark;
        p.DATUMDOKUMENTA = in.documentDate;
        p.DATUMPREJEMA = in.receiptDate;
        // The month of a line comes from the document date, while the header's comes from the
        // posting date; the two can differ.
        p.MESEC = quint8(in.documentDate.month());
        p.DATUMDOKUMENTA2 = in.documentDate;
        p.OZNAKADOKUMENTA2 = in.mark;
        p.OZNAKADOKUMENTA3 = in.mark.left(20);
        p.OPISTEMELNICE = in.description;
        p.SIFRASIMBOL = in.symbol;
        p.SIFRAMESTA = c.place;
        p.DATUMVPISA = today;
        p.DATUMVPISA2 = today;
        store.add(p);
        ++result.lines;
    }

    PreparationRecord last;
    // The return value is not needed: transferRefusal has already refused the case without a
    // preparation.
    lastPreparation(store, last);
    PLACAKNJIZENJEPRENOS t;
    QSqlQuery q = store.exec(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM PLACAKNJIZENJEPRENOS"));
    // The next id is one above the highest, and 1 in an empty table. The query is finished before
    // the record is added, so no open read remains on that table.
    t.ID = q.next() ? q.value(0).toInt() + 1 : 1;
    q.finish();
    // This link is what voucherOfLastPreparation looks up; without it a second transfer of the
    // same preparation would go unnoticed.
    t.PRIPRAVA = last.id;
    t.LETO = last.period.year;
    t.MESEC = last.period.storedMonth();
    t.TIP = quint8(last.type);
    t.TEMELNICA = h.TEMELNICA_;
    t.UPORABNIK = in.user;
    t.DATUM = today;
    // The time is stored as whole seconds since midnight: 08:30:00 becomes 30600.
    t.CAS = in.when.time().msecsSinceStartOfDay() / 1000;
    store.add(t);
    control.progress(candidates.size() + 1, candidates.size() + 1);
    return result;
}

QString transferDoneText() { return QStringLiteral("Temelnica je zapisana v neknjižene knjižbe!"); }

} // namespace ledger
