#include "reports/reviews/ui/procedures.h"

#include "platform/ui/procedures.h"
#include "reports/reviews/ui/listadelavec.h"

namespace reports::reviews::ui {

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("T_Lista_Delavec"), [](mz::Context &c) { return new T_Lista_Delavec(c); });
}

} // namespace reports::reviews::ui
