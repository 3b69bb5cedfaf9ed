#pragma once
// The range of dates above a list: "from" and "to" entries with their labels on one
// row. A date is typed as a clerk types it ("1.7.2012", "01072012"; see
// parseTypedDate) and shown back in full; a blank entry leaves its end of the range
// open; a text that is no date gives the entry back the date it had. `changed` tells
// the window that the range is another, once the clerk is done with it: a date
// accepted while the clerk moves on to the other date of the range waits for that one,
// so that typing both dates rebuilds the window's list once; Enter, or leaving the
// range, tells at once.

#include <QDate>
#include <QWidget>

class QLineEdit;

namespace mz {

class DateRange : public QWidget {
    Q_OBJECT
public:
    DateRange(const QString &fromLabel, const QString &toLabel, QWidget *parent = nullptr);

    QLineEdit *fromEntry() const { return from_; }
    QLineEdit *toEntry() const { return to_; }
    QDate from() const { return fromDate_; }
    QDate to() const { return toDate_; }
    // Shows the range without telling of a change.
    void setRange(const QDate &from, const QDate &to);

signals:
    void changed();

private:
    void accept(QLineEdit *entry, QDate &date);
    // Emits `changed` when the range changed since it was last told.
    void tell();

    QLineEdit *from_;
    QLineEdit *to_;
    QDate fromDate_;
    QDate toDate_;
    bool untold_ = false;   // the range changed while the clerk went on to its other date
};

} // namespace mz
