#include "payroll/engine/run_warnings.h"

#include "payroll/contributions.h"
#include "payroll/paycodes.h"
#include "platform/store/store.h"

namespace payroll {

namespace {
// More names than these make the message too long to read; the rest are counted.
constexpr int kNamesShown = 10;

QString names(const QStringList &all)
{
    QString text = all.mid(0, kNamesShown).join(QStringLiteral(", "));
    if (all.size() > kNamesShown)
        text += QStringLiteral(" in še %1 drugih").arg(all.size() - kNamesShown);
    return text;
}
} // namespace

bool hasPaidHours(const OBRACUN &row)
{
    for (const PayCode &c : payCodes())
        if (c.hours && c.role == PayCodeRole::Gross && !(row.*c.hours).isZero())
            return true;
    return false;
}

bool contributionsInForce(mz::Store &store)
{
    PRISPEVKI pri;
    for (mz::Cursor c = store.read(PRISPEVKI::KEY_SIFRA); c.next(pri);) {
        // the sides the calculation charges
        if (contributionSide(pri) != ContributionSide::None && !pri.PROCENT.isZero())
            return true;
    }
    return false;
}

QString endOfRunText(const RunWarnings &w, const RunSettings &s)
{
    QString text = QStringLiteral(" Obračun plač je končan! ");
    if (!w.zeroGross.isEmpty()) {
        text += QStringLiteral("||OPOZORILO! Bruto plača je 0, čeprav so vpisane ure: ") + names(w.zeroGross)
              + QLatin1Char('.');
        if (s.netMode)
            text += QStringLiteral("|Vključen je neto vnos plače: vpišite neto znesek plače.");
        else if (s.enteredAmounts())
            text += QStringLiteral("|Vključen je \"Vnos plače v BOD\": zneski ur se vzamejo, kot so vpisani pri "
                                   "obračunu (iz pogodbene bruto plače ali urne postavke delavca), točke se ne "
                                   "upoštevajo. Delavcu vpišite urno postavko ali pogodbeno plačo ali v "
                                   "nastavitvah izključite \"Vnos plače v BOD\".");
        else if (s.payFromBasePay())
            text += QStringLiteral("|Izračun plače iz izhodiščne plače: preverite količnik delavca in izhodiščno "
                                   "plačo meseca.");
        else
            text += QStringLiteral("|Izračun plače s točkami: preverite točke delavca in vrednost točke v "
                                   "nastavitvah.");
    }
    if (w.noContributions)
        text += QStringLiteral("||OPOZORILO! V šifrantu prispevkov ni nobenega prispevka s stopnjo: obračun in "
                               "plačilne liste so brez prispevkov. Vpišite prispevke in ponovite obračun.");
    return text;
}

} // namespace payroll
