#pragma once
// The one-page statement of a payment of income outside employment: the paying
// company, the recipient and the amounts as the payment's form stored them. One frame
// serves the six statements; each lays the page out in its own way and prints whatever
// payment its number names (a payment of another kind in its own layout). A statement
// computes nothing.

#include "data/listing/printing.h"
#include "data/tables.h"
#include "platform/report/bandwriter.h"

#include <QList>
#include <QString>

#include <optional>

namespace mz {
class Store;
}

namespace otherincome {

// Everything one statement prints.
struct StatementRow {
    DRUGIPREJEMKI pay;
    DELAVCI worker;      // blank when the recipient is not among the workers
    QString postName;    // the recipient's post office, blank when unknown
    PODJETJE company;    // blank without a company row
    QString address;     // the company's line: street, postal code, place
};

// The texts of a statement, by the kind whose layout it prints.
struct StatementTexts {
    QString procedure;   // the report's name
    quint8 kind = 0;
    QString title;       // the previewer's and the document's title
    QString progress;    // the progress window's text
    QString heading;     // the page's heading
    QString recipient;   // the recipient's label
};
const QList<StatementTexts> &statements();
// The statement of a kind (1 to 6); null for another.
const StatementTexts *statementOf(quint8 kind);

// The company's line: the street, ", ", the postal code in four digits, a blank, the
// place; cut to 60.
QString companyAddress(const PODJETJE &company);

// The payment numbered `id` with its recipient, post office and the company (the
// first company row in file order); nothing when no payment has that number.
std::optional<StatementRow> readStatement(mz::Store &store, qint32 id);

// Lays out one statement page of `texts`' layout; `main` chooses the management
// contract's band for a main income (the payment's own flag, for kind 5).
void printStatement(mz::report::Band &band, const StatementTexts &texts, const StatementRow &row);
// The band's height: the page's printing area.
constexpr double kStatementHeight = 262;

// The statement as a report over the one payment, read on a connection of its own.
class PaymentStatement : public data::listing::StoreReport<StatementRow> {
public:
    PaymentStatement(const StatementTexts &texts, QString databasePath, qint32 id);
};

} // namespace otherincome
