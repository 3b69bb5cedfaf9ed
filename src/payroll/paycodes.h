#pragma once
// Pay codes: the three-character codes that name every kind of pay, supplement,
// allowance, deduction and result. The code list KODEPLAC keeps each code's text;
// the table below says what the calculation does with each code's amount, and which
// fields of the calculation row OBRACUN belong to it (K001, K001_URE, K060_OSNOVA).

#include "platform/store/context.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace payroll {

// How a regular run treats a code's amount.
enum class PayCodeRole : char {
    Gross = 'G',          // part of the gross pay
    Other = 'O',          // allowance paid beside the net (OBR:OSTALIDODATKI)
    Deduction = 'D',      // deducted from the net (OBR:ODBITKI)
    Result = 'R',         // written by the calculation
    Input = 'I',          // entered and kept; not a part of the gross pay
    UnpaidAbsence = 'U',  // 020: hours x base, outside the gross pay; the base of the
                          // contributions on unpaid absence
};

struct PayCode {
    QString code;         // "001"
    QString text;         // what the worker form shows as the amount's tip
    PayCodeRole role;
    bool holidayRunsOnly; // 026: gross of the holiday-allowance runs, 0 in a regular run
    bool hasHours;        // K..._URE
    bool hasBase;         // K..._OSNOVA (sick pay)
    QString amountField() const { return QStringLiteral("K") + code; }
    QString hoursField() const { return hasHours ? amountField() + QStringLiteral("_URE") : QString(); }
    QString baseField() const { return hasBase ? amountField() + QStringLiteral("_OSNOVA") : QString(); }
};

// Every code of the calculation row, in code order.
const QList<PayCode> &payCodes();
// The code's entry, or null for a code the calculation does not know.
const PayCode *findPayCode(QStringView code);
// The code's role; a code the calculation does not know counts as Input.
PayCodeRole payCodeRole(QStringView code);
// The codes whose hours count in OBR:STEVILOUR (001, 002, 003, 006, 010, 011, 012,
// 020, 060 to 066).
const QList<QString> &hoursAccountedCodes();

// The rows of KODEPLAC that S_KODEPLAC_OPIS adds when they are missing.
struct DefaultPayCodeText {
    QString code;
    QString text;
};
const QList<DefaultPayCodeText> &defaultPayCodeTexts();

// The text a new data folder's code list gives the code (at most the 30 characters
// KOD:OPIS holds): the default row's text where the code has one, else the code's
// own text, in a shorter wording where that would not fit.
QString codeListText(const PayCode &code);
// Adds every code of payCodes() that KODEPLAC lacks, with its code-list text, in code
// order; a code that exists keeps its text. Answers the number of rows added. Throws
// mz::StoreError when the store fails (the caller's transaction keeps the list whole).
int addMissingPayCodes(mz::Store &store);

// The code, one blank and its 30-character text from KODEPLAC (read into the
// Context's KOD buffer). A missing default code is added with its default text; any
// other missing code answers "Ni kode " and the code, and nothing is added. Throws
// mz::StoreError when the store fails.
QString S_KODEPLAC_OPIS(mz::Context &ctx, const QString &code);

} // namespace payroll
