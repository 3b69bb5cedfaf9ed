#pragma once
// The worker card: for every worker and pay code, what the pay-slip items of a span of
// months of one year paid (gross, net and quantity per month, the further runs of the
// year in "Ostalo 1"-"Ostalo 3", the total in column 16; the rows of the tax base
// "195" and the income tax "196" show the items' tax under the gross), with the summary
// rows "999" (the regular runs) and "998" (the other runs' holiday allowance). A build writes its
// rows into KARTONDELAVCA under a mark of its own, so builds of several clerks, and
// the combined card's print lines, never meet; closing a card deletes its rows alone.

#include "data/tables.h"
#include "platform/core/job.h"
#include "platform/report/layout.h"
#include "platform/store/store.h"

#include <QString>

namespace reports::cards {

// The year and the months a card is built of ("Od Mesec:", "Do Mesec:"), not checked.
struct CardSpan {
    qint32 year = 0;
    qint32 fromMonth = 1;
    qint32 toMonth = 15;
};

// The column of an item's pay month: the month, 15 for every month above 15.
int cardColumn(int month);

// A mark no row of KARTONDELAVCA carries, for a build of its own.
qint32 newCardMark(mz::Store &store);

// Builds the card of `span` under `mark`, in the caller's transaction (a job run by
// mz::runJob): reads the items a group of workers at a time, adds every item into its
// card row and its summary row and writes the group's rows as soon as the group is done,
// so that memory does not grow with the workers. The progress goes by the workers'
// codes. Returns the number of items read.
qint64 buildCards(mz::Store &store, const CardSpan &span, qint32 mark, mz::JobControl &job);

// The rows of a build for one worker in the key's order, for a report.
mz::report::RecordSource<KARTONDELAVCA> cardRows(mz::Store &store, qint32 mark, qint32 worker);

// The rows of a build, deleted in one transaction; how many there were.
qint64 deleteCard(mz::Store &store, qint32 mark);

// At start-up: when this copy works alone in the data folder `folder`, the rows left by
// copies that ended with a card shown are deleted (none of them is shown any more).
// Beside a running copy, or when the rows cannot be deleted, nothing is touched.
void clearLeftCards(mz::Store &store, const QString &folder);

} // namespace reports::cards
