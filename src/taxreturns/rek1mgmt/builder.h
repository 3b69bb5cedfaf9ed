#pragma once
// Building a management REK-1: every management contract not yet reported, of
// whatever period, goes into one new return, and is marked with its number. The
// marks and the new row are written in one transaction: a failure leaves every
// contract unreported and no return.

#include "data/period.h"
#include "data/tables.h"
#include "platform/store/store.h"

#include <QDate>
#include <QList>
#include <stdexcept>

namespace taxreturns::rek1mgmt {

// The unreported management contracts, counted by the period they belong to.
struct ContractPeriod {
    qint32 year = 0;
    qint32 month = 0;
    qint64 count = 0;
};
struct UnreportedContracts {
    qint64 count = 0;
    QList<ContractPeriod> periods;   // in order of year and month
};
UnreportedContracts unreportedContracts(mz::Store &store);

// The builder's question (with its count); contracts of periods other than the
// window's are named with their counts.
QString buildQuestion(const UnreportedContracts &found, const data::Period &window);

// The closing messages.
QString nothingFoundText();
QString declinedText();
QString builtText();

struct BuildInput {
    data::Period period;     // the year of the return and the period it was calculated for
    QDate paymentDate;
    qint16 company = 1;      // PODJETJE by SIFRA
};

struct BuiltReturn {
    qint32 number = 0;       // PLA:ID_REK; 0 when nothing was built
    int month = 0;           // the pseudo-month
    qint32 contracts = 0;
};

// The build could not be done as asked (nothing was written); what() is Slovenian.
class BuildError : public std::runtime_error {
public:
    explicit BuildError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Builds the return inside one transaction (nested in the caller's, if any). No
// unreported contract: nothing is written and the result's number is 0. Throws
// BuildError (a period that is not a calendar month, no month left in the year, a sum
// wider than its line) or mz::StoreError.
BuiltReturn buildManagementReturn(mz::Store &store, const BuildInput &in);

} // namespace taxreturns::rek1mgmt
