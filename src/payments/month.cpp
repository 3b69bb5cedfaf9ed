#include "payments/month.h"

#include "payments/levies.h"

#include "common/upnform.h"
#include "data/storedorders.h"
#include "payroll/paycodes.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"
#include "platform/store/groupreader.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace payments {

namespace {

using mz::Decimal;
using mz::Where;

Where totalsOf(const data::Period &period, const QString &code) { return period.rows().eq("KODA", code); }
const QString kNetPayCode = QStringLiteral("900");
using payroll::kLoanCode;

// The month's slips paid out (their payout not 0), read as the run writes their orders
// and counted by the same condition beforehand.
Where slipsPaid(Where where = {}) { return where.ne("NAKAZILO", 0); }

// What the run reads of the month's items before it writes anything, in one pass: the
// loan instalments paid by an order of their own and the sums of the deductions no order
// pays. Its rows, with the month's slips paid out and its few REK-1 lines and per-code
// totals, are the rows the run handles: the progress counts them without a statement of
// its own over the items. The slips are only counted: a month of many workers holds none
// of them, its orders are written as the slips are read again (MonthRun::netPay).
struct MonthSource {
    struct Loan {
        qint16 creditor = 0;
        Decimal amount;
    };
    QList<Loan> loans;        // loans by item: the month's instalments not 0, in the items' order
    QList<UnpaidDeduction> unpaid;
    qint64 rows = 0;

    static MonthSource read(mz::Store &store, const data::Period &period, const MonthOrderSettings &settings)
    {
        MonthSource m;
        const Where month = period.rows();
        m.rows = store.count(POSTAVKEREK::table(), month);
        PLACA pla;
        pla.LETO = period.year;
        pla.MESEC = period.storedMonth();
        if (store.fetch(PLACA::KEY_LETOMESEC, pla))
            m.rows += (pla.REK1_20 > Decimal(0) ? 1 : 0) + (pla.ZNESEKKVOTEINVALIDI > Decimal(0) ? 1 : 0);
        if (settings.netPayByBank) {
            m.rows += store.count(PLACAZBIR::table(), totalsOf(period, kNetPayCode));
        } else {
            m.rows += store.count(LISTA::table(), slipsPaid(month));
        }
        m.rows += store.count(PLACAZBIR::table(), totalsOf(period, payroll::kMunicipalLevyCode).ne("ZNESEK", 0));
        m.rows += store.count(PLACAZBIR::table(), totalsOf(period, payroll::kLocalCommunityLevyCode).ne("ZNESEK", 0));

        // The month's items once: the instalments and the deductions no order pays, by
        // code, summed in code order.
        QHash<QString, Decimal> sums;
        for (const payroll::PayCode &code : payroll::payCodes())
            if (code.role == payroll::PayCodeRole::Deduction && !paidByOrders(code.code))
                sums.insert(code.code, Decimal());
        mz::GroupReader<POSTAVKELISTA> items(store, POSTAVKELISTA::KEY_LETOMESEC, 2, {},
                                             {"KODA", "NETO", "IDKREDITORJA"});
        POSTAVKELISTA key;
        key.LETO = period.year;
        key.MESEC = period.storedMonth();
        items.each(key, [&](const POSTAVKELISTA &pli) {
            if (pli.KODA == kLoanCode) {
                if (!settings.loansByCreditor && !pli.NETO.isZero())
                    m.loans.append(Loan{pli.IDKREDITORJA, pli.NETO});
            } else if (const auto sum = sums.find(pli.KODA); sum != sums.end()) {
                *sum += pli.NETO;
            }
        });
        for (const payroll::PayCode &code : payroll::payCodes())
            if (const Decimal amount = sums.value(code.code); sums.contains(code.code) && !amount.isZero())
                m.unpaid.append(UnpaidDeduction{code.code, code.text, amount});
        m.rows += settings.loansByCreditor ? store.count(PLACAZBIR::table(), totalsOf(period, kLoanCode))
                                           : m.loans.size();
        return m;
    }
};

class MonthRun {
public:
    MonthRun(mz::Context &ctx, const MonthOrderInput &in, mz::JobControl &job)
        : ctx_(ctx), store_(ctx.store()), in_(in), job_(job)
    {
    }

    MonthOrderResult run()
    {
        MonthOrderResult result;
        // Checked again inside the run's transaction: the window asked before it began.
        if (!monthHasPaySlips(store_, in_.period)) {
            result.outcome = MonthOrderResult::NoPaySlips;
            return result;
        }
        const OrderSource source{SourceKind::MonthPay, in_.period.year, in_.period.month, 0};
        if (data::earlierOrderCount(store_, source) != in_.earlierOrders) {
            result.outcome = MonthOrderResult::PreparedMeanwhile;
            return result;
        }
        source_ = MonthSource::read(store_, in_.period, in_.settings);
        total_ = source_.rows;
        step(0);

        RunInput runIn;
        runIn.source = source;
        runIn.year = in_.period.year;
        runIn.month = in_.period.month;
        runIn.today = in_.today;
        runIn.netPayDate = in_.netPayDate;
        runIn.contributionsDate = in_.contributionsDate;
        runIn.user = in_.user;
        runIn.company = in_.company;
        writer_.emplace(ctx_, runIn);
        // The month's earlier orders give way to the new set, in the same transaction:
        // a run that fails or is cancelled leaves them. The new orders are numbered after
        // the highest number read above, so a printed order's number is never reused.
        result.replaced = data::removeOrders(store_, source);

        contributionsAndTaxAdvance();
        disabilityQuota();
        netPay();
        selfContributions<OBCINA>(payroll::kMunicipalLevyCode, OrderKind::Municipality);
        selfContributions<KRAJEVNESKUPNOSTI>(payroll::kLocalCommunityLevyCode, OrderKind::LocalCommunity);
        loans();

        done_ = total_;   // the bar ends full
        step(0);
        result.totals = writer_->totals();
        result.totals.refused = missing_ + result.totals.refused;
        result.unpaid = source_.unpaid;
        result.keptApart = keptApart_;
        return result;
    }

private:
    void step(qint64 rows = 1)
    {
        done_ += rows;
        job_.progressCount(std::min(done_, total_), total_);
    }

    // The month's pay run, read once: the run writes orders only.
    const PLACA &payRun()
    {
        if (!payRun_) {
            PLACA &pla = payRun_.emplace();
            pla.LETO = in_.period.year;
            pla.MESEC = in_.period.storedMonth();
            if (!store_.fetch(PLACA::KEY_LETOMESEC, pla))
                pla.clear();
        }
        return *payRun_;
    }

    // The row of T keyed as `seed` sets it, in the Context's buffer the writer reads;
    // cleared when there is none.
    template <class T, class Seed>
    bool load(const mz::KeyRef &key, Seed &&seed)
    {
        T &row = ctx_.buf<T>();
        row.clear();
        seed(row);
        if (store_.fetch(key, row))
            return true;
        row.clear();
        return false;
    }

    void contributionsAndTaxAdvance()
    {
        const QList<codelists::LevyGroup> groups = codelists::monthLevyGroups(store_, in_.period, [this] { step(); });

        // Each order takes its purpose code, category and dates from the line that opened
        // its group, names every levy the group pays and goes to the recipient they agree on.
        QList<std::pair<const codelists::LevyGroup *, KeptApartOrder>> stored;
        for (const codelists::LevyGroup &g : groups) {
            const OrderKind kind = g.taxAdvance ? OrderKind::TaxAdvance : OrderKind::Contribution;
            if (!g.taxAdvance)
                load<PRISPEVKI>(PRISPEVKI::KEY_SIFRA, [&](PRISPEVKI &p) { p.SIFRA = g.contribution; });
            const JointOrder order = jointOrder(g);
            const qint64 before = writer_->totals().stored;
            const qint32 number = writer_->write(kind, g.amount, &order);
            if (g.separate || writer_->totals().stored == before)
                continue;
            // The order as the clerk finds it in the list: its description and the reference
            // it pays with, as the form prints it.
            const NALOGI &nal = ctx_.buf<NALOGI>();
            stored.append({&g, KeptApartOrder{number, mz::rightTrimmed(nal.OPIS), mz::rightTrimmed(nal.PREJEMNIKNAZIV),
                                              common::upn::receiptReference(nal)}});
        }
        keptApart_ = keptApart(stored);
    }

    // The accounts whose levies were paid by more than one order though none is paid
    // apart (they name different recipients or give different references), with those
    // orders, in the order the accounts first came.
    static QList<KeptApart> keptApart(const QList<std::pair<const codelists::LevyGroup *, KeptApartOrder>> &stored)
    {
        QList<KeptApart> out;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            // One account however its rows type it: the account its orders carry.
            const QString &account = stored[i].first->orderAccount;
            const auto earlier = std::find_if(stored.begin(), stored.begin() + i,
                                              [&](const auto &s) { return s.first->orderAccount == account; });
            if (earlier != stored.begin() + i)
                continue;
            KeptApart apart{stored[i].first->account, false, false, {}};
            QStringList names, references;
            for (qsizetype j = i; j < stored.size(); ++j) {
                if (stored[j].first->orderAccount != account)
                    continue;
                apart.orders << stored[j].second;
                names << codelists::comparedName(*stored[j].first);
                references << codelists::comparedReference(*stored[j].first);
            }
            if (apart.orders.size() < 2)
                continue;
            names.removeAll(QString());
            references.removeAll(QString());
            names.removeDuplicates();
            references.removeDuplicates();
            apart.recipients = names.size() > 1;
            apart.references = references.size() > 1;
            out << apart;
        }
        return out;
    }

    void disabilityQuota()
    {
        const PLACA &pla = payRun();
        if (pla.ZNESEKKVOTEINVALIDI > Decimal(0)) {
            step();
            writer_->write(OrderKind::DisabilityQuota, pla.ZNESEKKVOTEINVALIDI);
        }
    }

    // A per-code total whose recipient has no row: reported, never paid silently.
    void missingRecipient(OrderKind kind, const PLACAZBIR &plz, const QString &recipient, const QString &reason)
    {
        RefusedOrder r;
        r.kind = kind;
        r.recipient = recipient;
        r.amount = plz.ZNESEK;
        r.reason = reason;
        r.key = plz.SIFRA;
        missing_.append(r);
    }

    void netPay()
    {
        if (in_.settings.netPayByBank) {
            PLACAZBIR plz;
            for (mz::Cursor c = store_.read(PLACAZBIR::KEY_LETOMESECKODASIFRA, totalsOf(in_.period, kNetPayCode));
                 c.next(plz);) {
                step();
                if (!load<BANKA>(BANKA::KSIFRA, [&](BANKA &b) { b.SIFRA = plz.SIFRA; })) {
                    const QString name = mz::rightTrimmed(plz.NAZIV);
                    missingRecipient(OrderKind::NetPayBank, plz,
                                     name.isEmpty() ? QStringLiteral("Banka %1").arg(plz.SIFRA) : name,
                                     QStringLiteral("Banke s šifro %1 ni med bankami.").arg(plz.SIFRA));
                    continue;
                }
                writer_->write(OrderKind::NetPayBank, plz.ZNESEK);
            }
            return;
        }
        // The slips paid out by worker, each worker read by one statement, of the few
        // fields an order takes (a worker's row has well over a hundred); each post
        // office read once.
        mz::GroupReader<LISTA> slips(store_, LISTA::KEY_LETOMESEC, 2, slipsPaid(), {"ID", "NAKAZILO", "OSTALIDODATKI"});
        mz::GroupReader<DELAVCI> workers(store_, DELAVCI::KEY_SIFRA, 1, {}, workerOrderFields());
        QHash<QString, POSTA> posts;
        LISTA month;
        month.LETO = in_.period.year;
        month.MESEC = in_.period.storedMonth();
        DELAVCI key;
        DELAVCI &del = ctx_.buf<DELAVCI>();
        POSTA &pos = ctx_.buf<POSTA>();
        slips.each(month, [&](const LISTA &slip) {
            step();
            key.ID = slip.ID;
            if (const auto found = workers.read(key); !found.empty())
                del = found.front();
            else
                del.clear();
            const QString postalCode = del.POSTA;
            auto known = posts.constFind(postalCode);
            if (known == posts.constEnd()) {
                load<POSTA>(POSTA::KSIFRA, [&](POSTA &p) { p.SIFRA = postalCode; });
                known = posts.insert(postalCode, pos);
            } else {
                pos = *known;
            }
            Decimal net = slip.NAKAZILO;
            if (in_.settings.supplementsApart)
                net -= slip.OSTALIDODATKI;
            writer_->write(OrderKind::NetPayWorker, net);
            if (in_.settings.supplementsApart)
                writer_->write(OrderKind::Supplements, slip.OSTALIDODATKI);
        });
    }

    template <class Recipient>
    void selfContributions(const QString &code, OrderKind kind)
    {
        PLACAZBIR plz;
        for (mz::Cursor c = store_.read(PLACAZBIR::KEY_LETOMESECKODASIFRA, totalsOf(in_.period, code)); c.next(plz);) {
            if (plz.ZNESEK.isZero())
                continue;
            step();
            load<Recipient>(Recipient::KEY_SIFRA, [&](Recipient &r) {
                if constexpr (std::is_same_v<Recipient, OBCINA>)
                    r.SIFRA = qint16(plz.SIFRA);
                else
                    r.ID = plz.SIFRA;
            });
            writer_->write(kind, plz.ZNESEK);
        }
    }

    void loans()
    {
        if (in_.settings.loansByCreditor) {
            PLACAZBIR plz;
            for (mz::Cursor c = store_.read(PLACAZBIR::KEY_LETOMESECKODASIFRA, totalsOf(in_.period, kLoanCode));
                 c.next(plz);) {
                step();
                if (!load<KREDITORJI>(KREDITORJI::KEY_ID, [&](KREDITORJI &k) { k.ID = qint16(plz.SIFRA); })) {
                    missingRecipient(OrderKind::LoanCreditor, plz, QStringLiteral("Kreditor %1").arg(plz.SIFRA),
                                     QStringLiteral("Kreditorja s šifro %1 ni med kreditorji.").arg(plz.SIFRA));
                    continue;
                }
                writer_->write(OrderKind::LoanCreditor, plz.ZNESEK);
            }
            return;
        }
        // The order names the creditor only, never the worker or the loan's account; each
        // creditor is fetched once.
        QHash<qint16, KREDITORJI> creditors;
        for (const MonthSource::Loan &loan : std::as_const(source_.loans)) {
            step();
            KREDITORJI &kre = ctx_.buf<KREDITORJI>();
            if (const auto known = creditors.constFind(loan.creditor); known != creditors.constEnd()) {
                kre = *known;
            } else {
                load<KREDITORJI>(KREDITORJI::KEY_ID, [&](KREDITORJI &k) { k.ID = loan.creditor; });
                creditors.insert(loan.creditor, kre);
            }
            writer_->write(OrderKind::LoanItem, loan.amount);
        }
    }

    mz::Context &ctx_;
    mz::Store &store_;
    MonthOrderInput in_;
    mz::JobControl &job_;
    std::optional<OrderWriter> writer_;
    std::optional<PLACA> payRun_;
    MonthSource source_;
    QList<RefusedOrder> missing_;
    QList<KeptApart> keptApart_;
    qint64 done_ = 0;
    qint64 total_ = 0;
};

} // namespace

bool monthHasPaySlips(mz::Store &store, const data::Period &period)
{
    LISTA lis;
    return store.fetchFirst(lis, period.rows(), &LISTA::KEY_LETOMESEC.def());
}

qint64 monthSourceRows(mz::Store &store, const data::Period &period, const MonthOrderSettings &settings)
{
    return MonthSource::read(store, period, settings).rows;
}

MonthOrderResult prepareMonthOrders(mz::Context &ctx, const MonthOrderInput &input, mz::JobControl &job)
{
    return MonthRun(ctx, input, job).run();
}

MonthOrderResult prepareMonthOrders(mz::Context &ctx, const MonthOrderInput &input)
{
    mz::JobControl quiet;
    return MonthRun(ctx, input, quiet).run();
}

QString monthOrdersCaption() { return QStringLiteral(" Izdelava virmanov"); }

QString noPaySlipsText(const data::Period &period)
{
    return QStringLiteral(" Plačilne liste za %1 še ni.").arg(period.text());
}

QString monthUnreadableText(const data::Period &period, const QString &detail)
{
    return QStringLiteral("Plačilnih nalogov ni mogoče pripraviti: podatkov o plačah za %1 ni bilo "
                          "mogoče prebrati. Nalogi niso bili zapisani. Delo ponovite; če napaka ostane, se obrnite "
                          "na skrbnika.||Podrobnosti: %2")
        .arg(period.text(), detail);
}

QString preparedBeforeText(const data::Period &period, const EarlierOrders &earlier)
{
    return preparedBeforeText(period.text(), earlier);
}

QString preparedMeanwhileText(const data::Period &period)
{
    return QStringLiteral("Plačilne naloge za %1 je medtem pripravil drug uporabnik.|Nič ni bilo pripravljeno.")
        .arg(period.text());
}

bool paidByOrders(const QString &code)
{
    return code == payroll::kMunicipalLevyCode || code == payroll::kLocalCommunityLevyCode || code == kLoanCode;
}

QString unpaidDeductionPlace(const QString &code)
{
    if (code == payroll::kUnionDuesCode)
        return QStringLiteral("nakažite jih sindikatom po seznamu Plače › Pregledi › Članarina sindikatov");
    return QStringLiteral("nakažite jih prejemnikom sami");
}

QString monthOrdersDoneText(const RunTotals &totals, const QList<UnpaidDeduction> &unpaid, qint64 replaced)
{
    QString text = QStringLiteral("Priprava plačilnih nalogov je končana!|");
    if (replaced > 0)
        text += replacedOrdersText(replaced) + u'|';
    text += runTotalsText(totals);
    if (!unpaid.isEmpty()) {
        text += QStringLiteral("||Odtegljajev nalogi ne plačajo:");
        for (const UnpaidDeduction &d : unpaid)
            text += QStringLiteral("|%1 %2, %3 EUR: %4.")
                        .arg(d.code, d.text, d.amount.toDisplay(2), unpaidDeductionPlace(d.code));
    }
    return text;
}

QString monthOrdersDoneText(const MonthOrderResult &result)
{
    return monthOrdersDoneText(result.totals, result.unpaid, result.replaced) + keptApartText(result.keptApart);
}

QString keptApartText(const QList<KeptApart> &keptApart)
{
    if (keptApart.isEmpty())
        return {};
    QString text = QStringLiteral("||Dajatve na istem računu z različnimi sklici ali prejemniki so plačane z ločenimi "
                                  "nalogi, ker ima nalog UPN en sklic in enega prejemnika:");
    for (const KeptApart &a : keptApart) {
        const QString why = a.recipients && a.references ? QStringLiteral("različni prejemniki in sklici")
                            : a.recipients                ? QStringLiteral("različni prejemniki")
                                                          : QStringLiteral("različni sklici");
        QStringList orders;
        for (const KeptApartOrder &o : a.orders) {
            QString order = QStringLiteral("nalog %1 »%2«").arg(o.number).arg(o.what);
            if (a.recipients)
                order += QStringLiteral(" za %1").arg(o.recipient);
            if (a.references)
                order += QStringLiteral(" s sklicem %1").arg(o.reference);
            orders << order;
        }
        text += QStringLiteral("|Račun %1, %2: %3.").arg(a.account, why, orders.join(QStringLiteral(", ")));
    }
    return text;
}

} // namespace payments
