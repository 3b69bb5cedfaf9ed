#pragma once
// The posting lines of the pay (PLACAKNJIZENJE): for each posting type, which pay
// amount goes to which ledger account and side, and whether it is split by cost
// place (PLACAKNJIZENJESM). Type and code identify a line.

#include "data/tables.h"

#include <QList>
#include <QString>

namespace mz {
class Store;
}

namespace ledger {

// Posting types: the tabs of the posting window and the radio buttons of its form.
enum PostingType : quint8 { RegularPay = 1, HolidayAllowance = 2, Supplementary = 3 };
// Sides of a posting line.
enum PostingSide : quint8 { Debit = 1, Credit = 2 };

// The set a default line came with: 0 the first; 1 the one that gave the contributions
// 305, 306 and 406 and the holiday allowance's contributions lines of their own; 2 the one
// that gave disability pay refunded, the other contributions, other costs refunded and
// the supplementary pension premiums theirs; 3 the one that gave what is withheld from the
// net pay besides the loans (union dues, levies, maintenance, other deductions); 4 this
// one (the contributions 305 and 306 the employer bears, on the unpaid difference or
// unpaid absence, owed on the employer's side).
inline constexpr quint8 kSinceThisSet = 4;

struct DefaultLine {
    const char *code;
    const char *text;
    const char *account;
    PostingSide side;
    quint8 since = 0;
};

// The default lines of `type` in the order they are added: 48 of the regular pay, 20 of
// the holiday allowance, none of the supplementary payment. Together they take every
// amount of a month's pay slips and recapitulation that the voucher carries, so its debit
// equals its credit.
QList<DefaultLine> defaultLines(int type);

// Adds the default lines of `type` that the table lacks (no line of that type and
// code), not split, without amounts, in one transaction; a line already there is left
// as it is. Returns how many were added. Throws mz::StoreError (nothing added then).
int addDefaultLines(mz::Store &store, int type);

// The one-time repair of the refunded sick pay's line: a line 063 of the regular pay
// that still holds the account, text and credit side an earlier default set gave it
// is turned to the debit side (a claim on the health insurer), its amounts left to the
// next preparation; a line the clerk changed stays. Answers whether it wrote. Works in
// the caller's transaction; throws mz::StoreError.
bool repairRefundLine(mz::Store &store);

// The one-time repair of a folder in use: a posting type (regular pay, holiday
// allowance) whose lines are each still as an earlier default set left them (code,
// text, account and side; amounts and the split flag whatever they are) gets the lines
// that the sets after the latest of its lines added and it lacks, as the default set
// gives them; a line of that set or an earlier one the clerk deleted stays deleted. A
// type without lines, or with a line the clerk added or changed, is left as it is: the
// transfer's check names what its voucher misses. Once done, the type holds a line no
// earlier set had, so the repair finds nothing more to do. Answers how many lines it
// added. Works in the caller's transaction; throws mz::StoreError.
int repairNewDefaultLines(mz::Store &store);

// The message shown when the default lines are in place.
QString defaultLinesDoneText();

// Whether a line other than the row `exceptRowId` (0: none) has `type` and `code`.
bool lineExists(mz::Store &store, int type, const QString &code, qint64 exceptRowId = 0);

// The line of `type` and `code`; false (buffer cleared) when there is none.
bool findLine(mz::Store &store, int type, const QString &code, PLACAKNJIZENJE &line);

// Deletes the line the buffer was read from with its split rows, in one transaction.
void deleteLine(mz::Store &store, PLACAKNJIZENJE &line);

// The text of a line's side as the posting window shows it: "Debet" for debit, else
// "Kredit".
QString sideText(int side);

} // namespace ledger
