/*
 * Adds a run's repetitive orders through one prepared INSERT whose parameters keep their values
 * from row to row. bindWhole() has to succeed first; after it, bind() swaps in a purpose or a
 * recipient, and add() sets the number and amount and steps the statement. The take functions
 * stamp each group from one shared counter, so bind() sees by one comparison whether the statement
 * holds it already. A failure clears ready_ and both marks, so the next order starts from a whole
 * binding.
 */
#include "payments/orderinsert.h"

#include <type_traits>

namespace payments {

namespace {

int fieldOf(const char *name) { return NALOGI::table().fieldIndex(QLatin1String(name)); }

} // namespace

// Found once for every run: a month of few workers is over in a few milliseconds.
const OrderInsert::Fields &OrderInsert::fields()
{
    // Matched to the members of Fields by position alone: all are int, so two names swapped here
    // would still compile and fill the wrong columns.
    static const Fields f{fieldOf("STEVILKA"),       fieldOf("ZNESEK"),         fieldOf("DATUMPLACILA"),
                          fieldOf("ROKPLACILA"),     fieldOf("OPIS"),           fieldOf("NAMEN"),
                          fieldOf("KOMENTAR"),       fieldOf("KODANAMENA"),     fieldOf("KATEGORIJANAMENA"),
                          fieldOf("PREJEMNIKNAZIV"), fieldOf("PREJEMNIKULICA"), fieldOf("PREJEMNIKKRAJ"),
                          fieldOf("PREJEMNIKRACUN"), fieldOf("PREJEMNIKMODEL"), fieldOf("PREJEMNIKSKLIC")};
    return f;
}

OrderInsert::OrderInsert(mz::Store &store) : statement_(store), f_(fields()) {}

void OrderInsert::take(const NALOGI &order, PurposeColumns &out)
{
    out.payDay = mz::dayNumber(order.DATUMPLACILA);
    out.due = mz::dayNumber(order.ROKPLACILA);
    mz::field::utf8Into(out.description, order.OPIS);
    mz::field::utf8Into(out.purpose, order.NAMEN);
    mz::field::utf8Into(out.comment, order.KOMENTAR);
    mz::field::utf8Into(out.code, order.KODANAMENA);
    mz::field::utf8Into(out.category, order.KATEGORIJANAMENA);
    // Counted up before use, so the first stamp is 1 and 0 can mean nothing bound.
    out.stamp = ++taken_;
}

void OrderInsert::take(const NALOGI &order, RecipientColumns &out)
{
    mz::field::utf8Into(out.name, order.PREJEMNIKNAZIV);
    mz::field::utf8Into(out.street, order.PREJEMNIKULICA);
    mz::field::utf8Into(out.place, order.PREJEMNIKKRAJ);
    mz::field::utf8Into(out.account, order.PREJEMNIKRACUN);
    mz::field::utf8Into(out.model, order.PREJEMNIKMODEL);
    mz::field::utf8Into(out.reference, order.PREJEMNIKSKLIC);
    out.stamp = ++taken_;
}

// Place, model and reference stay as `out` holds them, so it must have been filled by take()
// before. The new stamp makes bind() send all six columns again.
void OrderInsert::takeNameStreetAndAccount(const NALOGI &order, RecipientColumns &out)
{
    mz::field::utf8Into(out.name, order.PREJEMNIKNAZIV);
    mz::field::utf8Into(out.street, order.PREJEMNIKULICA);
    mz::field::utf8Into(out.account, order.PREJEMNIKRACUN);
    out.stamp = ++taken_;
}

bool OrderInsert::bindWhole(const NALOGI &order)
{
    ready_ = false;
    // The whole order overwrites both groups' columns, so neither mark holds any longer.
    boundPurpose_ = boundRecipient_ = 0;
    if (!st_)
        st_ = statement_.statement(NALOGI::table());
    if (!st_)
        return false;
    bool fits = true;
    std::string utf8;
    try {
        order.forEachField([&](int j, const auto &m) {
            using T = std::decay_t<decltype(m)>;
            // A text as the row adder binds it, copied by SQLite: these stay bound for
            // the insert's life.
            if constexpr (mz::FieldTraits<T>::type == mz::FieldType::String ||
                          mz::FieldTraits<T>::type == mz::FieldType::CString) {
                mz::field::utf8Into(utf8, m);
                sqlite3_bind_text(st_, j + 1, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
            } else {
                // The call stands before `&& fits` so that it still runs after an earlier misfit.
                fits = mz::field::toColumn(m, st_, j + 1) && fits;
            }
        });
    } catch (const mz::DecimalOverflow &) {
        fits = false;
    }
    ready_ = fits;
    return fits;
}

void OrderInsert::bind(const PurposeColumns &p)
{
    // With net pay's purpose stamped 1 and supplements' 2, going from 1 to 2 binds seven columns;
    // a second 2 returns here.
    if (p.stamp == boundPurpose_)
        return;
    bindNumber(f_.payDay, p.payDay);
    bindNumber(f_.due, p.due);
    bindText(f_.description, p.description);
    bindText(f_.purpose, p.purpose);
    bindText(f_.comment, p.comment);
    bindText(f_.code, p.code);
    bindText(f_.category, p.category);
    boundPurpose_ = p.stamp;
}

void OrderInsert::bind(const RecipientColumns &r)
{
    if (r.stamp == boundRecipient_)
        return;
    bindText(f_.name, r.name);
    bindText(f_.street, r.street);
    bindText(f_.place, r.place);
    bindText(f_.account, r.account);
    bindText(f_.model, r.model);
    bindText(f_.reference, r.reference);
    boundRecipient_ = r.stamp;
}

bool OrderInsert::add(qint32 number, qint64 units)
{
    bindNumber(f_.number, number);
    // 123.45 arrives as 12345.
    bindNumber(f_.amount, units);
    if (statement_.step() != 0)
        return true;
    ready_ = false;
    boundPurpose_ = boundRecipient_ = 0;
    return false;
}

void OrderInsert::bindText(int field, const std::string &utf8) { mz::field::bindUtf8(st_, field + 1, utf8); }

void OrderInsert::bindNumber(int field, qint64 value) { sqlite3_bind_int64(st_, field + 1, value); }

} // namespace payments
