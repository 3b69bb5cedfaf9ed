#pragma once
// Record buffers: one C++ struct per table whose members are the table's fields
// (PLA.LETO), declared once with MZ_TABLE; generic code (the store, lists, forms)
// reaches the same fields by index through RecordBuffer.
//
//   #define PLACA_FIELDS(F)  F(LETO, LONG)  F(MESEC, BYTE)  F(POVPRECNIBOD, DECIMAL(11,2))
//   #define PLACA_KEYS(K)    K(KEY_LETOMESEC, UNIQUE, "LETO", "-MESEC")   ('-': descending)
//   MZ_TABLE(PLACA, PLA)
//
// (each list usually one entry per line, the lines joined by a trailing backslash)
// gives struct PLACA with members LETO, MESEC, ..., the key handles PLACA::KEY_LETOMESEC,
// and its definition PLACA::table() (buf.def() on any buffer). Field types: BYTE, SHORT,
// USHORT, LONG, DATE, DECIMAL(d,p), STRING(n), CSTRING(n); key kinds: UNIQUE, DUP.
// A member may not carry its table's name: a field named like its table is declared
// with a trailing underscore (DNEVNICA_) and its column keeps the plain name.

#include "platform/core/daycount.h"
#include "platform/core/decimal.h"
#include "platform/core/text.h"
#include "platform/store/tabledef.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

struct sqlite3_stmt;

namespace mz {

// CSTRING(n): a text of at most n - 1 characters.
template <int N> class CText : public Text<N - 1> {
public:
    using Text<N - 1>::Text;
    using Text<N - 1>::operator=;
};

template <class T> struct FieldTraits;
template <> struct FieldTraits<quint8> {
    static constexpr FieldType type = FieldType::Byte;
    static constexpr int size = 0, places = 0;
};
template <> struct FieldTraits<qint16> {
    static constexpr FieldType type = FieldType::Short;
    static constexpr int size = 0, places = 0;
};
template <> struct FieldTraits<quint16> {
    static constexpr FieldType type = FieldType::UShort;
    static constexpr int size = 0, places = 0;
};
template <> struct FieldTraits<qint32> {
    static constexpr FieldType type = FieldType::Long;
    static constexpr int size = 0, places = 0;
};
template <> struct FieldTraits<QDate> {
    static constexpr FieldType type = FieldType::Date;
    static constexpr int size = 0, places = 0;
};
template <int D, int P> struct FieldTraits<Fixed<D, P>> {
    static constexpr FieldType type = FieldType::Decimal;
    static constexpr int size = D, places = P;
};
template <int N> struct FieldTraits<Text<N>> {
    static constexpr FieldType type = FieldType::String;
    static constexpr int size = N, places = 0;
};
template <int N> struct FieldTraits<CText<N>> {
    static constexpr FieldType type = FieldType::CString;
    static constexpr int size = N, places = 0;
};

// Conversions between a field member and QVariant: `display` values for lists and
// forms (int, QDate, Decimal, QString) and `sql` values for the store (integers,
// day numbers, decimal units, trimmed text).
// While one lives on a thread, every row read there is read checked
// (field::fromColumnChecked) and marks the fields it could not read
// (RecordBuffer::readable): a file for the authorities is written under one. Elsewhere a
// row is read as it always was, at no cost to the jobs that read many.
class CheckedReads {
public:
    CheckedReads() { ++depth_; }
    ~CheckedReads() { --depth_; }
    CheckedReads(const CheckedReads &) = delete;
    CheckedReads &operator=(const CheckedReads &) = delete;
    static bool active() { return depth_ > 0; }

private:
    static thread_local constinit int depth_;
};

namespace field {
template <class T> QVariant toVariant(const T &m)
{
    if constexpr (std::is_integral_v<T>)
        return QVariant(int(m));
    else if constexpr (std::is_same_v<T, QDate>)
        return QVariant(m);
    else if constexpr (FieldTraits<T>::type == FieldType::Decimal)
        return QVariant::fromValue(Decimal(m));
    else
        return QVariant(QString(m));
}
void fromVariant(quint8 &m, const QVariant &v);
void fromVariant(qint16 &m, const QVariant &v);
void fromVariant(quint16 &m, const QVariant &v);
void fromVariant(qint32 &m, const QVariant &v);
void fromVariant(QDate &m, const QVariant &v);
Decimal decimalFromVariant(const QVariant &v);
template <int D, int P> void fromVariant(Fixed<D, P> &m, const QVariant &v) { m = decimalFromVariant(v); }
template <int N> void fromVariant(Text<N> &m, const QVariant &v) { m = v.toString(); }

QVariant dateToSql(const QDate &d);
QDate dateFromSql(const QVariant &v);
QVariant textToSql(const QString &s);
template <class T> QVariant toSql(const T &m)
{
    if constexpr (std::is_integral_v<T>)
        return QVariant(qlonglong(m));
    else if constexpr (std::is_same_v<T, QDate>)
        return dateToSql(m);
    else if constexpr (FieldTraits<T>::type == FieldType::Decimal)
        return QVariant(qlonglong(m.toUnits(FieldTraits<T>::places)));
    else
        return textToSql(m);
}
// Straight from a column of a stepped SQLite statement, without a QVariant.
qint64 columnInt(sqlite3_stmt *st, int col);
// A number column as columnInt() gives it, and whether what is stored there is a whole
// number at all (NULL counts as 0): a text, a fraction or a number beyond 64 bits is read
// as SQLite converts it (0, the whole part, the largest number that fits) and is none.
bool columnWhole(sqlite3_stmt *st, int col, qint64 &value);
QString columnText(sqlite3_stmt *st, int col);
// A text column into a field of `length` characters, cut to it as the field's assignment
// cuts. A field that holds a buffer of its own takes plain ASCII into it: a record read
// row after row allocates nothing for its texts.
void readText(QString &m, sqlite3_stmt *st, int col, int length);
template <class T> void fromColumn(T &m, sqlite3_stmt *st, int col)
{
    if constexpr (std::is_integral_v<T>)
        m = T(columnInt(st, col));
    else if constexpr (std::is_same_v<T, QDate>)
        m = dateFromDayNumber(int(columnInt(st, col)));
    // Stored units have the field's places already: nothing to round.
    else if constexpr (FieldTraits<T>::type == FieldType::Decimal)
        static_cast<Decimal &>(m) = Decimal::fromUnits(columnInt(st, col), FieldTraits<T>::places);
    else
        readText(m, st, col, T::length);
}
// The same, and false when the column holds what the field cannot: no whole number
// (columnWhole), or one beyond the field (an amount of more digits than it has, a number
// too wide for its integer). The field then holds what SQLite converts it to, which is
// not the row's value.
template <class T> bool fromColumnChecked(T &m, sqlite3_stmt *st, int col)
{
    if constexpr (std::is_same_v<T, QDate> || std::is_integral_v<T> || FieldTraits<T>::type == FieldType::Decimal) {
        qint64 v;
        const bool whole = columnWhole(st, col, v);
        if constexpr (std::is_integral_v<T>) {
            m = T(v);
            return whole && qint64(m) == v;
        } else if constexpr (std::is_same_v<T, QDate>) {
            m = dateFromDayNumber(int(v));
            return whole && qint64(int(v)) == v;
        } else {
            // Stored units have the field's places already: nothing to round.
            static_cast<Decimal &>(m) = Decimal::fromUnits(v, FieldTraits<T>::places);
            if constexpr (FieldTraits<T>::size < 19) {
                constexpr qint64 limit = [] {
                    qint64 l = 1;
                    for (int d = 0; d < FieldTraits<T>::size; ++d)
                        l *= 10;
                    return l;
                }();
                return whole && v < limit && v > -limit;
            }
            return whole;
        }
    } else {
        readText(m, st, col, T::length);
        return true;
    }
}
// One field of a record read from a column of a statement that reads some fields only:
// such a reader goes through the fields it reads, each straight to its member, not
// through every field of a wide row for the few it takes.
struct ColumnRead {
    std::ptrdiff_t offset = 0; // of the field's member in its record
    int field = 0, column = 0;
    void (*read)(void *member, sqlite3_stmt *st, int col) = nullptr;
    bool (*readChecked)(void *member, sqlite3_stmt *st, int col) = nullptr;
};
// The reads of the fields of R that have a column in `columnOf` (by field; 0: not read),
// in the fields' order.
template <class R> std::vector<ColumnRead> columnReads(const std::vector<int> &columnOf)
{
    std::vector<ColumnRead> out;
    R sample;
    const char *base = reinterpret_cast<const char *>(&sample);
    sample.forEachField([&](int j, auto &m) {
        using T = std::decay_t<decltype(m)>;
        if (size_t(j) >= columnOf.size() || columnOf[size_t(j)] == 0)
            return;
        out.push_back(
            {reinterpret_cast<const char *>(&m) - base, j, columnOf[size_t(j)],
             [](void *p, sqlite3_stmt *st, int c) { fromColumn(*static_cast<T *>(p), st, c); },
             [](void *p, sqlite3_stmt *st, int c) { return fromColumnChecked(*static_cast<T *>(p), st, c); }});
    });
    return out;
}
// Straight to a parameter of a prepared SQLite statement, as toSql() gives it, without a
// QVariant. False when an amount has more digits than its field holds.
void bindInt(sqlite3_stmt *st, int col, qint64 v);
void bindText(sqlite3_stmt *st, int col, const QString &s);
template <class T> bool toColumn(const T &m, sqlite3_stmt *st, int col)
{
    if constexpr (std::is_integral_v<T>)
        bindInt(st, col, qint64(m));
    else if constexpr (std::is_same_v<T, QDate>)
        bindInt(st, col, dayNumber(m));
    else if constexpr (FieldTraits<T>::type == FieldType::Decimal) {
        const qint64 units = m.toUnits(FieldTraits<T>::places);
        bindInt(st, col, units);
        if constexpr (FieldTraits<T>::size < 19) {
            qint64 limit = 1;
            for (int d = 0; d < FieldTraits<T>::size; ++d)
                limit *= 10;
            return units < limit && units > -limit;
        }
    } else
        bindText(st, col, m);
    return true;
}
template <class T> void fromSql(T &m, const QVariant &v)
{
    if constexpr (std::is_integral_v<T>)
        m = T(v.toLongLong());
    else if constexpr (std::is_same_v<T, QDate>)
        m = dateFromSql(v);
    else if constexpr (FieldTraits<T>::type == FieldType::Decimal)
        m = Decimal::fromUnits(v.toLongLong(), FieldTraits<T>::places);
    else
        m = v.toString();
}
} // namespace field

class RecordBuffer {
public:
    virtual ~RecordBuffer() = default;
    virtual const TableDef &def() const = 0;
    virtual QVariant value(int field) const = 0; // display value
    virtual void setValue(int field, const QVariant &v) = 0;
    virtual QVariant sqlValue(int field) const = 0;
    virtual void setSqlValue(int field, const QVariant &v) = 0;
    virtual QVariantList sqlValues() const = 0;                             // every field, in order
    virtual void setSqlValues(const std::function<QVariant(int)> &get) = 0; // every field
    virtual void clear() = 0;                                               // blank texts, zero numbers, no date
    virtual std::unique_ptr<RecordBuffer> clone() const = 0;
    // The same as one shared buffer (one allocation with its count).
    virtual std::shared_ptr<RecordBuffer> sharedClone() const = 0;
    // Every field from the columns of a stepped statement, the first field at `first`.
    virtual void readColumns(sqlite3_stmt *st, int first) = 0;
    // Every field bound to the parameters of a prepared statement, the first field at
    // `first`. Returns the index of the first amount too wide for its field, or -1;
    // throws DecimalOverflow for an amount beyond what the program computes with.
    virtual int bindColumns(sqlite3_stmt *st, int first) const = 0;
    // Becomes a copy of `other`, a buffer of the same table (row id included).
    virtual void assign(const RecordBuffer &other) = 0;

    QVariant value(const QString &field) const;
    void setValue(const QString &field, const QVariant &v);

    // The stored row this buffer was last read from or written to; 0 when none.
    qint64 rowId = 0;

    // Whether the last read of `field` found what the field can hold (under CheckedReads;
    // field::fromColumnChecked): a value that cannot be read (a text in a number's column,
    // an amount beyond its column) is not the row's, and whatever files it refuses it.
    // True for a buffer filled in code or read unchecked.
    bool readable(int field) const { return unreadable_.isEmpty() || !unreadable_.contains(qint16(field)); }
    bool allReadable() const { return unreadable_.isEmpty(); }
    // For the readers: a row read afresh forgets the marks of the row before. A reader
    // marks a field with the column it read: what the column stores is kept as text, for
    // the message that names it (Store::storedText), so a row read without its row id
    // can be named as well.
    [[gnu::cold]] void markUnreadable(int field, sqlite3_stmt *st, int col);
    void forgetUnreadable()
    {
        if (!unreadable_.isEmpty()) {
            unreadable_.clear();
            stored_.clear();
        }
    }
    // What the column of the unreadable `field` stored, as text, as it was read; a null
    // text when the field is readable.
    QString unreadableStored(int field) const;

private:
    QList<qint16> unreadable_;
    QStringList stored_; // beside unreadable_
};

template <class Derived> class Record : public RecordBuffer {
public:
    const TableDef &def() const override { return Derived::table(); }
    QVariant value(int i) const override
    {
        QVariant out;
        self().forEachField([&](int j, const auto &m) {
            if (j == i)
                out = field::toVariant(m);
        });
        return out;
    }
    void setValue(int i, const QVariant &v) override
    {
        self().forEachField([&](int j, auto &m) {
            if (j == i)
                field::fromVariant(m, v);
        });
    }
    QVariant sqlValue(int i) const override
    {
        QVariant out;
        self().forEachField([&](int j, const auto &m) {
            if (j == i)
                out = field::toSql(m);
        });
        return out;
    }
    void setSqlValue(int i, const QVariant &v) override
    {
        self().forEachField([&](int j, auto &m) {
            if (j == i)
                field::fromSql(m, v);
        });
    }
    QVariantList sqlValues() const override
    {
        QVariantList out;
        out.reserve(def().fields.size());
        self().forEachField([&](int, const auto &m) { out.append(field::toSql(m)); });
        return out;
    }
    void clear() override
    {
        self().forEachField([](int, auto &m) { m = std::decay_t<decltype(m)>{}; });
        rowId = 0;
        forgetUnreadable();
    }
    std::unique_ptr<RecordBuffer> clone() const override { return std::make_unique<Derived>(self()); }
    std::shared_ptr<RecordBuffer> sharedClone() const override { return std::make_shared<Derived>(self()); }
    void readColumns(sqlite3_stmt *st, int first) override
    {
        forgetUnreadable();
        if (!CheckedReads::active()) [[likely]] {
            self().forEachField([&](int j, auto &m) { field::fromColumn(m, st, first + j); });
            return;
        }
        self().forEachField([&](int j, auto &m) {
            if (!field::fromColumnChecked(m, st, first + j)) [[unlikely]]
                markUnreadable(j, st, first + j);
        });
    }
    int bindColumns(sqlite3_stmt *st, int first) const override
    {
        int tooWide = -1;
        self().forEachField([&](int j, const auto &m) {
            if (!field::toColumn(m, st, first + j) && tooWide < 0)
                tooWide = j;
        });
        return tooWide;
    }
    void assign(const RecordBuffer &other) override { self() = static_cast<const Derived &>(other); }

    void setSqlValues(const std::function<QVariant(int)> &get) override
    {
        self().forEachField([&](int j, auto &m) { field::fromSql(m, get(j)); });
    }

private:
    const Derived &self() const { return static_cast<const Derived &>(*this); }
    Derived &self() { return static_cast<Derived &>(*this); }
};

// The fields of `reads` (field::columnReads() of R) from the stepped statement `st`, read
// checked while CheckedReads lives, as readColumns() reads every field; the other fields
// keep what they hold.
template <class R> void readSomeColumns(R &row, const std::vector<field::ColumnRead> &reads, sqlite3_stmt *st)
{
    row.forgetUnreadable();
    char *base = reinterpret_cast<char *>(&row);
    if (!CheckedReads::active()) [[likely]] {
        for (const field::ColumnRead &r : reads)
            r.read(base + r.offset, st, r.column);
        return;
    }
    for (const field::ColumnRead &r : reads)
        if (!r.readChecked(base + r.offset, st, r.column)) [[unlikely]]
            row.markUnreadable(r.field, st, r.column);
}

// A handle on one key of a table: constant-initialised, safe in static data.
struct KeyRef {
    const TableDef &(*table)();
    int index;
    const KeyDef &def() const { return table().keys[index]; }
    const TableDef &tableDef() const { return table(); }
};

enum class KeyKind { UNIQUE, DUP };

struct KeySpec {
    const char *name;
    KeyKind kind;
    QStringList components;
};

template <class R> TableDef buildTableDef(const char *name, const char *prefix, std::initializer_list<KeySpec> keys)
{
    TableDef d;
    d.name = QString::fromLatin1(name);
    d.prefix = QString::fromLatin1(prefix);
    R r;
    int i = 0;
    r.forEachField([&](int, const auto &m) {
        using T = std::decay_t<decltype(m)>;
        QString column = QString::fromLatin1(R::fieldNames[i++]);
        if (column.endsWith(u'_'))
            column.chop(1);
        d.fields.append(FieldDef{column, FieldTraits<T>::type, FieldTraits<T>::size, FieldTraits<T>::places});
    });
    for (const KeySpec &k : keys)
        d.addKey(QString::fromLatin1(k.name), k.kind == KeyKind::UNIQUE, k.components);
    return d;
}

} // namespace mz

#define MZ_T_BYTE ::quint8
#define MZ_T_SHORT ::qint16
#define MZ_T_USHORT ::quint16
#define MZ_T_LONG ::qint32
#define MZ_T_DATE ::QDate
#define MZ_T_DECIMAL(d, p) ::mz::Fixed<d, p>
#define MZ_T_STRING(n) ::mz::Text<n>
#define MZ_T_CSTRING(n) ::mz::CText<n>

#define MZ_FIELD_MEMBER_(name, type) MZ_T_##type name{};
#define MZ_FIELD_VISIT_(name, type) v(i_++, name);
#define MZ_FIELD_NAME_(name, type) #name,
#define MZ_KEY_ENUM_(name, kind, ...) name##_index_,
#define MZ_KEY_MEMBER_(name, kind, ...) static constexpr ::mz::KeyRef name{&table, name##_index_};
#define MZ_KEY_SPEC_(name, kind, ...) ::mz::KeySpec{#name, ::mz::KeyKind::kind, {__VA_ARGS__}},

// The record of table TABLE; TABLE_FN declares or defines its table().
#define MZ_TABLE_STRUCT_(TABLE, PREFIX, TABLE_FN)                                                                      \
    struct TABLE : ::mz::Record<TABLE> {                                                                               \
        TABLE##_FIELDS(MZ_FIELD_MEMBER_) static constexpr const char *fieldNames[] = {TABLE##_FIELDS(MZ_FIELD_NAME_)}; \
        static constexpr const char *tableName = #TABLE;                                                               \
        static constexpr const char *prefix = #PREFIX;                                                                 \
        template <class V> void forEachField(V &&v)                                                                    \
        {                                                                                                              \
            int i_ = 0;                                                                                                \
            TABLE##_FIELDS(MZ_FIELD_VISIT_)                                                                            \
        }                                                                                                              \
        template <class V> void forEachField(V &&v) const                                                              \
        {                                                                                                              \
            int i_ = 0;                                                                                                \
            TABLE##_FIELDS(MZ_FIELD_VISIT_)                                                                            \
        }                                                                                                              \
        TABLE_FN                                                                                                       \
        enum KeyIndex_ : int { TABLE##_KEYS(MZ_KEY_ENUM_) keyCount_ };                                                 \
        TABLE##_KEYS(MZ_KEY_MEMBER_)                                                                                   \
    };

// The body of TABLE::table(): the table's description, built once.
#define MZ_TABLE_DESCRIPTION_(TABLE)                                                                                   \
    {                                                                                                                  \
        static const ::mz::TableDef d =                                                                                \
            ::mz::buildTableDef<TABLE>(#TABLE, TABLE::prefix, {TABLE##_KEYS(MZ_KEY_SPEC_)});                           \
        return d;                                                                                                      \
    }

// Declares struct TABLE from TABLE##_FIELDS and TABLE##_KEYS (see above), whole in the header.
#define MZ_TABLE(TABLE, PREFIX)                                                                                        \
    MZ_TABLE_STRUCT_(TABLE, PREFIX, static const ::mz::TableDef &table() MZ_TABLE_DESCRIPTION_(TABLE))

// The same, for a table of the program: the table's description and the record's members
// are compiled once, in the one file that names the table with MZ_TABLE_DEFINE, not in
// every file that reads the table.
#define MZ_TABLE_EXTERN(TABLE, PREFIX)                                                                                 \
    MZ_TABLE_STRUCT_(TABLE, PREFIX, static const ::mz::TableDef &table();)                                             \
    extern template class ::mz::Record<TABLE>;

#define MZ_TABLE_DEFINE(TABLE)                                                                                         \
    const ::mz::TableDef &TABLE::table() MZ_TABLE_DESCRIPTION_(TABLE) template class ::mz::Record<TABLE>;
