#pragma once
// The description of one table: its name, prefix, fields in order with their types,
// and keys with their components. Everything generic (the store's SQL, lists, forms,
// "SendTo") works from it.

#include <QList>
#include <QString>
#include <QStringList>

namespace mz {

enum class FieldType { Byte, Short, UShort, Long, Date, Decimal, String, CString };

struct FieldDef {
    QString name;          // "LETO" (the column name)
    FieldType type;
    int size = 0;          // STRING/CSTRING length as declared, DECIMAL digits
    int places = 0;        // DECIMAL places
    bool isText() const { return type == FieldType::String || type == FieldType::CString; }
    // characters a text field holds (CSTRING(n) holds n - 1)
    int textLength() const { return type == FieldType::CString ? size - 1 : size; }
    QString typeName() const;   // "DECIMAL(11,2)", "STRING(50)", "LONG", ...
};

struct KeyComponent {
    int field;             // index into TableDef::fields
    bool descending = false;
};

struct KeyDef {
    QString name;          // "KEY_LETOMESEC"
    bool unique = false;
    QList<KeyComponent> components;
};

class TableDef {
public:
    QString name;          // "PLACA"
    QString prefix;        // "PLA"
    QList<FieldDef> fields;
    QList<KeyDef> keys;

    int fieldIndex(const QString &field) const;          // -1 when absent; case-insensitive
    const FieldDef &field(const QString &name) const;    // throws std::out_of_range
    const KeyDef &key(const QString &name) const;        // throws std::out_of_range

    // Adds a key; components name fields, a leading '-' makes a component descending.
    // Throws std::invalid_argument for a field the table does not have.
    void addKey(const QString &name, bool unique, const QStringList &components);
};

} // namespace mz
