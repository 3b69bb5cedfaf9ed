#pragma once
// What a stored payment order (NALOGI) pays, and the orders already stored for one
// month's pay or one return: read before a preparation runs again (which replaces the
// source's orders) and before a paid month is changed. An order printed on the UPN form
// keeps the day it was printed, so that the question names the paper to throw away.

#include "data/tables.h"
#include "platform/core/decimal.h"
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

// An order of the source already printed.
struct PrintedOrder {
    qint32 number = 0;        // NAL:STEVILKA
    QString description;      // NAL:OPIS
    mz::Decimal amount;
    QDate printed;            // NAL:DATUMTISKA, the last time
};

// Orders stored earlier for a source.
struct EarlierOrders {
    qint64 count = 0;
    QDate firstEntered;       // NAL:DATUMVNOSA of the first of them
    QDate lastEntered;
    QList<PrintedOrder> printed;   // those printed, by number
};
EarlierOrders earlierOrders(mz::Store &store, const OrderSource &source);
// How many orders are stored for a source (EarlierOrders::count alone).
qint64 earlierOrderCount(mz::Store &store, const OrderSource &source);
// When they were entered, as the questions name it: one date, or "od 01.07.2012 do 05.07.2012".
QString enteredDatesText(const EarlierOrders &earlier);
// The printed ones as the questions name them, one line each ("|" between lines), the
// first ten by number and then how many more; or that none was printed.
QString printedOrdersText(const EarlierOrders &earlier);
// Removes the source's orders; returns how many. Inside the caller's transaction.
qint64 removeOrders(mz::Store &store, const OrderSource &source);

// Records that the orders of these numbers were printed on `day` (a number no longer
// stored is passed over); returns how many were marked. One transaction of its own, or
// part of the caller's.
qint64 markOrdersPrinted(mz::Store &store, const QList<qint32> &numbers, const QDate &day);

// What the orders that take their recipient, account and reference from row `id` of
// "Nastavitve virmanov" (VIRMANINASTAVITEV) pay, as the list and its form name it
// ("Akontacija dohodnine od plač in poslovodenja (REK-1)" for row 2); blank for a row
// no order reads.
QString orderSettingsRowText(qint32 id);

} // namespace data
