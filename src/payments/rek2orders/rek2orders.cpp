/*
 * Turns one REK2 row into stored payment orders. The row is fetched by number and its order count
 * compared with the one the caller saw; then its kind selects both the levies and the
 * DRUGIPREJEMKI records to pay. The writer is handed just a kind and an amount, so the person
 * behind each net payment is set up in the shared context's buffers before the call. No
 * transaction is opened or committed here; that stays with the caller.
 */
#include "payments/rek2orders/rek2orders.h"

#include "data/period.h"
#include "platform/core/daycount.h"

namespace payments::rek2orders {

namespace {

// The taxes and contributions a return of `kind` pays, in the order they are written.
struct Levy {
    OrderKind kind;
    mz::Decimal amount;
};
// Amounts of 0 are listed too: the caller tests the sign, and the length of the list goes into the
// progress total. Kind 4 pays the same REK2_205 field as the others, but under its own order kind.
QList<Levy> leviesOf(const REK2 &rek)
{
    switch (rek.TIPPREJEMEK) {
    case 1:
    case 2:
    case 6: return {{OrderKind::Rek2TaxAdvance, rek.REK2_205}};
    case 3:
        return {{OrderKind::Rek2TaxAdvance, rek.REK2_205},
                {OrderKind::Rek2SpecialTax, rek.REK2_POSEBNIDAVEK},
                {OrderKind::Rek2Pension, rek.REK2_221},
                {OrderKind::Rek2Health, rek.REK2_222}};
    case 4: return {{OrderKind::Rek2DividendTax, rek.REK2_205}};
    default: return {};
    }
}

// Has to name the same kinds as leviesOf: one added only there would have its levies written and
// its records never read.
bool paysOrders(quint8 kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 6; }

} // namespace

OrderSource rek2Source(qint32 number) { return OrderSource{SourceKind::Rek2, 0, 0, number}; }

// The text holds the month first, the result the year first: "06.2012" gives {2012, 6}. "2012"
// splits into one part and "1.06.2012" into three, so neither flag is set and both give {0, 0}.
std::pair<qint32, qint32> rek2Period(const QString &line011)
{
    const QStringList parts = line011.trimmed().split(QLatin1Char('.'));
    bool okMonth = false, okYear = false;
    const qint32 month = parts.size() == 2 ? parts[0].trimmed().toInt(&okMonth) : 0;
    const qint32 year = parts.size() == 2 ? parts[1].trimmed().toInt(&okYear) : 0;
    if (!okMonth || !okYear || !data::Period{year, month}.isCalendarMonth())
        return {0, 0};
    return {year, month};
}

Rek2OrderResult prepareRek2Orders(mz::Context &ctx, const Rek2OrderInput &in, mz::JobControl &job)
{
    Rek2OrderResult result;
    mz::Store &store = ctx.store();

    REK2 &rek = ctx.buf<REK2>();
    rek.clear();
    rek.ID_REK2 = in.number;
    if (in.number == 0 || !store.fetch(REK2::KEY_ID, rek)) {
        result.outcome = Rek2OrderResult::NoReturn;
        return result;
    }
    // Compared before anything is removed or written, so this return leaves the stored orders as
    // they are. Told of 4 and finding 5, the run stops here.
    if (earlierOrders(store, rek2Source(in.number)).count != in.earlierOrders) {
        result.outcome = Rek2OrderResult::PreparedMeanwhile;
        return result;
    }

    // The records the return pays, read before the first order is written.
    QList<DRUGIPREJEMKI> records;
    if (paysOrders(rek.TIPPREJEMEK)) {
        DRUGIPREJEMKI dru;
        for (mz::Cursor c = store.read(DRUGIPREJEMKI::KEY_ID_REK2, mz::Where().eq(QStringLiteral("ID_REK2"), in.number));
             c.next(dru);)
            if (dru.TIPPREJEMEK == rek.TIPPREJEMEK && !mz::Decimal(dru.NETO).isZero())
                records << dru;
    }

    RunInput run;
    run.source = rek2Source(in.number);
    std::tie(run.year, run.month) = rek2Period(rek.REK2_011);
    run.today = in.today;
    run.paymentDate = in.paymentDate;
    run.incomeKind = rek.TIPPREJEMEK;
    run.user = in.user;
    run.company = in.company;
    OrderWriter writer(ctx, run);
    // The earlier set gives way in the same transaction (numbered on, as the month's).
    result.replaced = data::removeOrders(store, run.source);

    const QList<Levy> levies = leviesOf(rek);
    // A levy that is not written still counts as a step, so kind 3 with 10 records runs to 4 + 10
    // = 14 whatever its amounts are.
    const qint64 total = levies.size() + records.size();
    qint64 done = 0;
    const auto step = [&] { job.progress(++done, total); };
    for (const Levy &l : levies) {
        if (l.amount > mz::Decimal(0))
            writer.write(l.kind, l.amount);
        step();
    }
    for (const DRUGIPREJEMKI &r : records) {
        ctx.buf<DRUGIPREJEMKI>() = r;
        DELAVCI &del = ctx.buf<DELAVCI>();
        // Cleared because the result of the fetch is not tested: otherwise a worker not found
        // could keep the previous record's data. The worker comes before the post, whose key is
        // del.POSTA.
        del.clear();
        del.ID = r.SDELAVEC;
        store.fetch(DELAVCI::KEY_SIFRA, del);   // a missing recipient reads blank
        POSTA &pos = ctx.buf<POSTA>();
        pos.clear();
        pos.SIFRA = del.POSTA;
        store.fetch(POSTA::KSIFRA, pos);
        writer.write(OrderKind::Rek2NetPayment, r.NETO);
        step();
    }
    result.totals = writer.totals();
    return result;
}

Rek2OrderResult prepareRek2Orders(mz::Context &ctx, const Rek2OrderInput &in)
{
    // Takes the progress calls of a run that has no job behind it.
    mz::JobControl quiet;
    return prepareRek2Orders(ctx, in, quiet);
}

QString rek2OrdersCaption() { return QStringLiteral("REK2 Priprava virmanov"); }

QString rek2Document(qint32 number) { return QStringLiteral("REK 2 številka %1").arg(number); }

QString rek2MissingText(qint32 number)
{
    return QStringLiteral("Obrazca REK 2 številka %1 ni več.|Nič ni bilo pripravljeno.").arg(number);
}

QString rek2DoneText(const RunTotals &totals, qint64 replaced)
{
    QString text = QStringLiteral("Priprava virmanov je končana!|");
    if (replaced > 0)
        text += replacedOrdersText(replaced) + u'|';
    return text + runTotalsText(totals);
}

} // namespace payments::rek2orders
