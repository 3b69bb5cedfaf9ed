#pragma once
// A REK-2 return of income paid outside employment as an e-filing file: the return's
// lines, the special-tax section "OPDDP" of contract work, and one analytical item
// per other-income record the return reports.

#include "taxreturns/efiling/frame.h"

namespace taxreturns::efiling {

class Rek2File : public ReturnFile {
public:
    explicit Rek2File(qint32 number);

    QString label() const override { return QStringLiteral("REK2"); }
    QString returnElement() const override { return QStringLiteral("REK_2"); }
    QString returnNamespace(const Namespaces &ns) const override { return ns.rek2; }
    bool readRow(mz::Store &store) override;
    // A return numbered 0; a non-resident recipient without a country code.
    Notice check(mz::Store &store, const PODJETJE &company) override;
    QString incomeType() const override { return ret_.REK2_010; }
    Notice writeBody(ExportContext &c) override;

private:
    void writeItem(ExportContext &c, const DRUGIPREJEMKI &dru);

    qint32 number_;
    REK2 ret_;
};

} // namespace taxreturns::efiling
