/*
 * Turns texts into UTF-8 for binding and looks after the one INSERT that an adder steps for row
 * after row. The statement is borrowed from the store on first request, keeps its bindings between
 * steps, and goes back under the same SQL at the end.
 */
#include "platform/store/rowadder.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace mz {

namespace field {

void utf8Into(std::string &out, const QString &s)
{
    qsizetype n = s.size();
    const QChar *chars = s.constData();
    while (n > 0 && (chars[n - 1] == QLatin1Char(' ') || chars[n - 1] == QLatin1Char('\t')))
        --n;
    // One UTF-16 unit becomes at most three bytes in this loop, so the writes below stay in range;
    // the last resize cuts off the unused room.
    out.resize(size_t(3 * n));
    size_t m = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = chars[i].unicode();
        if (u < 0x80) {
            out[m++] = char(u);
        } else if (u < 0x800) {
            // For example, U+010D becomes 0xC4 0x8D.
            out[m++] = char(0xC0 | (u >> 6));
            out[m++] = char(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate pair: Qt's own conversion.
            const QByteArray text = QStringView(chars, n).toUtf8();
            // Replaces the bytes written so far, as the whole text was converted again.
            out.assign(text.constData(), size_t(text.size()));
            return;
        } else {
            out[m++] = char(0xE0 | (u >> 12));
            out[m++] = char(0x80 | ((u >> 6) & 0x3F));
            out[m++] = char(0x80 | (u & 0x3F));
        }
    }
    out.resize(m);
}

void bindUtf8(sqlite3_stmt *st, int col, const std::string &utf8)
{
    sqlite3_bind_text(st, col, utf8.data(), int(utf8.size()), SQLITE_STATIC);
}

} // namespace field

AddStatement::~AddStatement()
{
    // Its texts were bound where its adder kept them, which go with it.
    if (statement_)
        sqlite3_clear_bindings(statement_);
    store_.giveBack(sql_, statement_);
}

sqlite3_stmt *AddStatement::statement(const TableDef &table)
{
    if (statement_ || tried_)
        return statement_;
    // Set before the attempt, so that a failed preparation is not repeated for every row.
    tried_ = true;
    QStringList columns, marks;
    for (const FieldDef &f : table.fields) {
        columns << u'"' + f.name + u'"';
        marks << QStringLiteral("?");
    }
    sql_ = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
               .arg(table.name, columns.join(u','), marks.join(u','))
               .toUtf8();
    // Kept by the store for the next adder of the table's rows.
    try {
        statement_ = store_.lend(sql_);
    } catch (const StoreError &) {
        statement_ = nullptr;
    }
    return statement_;
}

qint64 AddStatement::step()
{
    const int rc = sqlite3_step(statement_);
    // A reset leaves the bindings in place, so the next row need bind only what changed.
    sqlite3_reset(statement_);
    return rc == SQLITE_DONE ? sqlite3_last_insert_rowid(sqlite3_db_handle(statement_)) : 0;
}

} // namespace mz
