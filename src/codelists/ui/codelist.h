#pragma once
// The code-list windows: one generic window built from a short description per table.
//
//   CodeList::of<POSTA>("VALPOSTA", "Pošte")
//       .tab("Po šifri", POSTA::KSIFRA)
//       .column("Šifra", "SIFRA").column("Naziv", "NAZIV")
//       .field("Šifra", "SIFRA").field("Naziv", "NAZIV")
//       .usedBy<DELAVCI>("POSTA", "delavci");
//
// The window is a list (one tab per sort order, a locator on the first) with Insert,
// Change and Delete through the list's form; opened with request 4 it is a look-up:
// Enter or "Izberi" leaves the chosen row in the caller's buffer of the table and
// answers 1, closing answers 2. The form checks what the description asks: a value
// that does not fit its field (or the code bounds of the list) is refused, required
// fields must be filled, accounts pass the account check, purpose codes the purpose
// check, payment references the check of their model, and a code other rows hold
// (every table that does is declared with usedBy) is neither changed nor deleted.

#include "codelists/ranges.h"
#include "platform/ui/form.h"
#include "platform/ui/list/listdef.h"

#include <QList>
#include <QString>
#include <functional>
#include <limits>
#include <optional>

class QLabel;
class QLineEdit;

namespace mz::list {
class ListWidget;
}

namespace codelists {

// One item of a form: a field, or the start of a tab.
struct FormItem {
    enum Kind {
        Field,
        TabStart,
        DayDate,
        Account,
        Purpose,
        Category,
        Emso,
        TaxNumber,
        MonthYear,
        Reference,
        Model,
        Note
    } kind = Field;
    QString label; // the field's label, or the tab's title
    QString field;
    mz::FieldFormat format = mz::FieldFormat::Auto;
    QList<mz::ChoiceItem> choices;
    bool readOnly = false;
    // look-up
    QString lookupProcedure;
    std::function<mz::RecordBuffer &(mz::Context &)> lookupBuffer;
    std::optional<mz::KeyRef> lookupKey;
    QString lookupName;
    QString birthDateField;      // an EMŠO's: the day-number field its date is offered to
    QString monthLabel;          // a month and year's: the month's label (`label` the year's)
    QString tip;                 // what the field's tip says
    QString modelField;          // a reference's: the field of its model
    bool afterTaxNumber = false; // a reference's: the end that follows the company's tax number
    std::function<QString(const mz::RecordBuffer &)> note; // a note's text, from the row as it stands
    bool printedOnUpn = false; // a name, street or place that payment orders print on the UPN form
    std::optional<std::pair<qint64, qint64>> within; // the numbers it takes (FormField::range)
};

class CodeList {
public:
    template <class T> static CodeList of(const QString &procedure, const QString &caption)
    {
        CodeList c;
        c.procedure = procedure;
        c.caption = caption;
        c.table = &T::table();
        c.prefix = QString::fromLatin1(T::prefix);
        c.make = [] { return std::make_unique<T>(); };
        c.formProcedure = QStringLiteral("F_") + QString::fromLatin1(T::tableName);
        return c;
    }

    // A sort order of the list; the first gets a locator field.
    CodeList &tab(const QString &title, mz::KeyRef key, mz::Where range = {});
    // A column of a field of the row, in the field's own format unless one is given.
    CodeList &column(const QString &heading, const QString &field, std::optional<mz::list::Format> format = {});
    // Form items, in order.
    CodeList &formTab(const QString &title);
    CodeList &field(const QString &label, const QString &field, mz::FieldFormat format = mz::FieldFormat::Auto,
                    const QList<mz::ChoiceItem> &choices = {});
    CodeList &yesNo(const QString &label, const QString &field);
    CodeList &readOnly(const QString &label, const QString &field, mz::FieldFormat format = mz::FieldFormat::Auto);
    // A date kept as a day number in a whole-number field.
    CodeList &dayDate(const QString &label, const QString &field);
    // A year and a month typed in two fields and kept as month × 10000 + year in one
    // whole-number field (the income-tax scale's period).
    CodeList &monthYear(const QString &yearLabel, const QString &monthLabel, const QString &field);
    // A line of the form that is no field: what the program makes of the row as it
    // stands (shown again at every change), "–" when `text` gives nothing.
    CodeList &note(const QString &label, std::function<QString(const mz::RecordBuffer &)> text);
    // A column worked out from the row in the context's buffer.
    CodeList &computedColumn(const QString &heading, mz::list::RowValue value,
                             mz::list::Format format = mz::list::Format::text());
    // A bank account: checked, and kept in the IBAN's electronic form.
    CodeList &account(const QString &label, const QString &field);
    // A purpose code / category of payment orders: checked against their code lists.
    CodeList &purpose(const QString &label, const QString &field);
    CodeList &category(const QString &label, const QString &field);
    // A person's EMŠO, checked; its birth date is offered to the day-date `birthDateField`.
    CodeList &emso(const QString &label, const QString &field, const QString &birthDateField = {});
    // A person's tax number (8 digits with their check digit), checked.
    CodeList &taxNumber(const QString &label, const QString &field);
    // The tip of the item added last (what the program does with the value).
    CodeList &tip(const QString &text)
    {
        items.last().tip = text;
        return *this;
    }
    // The item added last is a name, street or place that the payment orders print on
    // the UPN form, which takes 33 characters: a longer text is shown as the form prints it.
    CodeList &printedOnUpn()
    {
        items.last().printedOnUpn = true;
        return *this;
    }
    // The field added last takes numbers only from `lowest` to `highest` (hours in a
    // week, a per cent); a count, rate or length is never negative: from 0 to what the
    // field holds. Another is refused where it is typed, naming the field and the range.
    CodeList &within(qint64 lowest, qint64 highest)
    {
        items.last().within = std::pair{lowest, highest};
        return *this;
    }
    CodeList &notNegative() { return within(0, std::numeric_limits<qint64>::max()); }
    // A payment reference's model: two digits, typed with "SI" in front or not.
    CodeList &model(const QString &label, const QString &field);
    // A payment reference, checked against the model in `modelField`: the whole
    // reference, or the end the orders put after the company's tax number.
    CodeList &reference(const QString &label, const QString &field, const QString &modelField,
                        bool afterTaxNumber = false);
    // A new row proposes the code after the highest one kept (the first key's field).
    CodeList &nextFreeCode(const QString &field)
    {
        nextCodeField = field;
        return *this;
    }
    template <class T>
    CodeList &lookup(const QString &label, const QString &field, const QString &codeList, mz::KeyRef key,
                     const QString &nameField = {})
    {
        FormItem i;
        i.label = label;
        i.field = field;
        i.lookupProcedure = codeList;
        i.lookupBuffer = [](mz::Context &c) -> mz::RecordBuffer & { return c.buf<T>(); };
        i.lookupKey = key;
        i.lookupName = nameField;
        items.append(i);
        return *this;
    }
    // Whole numbers of `field` only within these bounds.
    CodeList &bounds(const QString &field, qint64 lo, qint64 hi);
    // A text field typed to at most `length` characters, fewer than the row keeps: what
    // a printed form shows whole (a payment order's purpose).
    CodeList &longest(const QString &field, int length);
    // A field that must not stay blank (zero).
    CodeList &require(const QString &field);
    // The rows of T hold a code of this list in `field` (with `rows`, those it takes):
    // while they hold it, the code is neither changed nor deleted. `what` names them as
    // the clerk knows them ("plačilne liste").
    template <class T> CodeList &usedBy(const QString &field, const QString &what, mz::Where rows = {})
    {
        references.append(mz::CodeHolder{&T::table(), field, what, std::move(rows)});
        return *this;
    }
    // Starting rows written into an empty table when the window opens.
    CodeList &startingRows(std::function<void(mz::Store &)> fill)
    {
        seed = std::move(fill);
        return *this;
    }
    // A button of the list that calls another procedure on the window's thread.
    CodeList &button(const QString &text, const QString &procedure);
    // The values a new row starts with.
    CodeList &defaults(std::function<void(mz::RecordBuffer &)> fn)
    {
        prime = std::move(fn);
        return *this;
    }
    // Fields the form works out from the others, at every change.
    CodeList &derived(std::function<void(mz::RecordBuffer &)> fn)
    {
        derive = std::move(fn);
        return *this;
    }
    // What a new row is given as it is stored, from what the clerk entered (a field left
    // blank that follows from the others); a row changed later keeps what it holds.
    CodeList &completingNewRows(std::function<void(mz::RecordBuffer &)> fn)
    {
        completeNew = std::move(fn);
        return *this;
    }
    // What the form tells the clerk once a row is stored, about what the program will make
    // of it as entered (none when `text` gives nothing); the row is stored all the same.
    CodeList &noticeOnSave(std::function<QString(const mz::RecordBuffer &)> text)
    {
        savedNotice = std::move(text);
        return *this;
    }

    // The list (columns, tabs, buttons) without its form.
    mz::list::ListDef listDef() const;
    const FormItem *item(const QString &field) const;
    // The bounds the list sets for a whole-number field's values; none when it sets none.
    std::optional<Bounds> boundsOf(const QString &field) const;
    // The field of the list's code: the first field of its first key; empty for a
    // table without a key.
    QString codeField() const;

    QString procedure;
    QString caption;
    QString formProcedure;
    const mz::TableDef *table = nullptr;
    QString prefix;
    mz::list::BufferFactory make;
    QList<std::pair<QString, mz::KeyRef>> tabs;
    QList<mz::Where> ranges;
    QList<mz::list::Column> columns;
    QList<FormItem> items;
    QList<std::pair<QString, Bounds>> fieldBounds;
    QList<std::pair<QString, int>> typedLengths;
    QStringList required;
    QList<mz::CodeHolder> references;
    std::function<void(mz::Store &)> seed;
    QList<std::pair<QString, QString>> buttons; // (text, procedure)
    std::function<void(mz::RecordBuffer &)> derive;
    std::function<void(mz::RecordBuffer &)> prime;
    std::function<void(mz::RecordBuffer &)> completeNew;
    std::function<QString(const mz::RecordBuffer &)> savedNotice;
    QString nextCodeField;
};

// The check of a typed text that `item` asks for and that needs no store (an account, an
// EMŠO, a tax number), as every form keeping the field applies it: why `value` cannot be
// right, empty when it can (or when the item checks nothing of the kind); `value` is put
// in its kept form. `width` is the field's length: an account longer is refused.
QString checkItemText(const FormItem &item, QString &value, int width);

// The form of a code list's row.
class CodeListForm : public mz::Form {
    Q_OBJECT
public:
    CodeListForm(const CodeList &desc, mz::Context &ctx, mz::RecordBuffer &record);

    const CodeList &description() const { return desc_; }
    // The text a note of the form shows now (empty for a label that is no note).
    QString noteText(const QString &label) const;
    // The editor of a date kept as a day number.
    QLineEdit *dayEditor(const QString &field) const;
    // The editors of the month and year (none without one).
    QLineEdit *yearEditor() const { return year_; }
    QLineEdit *monthEditor() const { return month_; }

protected:
    bool init() override;
    void primeRecord() override;
    void fieldAccepted(mz::FormField &f) override;
    void recalculate() override;
    bool beforeSave() override;
    void afterSave() override;
    void writeRecord() override;

private:
    bool takeDay(QLineEdit *edit, bool quiet);
    void showDays();
    void showNotes();
    bool takeMonthYear(bool quiet);
    QLineEdit *addEditor(const QString &label, const QString &name, int length);
    bool checkTexts(mz::FormField &f, bool quiet);
    void offerBirthDate(const FormItem &emso, const QString &value);

    const CodeList &desc_;
    QList<std::pair<QLineEdit *, int>> days_; // editor, field index
    QList<std::pair<QLabel *, const FormItem *>> notes_;
    QLineEdit *year_ = nullptr, *month_ = nullptr; // of the one month and year
    int monthYearField_ = -1;
    std::unique_ptr<mz::RecordBuffer> lastGood_;
    std::unique_ptr<mz::RecordBuffer> opened_; // the row as the form opened
    bool fitRefused_ = false;
};

// The code-list window.
class CodeListWindow : public mz::Window {
    Q_OBJECT
public:
    CodeListWindow(const CodeList &desc, mz::Context &ctx);

    const CodeList &description() const { return desc_; }
    mz::list::ListWidget *list() const { return list_; }

protected:
    bool init() override;

private:
    int runForm(mz::Context &c, int request);

    const CodeList &desc_;
    mz::list::ListWidget *list_ = nullptr;
};

} // namespace codelists
