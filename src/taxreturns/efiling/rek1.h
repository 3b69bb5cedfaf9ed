#pragma once
// The REK-1 of a pay run as an e-filing file: the form lines stored in the run's header,
// the contribution groups from the run's REK-1 lines, the payroll-tax section "ODIP"
// from the run's "197" totals, and one analytical item per pay slip (or, for a
// management run, per management contract reported on it).

#include "taxreturns/efiling/frame.h"

namespace taxreturns::efiling {

class Rek1File : public ReturnFile {
public:
    Rek1File(qint32 year, quint8 month);

    QString label() const override { return QStringLiteral("REK1"); }
    QString returnElement() const override { return QStringLiteral("REK_1"); }
    QString returnNamespace(const Namespaces &ns) const override { return ns.rek1; }
    // The run of the year and month; its paid period defaults to the run's own, in
    // this copy only.
    bool readRow(mz::Store &store) override;
    // The taxpayer type; at most four payroll-tax brackets; a management run with its
    // return number; every non-resident recipient with a country code.
    Notice check(mz::Store &store, const PODJETJE &company) override;
    QString incomeType() const override { return run_.REK1_010; }
    bool activityInTaxpayer() const override { return true; }
    bool disabledWorkersCompany() const override;
    void writeBody(ExportContext &c) override;

    const PLACA &run() const { return run_; }

private:
    void writeForm(ExportContext &c);
    void writeEmployeeContributions(ExportContext &c);
    void writeEmployerContributions(ExportContext &c);
    void writePayrollTax(ExportContext &c);
    void writeAnalyticalData(ExportContext &c);

    qint32 year_;
    quint8 month_;
    PLACA run_;
};

// The payment text of a contribution: its account, model and reference around the
// company's tax number as digits, cut at 50 characters.
QString contributionPaymentText(const PRISPEVKI &pri, const QString &companyTaxNumber);

// The name with its first word moved to the end, as the analytical item gives it: the
// 20 characters after the first blank, a blank, and the first word.
QString nameFirstWordLast(const QString &name);

// Why the file is refused for workers (names as stored) without a country code: one
// line each for the first 20, then how many more.
QString withoutCountryReason(const QStringList &workers);

} // namespace taxreturns::efiling
