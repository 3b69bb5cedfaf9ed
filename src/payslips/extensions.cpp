#include "payslips/run.h"

#include "payslips/instalments.h"
#include "payslips/returns.h"
#include "payslips/totals.h"

namespace payslips {

namespace {

// The program's own run: the per-code totals, the loan instalments, and the header's
// returns fields and quota.
class StandardExtensions : public RunExtensions {
public:
    void workerTotals(mz::Context &ctx, const RunState &s, const OBRACUN &obr, const DELAVCI &del) override
    {
        if (s.slips == 0)
            startRun(ctx, s);   // the first active worker: nothing of this run is written yet
        addWorkerToTotals(totals_, s.kind, obr, del, s.header.MINIMALNAPLACA);
    }

    void slipTotals(mz::Context &ctx, const RunState &s, const OBRACUN &obr, const DELAVCI &del) override
    {
        addSlipTotals(ctx, s.input.period.year, s.input.period.month, obr, del);
    }

    void itemAdded(mz::Context &ctx, const RunState &s, const POSTAVKELISTA &pli, const OBRACUN &,
                   const DELAVCI &del) override
    {
        addItemTotal(ctx, s.input.period.year, s.input.period.month, pli, del);
    }

    void loanInstalments(mz::Context &ctx, const RunState &s, const OBRACUN &obr, const DELAVCI &) override
    {
        takeInstalments(ctx, s.input.period.year, s.input.period.month, s.input.testRun, obr);
    }

    void headerFields(mz::Context &ctx, const RunState &s) override
    {
        if (s.slips == 0)
            startRun(ctx, s);   // no active worker: the month's earlier advances still go back

        ReturnsInput in;
        in.kind = s.kind;
        in.paymentDate = s.input.paymentDate;
        in.period = s.input.periodText;
        in.rows = s.rows;
        in.residents = s.residents;
        in.nonResidents = s.nonResidents;
        in.company = ctx.buf<PODJETJE>();     // the run fetched the company and its post office
        in.postOffice = ctx.buf<POSTA>().NAZIV;
        in.incomeTaxOrder.ID = 2;
        if (!ctx.store().fetch(VIRMANINASTAVITEV::KEY_ID, in.incomeTaxOrder))
            in.incomeTaxOrder.clear();
        writeReturnsFields(ctx, s.input.period.year, s.input.period.month, totals_, in);
        totals_ = RunTotals();
    }

private:
    // A run of the month starts: its totals from zero, and the loans as they were
    // before any earlier run of the month advanced them.
    void startRun(mz::Context &ctx, const RunState &s)
    {
        totals_ = RunTotals();
        undoLoanAdvances(ctx.store(), s.input.period.year, s.input.period.month);
    }

    RunTotals totals_;
};

} // namespace

std::unique_ptr<RunExtensions> standardExtensions()
{
    return std::make_unique<StandardExtensions>();
}

} // namespace payslips
