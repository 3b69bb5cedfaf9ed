/*
 * Describes a code list once and runs both its browse window and its record form from that
 * description. The chained CodeList calls collect tabs, columns, form items, bounds and required
 * fields; listDef() turns the first part into a list definition, and CodeListForm walks the items
 * to build its editors. CodeListWindow opens the list and starts the form on the list's own record
 * buffer. Values typed in bound fields are checked as they are accepted, while day dates and
 * month-year pairs live in editors of the form's own and reach the record through takeDay() and
 * takeMonthYear(). Saving runs these checks again before the required fields.
 */
#include "codelists/ui/codelist.h"

#include "codelists/account.h"
#include "codelists/filedvalues.h"
#include "codelists/identifiers.h"
#include "codelists/purpose.h"
#include "codelists/reference.h"
#include "codelists/upnline.h"
#include "platform/core/controlcharacters.h"
#include "platform/core/daycount.h"
#include "platform/core/typeddate.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace codelists {

using mz::FieldFormat;
using mz::FieldType;

namespace {

// The list format a column gets when the description names none. Only decimals carry their places
// over from the field; a type not listed here is shown as text.
mz::list::Format formatOf(const mz::FieldDef &f)
{
    switch (f.type) {
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::UShort:
    case FieldType::Long:
        return mz::list::Format::whole();
    case FieldType::Date:
        return mz::list::Format::date();
    case FieldType::Decimal:
        return mz::list::Format::amount(f.places);
    default:
        return mz::list::Format::text();
    }
}

// Decides whether a required field counts as unfilled. A number 0 is blank, so a required numeric
// field can't be saved holding 0; a string of spaces is blank too.
bool blank(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    if (v.typeId() == QMetaType::QDate)
        return !v.toDate().isValid();
    // Int and LongLong are left to the integer test below, even where they could convert to
    // Decimal.
    if (v.canConvert<mz::Decimal>() && v.typeId() != QMetaType::Int && v.typeId() != QMetaType::LongLong)
        return v.value<mz::Decimal>().isZero();
    return v.toLongLong() == 0;
}

const QString kWarning = QStringLiteral(" Opozorilo!");

} // namespace

// ---- CodeList --------------------------------------------------------------------

CodeList &CodeList::tab(const QString &title, mz::KeyRef key, mz::Where range)
{
    tabs.append({title, key});
    ranges.append(range);
    return *this;
}

// The column takes its field name from the table, so the caller's letter case doesn't matter. An
// explicit format wins over the derived one.
CodeList &CodeList::column(const QString &heading, const QString &field, std::optional<mz::list::Format> format)
{
    const mz::FieldDef &fd = table->field(field);
    mz::list::Format f = format ? *format : formatOf(fd);
    // A day date is stored as a number, which formatOf() would show as a whole number. The form
    // item is looked up among those added so far, so dayDate() has to be called before column()
    // for the date format to apply.
    if (const FormItem *i = item(field); i && i->kind == FormItem::DayDate && !format)
        f = mz::list::Format::date();
    columns.append(mz::list::Column::of(heading, prefix, fd.name, f));
    return *this;
}

CodeList &CodeList::formTab(const QString &title)
{
    FormItem i;
    i.kind = FormItem::TabStart;
    i.label = title;
    items.append(i);
    return *this;
}

// Appends exactly one item. The specialised calls below rely on this: they call it first and then
// set the kind or extras on items.last().
CodeList &CodeList::field(const QString &label, const QString &field, FieldFormat format,
                          const QList<mz::ChoiceItem> &choices)
{
    table->field(field); // throws for a name the table does not have
    FormItem i;
    i.label = label;
    i.field = field;
    i.format = format;
    i.choices = choices;
    items.append(i);
    return *this;
}

// Stores 0 or 1. Because the item has choices, listDef() also shows "Ne" or "Da" in a list column
// of the same field.
CodeList &CodeList::yesNo(const QString &label, const QString &field)
{
    return this->field(label, field, FieldFormat::Choice, {{0, QStringLiteral("Ne")}, {1, QStringLiteral("Da")}});
}

CodeList &CodeList::readOnly(const QString &label, const QString &field, FieldFormat format)
{
    this->field(label, field, format);
    items.last().readOnly = true;
    return *this;
}

// The function is called again with the current record each time showNotes() runs, so it should
// compute from the record and not keep a result.
CodeList &CodeList::note(const QString &label, std::function<QString(const mz::RecordBuffer &)> text)
{
    FormItem i;
    i.kind = FormItem::Note;
    i.label = label;
    i.note = std::move(text);
    items.append(i);
    return *this;
}

// For a field that holds a date as a day number. The kind makes the form create its own text
// editor instead of a bound field, so the value is moved by showDays() and takeDay().
CodeList &CodeList::dayDate(const QString &label, const QString &field)
{
    this->field(label, field);
    items.last().kind = FormItem::DayDate;
    return *this;
}

// One number holds both parts as month * 10000 + year, so March 2024 is 32024. The form keeps a
// single year and month editor pair, so a description can have one such item.
CodeList &CodeList::monthYear(const QString &yearLabel, const QString &monthLabel, const QString &field)
{
    this->field(yearLabel, field);
    items.last().kind = FormItem::MonthYear;
    items.last().monthLabel = monthLabel;
    return *this;
}

CodeList &CodeList::computedColumn(const QString &heading, mz::list::RowValue value, mz::list::Format format)
{
    columns.append(mz::list::Column::computed(heading, std::move(value), std::move(format)));
    return *this;
}

CodeList &CodeList::account(const QString &label, const QString &field)
{
    this->field(label, field, FieldFormat::Text);
    items.last().kind = FormItem::Account;
    return *this;
}

// With an empty birthDateField the number is still checked, but fieldAccepted() offers no birth
// date.
CodeList &CodeList::emso(const QString &label, const QString &field, const QString &birthDateField)
{
    this->field(label, field, FieldFormat::Text);
    items.last().kind = FormItem::Emso;
    items.last().birthDateField = birthDateField;
    return *this;
}

CodeList &CodeList::taxNumber(const QString &label, const QString &field)
{
    this->field(label, field, FieldFormat::Text);
    items.last().kind = FormItem::TaxNumber;
    return *this;
}

CodeList &CodeList::model(const QString &label, const QString &field)
{
    this->field(label, field, FieldFormat::Text);
    items.last().kind = FormItem::Model;
    return *this;
}

// The reference is checked together with the model read from modelField, so that must name a field
// of the same record. afterTaxNumber selects which of the two reference checks is used.
CodeList &CodeList::reference(const QString &label, const QString &field, const QString &modelField,
                              bool afterTaxNumber)
{
    this->field(label, field, FieldFormat::Text);
    items.last().kind = FormItem::Reference;
    items.last().modelField = modelField;
    items.last().afterTaxNumber = afterTaxNumber;
    return *this;
}

CodeList &CodeList::purpose(const QString &label, const QString &field)
{
    this->field(label, field, FieldFormat::Text);
    items.last().kind = FormItem::Purpose;
    return *this;
}

CodeList &CodeList::category(const QString &label, const QString &field)
{
    this->field(label, field, FieldFormat::Text);
    items.last().kind = FormItem::Category;
    return *this;
}

// Limits used both for typed values in recalculate() and for the proposed code in primeRecord().
// boundsOf() returns the first entry for a field, so a second call for the same field has no
// effect.
CodeList &CodeList::bounds(const QString &field, qint64 lo, qint64 hi)
{
    fieldBounds.append({table->field(field).name, Bounds{lo, hi}});
    return *this;
}

// Applied to the line editor in CodeListForm::init(), after the base form has been set up; a field
// whose editor is not a QLineEdit is left as it is.
CodeList &CodeList::longest(const QString &field, int length)
{
    typedLengths.append({table->field(field).name, length});
    return *this;
}

// Checked in beforeSave() in the order of these calls, so the first blank one is the one the clerk
// is told about.
CodeList &CodeList::require(const QString &field)
{
    required.append(table->field(field).name);
    return *this;
}

CodeList &CodeList::button(const QString &text, const QString &procedure)
{
    buttons.append({text, procedure});
    return *this;
}

// Finds the form item of a field regardless of letter case, or null when the form doesn't show it.
// Tabs and notes are passed over because they stand for no field. The pointer leads into items, so
// adding another item may invalidate it.
const FormItem *CodeList::item(const QString &field) const
{
    for (const FormItem &i : items)
        if (i.kind != FormItem::TabStart && i.kind != FormItem::Note &&
            i.field.compare(field, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

mz::list::ListDef CodeList::listDef() const
{
    mz::list::ListDef d;
    d.name = procedure;
    d.caption = caption;
    d.table = table;
    d.buffer = prefix;
    d.make = make;
    d.columns = columns;
    // A field the form offers as a choice shows the choice's text, not its stored value
    // (a contribution's "Vrsta" reads "iz plače (delavec)", not "2").
    for (mz::list::Column &c : d.columns) {
        // Computed columns have no field name and can't be matched to a form item, so they stay as
        // described.
        const FormItem *i = c.field.isEmpty() ? nullptr : item(c.field);
        if (!i || i->choices.isEmpty())
            continue;
        // The lambda holds copies of the buffer name, field name and choices, so the list can go
        // on using it independently of this description. The heading stays, but the column becomes
        // a computed one.
        c = mz::list::Column::computed(
            c.heading, [buffer = c.buffer, field = c.field, choices = i->choices](mz::Context &ctx) -> QVariant {
                const mz::RecordBuffer *b = ctx.findBuffer(buffer);
                const QVariant v = b ? b->value(field) : QVariant();
                // Values are compared as trimmed text, so a stored number 1 matches a choice given
                // as "1". A stored value with no matching choice is shown as it is, which keeps
                // unexpected codes visible.
                for (const mz::ChoiceItem &choice : choices)
                    if (choice.value.toString().trimmed() == v.toString().trimmed())
                        return choice.label;
                return v;
            });
    }
    // The first tab gets the Entry locator and the later ones Step, so the order of the tab()
    // calls matters.
    for (int i = 0; i < tabs.size(); ++i)
        d.tabs << mz::list::Tab{tabs[i].first, tabs[i].second, ranges[i],
                                i == 0 ? mz::list::Locator::Entry : mz::list::Locator::Step};
    d.totals << mz::list::Total::count(QStringLiteral("Število:"));
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Popravi")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")},
                 {mz::SelectRecord, QStringLiteral("&Izberi")}};
    d.sendTo = true;
    d.headerSort = true;
    return d;
}

// ---- CodeListForm ----------------------------------------------------------------

CodeListForm::CodeListForm(const CodeList &desc, mz::Context &ctx, mz::RecordBuffer &record)
    : Form(desc.formProcedure, ctx, record),
      desc_(desc)
{
    setRequestTitle(mz::InsertRecord, desc.caption + QStringLiteral(" - vnos"));
    setRequestTitle(mz::ChangeRecord, desc.caption + QStringLiteral(" - spreminjanje"));
    setRequestTitle(mz::ViewRecord, desc.caption + QStringLiteral(" - pregled"));
    for (const FormItem &i : desc.items) {
        switch (i.kind) {
        case FormItem::TabStart:
            addTab(i.label);
            break;
        case FormItem::MonthYear: {
            const QString name = record.def().field(i.field).name;
            year_ = addEditor(i.label, name + QStringLiteral("_LETO"), 4);
            month_ = addEditor(i.monthLabel, name + QStringLiteral("_MESEC"), 2);
            monthYearField_ = record.def().fieldIndex(i.field);
            for (QLineEdit *edit : {year_, month_}) {
                edit->setAlignment(Qt::AlignRight); // as the numbers below them
                // Taken quietly, because leaving the year while the month is still blank is a
                // normal step of typing and would otherwise raise a warning. beforeSave() repeats
                // it aloud.
                connect(edit, &QLineEdit::editingFinished, this, [this] {
                    if (isOpen())
                        takeMonthYear(true);
                });
            }
            break;
        }
        case FormItem::Note: {
            QFormLayout *layout = currentFieldLayout();
            auto *text = new QLabel(layout->parentWidget());
            text->setWordWrap(true);
            layout->addRow(i.label, text);
            notes_.append({text, &i});
            break;
        }
        case FormItem::DayDate: {
            // The editor's object name is the field's name, which is how dayEditor() finds it
            // again.
            auto *edit = addEditor(i.label, record.def().field(i.field).name, 10);
            edit->setPlaceholderText(QStringLiteral("dd.mm.llll"));
            days_.append({edit, record.def().fieldIndex(i.field)});
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
                if (isOpen())
                    takeDay(edit, false);
            });
            break;
        }
        // The remaining kinds are bound fields, and each extra is set only if the item asks for
        // it. Kinds such as Account or Reference look like plain text here; their checks come
        // later in checkTexts().
        default: {
            mz::FormField &f = addField(i.label, i.field, i.format, i.choices);
            if (!i.tip.isEmpty())
                f.editor()->setToolTip(i.tip);
            if (i.readOnly)
                f.readOnly();
            if (i.lookupKey)
                f.lookup(i.lookupProcedure, i.lookupBuffer(ctx), *i.lookupKey, i.lookupName);
            if (i.kind == FormItem::Model)
                f.typedLength(kTypedModelLength).check(modelCheck(i.label));
            if (i.printedOnUpn)
                f.printedWithin(kUpnLineLength, upnFormName());
            if (i.within)
                f.range(i.within->first, i.within->second);
            break;
        }
        }
    }
    // The code field comes from the table's first key; a table without one gets no such handling.
    if (const QString code = desc.codeField(); !code.isEmpty())
        holdsCode(code, desc.references);
}

// An editor of the form's own among its fields, on the page of the fields so far.
QLineEdit *CodeListForm::addEditor(const QString &label, const QString &name, int length)
{
    QFormLayout *layout = currentFieldLayout();
    auto *edit = new QLineEdit(layout->parentWidget());
    edit->setObjectName(name);
    edit->setMaxLength(length);
    setSelectsOnFocus(edit);
    layout->addRow(label, edit);
    return edit;
}

// Finds the form's own editor for a day date by its object name; null for a field of another kind,
// which beforeSave() relies on when it moves the focus.
QLineEdit *CodeListForm::dayEditor(const QString &field) const
{
    for (const auto &d : days_)
        if (d.first->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return d.first;
    return nullptr;
}

// No value means the list sets no limits of its own for the field.
std::optional<Bounds> CodeList::boundsOf(const QString &field) const
{
    for (const auto &b : fieldBounds)
        if (b.first.compare(field, Qt::CaseInsensitive) == 0)
            return b.second;
    return std::nullopt;
}

// The first component of the table's first key, or an empty string when there is no key or it has
// no components.
QString CodeList::codeField() const
{
    if (table->keys.isEmpty() || table->keys.first().components.isEmpty())
        return {};
    return table->fields[table->keys.first().components.first().field].name;
}

// Returns the message to show, or an empty string when the text is acceptable. The value is
// replaced by its normal form only on success, so a refused text stays as typed. Blank text passes
// unchanged; whether it may be blank is decided by the required fields.
QString checkItemText(const FormItem &item, QString &value, int width)
{
    if (value.trimmed().isEmpty())
        return {};
    if (item.kind == FormItem::Account) {
        const AccountCheck c = checkAccount(value);
        if (!c.valid)
            return c.message;
        // The width is compared with the normal form, not with what was typed. With a width of 15,
        // an account of 19 characters is refused; a width of 0 or less sets no limit.
        if (width > 0 && c.account.size() > width)
            return QStringLiteral("Račun %1 je za to polje predolg (največ %2 znakov).").arg(c.account).arg(width);
        value = c.account;
    } else if (item.kind == FormItem::Emso || item.kind == FormItem::TaxNumber) {
        const IdentifierCheck c =
            item.kind == FormItem::Emso ? checkEmso(value, item.label) : checkTaxNumber(value, false, item.label);
        if (!c.valid)
            return c.message;
        value = c.value;
    }
    return {};
}

// The base form must be ready first, since the steps below use its record and fields.
bool CodeListForm::init()
{
    if (!Form::init())
        return false;
    // The record as it was on opening. checkTexts() compares with it so that identifiers and
    // references nobody has touched are not refused.
    opened_ = record().clone();
    showDays();
    showNotes();
    for (const auto &[field, length] : desc_.typedLengths)
        for (mz::FormField *f : fields())
            if (f->name().compare(field, Qt::CaseInsensitive) == 0)
                if (auto *edit = qobject_cast<QLineEdit *>(f->editor()))
                    edit->setMaxLength(length);
    // These editors are not among the bound fields, so a view request has to lock them here.
    for (const auto &d : days_)
        if (request() == mz::ViewRecord)
            d.first->setReadOnly(true);
    if (year_ && request() == mz::ViewRecord) {
        year_->setReadOnly(true);
        month_->setReadOnly(true);
    }
    // The starting point recalculate() goes back to when the first typed value is refused.
    lastGood_ = record().clone();
    // the dates and the month typed apart show what is stored as the fields do
    for (const auto &[edit, index] : days_) {
        const FormItem *item = desc_.item(record().def().fields[index].name);
        showStoredIn(edit, index, item ? item->label : record().def().fields[index].name);
    }
    if (year_)
        if (const FormItem *item = desc_.item(record().def().fields[monthYearField_].name))
            showStoredIn(year_, monthYearField_, item->label);
    return true;
}

// Prepares a new record: the description's own defaults first, then a proposed code one above the
// highest stored. If 41 is the highest, 42 is proposed; an empty table gives 1. As the code is set
// last, it replaces a default that prime put in the same field.
void CodeListForm::primeRecord()
{
    if (desc_.prime)
        desc_.prime(record());
    const int codeField = desc_.nextCodeField.isEmpty() ? -1 : record().def().fieldIndex(desc_.nextCodeField);
    if (codeField < 0 || desc_.table->keys.isEmpty())
        return;
    // the highest code kept, read backward along the code's key
    std::unique_ptr<mz::RecordBuffer> last = desc_.make();
    qint64 next = 1;
    try {
        if (ctx().store().fetchFirst(*last, {}, &desc_.table->keys.first(), mz::Direction::Backward))
            next = last->value(codeField).toLongLong() + 1;
    } catch (const mz::StoreError &) {
        return; // the clerk types the code
    }
    // With an upper bound of 99 and 99 already used, the proposal of 100 is dropped and the code
    // is left as it was, for the clerk to choose a free one.
    if (const auto b = desc_.boundsOf(desc_.nextCodeField); b && next > b->hi)
        return;
    record().setValue(codeField, next);
}

// Recomputes each note from the current record; a dash stands for an empty text.
void CodeListForm::showNotes()
{
    for (const auto &[label, item] : notes_) {
        const QString text = item->note(record());
        label->setText(text.isEmpty() ? QStringLiteral("–") : text);
    }
}

// Gives the text as displayed, so an empty note comes back as the dash. An unknown label gives an
// empty string.
QString CodeListForm::noteText(const QString &label) const
{
    for (const auto &[shown, item] : notes_)
        if (item->label == label)
            return shown->text();
    return {};
}

// Copies the record into the form's own editors, which don't follow it by themselves. It must be
// called after code changes such a field, as offerBirthDate() does.
void CodeListForm::showDays()
{
    for (const auto &d : days_)
        d.first->setText(mz::dateDisplay(mz::dateFromDayNumber(record().value(d.second).toInt())));
    if (year_) {
        // Splits the number that takeMonthYear() builds: 32024 gives year 2024 as the remainder
        // and month 3 as the quotient. A stored 0 shows both editors blank.
        const qint64 code = record().value(monthYearField_).toLongLong();
        year_->setText(code ? QString::number(code % 10000) : QString());
        month_->setText(code ? QString::number(code / 10000) : QString());
    }
}

// The month and year typed, into their one field; both blank leave it 0 (a required
// field then says so). False (with a message unless quiet) when either is not valid.
bool CodeListForm::takeMonthYear(bool quiet)
{
    if (!year_ || showsStored(year_))
        return true;
    const QString yearText = year_->text().trimmed(), monthText = month_->text().trimmed();
    if (yearText.isEmpty() && monthText.isEmpty()) {
        record().setValue(monthYearField_, 0);
        return true;
    }
    bool yearOk = false, monthOk = false;
    const int year = yearText.toInt(&yearOk), month = monthText.toInt(&monthOk);
    QLineEdit *wrong = nullptr;
    QString problem;
    // The year is tested before the month, so with both wrong the message is about the year. The
    // upper limit of 9999 also keeps the year within the four digits that separate it from the
    // month.
    if (!yearOk || year < 1900 || year > 9999) {
        wrong = year_;
        problem =
            QStringLiteral("Leto »%1« ni pravilno: vpišite ga s štirimi številkami, od 1900 do 9999.").arg(yearText);
    } else if (!monthOk || month < 1 || month > 12) {
        wrong = month_;
        problem = QStringLiteral("Mesec »%1« ni pravilen: vpišite število od 1 do 12.").arg(monthText);
    }
    if (wrong) {
        if (!quiet) {
            mz::message(this, kWarning, problem, mz::MessageIcon::Warning);
            wrong->setFocus(Qt::OtherFocusReason);
        }
        // The record still holds its former value here, so a quiet failure loses nothing; saving
        // refuses the pair as long as it is wrong.
        return false;
    }
    // Month 3 and year 2024 become 3 * 10000 + 2024 = 32024.
    record().setValue(monthYearField_, month * 10000 + year);
    return true;
}

// Moves one typed date into the record as a day number and rewrites the editor in the standard
// display form. Returns false, with the record unchanged, when the text is no valid date. An empty
// editor is accepted, and whether the date may be missing is left to the required fields.
bool CodeListForm::takeDay(QLineEdit *edit, bool quiet)
{
    if (showsStored(edit))
        return true; // what is stored waits for the clerk's date; saving names it
    int index = -1;
    for (const auto &d : days_)
        if (d.first == edit)
            index = d.second;
    const QString text = edit->text().trimmed();
    QDate date;
    if (!text.isEmpty()) {
        date = mz::parseTypedDate(text);
        // A real date whose day number is zero or less is refused too, as only positive day
        // numbers are taken from typed text.
        if (!date.isValid() || mz::dayNumber(date) <= 0) {
            if (!quiet)
                mz::message(this, kWarning,
                            QStringLiteral("Datum \"%1\" ni pravilen; vpišite ga v obliki dd.mm.llll.").arg(text),
                            mz::MessageIcon::Warning);
            edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    record().setValue(index, mz::dayNumber(date));
    edit->setText(mz::dateDisplay(date));
    return true;
}

// An account or purpose code checked when it is left; a valid value is kept in its
// normal form. False (with a message unless quiet) for a value that is not valid.
bool CodeListForm::checkTexts(mz::FormField &f, bool quiet)
{
    const FormItem *i = desc_.item(f.name());
    // Fields that the form doesn't describe, or that the clerk can't edit, are passed without a
    // check.
    if (!i || f.isReadOnly())
        return true;
    const QString value = record().value(f.index()).toString();
    if (value.trimmed().isEmpty())
        return true;
    QString problem, normal;
    if (i->kind == FormItem::Account) {
        normal = value;
        // The account is the kind with a width check, since its normal form has to fit the field's
        // text length.
        problem = checkItemText(*i, normal, record().def().fields[f.index()].textLength());
    } else if ((i->kind == FormItem::Emso || i->kind == FormItem::TaxNumber) && opened_ &&
               value.trimmed() == opened_->value(f.index()).toString().trimmed()) {
        return true; // kept from before: only what the clerk types is checked
    } else if (i->kind == FormItem::Reference) {
        const int modelIndex = record().def().fieldIndex(i->modelField);
        const QString model = record().value(modelIndex).toString().trimmed();
        // Both parts must be unchanged to skip the check. If the clerk changes only the model, the
        // old reference is checked again, because its validity depends on the model.
        if (opened_ && value.trimmed() == opened_->value(f.index()).toString().trimmed() &&
            model == opened_->value(modelIndex).toString().trimmed())
            return true; // reference and model kept from before
        const ReferenceCheck c = i->afterTaxNumber ? checkReferenceAfterTaxNumber(model, value, i->label)
                                                   : checkReference(model, value, i->label);
        problem = c.message;
        normal = c.reference;
    } else if (i->kind == FormItem::Emso || i->kind == FormItem::TaxNumber) {
        normal = value;
        problem = checkItemText(*i, normal, 0);
    } else if (i->kind == FormItem::Purpose || i->kind == FormItem::Category) {
        // These codes are checked with the store, so a StoreError can come out of here; both
        // callers catch it.
        const PurposeCheck c = i->kind == FormItem::Purpose ? checkPurposeCode(ctx().store(), value)
                                                            : checkPurposeCategory(ctx().store(), value);
        problem = c.message;
        normal = c.code;
    } else {
        return true;
    }
    if (!problem.isEmpty()) {
        if (!quiet)
            mz::message(this, kWarning, problem, mz::MessageIcon::Warning);
        f.editor()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Writing back the normal form means that later steps, such as offerBirthDate(), read the
    // accepted value and not the text as typed.
    record().setValue(f.index(), normal);
    return true;
}

// The birth date an EMŠO carries fills a blank birth date; one that differs is offered.
void CodeListForm::offerBirthDate(const FormItem &emso, const QString &value)
{
    const int index = record().def().fieldIndex(emso.birthDateField);
    const QDate born = birthDateFromEmso(value);
    // Nothing to do when the record has no such field or the number yields no valid date.
    if (index < 0 || !born.isValid())
        return;
    const QDate kept = mz::dateFromDayNumber(record().value(index).toInt());
    if (kept == born)
        return;
    // A blank date is filled without asking. A different one is overwritten only if the clerk
    // agrees, since either of the two could be the mistaken one.
    if (kept.isValid()) {
        const FormItem *birth = desc_.item(emso.birthDateField);
        if (!mz::ask(
                this, QStringLiteral(" Potrditev"),
                QStringLiteral("%1 %2 se ne ujema z EMŠO (%3).|Ga popravim na %3?")
                    .arg(birth ? birth->label : emso.birthDateField, mz::dateDisplay(kept), mz::dateDisplay(born))))
            return;
    }
    record().setValue(index, mz::dayNumber(born));
    // The birth date may be shown in one of the form's own editors, which has to be refreshed by
    // hand.
    showDays();
}

// The birth date is considered only after the check has passed. A store failure is reported here,
// so it doesn't leave this handler.
void CodeListForm::fieldAccepted(mz::FormField &f)
{
    try {
        if (checkTexts(f, false))
            if (const FormItem *i = desc_.item(f.name());
                i && i->kind == FormItem::Emso && !i->birthDateField.isEmpty())
                offerBirthDate(*i, record().value(f.index()).toString().trimmed());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
    }
}

// A typed value that does not fit its field (or the list's bounds) is refused: the
// field keeps the value it had before, never a wrapped one.
void CodeListForm::recalculate()
{
    fitRefused_ = false;
    for (mz::FormField *f : fields()) {
        auto *edit = qobject_cast<QLineEdit *>(f->editor());
        // Editors that are no line edits, read-only ones and those still showing a stored value
        // have no newly typed text to test.
        if (!edit || f->isReadOnly() || showsStored(edit))
            continue;
        const FormItem *i = desc_.item(f->name());
        const mz::FieldDef &fd = record().def().fields[f->index()];
        const QString problem = fitError(fd, i ? i->label : f->name(), edit->text(), desc_.boundsOf(f->name()),
                                         f->format() == mz::FieldFormat::Percent);
        if (problem.isEmpty())
            continue;
        // beforeSave() reads this flag and refuses to save; it is cleared at the start of the next
        // recalculation.
        fitRefused_ = true;
        if (lastGood_)
            record().setValue(f->index(), lastGood_->value(f->index()));
        mz::message(this, kWarning, problem, mz::MessageIcon::Warning);
        edit->setText(f->display(record().value(f->index())));
        edit->setFocus(Qt::OtherFocusReason);
        // One refusal per pass, so the clerk gets a single message and the focus stays on the
        // field it names.
        break;
    }
    if (desc_.derive)
        desc_.derive(record());
    showNotes();
    if (!fitRefused_ && isOpen())
        lastGood_ = record().clone();
    else if (fitRefused_ && lastGood_) {
        // keep the refused field's old value, take the others as they are now
        const QVariantList now = record().sqlValues();
        lastGood_->setSqlValues([&](int k) { return now.value(k); });
    }
}

// The order matters: the form's own editors are taken into the record first and the texts checked
// next, because the required fields are then judged by what the record holds. The first failure
// stops the save.
bool CodeListForm::beforeSave()
{
    if (fitRefused_)
        return false;
    for (const auto &d : days_)
        if (!takeDay(d.first, false))
            return false;
    if (!takeMonthYear(false))
        return false;
    try {
        for (mz::FormField *f : fields())
            if (!checkTexts(*f, false))
                return false;
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    for (const QString &name : desc_.required) {
        const int index = record().def().fieldIndex(name);
        if (!blank(record().value(index)))
            continue;
        const FormItem *i = desc_.item(name);
        mz::message(this, kWarning, QStringLiteral("Polje \"%1\" mora biti izpolnjeno.").arg(i ? i->label : name),
                    mz::MessageIcon::Warning);
        // A required field may be shown by a bound field, a day editor or the year editor, so all
        // three places are tried for the focus.
        for (mz::FormField *f : fields())
            if (f->index() == index)
                f->editor()->setFocus(Qt::OtherFocusReason);
        if (QLineEdit *e = dayEditor(name))
            e->setFocus(Qt::OtherFocusReason);
        if (year_ && index == monthYearField_)
            year_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Optional: without a savedNotice function, or when it returns an empty text, the clerk sees
// nothing.
void CodeListForm::afterSave()
{
    if (!desc_.savedNotice)
        return;
    if (const QString text = desc_.savedNotice(record()); !text.isEmpty())
        mz::message(this, QStringLiteral(" Obvestilo"), text, mz::MessageIcon::Information);
}

// For a new record, completeNew fills in further values just before the write. Changes, and lists
// without that function, go straight to the base form.
void CodeListForm::writeRecord()
{
    if (request() != mz::InsertRecord || !desc_.completeNew) {
        mz::Form::writeRecord();
        return;
    }
    // A row not stored leaves the form with what the clerk entered, to be completed
    // afresh from what is entered when it is saved again.
    const QVariantList entered = record().sqlValues();
    desc_.completeNew(record());
    try {
        mz::Form::writeRecord();
    } catch (...) {
        record().setSqlValues([&](int i) { return entered.value(i); });
        // Passed on so the caller still learns that the write failed; only the record's contents
        // are put back here.
        throw;
    }
}

// ---- CodeListWindow --------------------------------------------------------------

CodeListWindow::CodeListWindow(const CodeList &desc, mz::Context &ctx) : Window(desc.procedure, ctx), desc_(desc)
{
    setWindowTitle(desc.caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
}

bool CodeListWindow::init()
{
    // Seeding runs before the list is opened, so rows it adds can appear at once. A failure is
    // reported, but the window still opens.
    if (desc_.seed) {
        try {
            desc_.seed(ctx().store());
        } catch (const mz::StoreError &e) {
            mz::errors::reportStoreError(this, threadKey(), e);
        }
    }
    mz::list::ListDef d = desc_.listDef();
    // The list calls back into runForm() with its own context and the request, which is how its
    // insert, change and other buttons reach the form.
    d.form = [this](mz::Context &c, int request) { return runForm(c, request); };
    list_ = mz::list::ListPane::open(*this, std::move(d), {{}, 0});
    if (!list_)
        return false;
    layout()->addWidget(list_);
    for (const auto &b : desc_.buttons) {
        const QString proc = b.second;
        list_->addButton(b.first, [this, proc] {
            // Cleared so the called procedure doesn't start with a request left over from an
            // earlier action. The list is refreshed afterwards because the procedure may have
            // changed its rows.
            ctx().GlobalRequest = 0;
            mz::callProcedure(proc, *this);
            list_->refresh();
        });
    }
    return true;
}

// The form works directly on the buffer the list uses, found by the description's prefix. Without
// that buffer there is no record to edit, so the request counts as cancelled.
int CodeListWindow::runForm(mz::Context &c, int request)
{
    mz::RecordBuffer *record = c.findBuffer(desc_.prefix);
    if (!record)
        return mz::RequestCancelled;
    auto *form = new CodeListForm(desc_, c, *record);
    return mz::runForCaller(form, this);
}

} // namespace codelists
