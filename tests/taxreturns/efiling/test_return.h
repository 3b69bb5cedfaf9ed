#pragma once
// A return for the frame's tests: REK-1's envelope and checks, a row that is there or
// not, and a body of one element (or one that fails halfway).

#include "taxreturns/efiling/frame.h"

#include <functional>
#include <stdexcept>

namespace efilingtest {

class TestReturn : public taxreturns::efiling::ReturnFile {
public:
    bool rowThere = true;
    bool throwHalfway = false;
    QString bodyElement = QStringLiteral("Body");
    int bodyCalls = 0;
    // Runs as the body is written, the frame's read transaction open.
    std::function<void(taxreturns::efiling::ExportContext &)> duringBody;

    QString label() const override { return QStringLiteral("REK1"); }
    QString returnElement() const override { return QStringLiteral("REK_1"); }
    QString returnNamespace(const taxreturns::efiling::Namespaces &ns) const override { return ns.rek1; }
    bool readRow(mz::Store &) override { return rowThere; }
    taxreturns::efiling::Notice check(mz::Store &, const PODJETJE &company) override
    {
        return taxreturns::efiling::checkTaxpayerType(company, label());
    }
    QString incomeType() const override { return QStringLiteral("1001 Plače"); }
    bool activityInTaxpayer() const override { return true; }
    taxreturns::efiling::Notice writeBody(taxreturns::efiling::ExportContext &c) override
    {
        ++bodyCalls;
        if (duringBody)
            duringBody(c);
        c.xml.addElement(bodyElement, QStringLiteral("1"));
        if (throwHalfway)
            throw std::runtime_error("body failed halfway");
        return {};
    }
};

} // namespace efilingtest
