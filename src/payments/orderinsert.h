#pragma once
// The orders a run writes by the thousand (each worker's net pay and supplements) go
// into NALOGI through a prepared INSERT of their own, bound a group of columns at a
// time: the columns every order of the run carries alike once, an order's purpose when
// its kind changes, its recipient when the recipient does, and its number and amount
// always. Every value bound was taken from an order the writer composed whole, as the
// store keeps it (a text cut to its field, in UTF-8 without its trailing blanks; a date
// as its day number), so a row added here is the row the composed order would be.
//
// Writing an order is then a few binds and a step: a month of many workers spends its
// time in SQLite's own work, and the little code between two rows leaves SQLite's in
// the processor's cache.

#include "data/tables.h"
#include "platform/store/rowadder.h"

#include <sqlite3.h>

#include <string>

namespace payments {

// An order's texts, purpose code and category, and its dates.
struct PurposeColumns {
    qint64 payDay = 0, due = 0; // DATUMPLACILA, ROKPLACILA
    std::string description, purpose, comment, code, category;
    quint64 stamp = 0; // which taking this is: 0 before the first
};

// An order's recipient: name, street, place, account, model and reference.
struct RecipientColumns {
    std::string name, street, place, account, model, reference;
    quint64 stamp = 0;
};

class OrderInsert {
public:
    // The store must outlive the insert.
    explicit OrderInsert(mz::Store &store);

    // The group's columns of `order`, as the store keeps them.
    void take(const NALOGI &order, PurposeColumns &out);
    void take(const NALOGI &order, RecipientColumns &out);
    // Of the recipient, the name, street and account alone: another worker to the same
    // place, model and reference.
    void takeNameStreetAndAccount(const NALOGI &order, RecipientColumns &out);

    // Whether every column has been bound (bindWhole()).
    bool ready() const { return ready_; }
    // Every column of `order`, its run's columns among them. False when the statement
    // cannot be prepared or an amount does not fit its field: the caller writes the
    // order whole.
    bool bindWhole(const NALOGI &order);
    // A group's columns, bound unless they are bound already; they must stay as they are
    // while the statement may be stepped with them.
    void bind(const PurposeColumns &purpose);
    void bind(const RecipientColumns &recipient);

    // Adds the order numbered `number` paying `units` hundredths, with the columns bound.
    // False when SQLite wrote nothing: nothing is known bound then, and the caller writes
    // the order whole, which says why.
    bool add(qint32 number, qint64 units);

private:
    void bindText(int field, const std::string &utf8);
    void bindNumber(int field, qint64 value);

    mz::AddStatement statement_;
    sqlite3_stmt *st_ = nullptr;
    bool ready_ = false;
    quint64 taken_ = 0;
    quint64 boundPurpose_ = 0, boundRecipient_ = 0;
    // The fields of each group, by their place in the table.
    struct Fields {
        int number, amount, payDay, due, description, purpose, comment, code, category;
        int name, street, place, account, model, reference;
    };
    static const Fields &fields();
    const Fields &f_;
};

} // namespace payments
