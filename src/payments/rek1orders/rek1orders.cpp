#include "payments/rek1orders/rek1orders.h"

namespace payments::rek1orders {

namespace {
constexpr quint8 kManagementKind = 5;
}

OrderSource rek1Source(qint32 number) { return OrderSource{SourceKind::ManagementRek1, 0, 0, number}; }

Rek1OrderResult prepareManagementOrders(mz::Store &store, const PLACA &ret, const Rek1OrderInput &in,
                                        const std::function<void()> &step)
{
    mz::Transaction tx(store);
    Rek1OrderResult result;
    if (earlierOrders(store, rek1Source(ret.ID_REK)).count != in.earlierOrders) {
        result.outcome = Rek1OrderResult::PreparedMeanwhile;
        return result;
    }
    // The run's own buffers: the caller's (the list's highlighted row) stay as they are.
    mz::Context work(store);
    RunInput run;
    run.source = rek1Source(ret.ID_REK);
    // The tax advance and the pension contribution name the return's year and
    // pseudo-month; each net payment names its contract's own period.
    run.year = ret.LETO;
    run.month = ret.MESEC;
    run.today = in.today;
    run.paymentDate = in.paymentDate;
    run.user = in.user;
    run.company = in.company;
    OrderWriter writer(work, run);
    // The earlier set gives way in the same transaction; the new orders are numbered
    // after the highest number the writer read, so a printed number never comes back.
    result.replaced = data::removeOrders(store, run.source);
    const auto advance = [&] {
        if (step)
            step();
    };

    if (ret.TIP == kManagementKind) {
        if (ret.REK1_401 > mz::Decimal(0)) {
            advance();
            writer.write(OrderKind::Rek1TaxAdvance, ret.REK1_401);
        }

        DRUGIPREJEMKI &dru = work.buf<DRUGIPREJEMKI>();
        QList<DRUGIPREJEMKI> contracts;
        mz::Cursor c = store.read(DRUGIPREJEMKI::KEY_ID_REK1,
                                  mz::Where().eq("ID_REK1", ret.ID_REK).eq("TIPPREJEMEK", int(kManagementKind)));
        while (c.next(dru))
            contracts.append(dru);
        for (const DRUGIPREJEMKI &d : contracts) {
            if (d.NETO.isZero())
                continue;
            advance();
            dru = d;
            DELAVCI &del = work.buf<DELAVCI>();
            del.ID = d.SDELAVEC;
            store.fetch(DELAVCI::KEY_SIFRA, del);
            POSTA &pos = work.buf<POSTA>();
            pos.SIFRA = del.POSTA;
            store.fetch(POSTA::KSIFRA, pos);
            writer.write(OrderKind::Rek1NetPayment, d.NETO);
        }

        if (ret.REK1_606 > mz::Decimal(0)) {
            advance();
            writer.write(OrderKind::Rek1Pension, ret.REK1_606);
        }
    }
    tx.commit();
    result.totals = writer.totals();
    return result;
}

QString rek1Document(qint32 number) { return QStringLiteral("REK 1 številka %1").arg(number); }

QString doneText(qint64 replaced)
{
    const QString text = QStringLiteral("Priprava plačilnih nalogov je končana!");
    return replaced > 0 ? text + u'|' + replacedOrdersText(replaced) : text;
}

} // namespace payments::rek1orders
