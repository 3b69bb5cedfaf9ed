#pragma once
// A date entry outside a form (a batch window's "Datum izplačila"): the date is typed
// as a clerk types it ("10.12.2012" or "10122012", see parseTypedDate), the whole text
// is selected when the field gets the focus, and the button at its end opens a
// calendar to pick the day instead.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace mz {

class DateField : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    // The typed date; an invalid QDate when the text is not a date (blank included).
    QDate date() const;
    void setDate(const QDate &d);
    // Opens the calendar below the field.
    void showCalendar();
    QCalendarWidget *calendar() const { return calendar_; }

private:
    QCalendarWidget *calendar_ = nullptr;
};

} // namespace mz
