#pragma once
// Building a REK-2 return: the records of income outside employment of one kind that
// no return has reported yet are summed into one new REK2 row and marked with its
// number (DRU:ID_REK2), all in one transaction. Rent (1), author's fees (2), contract
// work (3), profit payouts (4) and flat-rate earners (6) are reported on a REK-2;
// management contracts (5) go on a REK-1.

#include "codelists/levyreference.h"
#include "data/period.h"
#include "data/tables.h"
#include "taxreturns/rek2/returns.h"
#include "platform/core/decimal.h"
#include "platform/store/store.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

namespace taxreturns::rek2 {

// The income-type text of line 010 ("1504-Dohodek za opravljeno avtorsko delo"); its
// first four characters are the code the e-filing file sends.
QString incomeTypeText(quint8 kind);

// The payment-order settings row (VIRN:ID) whose account and reference pay the tax of
// a return of `kind`: 6 rent, 7 author's fees, 8 contract work, 13 profit payouts,
// 14 flat-rate earners. The contract-work contributions take rows 10 and 11.
qint32 taxSettingsRow(quint8 kind);
inline constexpr qint32 kPensionSettingsRow = 10;
inline constexpr qint32 kHealthSettingsRow = 11;

// The account and reference a return files for paying the amount of `line` ("205R"): as
// the return's order pays it, on an order of its own (the settings row's account, its
// model and the reference of "Sklic (ločen nalog)" after the company's tax number, cut to
// 50 characters); or, when the row lacks any of them or is missing, why, naming the
// fields to fill on its tab "Nalog UPN".
codelists::FiledTaxPayment filedPayment(mz::Store &store, qint32 settingsRow, const QString &line,
                                        const QString &taxNumber);

// The rates of income outside employment in force when a return is built (the
// settings file's "Prejemki"); the return stores these, not the records' own.
struct Rek2Rates {
    mz::Decimal rentCosts, rentTax;                 // percents
    mz::Decimal authorCosts, authorTax;
    mz::Decimal contractCosts, contractTax;
    mz::Decimal contractPension;                    // percent of line 221
    mz::Decimal contractHealthAmount;               // line 222's rate: euros per payment
    mz::Decimal contractSpecialTax;                 // percent of the special tax
    mz::Decimal dividendTax;
    mz::Decimal flatRateCosts, flatRateTax;
};

// The unreported records of a kind, by period (for the question before a build).
struct PeriodCount {
    qint32 year = 0;
    qint32 month = 0;
    qint64 count = 0;
    QDate lastPaid;                 // the latest payment date (DRU:DATUM) among them
};
struct UnreportedCount {
    qint64 total = 0;
    QList<PeriodCount> periods;     // in order of year and month
};
UnreportedCount countUnreported(mz::Store &store, quint8 kind);

// The month and payment date a build proposes: those of the payments it would file (the
// latest month among them, and its latest payment date); with none, `working` and a
// day of it (today when it lies in it).
struct ProposedReturn {
    data::Period period;
    QDate paymentDate;
};
ProposedReturn proposedReturn(const UnreportedCount &count, const data::Period &working, const QDate &today);

struct Rek2BuildInput {
    quint8 kind = 0;
    qint32 year = 0;            // the return's month (line 011)
    qint32 month = 0;
    QDate paymentDate;          // lines 012 and 012a
    Rek2Rates rates;
    qint16 company = 1;         // the company record (its tax number goes into the payment texts)
};

struct Rek2BuildResult {
    qint32 number = 0;          // REK2:ID_REK2 of the new return; 0 when nothing was found
    qint64 records = 0;         // the records it reports
};

// A sum too large for its line of the return, or an amount whose order's account or
// reference is not entered: nothing is built.
class Rek2BuildError : public std::runtime_error {
public:
    explicit Rek2BuildError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Builds the return in one transaction of its own (a savepoint inside the caller's):
// takes the next number, marks every unreported record of the kind with it and adds
// the REK2 row. Without such records nothing is written and the number is 0. Throws
// Rek2BuildError and mz::StoreError, having written nothing.
Rek2BuildResult buildRek2(mz::Store &store, const Rek2BuildInput &input);

// The window's texts.
QString buildCaption();                                                  // " Izdelava REK2"
// The question before a build: the count, and the records of other periods than the
// return's own month named with theirs.
QString questionText(quint8 kind, const UnreportedCount &count, qint32 year, qint32 month);
QString nothingFoundText(quint8 kind);
QString declinedText();                                                   // "Izdelava REK 2 je prekinjena!"
QString doneText();                                                       // "Izdelava REK 2 je končana! "
// Line 011: "03.2012".
QString periodOfReturn(qint32 year, qint32 month);

} // namespace taxreturns::rek2
