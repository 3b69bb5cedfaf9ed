/*
 * Defines look-ups as sets of callbacks over code texts and drives one from a row of entry, button
 * and name label. CodeLookup::of wraps number-based callbacks into text-based ones; the worker
 * look-up is built through it, while the pay codes fill the callbacks directly. A typed code goes
 * through accept(), which tries find first and opens the list only when find returns nothing; the
 * button goes to the list at once. The find, seed and chosen callbacks share the table's buffer in
 * the owner's Context, so each of them depends on what was last put there.
 */
#include "data/listing/ui/lookuprow.h"

#include "data/listing/printing.h"
#include "data/tables.h"
#include "platform/core/text.h"
#include "platform/ui/errors.h"
#include "platform/ui/procedures.h"
#include "platform/ui/window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace data::listing::ui {

namespace {

// Text that is no number, or one too large for an int, reads as 0, so an empty entry or a lone "-"
// counts as no code. "000 123" reads as 123.
qint32 digitsOf(QString code)
{
    code.remove(QLatin1Char(' '));
    return code.toInt();
}

} // namespace

CodeLookup CodeLookup::of(const RecipientLookup &r)
{
    CodeLookup l;
    l.procedure = r.procedure;
    l.nameWidth = r.nameWidth;
    l.entryWidth = 9;
    l.allowed = QStringLiteral("-0-9 ");
    l.none = [](const QString &code) { return digitsOf(code) == 0; };
    const int digits = r.digits;
    // With 6 digits, 123 shows as 000123; a negative number, or a digit count of 0, gives the
    // plain number.
    l.shown = [digits](const QString &code) {
        const qint32 n = digitsOf(code);
        return digits > 0 && n >= 0 ? QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0')) : QString::number(n);
    };
    // The callbacks are copied into the lambdas, so the look-up stays usable after `r` is gone.
    l.find = [find = r.find](mz::Context &c, const QString &code) { return find(c, digitsOf(code)); };
    l.seed = [seed = r.seed](mz::Context &c, const QString &code) { seed(c, digitsOf(code)); };
    l.chosen = [chosen = r.chosen](mz::Context &c) {
        const auto [code, name] = chosen(c);
        return std::pair<QString, QString>(QString::number(code), name);
    };
    return l;
}

CodeLookup workerLookup()
{
    RecipientLookup r;
    r.procedure = QStringLiteral("VALDELAVEC");
    r.nameWidth = 60;
    r.seed = [](mz::Context &c, qint32 code) {
        DELAVCI &del = c.buf<DELAVCI>();
        del.clear();
        del.ID = code;
    };
    // Copies r.seed, so that must be assigned first. A miss clears the buffer, so the sought code
    // is not left there looking like a found worker.
    r.find = [seed = r.seed](mz::Context &c, qint32 code) -> std::optional<QString> {
        seed(c, code);
        DELAVCI &del = c.buf<DELAVCI>();
        if (!c.store().fetch(DELAVCI::KEY_SIFRA, del)) {
            del.clear();
            return std::nullopt;
        }
        return mz::rightTrimmed(del.IME);
    };
    r.chosen = [](mz::Context &c) {
        const DELAVCI &del = c.buf<DELAVCI>();
        return std::pair<qint32, QString>(del.ID, mz::rightTrimmed(del.IME));
    };
    CodeLookup l = CodeLookup::of(r);
    l.shown = [](const QString &code) {
        const qint32 n = digitsOf(code);
        return n > 0 ? workerCodeText(n) : QString::number(n);
    };
    return l;
}

CodeLookup payCodeLookup()
{
    CodeLookup l;
    l.procedure = QStringLiteral("VALKODEPLAC");
    l.nameWidth = 30;
    l.entryWidth = 3;
    l.allowed = QStringLiteral("0-9A-Za-z");
    // Only a blank text names nothing here; "0" is looked up like other codes.
    l.none = [](const QString &code) { return code.trimmed().isEmpty(); };
    l.shown = [](const QString &code) { return code.trimmed(); };
    l.seed = [](mz::Context &c, const QString &code) {
        KODEPLAC &k = c.buf<KODEPLAC>();
        k.clear();
        k.KODA = code.trimmed();
    };
    l.find = [seed = l.seed](mz::Context &c, const QString &code) -> std::optional<QString> {
        seed(c, code);
        KODEPLAC &k = c.buf<KODEPLAC>();
        if (!c.store().fetch(KODEPLAC::KEY_KODA, k)) {
            k.clear();
            return std::nullopt;
        }
        return mz::rightTrimmed(k.OPIS);
    };
    l.chosen = [](mz::Context &c) {
        const KODEPLAC &k = c.buf<KODEPLAC>();
        return std::pair<QString, QString>(mz::rightTrimmed(k.KODA), mz::rightTrimmed(k.OPIS));
    };
    return l;
}

LookupRow::LookupRow(const QString &prompt, CodeLookup lookup, mz::Window &owner, QWidget *parent)
    : QWidget(parent), lookup_(std::move(lookup)), owner_(owner)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    entry_ = new QLineEdit(this);
    entry_->setAlignment(Qt::AlignRight);
    const int width = lookup_.entryWidth;
    // For numeric codes the pattern becomes [-0-9 ]{0,9}; the hyphen comes first so that it stands
    // for itself. The lower bound of 0 matters because QLineEdit emits editingFinished only for
    // acceptable input, and an emptied entry must still reach accept().
    entry_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[%1]{0,%2}").arg(lookup_.allowed).arg(width)), entry_));
    entry_->setFixedWidth(entry_->fontMetrics().horizontalAdvance(QString(width + 1, QLatin1Char('0'))) + 12);
    prompt_ = new QLabel(prompt, this);
    prompt_->setBuddy(entry_);
    prompt_->setVisible(!prompt.isEmpty());
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("..."));
    // Without focus on click the entry does not lose its own, so a half-typed code is not accepted
    // before the list opens.
    button_->setFocusPolicy(Qt::NoFocus);
    name_ = new QLabel(this);
    name_->setMinimumWidth(name_->fontMetrics().averageCharWidth() * std::min(lookup_.nameWidth, 40));
    row->addWidget(prompt_);
    row->addWidget(entry_);
    row->addWidget(button_);
    row->addWidget(name_, 1);
    // Opening the list takes the focus from the entry, which can emit editingFinished again;
    // inLookup_ keeps that from starting a second look-up inside the first.
    connect(entry_, &QLineEdit::editingFinished, this, [this] {
        if (!inLookup_ && owner_.isOpen())
            accept();
    });
    connect(button_, &QToolButton::clicked, this, &LookupRow::lookUp);
}

QString LookupRow::code() const { return entry_->text().trimmed(); }

qint32 LookupRow::number() const { return digitsOf(entry_->text()); }

void LookupRow::showName(const std::optional<QString> &name)
{
    name_->setText(name.value_or(QString()).left(lookup_.nameWidth));
}

// A store error is reported and leaves the name blank, with the code still shown.
void LookupRow::setCode(const QString &code)
{
    entry_->setText(lookup_.shown(code));
    std::optional<QString> name;
    if (!lookup_.none(code)) {
        try {
            name = lookup_.find(owner_.ctx(), code);
        } catch (const mz::StoreError &e) {
            mz::errors::reportStoreError(&owner_, owner_.threadKey(), e);
        }
    }
    showName(name);
}

// Returns true only when a row was picked. The seed and the request must be set before the call,
// and the picked row is read from the same buffer after it. Seeding overwrites what the buffer
// held, even if the user then cancels.
bool LookupRow::openList(const QString &seed)
{
    lookup_.seed(owner_.ctx(), seed);
    owner_.ctx().GlobalRequest = mz::SelectRecord;
    inLookup_ = true;
    const int response = mz::callProcedure(lookup_.procedure, owner_);
    inLookup_ = false;
    if (response != mz::RequestCompleted)
        return false;
    const auto [code, name] = lookup_.chosen(owner_.ctx());
    entry_->setText(lookup_.shown(code));
    showName(name);
    return true;
}

void LookupRow::accept()
{
    const QString typed = code();
    if (lookup_.none(typed)) {
        showName(std::nullopt);
        emit accepted();
        return;
    }
    std::optional<QString> name;
    try {
        name = lookup_.find(owner_.ctx(), typed);
    } catch (const mz::StoreError &e) {
        // After a store error the entry and the old name stay, and `accepted` is not emitted.
        mz::errors::reportStoreError(&owner_, owner_.threadKey(), e);
        return;
    }
    if (name) {
        entry_->setText(lookup_.shown(typed));
        showName(name);
    } else if (!openList(typed)) {
        // the code stays as typed, the list as it was
        entry_->setFocus(Qt::OtherFocusReason);
        return;
    }
    emit accepted();
}

void LookupRow::lookUp()
{
    if (inLookup_)
        return;
    const QString typed = code();
    if (!openList(typed)) {
        // cancelled: the name of the code shown, if any
        std::optional<QString> name;
        // Seeding the list replaced the buffer's row, so the row of the code still in the entry is
        // fetched again.
        if (!lookup_.none(typed)) {
            try {
                name = lookup_.find(owner_.ctx(), typed);
            } catch (const mz::StoreError &) {
            }
        }
        showName(name);
    }
    emit accepted();
}

} // namespace data::listing::ui
