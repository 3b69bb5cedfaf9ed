#pragma once
// The code-list library's windows by procedure name.
//
//   codelists::registerProcedures();          // once, at start-up
//   frame.startProcedure("VALBANKA");         // from the menu
//   ctx.buf<BANKA>().SIFRA = code;            // as a look-up, on the caller's thread:
//   ctx.GlobalRequest = mz::SelectRecord;
//   if (mz::callProcedure("VALBANKA", window) == mz::RequestCompleted) ... ctx.buf<BANKA>()

#include "codelists/ui/codelist.h"

#include <QStringList>

namespace codelists {

// Registers every code-list window (VALDELAVEC, VALBANKA, T_PRISPEVKI, ...) with
// mz::procedures.
void registerProcedures();
// The names registerProcedures() registers, in the order of the menu.
QStringList procedureNames();
// The description of a code list by procedure name (case-insensitive); null if none.
const CodeList *find(const QString &procedure);

// What the loan's form says when a loan is saved that never takes an instalment (its
// first stage has none).
QString noInstalmentText();

} // namespace codelists
