#pragma once
// Checks a form makes of its row before it is stored, shared by the forms that need
// them.

#include "platform/store/where.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace mz {

class Form;
class RecordBuffer;
class Store;
class TableDef;

// Rows of another table that hold the code of a form's row in `field` (a worker's pay
// slips, a creditor's loans); with `where`, only the rows it takes (the month's totals
// of one pay code). `what` names them as the clerk knows them ("plačilne liste").
struct CodeHolder {
    const TableDef *table = nullptr;
    QString field;
    QString what;
    Where where;
};

// What holds `code`, each kind of row with how many there are ("vrstice obračuna (1),
// plačilne liste (2) in krediti (1)"); empty when nothing does or the code is blank.
// Throws StoreError.
QString codeHoldersText(Store &store, const QList<CodeHolder> &holders, const QVariant &code);

// Amounts, rates and counts of a return or a pay run are never below zero: the message
// naming the first field of `form` (in the form's order) whose number is negative and
// was typed by the clerk, that is differs from `before` (the row as read; nullptr for a
// new row). A value the program stored itself is not refused again. Empty when none;
// `field` gets the refused field's name.
QString negativeNumberRefusal(const Form &form, const RecordBuffer *before, QString *field = nullptr);

} // namespace mz
