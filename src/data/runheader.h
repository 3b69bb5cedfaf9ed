#pragma once
// Changing and deleting a pay-run row (PLACA) wherever a list offers it. A management
// REK-1 return is a row of kind 5 whose number (ID_REK) its management contracts
// (DRUGIPREJEMKI of kind 5) carry in ID_REK1; deleting it must give those contracts
// back to the unreported ones, or they could never be reported again, and a change
// must not take the number or the kind away from under them.

#include "data/period.h"
#include "data/storedorders.h"
#include "data/tables.h"
#include "platform/store/store.h"

namespace data {

constexpr quint8 kManagementReturnKind = 5;

// Deletes the stored row `pla` was read from and, when it is a management return, in
// the same transaction releases the contracts it reported (none while another row
// still carries its number). Returns how many contracts were released. Throws
// mz::StoreError; nothing is changed then.
qint64 deleteRunHeader(mz::Store &store, PLACA &pla);

// Whether the run has pay slips (LISTA rows): such a run keeps its year and month and
// is deleted only whole, with its slips.
bool runHasSlips(mz::Store &store, Period period);

// What of a month has already left the program: its pay slips, the payment orders
// prepared from them and the REK-1 file for eDavki written for it.
struct PaidMonth {
    qint64 slips = 0;
    QDate paymentDate;        // the slips' payment date (PLA:REK1_012)
    EarlierOrders orders;
    QDate rek1File;           // when the REK-1 file holds this month: the day it was written
    bool paid() const { return slips > 0; }
};
// `rek1Path` is the REK-1 file the export writes (its last path); blank: not looked at.
PaidMonth paidMonth(mz::Store &store, Period period, const QString &rek1Path = {});
// The name the REK-1 file of `period` is proposed under, so that one month's file does
// not replace another's: "REK1-2012-10.XML".
QString rek1FileName(Period period);
// The day the REK-1 file at `path` was written when it is the return of `period`
// (its "F11_MonthYearStart" reads "11.2012"); none otherwise.
QDate rek1FileOf(const QString &path, Period period);

// The question before a paid month is changed: "Plačilne liste za 11/2012 so že
// izdelane ...", the orders and the REK-1 file when there are any, what the change
// leaves to be made again, and "Ali želite kljub temu `action`?".
QString paidMonthQuestion(Period period, const PaidMonth &paid, const QString &action);
QString paidMonthCaption();   // " Plača je že izdelana"

// Why a changed row may not be stored; empty when it may. `original` is the stored row
// the change started from (null for a new row). A management return whose contracts
// carry its number keeps that number and its kind: otherwise the contracts would stay
// marked by a row that no longer pays, prints or releases them. Throws mz::StoreError.
QString contractsKeepRunHeaderRefusal(mz::Store &store, const PLACA &pla, const PLACA *original);

} // namespace data
