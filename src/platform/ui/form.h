#pragma once
// The generic update form: fields bound to a record buffer's fields, run through the
// request protocol.
//
//   request 1 (insert)  the buffer is cleared (primeRecord() adds defaults), the form
//                       shows; OK adds the row
//   request 2 (change)  the form shows the caller's row; OK writes it back
//   request 3 (delete)  a confirmation, then the row is deleted; the form never shows
//   request 6 (view)    every field read-only; OK and Cancel both answer "cancelled"
// A view-only form refuses insert and delete (response 2, with a message) and stores
// the row unchanged on a change request.
//
// Cancel (and Esc) leaves the buffer as the caller gave it. Closing a form whose input
// is not stored asks whether to save it; "No" keeps nothing. A failed add or write (a duplicate
// key, any store error) shows a message and keeps the form open.
//
// Every form keeps the last row it saved in its Context (the thread of work); Ctrl+H
// in a field puts that row's value of the field into it.
//
// A row stored by other means (an older version, an import, a hand edit) may hold in a
// field what the field cannot (a text in a number, a fraction of a whole number or of a
// cent, more digits than the column, a number outside the field's range): a change request
// shows it in the field as it is stored and names it as soon as the form is on the screen;
// F2 refuses it, naming what is stored, until the clerk types a value over it, which is
// then stored whatever it is (a 0 typed over a text included).

#include "platform/ui/fieldformat.h"
#include "platform/ui/formchecks.h"
#include "platform/ui/window.h"

#include <QList>
#include <QSet>
#include <QVariant>
#include <functional>
#include <map>
#include <stdexcept>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace mz {

class Form;

// Thrown by a form's writeRecord() to refuse the save with a message for the clerk;
// nothing is written. With `endsForm` the form then ends as cancelled.
class SaveRefused : public std::runtime_error {
public:
    explicit SaveRefused(const QString &text, bool endsForm = false)
        : std::runtime_error(text.toStdString()),
          text_(text),
          endsForm_(endsForm)
    {
    }
    QString text() const { return text_; }
    bool endsForm() const { return endsForm_; }

private:
    QString text_;
    bool endsForm_;
};

class FormField {
public:
    QString name() const { return name_; }
    // the field's label as the clerk reads it ("Minimalna plača")
    QString label() const;
    int index() const { return index_; }
    FieldFormat format() const { return look_.format; }
    QWidget *editor() const { return editor_; }
    // the "..." button of a look-up field
    QToolButton *lookupButton() const { return lookupButton_; }
    // the label showing the looked-up row's name
    QLabel *nameLabel() const { return nameLabel_; }

    FormField &readOnly(bool on = true);
    bool isReadOnly() const { return readOnly_; }
    // Shows or hides the field with its prompt (its value stays in the row).
    FormField &setVisible(bool on);
    bool isVisible() const { return visible_; }
    // Tab and Enter pass the field by.
    FormField &skip(bool on = true);
    // places shown for amounts and per cents (default: the field's own)
    FormField &places(int p);
    // A whole number shown in `width` digits with leading zeros, in groups of `group`
    // joined by `separator` ("000 012"); typed with or without them.
    FormField &grouped(int width, int group, QChar separator);
    // Code-list look-up: a code typed that names no row in `table` (found by `key`,
    // whose first component is the code) opens procedure `codeList` for a choice;
    // so does the "..." button. `nameField` of the found row shows beside the field.
    // A blank (zero) code is accepted without a look-up when `allowBlank`.
    FormField &lookup(const QString &codeList, RecordBuffer &table, const KeyRef &key, const QString &nameField = {},
                      bool allowBlank = true);

    // A check of a text field's value where it is typed: `check` gets the text, may put
    // it in its kept form, and answers why it cannot be right ("" when it can). A value
    // refused shows that message and keeps the focus in the field.
    using Check = std::function<QString(QString &value)>;
    FormField &check(Check check);
    // The numbers a number field takes (a whole number, an amount or a per cent: its
    // picture's digits, hours in a week); another is refused where it is typed and on
    // saving, naming the field and the range. Without it the field takes what its type
    // or digits hold. A field left blank holds 0: with BlankChecked that 0 must be in the
    // range too (a day of the month is never blank).
    enum Blank { BlankPasses, BlankChecked };
    FormField &range(qint64 lowest, qint64 highest, Blank blank = BlankPasses);
    // A count, rate or length that is never negative: from 0 to what the field holds.
    FormField &notNegative();
    // The editor takes up to `length` characters, more than the field keeps, for a value
    // typed in a longer form that the field's check brings to its kept one ("SI19" is
    // kept as "19"). Without a check that does so, the value is cut to the field.
    FormField &typedLength(int length);

    // A text a printed form takes only in part (`length` characters; a name on a
    // payment order): while it is longer, a line under the field says how much of it
    // `printedForm` prints and shows what it prints (printedPartNote), as it is typed
    // and whenever the row is shown, so the clerk chooses the words that print.
    FormField &printedWithin(int length, const QString &printedForm);
    // That line; null for a field without printedWithin().
    QLabel *printedNote() const { return printedNote_; }

    // The text the editor shows for `v` in this field's format.
    QString display(const QVariant &v) const;

private:
    friend class Form;
    Form *form_ = nullptr;
    QString name_;
    QString label_;
    int index_ = -1;
    FieldLook look_;
    QWidget *editor_ = nullptr;
    QWidget *row_ = nullptr;        // the row holding the editor (and its look-up)
    QFormLayout *layout_ = nullptr; // the layout holding the row with its prompt
    bool visible_ = true;
    QToolButton *lookupButton_ = nullptr;
    QLabel *nameLabel_ = nullptr;
    QLabel *printedNote_ = nullptr;
    bool readOnly_ = false;
    bool skip_ = false;
    // look-up
    QString codeList_;
    RecordBuffer *lookupTable_ = nullptr;
    const KeyDef *lookupKey_ = nullptr;
    int lookupCodeField_ = -1;
    int lookupNameField_ = -1;
    bool allowBlank_ = true;
    Check check_;
};

class Form : public Window {
    Q_OBJECT
public:
    Form(const QString &procedure, Context &ctx, RecordBuffer &record, QWidget *parent = nullptr);
    ~Form() override;

    RecordBuffer &record() const { return record_; }

    // A tab; the fields added next go on it. `key` (F5...F9) switches to it.
    QWidget *addTab(const QString &title, int key = 0);
    // A column beside the fields so far; the fields added next go in it.
    void addColumn();
    // A field of the record, with its label; throws std::out_of_range for a name the
    // table does not have.
    FormField &addField(const QString &label, const QString &fieldName, FieldFormat format = FieldFormat::Auto,
                        const QList<ChoiceItem> &choices = {});
    // A field in the row of the field added just before it, after that field's editor
    // (a rate beside its amount); `label` names it in messages and is not shown.
    FormField &addFieldBeside(const QString &label, const QString &fieldName, FieldFormat format = FieldFormat::Auto,
                              const QList<ChoiceItem> &choices = {});
    FormField &field(const QString &fieldName);
    QList<FormField *> fields() const;
    // The layout the fields added next go into (an editor of a form's own beside them).
    QFormLayout *currentFieldLayout() const { return currentLayout_; }

    // `codeField` holds the row's code, which the rows of `holders` hold too (a worker's
    // pay slips, a creditor's loans). The code is typed as its digits alone; while rows
    // hold the code as it is stored, changing it is refused on saving (in the transaction
    // that would write it) and deleting the row is refused, each naming what holds it.
    void holdsCode(const QString &codeField, QList<CodeHolder> holders);

    // A view-only form (refuses insert and delete).
    void setViewOnly(bool on) { viewOnly_ = on; }
    // A change writes back only the fields changed on the form, laid onto the row read
    // afresh in the same transaction: what others wrote into the row's other fields
    // meanwhile is kept.
    void setWriteBackChangedOnly(bool on) { writeBackChangedOnly_ = on; }
    // Values a new row takes (the keys of the parent row a list shows the children of),
    // set after the form's own defaults.
    void setInsertValues(QList<std::pair<QString, QVariant>> values) { insertValues_ = std::move(values); }
    // The title shown for a request (defaults "Vnos", "Spreminjanje", "Brisanje", "Pregled").
    void setRequestTitle(int request, const QString &title) { titles_[request] = title; }
    QString requestTitle(int request) const;
    void setButtonTexts(const QString &ok, const QString &cancel);
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }
    QTabWidget *tabs() const { return tabs_; }

    // The buffer's values into the editors.
    void refresh();
    // Takes the editor's text of `f` into the buffer (look-up included) and
    // recalculates; false when the text is not a value of the field or the look-up
    // was cancelled (the editor then shows the buffer's value again).
    bool acceptField(FormField &f);
    // F2 / OK: takes every field, checks, stores; the form ends when stored.
    void save();
    // F10 / Cancel / Esc.
    void cancel();
    // Whether the editors hold anything the form has not stored (a value typed, a
    // field taken since the form opened).
    bool hasUnsavedChanges();
    // Ctrl+H in `f`: the field's value from the last row this form saved.
    bool recallHistory(FormField &f);
    // Opens the look-up of `f` for the code `seed`; true when a row was chosen.
    bool openLookup(FormField &f, const QVariant &seed);

    // The last row saved through a form named `procedure` in `ctx`; null when none.
    static const RecordBuffer *history(Context &ctx, const QString &procedure);
    // The confirmation a delete request asks.
    static QString deleteQuestion();

protected:
    // The form's own logic.
    virtual void primeRecord() {}                 // defaults of a new row
    virtual void fieldAccepted(FormField &f) {}   // after a field's value was taken
    virtual void lookupCancelled(FormField &f) {} // a look-up closed without a choice
    virtual void recalculate() {}                 // at every refresh and before saving
    virtual bool beforeSave() { return true; }    // may refuse (with a message)
    virtual void afterSave() {}
    // Writes the row: adds it (insert) or writes it back (change). A form that must do
    // more in the same transaction (take its number, check the stored row) overrides it,
    // and may throw SaveRefused.
    virtual void writeRecord();
    // Deletes the row (request 3, once confirmed): the row the buffer was read from;
    // may refuse by throwing SaveRefused.
    // A form whose row other rows point to also sets them free, in one transaction.
    // A StoreError leaves the form answering "cancelled" with the error shown.
    virtual void deleteRow();

    bool init() override;
    void kill() override;
    // Names what the row holds that its fields cannot, over the form.
    void shown() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;
    bool leaveField(QWidget *from) override;
    // Closing a form with unsaved changes asks whether to save them.
    bool mayClose() override;
    void showEvent(QShowEvent *event) override;

    // An editor of the form's own (a date or a month typed apart from the row's fields)
    // showing `field` of the row, labelled `label`: a value stored there that the field
    // cannot hold is shown, named and refused as a field's is. Called from init() once
    // Form::init() is done and the editor shows the row.
    void showStoredIn(QLineEdit *editor, int field, const QString &label);
    // Whether `editor` shows a stored value its field cannot hold, not typed over yet:
    // the form's own check of it waits for the clerk's value.
    bool showsStored(const QWidget *editor) const;

private:
    // A value of the row the form could not show as its field's: the editor showing it,
    // the field's index and label, and what is stored.
    struct Unreadable {
        QLineEdit *editor;
        int index;
        QString label;
        QString stored;
    };
    void noteUnreadable();
    bool pending(const Unreadable &u) const;
    // the first value still shown as stored, in the form's order; null when none
    const Unreadable *firstPending() const;
    // refuses the save on a value still shown as stored, naming it
    bool refusesStored();
    // the keyboard into `editor`, its page turned to
    void focusEditor(QWidget *editor);
    // refuses a change of the code that other rows hold (SaveRefused)
    void checkCodeChange(const RecordBuffer &stored);
    // a text with a character outside code page 1250 is refused, naming it and the field;
    // line breaks, tabs and other control characters (a paste) are taken out first
    bool acceptsText(FormField &f);
    // every amount fits its field's digits (message naming the field otherwise)
    bool fitsFields();
    // recalculate() that no figure beyond what the program computes with ends: the clerk
    // is told and false comes back
    bool recalculateSafely();
    // adds or writes back the row; a busy store asks to try again (StoreBusyError when not)
    void storeWithRetry();
    friend class FormField;
    FormField *fieldOf(QWidget *w) const;
    // whether a field left for `to` is checked now: no other field's check runs, the
    // form does not wait, and `to` is neither OK nor Cancel
    bool mayCheckLeaving(const QWidget *to);
    bool parseInto(FormField &f, QVariant *out);
    void showEditor(FormField &f);
    bool checkCode(FormField &f);
    void showName(FormField &f);
    void storeRecord();
    void removeRecord();

    RecordBuffer &record_;
    std::unique_ptr<RecordBuffer> original_;
    QVariantList shown_; // the row as the form showed it when it opened
    bool shownTaken_ = false;
    std::vector<std::unique_ptr<FormField>> fields_;
    std::map<int, QString> titles_;
    std::map<int, int> tabKeys_; // key -> tab index
    QWidget *body_;
    QTabWidget *tabs_ = nullptr;
    QFormLayout *currentLayout_;
    QPushButton *ok_;
    QPushButton *cancel_;
    QList<std::pair<QString, QVariant>> insertValues_;
    bool viewOnly_ = false;
    bool writeBackChangedOnly_ = false;
    bool besidePrevious_ = false;
    bool inLookup_ = false;
    bool saving_ = false;
    int checking_ = 0;                // a field's check is running (its box may be up)
    QSet<FormField *> putOff_;        // fields left while their check could not run
    QSet<FormField *> refused_;       // fields whose typed value was refused, not mended yet
    QMetaObject::Connection leaving_; // the watch for a put-off field being left
    std::unique_ptr<RecordBuffer> checked_; // the row read again with its values checked
    QList<Unreadable> unreadable_;
    int codeField_ = -1;
    QList<CodeHolder> codeHolders_;
};

} // namespace mz
