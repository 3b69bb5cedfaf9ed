#include "payslips/run.h"

namespace payslips {

// The per-code totals, the loan instalments and the header's returns fields and quota
// join the run here; until they are built the run does without them.
std::unique_ptr<RunExtensions> standardExtensions()
{
    return std::make_unique<RunExtensions>();
}

} // namespace payslips
