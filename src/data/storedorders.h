#pragma once
// What a stored payment order (NALOGI) pays, and the orders already stored for one
// month's pay or one return: read before a preparation runs again (which replaces a
// month's orders) and before a paid month is changed.

#include "data/tables.h"
#include "platform/store/store.h"

#include <QDate>
#include <QList>
#include <QString>

namespace data {

// What a run pays; every order it stores records it (NAL:IZVOR ...).
enum class SourceKind : quint8 { MonthPay = 1, Rek2 = 2, ManagementRek1 = 3 };
struct OrderSource {
    SourceKind kind = SourceKind::MonthPay;
    qint32 year = 0;      // the month paid (MonthPay)
    qint32 month = 0;
    qint32 number = 0;    // REK2:ID_REK2 or PLA:ID_REK (the returns)
};

// Orders stored earlier for a source.
struct EarlierOrders {
    qint64 count = 0;
    QDate firstEntered;       // NAL:DATUMVNOSA of the first of them
    QDate lastEntered;
};
EarlierOrders earlierOrders(mz::Store &store, const OrderSource &source);
// When they were entered, as the questions name it: one date, or "od 01.07.2012 do 05.07.2012".
QString enteredDatesText(const EarlierOrders &earlier);
// Removes the source's orders; returns how many. Inside the caller's transaction.
qint64 removeOrders(mz::Store &store, const OrderSource &source);

} // namespace data
