#include "payments/month.h"

#include "payments/levies.h"

#include "data/listing/periodsteps.h"

#include "codelists/filedvalues.h"
#include "common/upnform.h"
#include "data/storedorders.h"
#include "payroll/paycodes.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"
#include "platform/store/groupreader.h"
#include "platform/store/rows.h"

#include <QHash>
#include <QSet>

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

// What the run pays is read whole, as the files for the authorities read what they file
// (codelists/filedvalues.h): a payout stored as a text, a fraction of a cent or beyond its
// column refuses the run, naming whose it is, the field as its form labels it and what is
// stored, where SQLite would give 0, the whole part or the largest number that fits and
// the worker would be paid that or left out without a word.
const codelists::FiledField kRunFields[] = {{"REK1_20", "REK1 20"}, {"ZNESEKKVOTEINVALIDI", "Znesek kvote invalidi"}};
const codelists::FiledField kLevyLineFields[] = {{"SIFRA", "Šifra"}, {"ZNESEKPLACILO", "Znesek Plačilo"}};
const codelists::FiledField kTotalFields[] = {{"SIFRA", "Šifra"}, {"ZNESEK", "Znesek"}};
const codelists::FiledField kLoanFields[] = {{"NETO", "Neto"}, {"IDKREDITORJA", "Kreditor"}};
const codelists::FiledField kDeductionFields[] = {{"NETO", "Neto"}};
const codelists::FiledField kPayoutField[] = {{"NAKAZILO", "Nakazilo"}};
const codelists::FiledField kPayoutFields[] = {{"NAKAZILO", "Nakazilo"}, {"OSTALIDODATKI", "Ostali dodatki"}};
const codelists::FiledField kBankField[] = {{"SIFRABANKE", "Banka"}};
constexpr const char *kMendRun = "Nalogi niso pripravljeni: obračun in plačilne liste pripravite znova, nato še naloge.";
// What the run pays is never below 0 where its forms refuse a negative (a pay run's
// amounts, a loan's instalment and so a creditor's total, the contributions, a
// municipality's and a local community's share): stored so, it refuses the run as a value
// its field cannot hold does, where the order would be left out or a group's order paid
// less without a word. A bank's total of its workers' payouts and a worker's supplements
// may be below 0: no order pays them, and the closing message names each.
template <class Whose> void requirePaid(const Decimal &amount, const codelists::FiledField &field, const Whose &whose)
{
    codelists::requireNotNegative(amount, field, whose, kMendRun);
}

QString runWhose(const data::Period &period)
{
    return QStringLiteral("obračuna %1/%2").arg(period.month).arg(period.year);
}

// "delavca Novak Janez (12)", read only for a refusal.
QString workerWhose(mz::Store &store, qint32 id)
{
    DELAVCI del;
    del.ID = id;
    if (!store.fetch(DELAVCI::KEY_SIFRA, del))
        return QStringLiteral("delavca s šifro %1").arg(id);
    return QStringLiteral("delavca %1 (%2)").arg(mz::rightTrimmed(del.IME)).arg(id);
}

// What the run reads before it writes anything: the month's levies by the order that pays
// each, the few per-code totals it pays (by bank, municipality, local community or
// creditor), and, in one pass over the month's items, the loan instalments paid by an
// order of their own and the sums of the deductions no order pays. With these the run
// knows its steps without counting anything: each source row read here, the quota, and
// the slips by the workers' codes (a month of many workers holds none of its slips, their
// orders are written as the slips are read, MonthRun::netPay).
struct MonthSource {
    struct Loan {
        qint16 creditor = 0;
        Decimal amount;
    };
    QList<codelists::LevyGroup> levies;
    qint64 levyRows = 0;       // the contribution lines and the tax advance read for them
    Decimal taxAdvance, quota; // the pay run's income-tax advance and disability quota
    QList<PLACAZBIR> banks, municipalities, communities, creditors; // the totals paid by an order each
    QList<Loan> loans; // loans by item: the month's instalments not 0, in the items' order
    QList<UnpaidDeduction> unpaid;
    std::optional<data::listing::WorkerSteps> workers; // the slips' steps, when paid by worker

    // The steps of the run's progress.
    qint64 steps() const
    {
        return levyRows + (quota > Decimal(0) ? 1 : 0) + banks.size() + (workers ? workers->total() : 0) +
               municipalities.size() + communities.size() + creditors.size() + loans.size();
    }

    static MonthSource read(mz::Store &store, const data::Period &period, const MonthOrderSettings &settings)
    {
        MonthSource m;
        {
            // The two amounts of the pay run's row (of some two hundred fields) the run pays.
            mz::GroupReader<PLACA> runs(store, PLACA::KEY_LETOMESEC, 2, {}, {"REK1_20", "ZNESEKKVOTEINVALIDI"});
            PLACA key;
            key.LETO = period.year;
            key.MESEC = period.storedMonth();
            if (const std::span<const PLACA> run = runs.read(key); !run.empty()) {
                const auto whose = [&] { return runWhose(period); };
                codelists::requireReadable(store, run.front(), kRunFields, whose, kMendRun);
                m.taxAdvance = run.front().REK1_20;
                m.quota = run.front().ZNESEKKVOTEINVALIDI;
                requirePaid(m.taxAdvance, kRunFields[0], whose);
                requirePaid(m.quota, kRunFields[1], whose);
            }
        }
        m.levies = codelists::monthLevyGroups(store, period, m.taxAdvance, [&](const POSTAVKEREK *line) {
            ++m.levyRows;
            if (!line)
                return;
            const auto whose = [&] {
                return QStringLiteral("postavke REK %1 (prispevek %2, tip %3)")
                    .arg(runWhose(period))
                    .arg(line->SIFRA)
                    .arg(mz::rightTrimmed(line->TIP));
            };
            codelists::requireReadable(store, *line, kLevyLineFields, whose, kMendRun);
            requirePaid(line->ZNESEKPLACILO, kLevyLineFields[1], whose);
        });
        const auto totals = [&](const QString &code, bool nonZero) {
            QList<PLACAZBIR> rows;
            PLACAZBIR plz;
            for (mz::Cursor c = store.read(PLACAZBIR::KEY_LETOMESECKODASIFRA, totalsOf(period, code)); c.next(plz);) {
                const auto whose = [&] {
                    return QStringLiteral("vrstice zbira plač po kodah %1 (koda %2, šifra %3)")
                        .arg(runWhose(period), mz::rightTrimmed(plz.KODA))
                        .arg(plz.SIFRA);
                };
                codelists::requireReadable(store, plz, kTotalFields, whose, kMendRun);
                if (code != kNetPayCode)
                    requirePaid(plz.ZNESEK, kTotalFields[1], whose);
                if (!nonZero || !plz.ZNESEK.isZero())
                    rows << plz;
            }
            return rows;
        };
        if (settings.netPayByBank)
            m.banks = totals(kNetPayCode, false);
        else
            m.workers.emplace(store);
        m.municipalities = totals(payroll::kMunicipalLevyCode, true);
        m.communities = totals(payroll::kLocalCommunityLevyCode, true);
        if (settings.loansByCreditor)
            m.creditors = totals(kLoanCode, false);

        // The month's items once: the instalments and the deductions no order pays, by
        // code, summed in code order.
        QHash<QString, Decimal> sums;
        for (const payroll::PayCode &code : payroll::payCodes())
            if (code.role == payroll::PayCodeRole::Deduction && !paidByOrders(code.code))
                sums.insert(code.code, Decimal());
        mz::GroupReader<POSTAVKELISTA> items(store, POSTAVKELISTA::KEY_LETOMESEC, 2, {},
                                             {"ID", "KODA", "NETO", "IDKREDITORJA"});
        POSTAVKELISTA key;
        key.LETO = period.year;
        key.MESEC = period.storedMonth();
        // An item the run pays or sums is read whole; the others the run does not look at.
        const auto itemWhose = [&](const POSTAVKELISTA &pli) {
            return QStringLiteral("postavke %1 %2").arg(mz::rightTrimmed(pli.KODA), workerWhose(store, pli.ID));
        };
        const auto readable = [&](const POSTAVKELISTA &pli, std::span<const codelists::FiledField> fields) {
            codelists::requireReadable(
                store, pli, fields, [&] { return itemWhose(pli); }, kMendRun);
        };
        items.each(key, [&](const POSTAVKELISTA &pli) {
            if (pli.KODA == kLoanCode) {
                if (!settings.loansByCreditor) {
                    readable(pli, kLoanFields);
                    requirePaid(pli.NETO, kLoanFields[0], [&] { return itemWhose(pli); });
                    if (!pli.NETO.isZero())
                        m.loans.append(Loan{pli.IDKREDITORJA, pli.NETO});
                }
            } else if (const auto sum = sums.find(pli.KODA); sum != sums.end()) {
                readable(pli, kDeductionFields);
                *sum += pli.NETO;
            }
        });
        for (const payroll::PayCode &code : payroll::payCodes())
            if (const Decimal amount = sums.value(code.code); sums.contains(code.code) && !amount.isZero())
                m.unpaid.append(UnpaidDeduction{code.code, code.text, amount});
        return m;
    }
};

class MonthRun {
public:
    MonthRun(mz::Context &ctx, const MonthOrderInput &in, mz::JobControl &job)
        : ctx_(ctx),
          store_(ctx.store()),
          in_(in),
          job_(job)
    {
    }

    MonthOrderResult run()
    {
        MonthOrderResult result;
        // Every row the run reads is read checked: what it pays is refused when its field
        // cannot hold it (MonthSource, netPay).
        const mz::CheckedReads checked;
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
        total_ = source_.steps();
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
        selfContributions<OBCINA>(source_.municipalities, OrderKind::Municipality);
        selfContributions<KRAJEVNESKUPNOSTI>(source_.communities, OrderKind::LocalCommunity);
        loans();

        done_ = total_; // the bar ends full
        step(0);
        result.totals = writer_->totals();
        result.totals.refused = missing_ + result.totals.refused;
        result.unpaid = source_.unpaid;
        result.keptApart = keptApart_;
        result.noPayout = noPayout_;
        result.belowZero = belowZero_;
        result.overPayout = overPayout_;
        return result;
    }

private:
    void step(qint64 rows = 1)
    {
        done_ += rows;
        job_.progressCount(std::min(done_, total_), total_);
    }

    // The row of T keyed as `seed` sets it, in the Context's buffer the writer reads;
    // cleared when there is none.
    template <class T, class Seed> bool load(const mz::KeyRef &key, Seed &&seed)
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
        const QList<codelists::LevyGroup> &groups = source_.levies;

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
        step(source_.levyRows);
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
        if (source_.quota > Decimal(0)) {
            step();
            writer_->write(OrderKind::DisabilityQuota, source_.quota);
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

    static QString workerName(const LISTA &slip, const DELAVCI &del)
    {
        const QString name = mz::rightTrimmed(del.IME);
        return name.isEmpty() ? QStringLiteral("šifra %1").arg(slip.ID) : name;
    }

    // A slip that pays its worker nothing (its payout 0 or below) is named with its
    // payout in the closing message: no order pays him, and below 0 he owes it.
    void noPayout(const LISTA &slip, const DELAVCI &del)
    {
        noPayout_.append(NoPayout{slip.ID, workerName(slip, del), slip.NAKAZILO});
    }

    // The payouts above 0 of the month's slips paid through `bank`.
    Decimal paidByBank(qint32 bank)
    {
        mz::GroupReader<LISTA> slips(store_, LISTA::KEY_LETOMESECBANKA, 3, {}, {"NAKAZILO"});
        LISTA key;
        key.LETO = in_.period.year;
        key.MESEC = in_.period.storedMonth();
        key.SIFRABANKE = qint16(bank);
        Decimal paid;
        slips.each(key, [&](const LISTA &slip) {
            if (slip.NAKAZILO > Decimal(0))
                paid += slip.NAKAZILO;
        });
        return paid;
    }

    // Supplements paid apart above the worker's payout: his orders pay his payout, no
    // more; named unless he is paid nothing (named with his payout). Out of the slips' loop.
    [[gnu::noinline]] void supplementsOverPayout(const LISTA &slip, const DELAVCI &del)
    {
        if (slip.NAKAZILO > Decimal(0))
            overPayout_.append(
                SupplementsOverPayout{slip.ID, workerName(slip, del), slip.NAKAZILO, slip.OSTALIDODATKI});
    }

    // Out of the slips' loop, which stays small for a valid slip.
    [[gnu::noinline]] void supplementsBelowZero(const LISTA &slip, const QString &whose)
    {
        if (slip.NAKAZILO <= Decimal(0)) // named with his payout
            return;
        belowZero_.append(BelowZero{QString::fromUtf8(kPayoutFields[1].label), whose, slip.OSTALIDODATKI,
                                    QStringLiteral("naloga za dodatke ni; nalog za plačo plača celotno nakazilo %1 EUR")
                                        .arg(slip.NAKAZILO.toDisplay(2))});
    }

    void netPay()
    {
        const bool apart = in_.settings.supplementsApart;
        // The fields of a slip the run pays, read whole (a bank's order pays the slips'
        // payouts summed by the pay-slip run; its slips are read to name those paid
        // nothing).
        const std::span<const codelists::FiledField> paid =
            apart ? std::span<const codelists::FiledField>(kPayoutFields) : kPayoutField;
        mz::GroupReader<DELAVCI> workers(store_, DELAVCI::KEY_SIFRA, 1, {}, workerOrderFields());
        DELAVCI key;
        DELAVCI &del = ctx_.buf<DELAVCI>();
        // The slips come in the workers' order: their rows are read on, not sought. Of a
        // worker's row only what was read is taken into the buffer, the rest blank.
        del.clear();
        const auto readWorker = [&](qint32 id) {
            key.ID = id;
            if (const auto found = workers.readNext(key); !found.empty()) {
                takeWorkerOrderFields(found.front(), del);
            } else {
                del.clear();
            }
        };
        const auto whose = [&](const LISTA &slip) {
            return del.ID == slip.ID ? QStringLiteral("delavca %1 (%2)").arg(mz::rightTrimmed(del.IME)).arg(slip.ID)
                                     : QStringLiteral("delavca s šifro %1").arg(slip.ID);
        };
        LISTA month;
        month.LETO = in_.period.year;
        month.MESEC = in_.period.storedMonth();

        if (in_.settings.netPayByBank) {
            // A bank's total holds its workers' payouts below 0 (what they owe the company):
            // the slips of those paid nothing are read first, to name them and to know the
            // banks whose orders pay their other workers' payouts, summed from their slips.
            QSet<qint32> owed;
            mz::GroupReader<LISTA> slips(store_, LISTA::KEY_LETOMESEC, 2, {}, {"ID", "NAKAZILO", "SIFRABANKE"});
            slips.each(month, [&](const LISTA &slip) {
                if (slip.allReadable() && slip.NAKAZILO > Decimal(0)) [[likely]]
                    return;
                readWorker(slip.ID);
                codelists::requireReadable(store_, slip, kPayoutField, [&] { return whose(slip); }, kMendRun);
                if (slip.NAKAZILO > Decimal(0)) // his bank's code alone unread: it is not needed
                    return;
                noPayout(slip, del);
                if (slip.NAKAZILO < Decimal(0)) {
                    codelists::requireReadable(store_, slip, kBankField, [&] { return whose(slip); }, kMendRun);
                    owed.insert(slip.SIFRABANKE);
                }
            });
            for (PLACAZBIR plz : std::as_const(source_.banks)) {
                step();
                if (owed.contains(plz.SIFRA)) [[unlikely]]
                    plz.ZNESEK = paidByBank(plz.SIFRA);
                const QString name = mz::rightTrimmed(plz.NAZIV);
                if (!load<BANKA>(BANKA::KSIFRA, [&](BANKA &b) { b.SIFRA = plz.SIFRA; })) {
                    missingRecipient(OrderKind::NetPayBank, plz,
                                     name.isEmpty() ? QStringLiteral("Banka %1").arg(plz.SIFRA) : name,
                                     QStringLiteral("Banke s šifro %1 ni med bankami.").arg(plz.SIFRA));
                    continue;
                }
                writer_->write(OrderKind::NetPayBank, plz.ZNESEK);
                // Below 0 with none of its workers owing: no order, said.
                if (plz.ZNESEK < Decimal(0))
                    belowZero_.append(BelowZero{
                        QString::fromUtf8(kTotalFields[1].label),
                        name.isEmpty() ? QStringLiteral("plač pri banki s šifro %1").arg(plz.SIFRA)
                                       : QStringLiteral("plač pri banki %1 (šifra %2)").arg(name).arg(plz.SIFRA),
                        plz.ZNESEK, QStringLiteral("nalog banki ni pripravljen")});
            }
            return;
        }
        // The slips by worker, each worker read by one statement, of the few fields an
        // order takes (a worker's row has well over a hundred); each post office read once.
        mz::GroupReader<LISTA> slips(store_, LISTA::KEY_LETOMESEC, 2, {}, {"ID", "NAKAZILO", "OSTALIDODATKI"});
        QHash<QString, POSTA> posts;
        // The bar goes by the workers' codes, the slips being read in their order.
        const data::listing::WorkerSteps &steps = *source_.workers;
        const qint64 before = done_;
        POSTA &pos = ctx_.buf<POSTA>();
        std::optional<QString> postInBuffer;
        slips.each(month, [&](const LISTA &slip) {
            done_ = before + steps.before(slip.ID);
            step(0);
            readWorker(slip.ID);
            codelists::requireReadable(store_, slip, paid, [&] { return whose(slip); }, kMendRun);
            if (slip.NAKAZILO <= Decimal(0)) [[unlikely]] {
                noPayout(slip, del);
                // A payout of 0 takes no number; one below 0 takes its order's, as before.
                if (slip.NAKAZILO.isZero())
                    return;
            }
            // Most workers live at the post of the worker before them: it stays in the buffer.
            if (postInBuffer != del.POSTA) {
                const QString postalCode = del.POSTA;
                auto known = posts.constFind(postalCode);
                if (known == posts.constEnd()) {
                    load<POSTA>(POSTA::KSIFRA, [&](POSTA &p) { p.SIFRA = postalCode; });
                    known = posts.insert(postalCode, pos);
                } else {
                    pos = *known;
                }
                postInBuffer = postalCode;
            }
            Decimal net = slip.NAKAZILO;
            const Decimal *supplements = &slip.OSTALIDODATKI;
            if (apart) {
                // Supplements below 0 are in his payout already: it is paid whole, said.
                if (slip.OSTALIDODATKI < Decimal(0)) [[unlikely]] {
                    supplementsBelowZero(slip, whose(slip));
                } else {
                    // More than his payout: the supplements' order pays his payout, no more.
                    if (slip.OSTALIDODATKI > net) [[unlikely]] {
                        supplementsOverPayout(slip, del);
                        supplements = &slip.NAKAZILO;
                    }
                    net -= *supplements;
                }
            }
            writer_->write(OrderKind::NetPayWorker, net);
            if (apart)
                writer_->write(OrderKind::Supplements, *supplements);
        });
        done_ = before + steps.total();
    }

    template <class Recipient> void selfContributions(const QList<PLACAZBIR> &totals, OrderKind kind)
    {
        for (const PLACAZBIR &plz : totals) {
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
            for (const PLACAZBIR &plz : std::as_const(source_.creditors)) {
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
        KREDITORJI &kre = ctx_.buf<KREDITORJI>();
        // The instalments of one creditor mostly come together: his row stays in the buffer.
        std::optional<qint16> inBuffer;
        for (const MonthSource::Loan &loan : std::as_const(source_.loans)) {
            step();
            if (inBuffer != loan.creditor) {
                if (const auto known = creditors.constFind(loan.creditor); known != creditors.constEnd()) {
                    kre = *known;
                } else {
                    load<KREDITORJI>(KREDITORJI::KEY_ID, [&](KREDITORJI &k) { k.ID = loan.creditor; });
                    creditors.insert(loan.creditor, kre);
                }
                inBuffer = loan.creditor;
            }
            writer_->write(OrderKind::LoanItem, loan.amount);
        }
    }

    mz::Context &ctx_;
    mz::Store &store_;
    MonthOrderInput in_;
    mz::JobControl &job_;
    std::optional<OrderWriter> writer_;
    MonthSource source_;
    QList<RefusedOrder> missing_;
    QList<KeptApart> keptApart_;
    QList<NoPayout> noPayout_;
    QList<BelowZero> belowZero_;
    QList<SupplementsOverPayout> overPayout_;
    qint64 done_ = 0;
    qint64 total_ = 0;
};

} // namespace

bool monthHasPaySlips(mz::Store &store, const data::Period &period)
{
    // One entry of the month's key, no slip read.
    mz::Rows slip(store, QStringLiteral("SELECT 1 FROM \"LISTA\" WHERE \"LETO\" = ? AND \"MESEC\" = ? LIMIT 1"),
                  {period.year, period.storedMonth()});
    return slip.next();
}

qint64 monthProgressSteps(mz::Store &store, const data::Period &period, const MonthOrderSettings &settings)
{
    return MonthSource::read(store, period, settings).steps();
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
    return monthOrdersDoneText(result.totals, result.unpaid, result.replaced) + noPayoutText(result.noPayout) +
           overPayoutText(result.overPayout) + belowZeroText(result.belowZero) + keptApartText(result.keptApart);
}

namespace {

// As many of a list as the refused orders are named: a longer box would be taller than
// the screen.
constexpr qsizetype kListed = 20;
template <class T, class Line> QString listed(const QList<T> &rows, const Line &line)
{
    QString text;
    for (const T &row : rows.first(std::min(kListed, rows.size())))
        text += u'|' + line(row);
    if (rows.size() > kListed)
        text += QStringLiteral("|... in še %1.").arg(rows.size() - kListed);
    return text;
}

} // namespace

QString belowZeroText(const QList<BelowZero> &belowZero)
{
    if (belowZero.isEmpty())
        return {};
    return QStringLiteral("||Zneski pod 0, ki jih nalogi ne plačajo (%1):").arg(belowZero.size()) +
           listed(belowZero, [](const BelowZero &b) {
               return QStringLiteral("»%1« %2: %3 EUR, %4.").arg(b.field, b.whose, b.amount.toDisplay(2), b.instead);
           });
}

QString overPayoutText(const QList<SupplementsOverPayout> &overPayout)
{
    if (overPayout.isEmpty())
        return {};
    return QStringLiteral("||Ostali dodatki večji od nakazila (%1): nalog za dodatke plača nakazilo, nalog za plačo "
                          "ni pripravljen:")
               .arg(overPayout.size()) +
           listed(overPayout, [](const SupplementsOverPayout &o) {
               return QStringLiteral("%1 (%2): nakazilo %3 EUR, ostali dodatki %4 EUR")
                   .arg(o.name)
                   .arg(o.worker)
                   .arg(o.payout.toDisplay(2), o.supplements.toDisplay(2));
           });
}

QString noPayoutText(const QList<NoPayout> &noPayout)
{
    if (noPayout.isEmpty())
        return {};
    const bool owing = std::any_of(noPayout.begin(), noPayout.end(),
                                   [](const NoPayout &n) { return n.amount < Decimal(0); });
    QString text = QStringLiteral("||Brez naloga za plačo (%1): nakazilo na plačilni listi je 0 ali manj")
                       .arg(noPayout.size());
    if (owing)
        text += QStringLiteral("; znesek pod 0 delavec dolguje podjetju in ga nalogi ne poravnajo");
    text += QLatin1Char(':');
    return text + listed(noPayout, [](const NoPayout &n) {
               return QStringLiteral("%1 (%2): %3 EUR").arg(n.name).arg(n.worker).arg(n.amount.toDisplay(2));
           });
}

QString keptApartText(const QList<KeptApart> &keptApart)
{
    if (keptApart.isEmpty())
        return {};
    QString text = QStringLiteral("||Dajatve na istem računu z različnimi sklici ali prejemniki so plačane z ločenimi "
                                  "nalogi, ker ima nalog UPN en sklic in enega prejemnika:");
    for (const KeptApart &a : keptApart) {
        const QString why = a.recipients && a.references ? QStringLiteral("različni prejemniki in sklici")
                            : a.recipients               ? QStringLiteral("različni prejemniki")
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
