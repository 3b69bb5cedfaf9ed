#pragma once
// Deleting the gathered items of a range of months of a tax year: each item's amounts
// come off its total, the item goes, and the totals this run left without items go
// too (a total typed by hand without items stays). One job, one transaction.

#include "platform/core/job.h"

#include <QString>

namespace mz {
class Store;
}

namespace annual::incometax {

struct DeletionInput {
    qint32 taxYear = 0;
    int fromMonth = 1, toMonth = 15;   // both included; months above 12 are further runs
};

struct DeletionResult {
    qint64 items = 0;           // items deleted
    qint64 totalsDeleted = 0;   // totals left without items and deleted
};

// The items of the year whose month lies in the range (none when the first month is
// above the last). Throws mz::StoreError.
qint64 itemsInRange(mz::Store &store, const DeletionInput &in);
// The deletion, to be run by mz::runJob; progress counts the items. Throws
// mz::StoreError, mz::JobCancelled.
DeletionResult deleteMonths(mz::Store &store, const DeletionInput &in, mz::JobControl &control);

// The window's texts.
QString deletionWindowCaption();   // "Brisanje dohodnine"
QString deletionMessageCaption();  // " Brisanje podatkov"
QString nothingToDeleteText();
QString deleteQuestion(qint32 taxYear);
QString deletionNotDoneText();
QString deletionFinishedText();

} // namespace annual::incometax
