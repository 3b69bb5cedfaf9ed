#include "platform/ui/daterange.h"

#include "platform/core/daycount.h"
#include "platform/core/typeddate.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace mz {

DateRange::DateRange(const QString &fromLabel, const QString &toLabel, QWidget *parent)
    : QWidget(parent), from_(new QLineEdit(this)), to_(new QLineEdit(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (QLineEdit *e : {from_, to_}) {
        e->setMaxLength(10);
        Window::setSelectsOnFocus(e);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    }
    auto *fromText = new QLabel(fromLabel, this);
    fromText->setBuddy(from_);
    auto *toText = new QLabel(toLabel, this);
    toText->setBuddy(to_);
    row->addWidget(fromText);
    row->addWidget(from_);
    row->addSpacing(12);
    row->addWidget(toText);
    row->addWidget(to_);
    row->addStretch(1);
    connect(from_, &QLineEdit::editingFinished, this, [this] { accept(from_, fromDate_); });
    connect(to_, &QLineEdit::editingFinished, this, [this] { accept(to_, toDate_); });
    // A date left as it stood tells nothing when the clerk leaves it: a change of the
    // other date still waiting is told when the focus leaves the range.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if ((old == from_ || old == to_) && now != from_ && now != to_)
            tell();
    });
}

void DateRange::setRange(const QDate &from, const QDate &to)
{
    fromDate_ = from;
    toDate_ = to;
    from_->setText(dateDisplay(from));
    to_->setText(dateDisplay(to));
}

void DateRange::accept(QLineEdit *entry, QDate &date)
{
    const QString text = entry->text().trimmed();
    const QDate typed = text.isEmpty() ? QDate() : parseTypedDate(text);
    const bool isDate = text.isEmpty() || typed.isValid();
    entry->setText(dateDisplay(isDate ? typed : date));   // not a date: the entry keeps its date
    if (isDate && typed != date) {
        date = typed;
        untold_ = true;
    }
    // The focus already stands where the clerk went: on the range's other date, the
    // window hears of the range when that date is done too.
    if (!(entry == from_ ? to_ : from_)->hasFocus())
        tell();
}

void DateRange::tell()
{
    if (!untold_)
        return;
    untold_ = false;
    emit changed();
}

} // namespace mz
