#pragma once
// A management REK-1 return: a PLACA row of kind 5 whose month is a pseudo-month from
// 51 upward within its year, numbered in PLA:ID_REK. The management contracts it
// reports (DRUGIPREJEMKI of kind 5) carry its number in DRU:ID_REK1; 0 means not yet
// reported.

#include "data/runheader.h"
#include "data/tables.h"
#include "payroll/payrun.h"
#include "platform/store/store.h"

namespace taxreturns::rek1mgmt {

constexpr quint8 kManagementKind = data::kManagementReturnKind;
constexpr int kFirstPseudoMonth = 51;
constexpr int kLastPseudoMonth = 255;   // PLA:MESEC is one byte

// The number of a new return: one above the highest ever used, wherever it still
// shows (a return, a contract's mark, an order paying a return), so a deleted
// return's number is not given again while anything refers to it.
qint32 nextReturnNumber(mz::Store &store);

// The pseudo-month of a new return of `year`: 51 for the year's first, else one above
// the year's highest month over 50; 0 when the year has no month left (above 255).
int nextPseudoMonth(mz::Store &store, qint32 year);

// A new return as the returns' form adds it: a management return of `year` under the
// next number and pseudo-month, paid as an extraordinary payout, with the general
// relief of its year and the form's defaults of the percents and REK-1 item 011a; the
// general relief percent is the one a new pay run starts with (`settings`).
void primeManagementReturn(mz::Store &store, PLACA &pla, qint32 year, const payroll::HeaderSettings &settings);

// Deletes the stored return `pla` was read from and, in the same transaction, returns
// the contracts it reported to the unreported ones (none while another row still
// carries its number). Returns how many were released. Throws mz::StoreError.
qint64 deleteReturn(mz::Store &store, PLACA &pla);

// Why a return's number (ID REK1) may not be stored as the form has it; empty when it
// may: a new or changed number may not be one another row has. `original` is the
// stored row a change started from (null for a new return). Throws mz::StoreError.
QString takenNumberRefusal(mz::Store &store, const PLACA &pla, const PLACA *original);

} // namespace taxreturns::rek1mgmt
