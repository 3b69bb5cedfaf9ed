#pragma once
// Changing and deleting a pay-run row (PLACA) wherever a list offers it. A management
// REK-1 return is a row of kind 5 whose number (ID_REK) its management contracts
// (DRUGIPREJEMKI of kind 5) carry in ID_REK1; deleting it must give those contracts
// back to the unreported ones, or they could never be reported again, and a change
// must not take the number or the kind away from under them.

#include "data/period.h"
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

// Why a changed row may not be stored; empty when it may. `original` is the stored row
// the change started from (null for a new row). A management return whose contracts
// carry its number keeps that number and its kind: otherwise the contracts would stay
// marked by a row that no longer pays, prints or releases them. Throws mz::StoreError.
QString contractsKeepRunHeaderRefusal(mz::Store &store, const PLACA &pla, const PLACA *original);

} // namespace data
