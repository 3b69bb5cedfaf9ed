/*
 * A line edit whose only record of the date is its text: date() parses it anew at each call and
 * setDate() writes it, so a typed and a picked date are read alike.
 */
#include "platform/ui/datefield.h"

#include "platform/core/daycount.h"
#include "platform/core/typeddate.h"
#include "platform/ui/window.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

namespace mz {

DateField::DateField(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("dd.mm.llll"));
    // Just the length of "10.12.2012".
    setMaxLength(10);
    Window::setSelectsOnFocus(this);
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), TrailingPosition);
    pick->setToolTip(QStringLiteral("Koledar"));
    connect(pick, &QAction::triggered, this, &DateField::showCalendar);
}

QDate DateField::date() const { return parseTypedDate(text()); }

void DateField::setDate(const QDate &d) { setText(dateDisplay(d)); }

void DateField::showCalendar()
{
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setFirstDayOfWeek(Qt::Monday);
        // Answers a click only, so preselecting a day below does not write into the field.
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate &d) {
            setDate(d);
            calendar_->hide();
            setFocus(Qt::PopupFocusReason);
        });
    }
    const QDate d = date();
    calendar_->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    // A popup is a window of its own, so it is placed in screen coordinates.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
}

} // namespace mz
