#include "platform/ui/form.h"

#include <algorithm>
#include <utility>

#include "platform/core/codepage.h"
#include "platform/core/controlcharacters.h"
#include "platform/core/unreadable.h"
#include "platform/store/keepstored.h"
#include "platform/store/record.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "platform/ui/modal.h"
#include "platform/ui/procedures.h"
#include "platform/ui/scrollpage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <limits>

namespace mz {

namespace {

QString historyAlias(const QString &procedure) { return QStringLiteral("~history:") + procedure.toUpper(); }

// The editor property of a look-up field that keeps a code the clerk would not choose for.
constexpr const char *kKeepUnknownCode = "keepUnknownCode";

bool isBlankCode(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    if (v.canConvert<Decimal>() && v.typeId() != QMetaType::Int && v.typeId() != QMetaType::LongLong)
        return v.value<Decimal>().isZero();
    return v.toLongLong() == 0;
}

// Why `v` does not fit the digits of its amount field (empty when it does); the value as
// the clerk typed it is named when given.
QString calculationFailedText(const std::exception &e)
{
    return QStringLiteral("Izračuna ni mogoče narediti.|%1|Popravite vpisane vrednosti.").arg(errors::describe(e));
}

// Fields take the width the window gives them; labels keep their whole text.
QFormLayout *fieldLayout(QWidget *page)
{
    auto *l = new QFormLayout(page);
    l->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    l->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return l;
}

} // namespace

// ---- FormField ------------------------------------------------------------------

FormField &FormField::readOnly(bool on)
{
    readOnly_ = on;
    if (auto *le = qobject_cast<QLineEdit *>(editor_))
        le->setReadOnly(on);
    else if (editor_)
        editor_->setEnabled(!on);
    // Shown only: Tab passes it by, and it looks so.
    if (editor_)
        Window::setSkipped(editor_, on || skip_);
    if (lookupButton_)
        lookupButton_->setEnabled(!on);
    return *this;
}

FormField &FormField::setVisible(bool on)
{
    visible_ = on;
    if (layout_ && row_)
        layout_->setRowVisible(row_, on);
    else if (editor_)
        editor_->setVisible(on);
    if (printedNote_)
        printedNote_->setVisible(on && !printedNote_->text().isEmpty());
    return *this;
}

FormField &FormField::printedWithin(int length, const QString &printedForm)
{
    auto *edit = qobject_cast<QLineEdit *>(editor_);
    if (!edit || printedNote_)
        return *this;
    printedNote_ = new QLabel(edit->parentWidget());
    printedNote_->setObjectName(name_ + QStringLiteral("_natisnjeno"));
    // Its two lines whole: the form widens for them rather than cut what it prints.
    printedNote_->setWordWrap(false);
    printedNote_->setTextFormat(Qt::PlainText);
    printedNote_->setFocusPolicy(Qt::NoFocus); // a line to read: the keyboard stays in the fields
    QPalette warm = printedNote_->palette();
    warm.setColor(QPalette::WindowText, QColor(0x8a, 0x4b, 0x00));
    printedNote_->setPalette(warm);
    // On its own line under the field's row, without a prompt.
    int row = -1;
    QFormLayout::ItemRole role;
    if (layout_ && row_)
        layout_->getWidgetPosition(row_, &row, &role);
    if (row >= 0)
        layout_->insertRow(row + 1, QString(), printedNote_);
    else if (auto *line = qobject_cast<QBoxLayout *>(edit->parentWidget()->layout()))
        line->addWidget(printedNote_, 1);
    QLabel *note = printedNote_;
    const auto show = [this, note, length, printedForm](const QString &text) {
        const QString says = printedPartNote(text, length, printedForm);
        const bool grows = !says.isEmpty() && (note->isHidden() || note->text() != says);
        note->setText(says);
        note->setVisible(visible_ && !says.isEmpty());
        // A window already shown grows as far as the note needs, never shrinks.
        if (grows && form_->isVisible()) {
            if (QLayout *l = form_->layout())
                l->activate();
            QWidget *frame = form_->frameWidget();
            const QSize need = frame->size().expandedTo(frame->minimumSizeHint());
            if (need != frame->size())
                frame->resize(need);
        }
    };
    QObject::connect(edit, &QLineEdit::textChanged, note, show);
    show(edit->text());
    return *this;
}

FormField &FormField::skip(bool on)
{
    skip_ = on;
    Window::setSkipped(editor_, on || readOnly_);
    return *this;
}

FormField &FormField::check(Check check)
{
    check_ = std::move(check);
    return *this;
}

FormField &FormField::range(qint64 lowest, qint64 highest, Blank blank)
{
    look_.ranged = true;
    look_.blankChecked = blank == BlankChecked;
    look_.lowest = lowest;
    look_.highest = highest;
    return *this;
}

FormField &FormField::notNegative() { return range(0, std::numeric_limits<qint64>::max()); }

FormField &FormField::typedLength(int length)
{
    look_.maxLength = std::max(length, look_.maxLength);
    if (auto *edit = qobject_cast<QLineEdit *>(editor_))
        edit->setMaxLength(look_.maxLength);
    return *this;
}

FormField &FormField::places(int p)
{
    look_.places = p;
    return *this;
}

FormField &FormField::grouped(int width, int group, QChar separator)
{
    look_.groupWidth = width;
    look_.groupSize = group;
    look_.groupSeparator = separator;
    return *this;
}

FormField &FormField::lookup(const QString &codeList, RecordBuffer &table, const KeyRef &key, const QString &nameField,
                             bool allowBlank)
{
    codeList_ = codeList;
    // a code is typed as its digits: "12.345" names no code, never code 12345
    look_.digitsOnly = look_.format == FieldFormat::Whole;
    lookupTable_ = &table;
    lookupKey_ = &key.def();
    lookupCodeField_ = lookupKey_->components.isEmpty() ? -1 : lookupKey_->components.first().field;
    lookupNameField_ = nameField.isEmpty() ? -1 : table.def().fieldIndex(nameField);
    allowBlank_ = allowBlank;

    // "..." and the name beside the code
    QWidget *row = editor_->parentWidget();
    auto *layout = qobject_cast<QHBoxLayout *>(row->layout());
    lookupButton_ = new QToolButton(row);
    lookupButton_->setText(QStringLiteral("..."));
    lookupButton_->setFocusPolicy(Qt::NoFocus);
    lookupButton_->setEnabled(!readOnly_);
    layout->addWidget(lookupButton_);
    nameLabel_ = new QLabel(row);
    layout->addWidget(nameLabel_, 1);
    Form *form = form_;
    QObject::connect(lookupButton_, &QToolButton::clicked, form, [form, this] {
        QVariant code;
        if (!form->parseInto(*this, &code))
            code = QVariant();
        form->openLookup(*this, code);
    });
    return *this;
}

QString FormField::display(const QVariant &v) const { return displayText(look_, v); }

// ---- Form -----------------------------------------------------------------------

Form::Form(const QString &procedure, Context &ctx, RecordBuffer &record, QWidget *parent)
    : Window(procedure, ctx, parent),
      record_(record)
{
    setEnterMovesToNextField(true);
    auto *outer = new QVBoxLayout(this);
    body_ = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(body_);
    currentLayout_ = fieldLayout(top);
    bodyLayout->addWidget(top);
    outer->addWidget(body_, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("F2 &V Redu"), this);
    cancel_ = new QPushButton(QStringLiteral("F10 &Preklic"), this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    outer->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &Form::save);
    connect(cancel_, &QPushButton::clicked, this, &Form::cancel);
    // A field whose check was put off is checked when the keyboard leaves it next, also
    // when its text did not change since (the line edit then reports nothing itself).
    // The focus has moved by the time this comes, so a refusal takes it back at once.
    // A field whose value was refused is refused again when the keyboard leaves it for
    // another field of the form unmended, never passed by with Tab.
    leaving_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (!old || old == now || (putOff_.isEmpty() && refused_.isEmpty()) || !isOpen() || inLookup_ || saving_ ||
            !mayCheckLeaving(now))
            return;
        for (FormField *f : std::as_const(putOff_))
            if (f->editor_ == old) {
                acceptField(*f);
                return;
            }
        if (!now || !isAncestorOf(now))
            return;
        for (FormField *f : std::as_const(refused_))
            if (f->editor_ == old) {
                acceptField(*f);
                return;
            }
    });
}

// Its widgets go after this, and the focus they give up is no longer the form's business.
Form::~Form() { disconnect(leaving_); }

bool Form::mayCheckLeaving(const QWidget *to)
{
    // A click on OK or Cancel is not leaving the field (see the editors' watch); Tab from
    // the last field to be typed, past the worked-out ones, onto OK is.
    const bool clickedAway = (to == ok_ || to == cancel_) && QApplication::mouseButtons() != Qt::NoButton;
    return checking_ == 0 && !isBlocked(this) && !clickedAway;
}

void Form::addColumn()
{
    QWidget *column = currentLayout_->parentWidget();
    QWidget *holder = column->parentWidget();
    auto *row = holder ? qobject_cast<QHBoxLayout *>(holder->layout()) : nullptr;
    if (!row) {
        // the fields so far become the first column
        auto *outer = qobject_cast<QBoxLayout *>(holder->layout());
        if (!outer)
            return; // a tab's page: one column
        holder = new QWidget(holder);
        row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        delete outer->replaceWidget(column, holder);
        column->setParent(holder);
        row->addWidget(column, 0, Qt::AlignTop);
    }
    auto *next = new QWidget(holder);
    currentLayout_ = fieldLayout(next);
    currentLayout_->setContentsMargins(12, 0, 0, 0);
    row->addWidget(next, 0, Qt::AlignTop);
}

QWidget *Form::addTab(const QString &title, int key)
{
    if (!tabs_) {
        tabs_ = new QTabWidget(body_);
        // every tab shows at once: the form is at least as wide as its tab bar
        tabs_->setUsesScrollButtons(false);
        tabs_->setElideMode(Qt::ElideNone);
        body_->layout()->addWidget(tabs_);
    }
    // A page taller than the room a small frame leaves the form scrolls: its fields
    // keep their size.
    auto *page = new QWidget;
    currentLayout_ = fieldLayout(page);
    const int index = tabs_->addTab(new ScrollPage(page, tabs_), title);
    if (key)
        tabKeys_[key] = index;
    return page;
}

FormField &Form::addField(const QString &label, const QString &fieldName, FieldFormat format,
                          const QList<ChoiceItem> &choices)
{
    const TableDef &def = record_.def();
    const int index = def.fieldIndex(fieldName);
    if (index < 0)
        throw std::out_of_range(("Form::addField: no field " + fieldName).toStdString());
    const FieldDef &fd = def.fields[index];

    auto f = std::make_unique<FormField>();
    f->form_ = this;
    f->name_ = fd.name;
    f->label_ = label;
    f->index_ = index;
    f->look_.format = format == FieldFormat::Auto ? autoFormat(fd) : format;
    f->look_.places = fd.type == FieldType::Decimal ? fd.places : 2;
    f->look_.maxLength = fd.isText() ? fd.textLength() : 0;
    f->look_.choices = choices;

    const bool beside = std::exchange(besidePrevious_, false) && !fields_.empty();
    QWidget *row = nullptr;
    QHBoxLayout *rowLayout = nullptr;
    if (beside) {
        row = fields_.back()->editor_->parentWidget();
        rowLayout = qobject_cast<QHBoxLayout *>(row->layout());
    } else {
        row = new QWidget(currentLayout_->parentWidget());
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
    }
    FormField *fp = f.get();
    switch (f->look_.format) {
    case FieldFormat::Choice: {
        auto *combo = new QComboBox(row);
        for (const ChoiceItem &c : choices)
            combo->addItem(c.label, c.value);
        connect(combo, &QComboBox::activated, this, [this, fp] {
            if (isOpen())
                acceptField(*fp);
        });
        f->editor_ = combo;
        break;
    }
    case FieldFormat::Radio: {
        auto *box = new QWidget(row);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        auto *group = new QButtonGroup(box);
        for (int i = 0; i < choices.size(); ++i) {
            auto *rb = new QRadioButton(choices[i].label, box);
            group->addButton(rb, i);
            boxLayout->addWidget(rb);
        }
        boxLayout->addStretch(1); // a wider form leaves the buttons at their size
        connect(group, &QButtonGroup::idClicked, this, [this, fp] {
            if (isOpen())
                acceptField(*fp);
        });
        f->editor_ = box;
        break;
    }
    case FieldFormat::Check: {
        auto *box = new QCheckBox(label, row);
        connect(box, &QCheckBox::clicked, this, [this, fp] {
            if (isOpen())
                acceptField(*fp);
        });
        f->editor_ = box;
        break;
    }
    default: {
        auto *edit = new QLineEdit(row);
        if (f->look_.maxLength > 0)
            edit->setMaxLength(f->look_.maxLength);
        if (f->look_.format == FieldFormat::Amount || f->look_.format == FieldFormat::Percent ||
            f->look_.format == FieldFormat::Whole)
            edit->setAlignment(Qt::AlignRight);
        if (f->look_.format == FieldFormat::Date || f->look_.format == FieldFormat::DayNumber)
            edit->setPlaceholderText(QStringLiteral("dd.mm.llll"));
        // what the clerk types replaces the number or date shown ("0" never becomes "3010")
        if (f->look_.format != FieldFormat::Text)
            setSelectsOnFocus(edit);
        // A field the keyboard leaves while another field's check holds it (its box up,
        // the keyboard on its way back) or while the form waits (its window disabled) is
        // not checked then: the clerk has not left it. It is checked when he does (see
        // the form's focus watch), and on saving. Nor is one left for OK or Cancel:
        // Cancel drops what was typed, OK checks every field itself.
        connect(edit, &QLineEdit::editingFinished, this, [this, fp] {
            if (!isOpen() || inLookup_ || saving_)
                return;
            if (mayCheckLeaving(QApplication::focusWidget()))
                acceptField(*fp);
            else
                putOff_.insert(fp); // what was typed stays until it is checked
        });
        // a paste shows at once as the one line the field keeps
        if (fd.isText())
            connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
                if (firstControlCharacter(text) < 0)
                    return;
                const int at = edit->cursorPosition();
                edit->setText(withoutControlCharacters(text));
                edit->setCursorPosition(std::min(at, int(edit->text().size())));
            });
        // a text longer than the field keeps is refused as it is typed or pasted, and
        // the clerk is told the field's length (nothing is cut later, unseen, on saving)
        if (fd.isText())
            connect(edit, &QLineEdit::inputRejected, edit, [edit, label] {
                if (edit->maxLength() <= 0 || edit->text().size() < edit->maxLength())
                    return;
                QString what = label;
                what.remove(u'&');
                what = what.trimmed();
                if (what.endsWith(u':'))
                    what.chop(1);
                const int n = edit->maxLength();
                const int tail = n % 100;
                const QString characters = tail == 1                ? QStringLiteral("znak")
                                           : tail == 2              ? QStringLiteral("znaka")
                                           : tail == 3 || tail == 4 ? QStringLiteral("znake")
                                                                    : QStringLiteral("znakov");
                QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                                   QStringLiteral("Polje »%1« sprejme največ %2 %3; daljšega besedila ni "
                                                  "mogoče vpisati, skrajšajte ga.")
                                       .arg(what.trimmed())
                                       .arg(n)
                                       .arg(characters),
                                   edit);
            });
        f->editor_ = edit;
        break;
    }
    }
    f->editor_->setObjectName(fd.name);
    rowLayout->addWidget(f->editor_);
    if (!beside) {
        if (f->look_.format == FieldFormat::Check)
            currentLayout_->addRow(QString(), row);
        else
            currentLayout_->addRow(label, row);
        f->row_ = row;
        f->layout_ = currentLayout_;
    }
    fields_.push_back(std::move(f));
    return *fields_.back();
}

FormField &Form::addFieldBeside(const QString &label, const QString &fieldName, FieldFormat format,
                                const QList<ChoiceItem> &choices)
{
    besidePrevious_ = true;
    return addField(label, fieldName, format, choices);
}

FormField &Form::field(const QString &fieldName)
{
    for (auto &f : fields_)
        if (f->name_.compare(fieldName, Qt::CaseInsensitive) == 0)
            return *f;
    throw std::out_of_range(("Form::field: no field " + fieldName).toStdString());
}

QList<FormField *> Form::fields() const
{
    QList<FormField *> out;
    for (const auto &f : fields_)
        out.append(f.get());
    return out;
}

void Form::holdsCode(const QString &codeField, QList<CodeHolder> holders)
{
    codeField_ = record_.def().fieldIndex(codeField);
    codeHolders_ = std::move(holders);
    for (auto &f : fields_)
        if (f->index_ == codeField_ && f->look_.format == FieldFormat::Whole)
            f->look_.digitsOnly = true;
}

// A code other rows hold is theirs as much as this row's: changed here alone, it would
// leave them to no row (a worker's slips to no worker, a loan to no creditor).
void Form::checkCodeChange(const RecordBuffer &stored)
{
    if (codeField_ < 0 || codeHolders_.isEmpty() || !stored.readable(codeField_))
        return;
    const QVariant was = stored.value(codeField_);
    const QVariant now = record_.value(codeField_);
    if (stored.sqlValue(codeField_) == record_.sqlValue(codeField_))
        return;
    const QString held = codeHoldersText(ctx().store(), codeHolders_, was);
    if (held.isEmpty())
        return;
    for (auto &f : fields_)
        if (f->index_ == codeField_ && !f->readOnly_)
            focusEditor(f->editor_);
    throw SaveRefused(QStringLiteral("Šifre %1 ni mogoče spremeniti v %2, ker jo uporabljajo %3, ki bi ostali brez "
                                     "nje.|Pustite šifro %1 ali prekličite spremembo.")
                          .arg(was.toString().trimmed(), now.toString().trimmed(), held));
}

QString Form::requestTitle(int request) const
{
    if (auto it = titles_.find(request); it != titles_.end())
        return it->second;
    switch (request) {
    case InsertRecord:
        return QStringLiteral("Vnos");
    case ChangeRecord:
        return QStringLiteral("Spreminjanje");
    case DeleteRecord:
        return QStringLiteral("Brisanje");
    case ViewRecord:
        return QStringLiteral("Pregled");
    default:
        return procedure();
    }
}

void Form::setButtonTexts(const QString &ok, const QString &cancel)
{
    ok_->setText(ok);
    cancel_->setText(cancel);
}

QString Form::deleteQuestion() { return QStringLiteral("Ali res želite izbrisati izbrani zapis?"); }

const RecordBuffer *Form::history(Context &ctx, const QString &procedure)
{
    return ctx.findBuffer(historyAlias(procedure));
}

bool Form::init()
{
    int request = takeRequest();
    if (request != InsertRecord && request != ChangeRecord && request != DeleteRecord)
        request = ViewRecord;

    if (viewOnly_ && (request == InsertRecord || request == DeleteRecord)) {
        message(this, QStringLiteral(" Napaka!"),
                request == InsertRecord ? QStringLiteral("V tem oknu vnos novih zapisov ni dovoljen.")
                                        : QStringLiteral("V tem oknu brisanje zapisov ni dovoljeno."),
                MessageIcon::Error);
        finish(RequestCancelled);
        return false;
    }
    if (request == DeleteRecord) {
        // A code other rows hold is not deleted: the question is not even asked.
        if (codeField_ >= 0 && !codeHolders_.isEmpty()) {
            const QVariant code = record_.value(codeField_);
            QString held;
            try {
                held = codeHoldersText(ctx().store(), codeHolders_, code);
            } catch (const StoreError &e) {
                errors::reportStoreError(this, threadKey(), e);
                finish(RequestCancelled);
                return false;
            }
            if (!held.isEmpty()) {
                message(this, QStringLiteral(" Opozorilo!"),
                        QStringLiteral("Šifre %1 ni mogoče izbrisati, ker jo uporabljajo %2.")
                            .arg(code.toString().trimmed(), held),
                        MessageIcon::Warning);
                finish(RequestCancelled);
                return false;
            }
        }
        removeRecord();
        return false;
    }

    original_ = record_.clone();
    if (request == InsertRecord) {
        record_.clear();
        primeRecord();
        for (const auto &[name, value] : insertValues_)
            if (const int i = record_.def().fieldIndex(name); i >= 0)
                record_.setValue(i, value);
    }
    setWindowTitle(requestTitle(request));
    const bool allReadOnly = viewOnly_ || request == ViewRecord;
    for (auto &f : fields_) {
        if (allReadOnly)
            f->readOnly(true);
        if (f->skip_ || f->readOnly_)
            setSkipped(f->editor_, true);
    }
    recalculateSafely();
    refresh();
    shown_ = record_.sqlValues();
    noteUnreadable();
    for (auto &f : fields_)
        if (!f->readOnly_ && !f->skip_) {
            f->editor_->setFocus(Qt::OtherFocusReason);
            break;
        }
    // the keyboard waits on the first value to mend
    if (!unreadable_.isEmpty())
        focusEditor(unreadable_.first().editor);
    return true;
}

// The row is read again with its values checked: what a field cannot hold was read as
// 0, cut or wrapped, and would be shown and saved so without a word.
void Form::noteUnreadable()
{
    unreadable_.clear();
    checked_.reset();
    if (request() != ChangeRecord || record_.rowId <= 0)
        return;
    std::unique_ptr<RecordBuffer> checked = record_.clone();
    try {
        CheckedReads reads;
        if (!ctx().store().fetchRow(*checked, record_.rowId))
            return;
    } catch (const StoreError &) {
        return; // the row could not be read again: it shows as the form read it
    }
    checked_ = std::move(checked);
    for (auto &f : fields_) {
        auto *edit = qobject_cast<QLineEdit *>(f->editor_);
        if (!edit || f->readOnly_)
            continue;
        showStoredIn(edit, f->index_, f->label());
        // a number the field reads but does not take (below 0 where none is, beyond its range)
        const FieldDef &fd = record_.def().fields[f->index_];
        const FieldFormat format = f->look_.format;
        if (fd.isText() || showsStored(edit) ||
            (format != FieldFormat::Whole && format != FieldFormat::Amount && format != FieldFormat::Percent &&
             format != FieldFormat::Factor))
            continue;
        QVariant v;
        if (!parseTyped(f->look_, fd, edit->text(), &v))
            unreadable_.append({edit, f->index_, f->label(), edit->text().trimmed()});
    }
}

void Form::showStoredIn(QLineEdit *editor, int field, const QString &label)
{
    if (!checked_ || checked_->readable(field))
        return;
    QString stored;
    try {
        stored = storedValueText(ctx().store(), *checked_, field);
    } catch (const StoreError &) {
        return;
    }
    editor->setText(stored);
    editor->setCursorPosition(0);
    unreadable_.append({editor, field, label, stored});
}

bool Form::pending(const Unreadable &u) const { return u.editor->text().trimmed() == u.stored.trimmed(); }

bool Form::showsStored(const QWidget *editor) const
{
    for (const Unreadable &u : unreadable_)
        if (u.editor == editor && pending(u))
            return true;
    return false;
}

const Form::Unreadable *Form::firstPending() const
{
    for (const Unreadable &u : unreadable_)
        if (pending(u))
            return &u;
    return nullptr;
}

void Form::shown()
{
    QStringList lines;
    const Unreadable *first = nullptr;
    for (const Unreadable &u : unreadable_)
        if (pending(u)) {
            first = first ? first : &u;
            lines << unreadableNumberText(u.label, {}, u.stored);
        }
    if (!first)
        return;
    QLineEdit *editor = first->editor;
    lines << QStringLiteral("Okno kaže, kar je shranjeno. Vpišite vrednost, ki naj velja, preden zapis shranite s "
                            "F2; F10 pusti zapis, kot je.");
    message(this, QStringLiteral(" Opozorilo!"), lines.join(u'|'), MessageIcon::Warning);
    if (!hasEnded())
        focusEditor(editor);
}

void Form::focusEditor(QWidget *editor)
{
    if (tabs_)
        for (int i = 0; i < tabs_->count(); ++i)
            if (tabs_->widget(i)->isAncestorOf(editor))
                tabs_->setCurrentIndex(i);
    editor->setFocus(Qt::OtherFocusReason);
}

bool Form::refusesStored()
{
    const Unreadable *u = firstPending();
    if (!u)
        return false;
    QLineEdit *editor = u->editor;
    message(this, QStringLiteral(" Opozorilo!"),
            QStringLiteral("V polju »%1« je shranjeno »%2«, česar polje ne more hraniti.|Vpišite vrednost, ki naj "
                           "velja.")
                .arg(u->label, withoutControlCharacters(u->stored)),
            MessageIcon::Warning);
    focusEditor(editor);
    return true;
}

void Form::kill()
{
    // A form left without saving gives the caller its row back as it was.
    if (original_ && response() != RequestCompleted) {
        const QVariantList values = original_->sqlValues();
        record_.setSqlValues([&](int i) { return values.value(i); });
        record_.rowId = original_->rowId;
    }
}

void Form::removeRecord()
{
    if (!ask(this, QStringLiteral(" Potrditev"), deleteQuestion())) {
        finish(RequestCancelled);
        return;
    }
    try {
        deleteRow();
    } catch (const SaveRefused &e) {
        message(this, QStringLiteral(" Opozorilo!"), e.text(), MessageIcon::Warning);
        finish(RequestCancelled);
        return;
    } catch (const StoreError &e) {
        errors::reportStoreError(this, threadKey(), e);
        finish(RequestCancelled);
        return;
    }
    finish(RequestCompleted);
}

void Form::deleteRow() { ctx().store().remove(record_); }

void Form::showEditor(FormField &f)
{
    if (showsStored(f.editor_))
        return; // what is stored stays shown until the clerk types over it
    const QVariant v = record_.value(f.index_);
    if (auto *edit = qobject_cast<QLineEdit *>(f.editor_)) {
        edit->setText(f.display(v));
        if (edit->hasFocus() && edit->property("mzSelectsOnFocus").toBool())
            edit->selectAll();
        else
            edit->setCursorPosition(0);
    } else if (auto *combo = qobject_cast<QComboBox *>(f.editor_)) {
        int at = -1;
        for (int i = 0; i < f.look_.choices.size(); ++i)
            if (sameChoice(f.look_.choices[i].value, v))
                at = i;
        combo->setCurrentIndex(at);
    } else if (f.look_.format == FieldFormat::Radio) {
        const auto buttons = f.editor_->findChildren<QRadioButton *>();
        for (int i = 0; i < f.look_.choices.size() && i < buttons.size(); ++i)
            buttons[i]->setChecked(sameChoice(f.look_.choices[i].value, v));
    } else if (auto *box = qobject_cast<QCheckBox *>(f.editor_)) {
        box->setChecked(v.toLongLong() != 0);
    }
}

void Form::showName(FormField &f)
{
    if (!f.nameLabel_)
        return;
    f.nameLabel_->setText(f.lookupNameField_ >= 0 && f.lookupTable_->rowId
                              ? f.lookupTable_->value(f.lookupNameField_).toString().trimmed()
                              : QString());
}

void Form::refresh()
{
    for (auto &f : fields_) {
        if (putOff_.contains(f.get()))
            continue; // typed, its check still to come
        showEditor(*f);
        if (f->lookupTable_ && f->nameLabel_) {
            const QVariant code = record_.value(f->index_);
            if (isBlankCode(code)) {
                f->nameLabel_->clear();
            } else {
                f->lookupTable_->setValue(f->lookupCodeField_, code);
                try {
                    ctx().store().fetch(*f->lookupKey_, *f->lookupTable_);
                } catch (const StoreError &) {
                    f->lookupTable_->clear();
                }
                showName(*f);
            }
        }
    }
}

bool Form::parseInto(FormField &f, QVariant *out)
{
    if (auto *combo = qobject_cast<QComboBox *>(f.editor_)) {
        const int i = combo->currentIndex();
        *out = i >= 0 && i < f.look_.choices.size() ? f.look_.choices[i].value : QVariant();
        return true;
    }
    if (f.look_.format == FieldFormat::Radio) {
        const auto buttons = f.editor_->findChildren<QRadioButton *>();
        for (int i = 0; i < buttons.size() && i < f.look_.choices.size(); ++i)
            if (buttons[i]->isChecked()) {
                *out = f.look_.choices[i].value;
                return true;
            }
        *out = record_.value(f.index_);
        return true;
    }
    if (auto *box = qobject_cast<QCheckBox *>(f.editor_)) {
        *out = box->isChecked() ? 1 : 0;
        return true;
    }
    const auto *edit = qobject_cast<QLineEdit *>(f.editor_);
    return parseTyped(f.look_, record_.def().fields[f.index_], edit ? edit->text() : QString(), out);
}

bool Form::checkCode(FormField &f)
{
    QVariant code;
    parseInto(f, &code);
    if (isBlankCode(code) && f.allowBlank_) {
        record_.setValue(f.index_, code);
        if (f.nameLabel_)
            f.nameLabel_->clear();
        return true;
    }
    f.lookupTable_->clear();
    f.lookupTable_->setValue(f.lookupCodeField_, code);
    bool found = false;
    try {
        found = ctx().store().fetch(*f.lookupKey_, *f.lookupTable_);
    } catch (const StoreError &e) {
        errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    if (found) {
        record_.setValue(f.index_, f.lookupTable_->value(f.lookupCodeField_));
        showName(f);
        return true;
    }
    // An editor with the property "keepUnknownCode" set keeps a typed code whose look-up
    // was cancelled in the row (the focus back in the field, the code in it): the clerk
    // may keep a code that names no row, and it is not asked about again.
    const bool keepUnknown = f.editor_ && f.editor_->property(kKeepUnknownCode).toBool();
    if (keepUnknown && sameChoice(code, record_.value(f.index_))) {
        showName(f);
        return true;
    }
    if (openLookup(f, code))
        return true;
    if (keepUnknown && !hasEnded()) {
        record_.setValue(f.index_, code);
        showEditor(f);
        if (f.nameLabel_)
            f.nameLabel_->clear();
    }
    return false;
}

bool Form::openLookup(FormField &f, const QVariant &seed)
{
    if (!f.lookupTable_ || f.readOnly_ || inLookup_)
        return false;
    inLookup_ = true;
    f.lookupTable_->clear();
    f.lookupTable_->setValue(f.lookupCodeField_, seed.isValid() ? seed : QVariant(0));
    ctx().GlobalRequest = SelectRecord;
    const int response = callProcedure(f.codeList_, *this);
    inLookup_ = false;
    if (response != RequestCompleted) {
        showEditor(f);
        f.editor_->setFocus(Qt::OtherFocusReason);
        lookupCancelled(f);
        return false;
    }
    record_.setValue(f.index_, f.lookupTable_->value(f.lookupCodeField_));
    showEditor(f);
    showName(f);
    fieldAccepted(f);
    if (recalculateSafely())
        refresh();
    return true;
}

bool Form::acceptField(FormField &f)
{
    if (f.readOnly_ || inLookup_)
        return true;
    putOff_.remove(&f);
    refused_.remove(&f);
    // a stored value the field cannot hold waits for the clerk's; F2 names it
    if (showsStored(f.editor_))
        return true;
    ++checking_;
    struct Done {
        int &n;
        ~Done() { --n; }
    } done{checking_};
    if (!acceptsText(f)) {
        refused_.insert(&f);
        return false;
    }
    QVariant v;
    if (!parseInto(f, &v)) {
        const auto *edit = qobject_cast<QLineEdit *>(f.editor_);
        message(f.editor_, QStringLiteral(" Opozorilo!"),
                typedRefusal(f.look_, record_.def().fields[f.index_], edit ? edit->text() : QString(), f.label()),
                MessageIcon::Warning);
        f.editor_->setFocus(Qt::OtherFocusReason);
        refused_.insert(&f);
        return false;
    }
    // a value kept from before is not refused again: only what the clerk types is checked
    if (f.check_ && v.typeId() == QMetaType::QString &&
        v.toString().trimmed() != shown_.value(f.index_).toString().trimmed()) {
        QString value = v.toString();
        const QString problem = f.check_(value);
        if (!problem.isEmpty()) {
            message(f.editor_, QStringLiteral(" Opozorilo!"), problem, MessageIcon::Warning);
            f.editor_->setFocus(Qt::OtherFocusReason);
            refused_.insert(&f);
            return false;
        }
        // what a longer typed form brought to its kept one is cut to the column
        const FieldDef &fd = record_.def().fields[f.index_];
        v = fd.isText() && fd.textLength() > 0 ? value.left(fd.textLength()) : value;
    }
    if (f.lookupTable_) {
        if (!checkCode(f)) // stores the code, or the look-up's choice
            return false;
    } else {
        record_.setValue(f.index_, v);
    }
    if (saving_)
        return true;
    fieldAccepted(f);
    if (!recalculateSafely()) {
        f.editor_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    refresh();
    return true;
}

// A figure beyond what the program computes with (a product of two wide numbers) stops
// the calculation, never the program: the row keeps what was typed, and the save refuses
// it while the calculation cannot be made.
bool Form::recalculateSafely()
{
    try {
        recalculate();
        return true;
    } catch (const std::exception &e) {
        message(this, QStringLiteral(" Opozorilo!"), calculationFailedText(e), MessageIcon::Warning);
        return false;
    }
}

QString FormField::label() const
{
    QString l = label_;
    l.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    l.remove(u'&');
    l.replace(u'\x01', u'&');
    l = l.trimmed();
    while (l.endsWith(u':') || l.endsWith(u'.'))
        l.chop(1);
    l = l.trimmed();
    return l.isEmpty() ? name_ : l;
}

// Texts are kept in code page 1250: a character outside it is refused where it is typed,
// instead of turning into "?" when the row is stored or printed.
bool Form::acceptsText(FormField &f)
{
    auto *edit = qobject_cast<QLineEdit *>(f.editor_);
    if (!edit || !record_.def().fields[f.index_].isText())
        return true;
    // A text pasted from elsewhere may bring line breaks and tabs (a cell, a paragraph)
    // or other control characters: the field keeps one line, shown as it is kept.
    if (firstControlCharacter(edit->text()) >= 0)
        edit->setText(withoutControlCharacters(edit->text()));
    const QString text = edit->text();
    const QList<uint> points = text.toUcs4();
    for (uint cp : points) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
        if (canEncodeCp1250(one))
            continue;
        message(f.editor_, QStringLiteral(" Opozorilo!"),
                QStringLiteral("V polju »%1« je znak »%2« (U+%3), ki ga program ne more shraniti.|"
                               "Napišite besedilo brez njega.")
                    .arg(f.label(), one, QStringLiteral("%1").arg(cp, 4, 16, QLatin1Char('0')).toUpper()),
                MessageIcon::Warning);
        f.editor_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// An amount wider than its field is refused naming the field, before the store meets it.
bool Form::fitsFields()
{
    for (auto &f : fields_) {
        const FieldDef &fd = record_.def().fields[f->index_];
        const QString refusal = fd.type == FieldType::Decimal
                                    ? widthRefusal(fd, record_.value(f->index_).value<Decimal>(), f->label())
                                    : QString();
        if (refusal.isEmpty())
            continue;
        message(this, QStringLiteral(" Opozorilo!"), refusal, MessageIcon::Warning);
        if (!f->readOnly_)
            f->editor_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Another copy of the program may hold the data for a while: the wait shows the busy
// cursor, and when it runs out the clerk may try again or go back to the form.
void Form::storeWithRetry()
{
    for (;;) {
        try {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            struct Restore {
                ~Restore() { QGuiApplication::restoreOverrideCursor(); }
            } restore;
            writeRecord();
            return;
        } catch (const StoreBusyError &e) {
            const MessageButton answer = message(this, QStringLiteral(" Opozorilo!"),
                                                 QStringLiteral("%1|Poskusim znova?").arg(QString::fromUtf8(e.what())),
                                                 MessageIcon::Warning, RetryButton | CancelButton, RetryButton);
            if (answer != RetryButton)
                throw;
        }
    }
}

// A row is written back whole, and each column whose value the save leaves as it reads is
// given back what was stored there (putKeepingStored): a save changes only what the clerk
// or the form's own logic changed.
void Form::writeRecord()
{
    if (request() == InsertRecord) {
        ctx().store().add(record_);
        return;
    }
    Store &store = ctx().store();
    Transaction tx(store);
    std::unique_ptr<RecordBuffer> fresh = record_.clone();
    const bool found = store.fetchRow(*fresh, record_.rowId);
    if (writeBackChangedOnly_ && !found)
        throw StoreError("Zapisa ni več: med urejanjem ga je nekdo izbrisal.");
    if (found)
        checkCodeChange(*fresh);
    const QVariantList now = record_.sqlValues();
    QVariantList read = fresh->sqlValues();
    // What the clerk typed over a value the field could not hold is his, even where it is
    // what that value was read as (a 0 typed over a text read as 0).
    QSet<int> typedOver;
    for (const Unreadable &u : unreadable_)
        if (!pending(u))
            typedOver.insert(u.index);
    // Changed only: what the form changed, laid onto the row as it is now.
    if (writeBackChangedOnly_)
        fresh->setSqlValues([&](int i) {
            return now.value(i) != shown_.value(i) || typedOver.contains(i) ? now.value(i) : read.value(i);
        });
    for (int i : std::as_const(typedOver))
        read[i] = QVariant();
    RecordBuffer &written = writeBackChangedOnly_ ? *fresh : record_;
    const QVariantList target = written.sqlValues();
    putKeepingStored(store, written, found ? read : QVariantList{});
    tx.commit();
    if (writeBackChangedOnly_)
        record_.setSqlValues([&](int i) { return target.value(i); });
}

void Form::save()
{
    if (saving_ || hasEnded())
        return;
    if (request() == ViewRecord) {
        finish(RequestCancelled);
        return;
    }
    saving_ = true;
    struct Reset {
        bool &b;
        ~Reset() { b = false; }
    } reset{saving_};

    if (refusesStored())
        return;
    for (auto &f : fields_) {
        if (f->readOnly_)
            continue;
        if (!acceptField(*f)) {
            f->editor_->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (!recalculateSafely())
        return;
    refresh();
    try {
        if (!fitsFields() || !beforeSave())
            return;
    } catch (const std::exception &e) {
        // a form's own check that recalculates (and meets a figure too wide) keeps the input
        message(this, QStringLiteral(" Opozorilo!"), calculationFailedText(e), MessageIcon::Warning);
        return;
    }
    try {
        storeWithRetry();
    } catch (const StoreBusyError &) {
        return; // the clerk gave up waiting; the form keeps the input
    } catch (const SaveRefused &e) {
        message(this, QStringLiteral(" Opozorilo!"), e.text(), MessageIcon::Warning);
        if (e.endsForm())
            finish(RequestCancelled);
        return;
    } catch (const DuplicateKeyError &e) {
        message(this, QStringLiteral(" Opozorilo!"),
                QStringLiteral("Zapis s tem ključem že obstaja.|%1").arg(QString::fromUtf8(e.what())),
                MessageIcon::Warning);
        return;
    } catch (const StoreError &e) {
        errors::reportStoreError(this, threadKey(), e);
        return;
    } catch (const std::exception &e) {
        // anything else (a number beyond what the program computes with): the form stays
        // open with its input, the row is not stored
        message(this, QStringLiteral(" Napaka!"),
                QStringLiteral("Zapisa ni mogoče shraniti.|%1").arg(errors::describe(e)), MessageIcon::Error);
        return;
    }
    ctx().setBuffer(historyAlias(procedure()), record_.clone());
    afterSave();
    finish(RequestCompleted);
}

void Form::cancel()
{
    if (hasEnded())
        return;
    finish(RequestCancelled);
}

bool Form::hasUnsavedChanges()
{
    if (!isOpen() || request() == ViewRecord)
        return false;
    if (record_.sqlValues() != shown_)
        return true;
    for (auto &f : fields_) {
        if (f->readOnly_)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(f->editor_)) {
            if (showsStored(edit))
                continue;
            if (edit->text().trimmed() != f->display(record_.value(f->index_)).trimmed())
                return true;
            continue;
        }
        QVariant v;
        if (parseInto(*f, &v) && !sameChoice(v, record_.value(f->index_)))
            return true;
    }
    return false;
}

void Form::showEvent(QShowEvent *event)
{
    Window::showEvent(event);
    // what the form's own init() put into the row after the generic one counts as shown
    if (!shownTaken_ && isOpen()) {
        shownTaken_ = true;
        shown_ = record_.sqlValues();
    }
}

bool Form::mayClose()
{
    if (saving_ || !hasUnsavedChanges())
        return true;
    const MessageButton answer =
        message(this, QStringLiteral(" Potrditev"), QStringLiteral("Ali želite shraniti spremembe?"),
                MessageIcon::Question, YesButton | NoAnswerButton | CancelButton, YesButton);
    if (answer == YesButton) {
        save();
        return hasEnded(); // a refused value keeps the form open with its message
    }
    if (answer == NoAnswerButton) {
        finish(RequestCancelled);
        return true;
    }
    return false;
}

bool Form::recallHistory(FormField &f)
{
    if (f.readOnly_)
        return false;
    const RecordBuffer *h = history(ctx(), procedure());
    if (!h)
        return false;
    const QVariant v = h->value(f.index_);
    if (auto *edit = qobject_cast<QLineEdit *>(f.editor_)) {
        edit->setText(f.display(v));
    } else {
        record_.setValue(f.index_, v);
        showEditor(f);
    }
    return acceptField(f);
}

FormField *Form::fieldOf(QWidget *w) const
{
    for (QWidget *p = w; p && p != this; p = p->parentWidget())
        for (const auto &f : fields_)
            if (f->editor_ == p)
                return f.get();
    return nullptr;
}

bool Form::leaveField(QWidget *from)
{
    FormField *f = fieldOf(from);
    return !f || acceptField(*f);
}

bool Form::keyCommand(QWidget *w, QKeyEvent *e)
{
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        if (e->key() == Qt::Key_F2) {
            save();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            cancel();
            return true;
        }
        // Esc is pressed by mistake too easily to drop typed changes unasked: it asks as
        // the window's close button does.
        if (e->key() == Qt::Key_Escape) {
            if (mayClose())
                cancel();
            return true;
        }
        if (auto it = tabKeys_.find(e->key()); it != tabKeys_.end() && tabs_) {
            tabs_->setCurrentIndex(it->second);
            return true;
        }
    }
    // Ctrl+PgDn and Ctrl+PgUp turn the pages (Ctrl+Tab changes the frame's windows),
    // the keyboard going to the first field of the page turned to
    if (mods == Qt::ControlModifier && (e->key() == Qt::Key_PageDown || e->key() == Qt::Key_PageUp) && tabs_ &&
        tabs_->count() > 1) {
        const int step = e->key() == Qt::Key_PageDown ? 1 : -1;
        int page = tabs_->currentIndex();
        for (int tried = 0; tried < tabs_->count(); ++tried) {
            page = (page + step + tabs_->count()) % tabs_->count();
            if (tabs_->isTabEnabled(page) && tabs_->isTabVisible(page))
                break;
        }
        tabs_->setCurrentIndex(page);
        if (QWidget *field = firstField(tabs_->widget(page)))
            field->setFocus(Qt::TabFocusReason);
        else
            tabs_->tabBar()->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (mods == Qt::ControlModifier && e->key() == Qt::Key_H) {
        if (FormField *f = fieldOf(w)) {
            recallHistory(*f);
            return true;
        }
        return false;
    }
    return Window::keyCommand(w, e);
}

} // namespace mz
