// The M-4 of a generated month and the holiday allowance after it, both through the
// program's own calculation and pay-slip run: the pension and disability contributions
// it states are those the REK-1 lines of the same runs file (the worker's 302, the
// employer's 402 and the employer-borne 305 and 306, not 307, which no line takes), and
// each worker's are those on the worker's slips, to the cent.

#include "annual/m4/gathering.h"
#include "data/tables.h"
#include "fixtures/generated_month.h"
#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using mz::Decimal;

constexpr qint32 kYear = 2012;

// Whether a contribution line of `code` kept on `side` is filed on a pension line of the
// REK-1: the worker's 302, the employer's 402, the employer-borne 305 and 306 on either side.
bool pension(qint16 code, const QString &side)
{
    return (code == 302 && side == QLatin1String("2")) || (code == 402 && side == QLatin1String("1")) ||
           code == fixtures::kFlaggedOnUnpaidDifference || code == fixtures::kFlaggedOnUnpaidAbsence;
}

class M4AgreesWithRek1 : public fixtures::GeneratedMonthTest {};

TEST_F(M4AgreesWithRek1, PaidContributionsAreThePensionLinesOfTheSlipsAndOfTheRek1)
{
    annual::m4::GatheringInput in;
    in.year = kYear;
    in.toMonth = 13;
    in.digestAsked = annual::m4::yearDigest(*store, kYear);
    fixtures::RecordedJob control;
    const mz::JobResult r = mz::runJob(
        *store, [in](mz::Store &s, mz::JobControl &c) { return annual::m4::gatherYear(s, in, c); }, control);
    ASSERT_EQ(r.outcome, mz::JobResult::Done);

    Decimal filed, onFlagged;
    POSTAVKEREK por;
    for (mz::Cursor c = store->read(POSTAVKEREK::KEY_LETOMESECTIPID, mz::Where().eq("LETO", kYear)); c.next(por);)
        if (pension(por.SIFRA, por.TIP)) {
            filed += por.ZNESEKPLACILO;
            if (por.SIFRA == fixtures::kFlaggedOnUnpaidDifference || por.SIFRA == fixtures::kFlaggedOnUnpaidAbsence)
                onFlagged += por.ZNESEKPLACILO;
        }
    ASSERT_FALSE(onFlagged.isZero()); // the month has both kinds of employer-borne line

    std::map<qint32, Decimal> slips;
    POSTAVKELISTAPRISPEVKI plp;
    for (mz::Cursor c = store->read(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, mz::Where().eq("LETO", kYear)); c.next(plp);)
        if (pension(plp.SIFRA, plp.TIP))
            slips[plp.ID] += plp.ZNESEK;

    std::map<qint32, Decimal> stated;
    Decimal total;
    M4 m;
    for (mz::Cursor c = store->read(M4::K_LETODELAVEC, mz::Where().eq("LETO", kYear)); c.next(m);) {
        stated[m.ID_DELAVEC] = m.PRISPEVKI;
        total += m.PRISPEVKI;
    }
    for (auto it = slips.begin(); it != slips.end();)
        it = it->second.isZero() && !stated.count(it->first) ? slips.erase(it) : std::next(it);
    EXPECT_EQ(stated, slips);
    EXPECT_EQ(total, filed);

    // A month row is its slip's.
    Decimal months;
    PM4 p;
    for (mz::Cursor c = store->read(PM4::K_LETODELAVEC, mz::Where().eq("LETO", kYear)); c.next(p);)
        months += p.PRISPEVKI;
    EXPECT_EQ(months, filed);
}

} // namespace
