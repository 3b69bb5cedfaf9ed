/*
 * Looks up fields and keys in a table's definition by name, ignoring case, and builds the keys. A
 * key stores positions in the field list instead of names, so the fields must be in place before
 * addKey() and must keep their order afterwards.
 */
#include "platform/store/tabledef.h"

#include <stdexcept>

namespace mz {

QString FieldDef::typeName() const
{
    switch (type) {
    case FieldType::Byte: return QStringLiteral("BYTE");
    case FieldType::Short: return QStringLiteral("SHORT");
    case FieldType::UShort: return QStringLiteral("USHORT");
    case FieldType::Long: return QStringLiteral("LONG");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(size).arg(places);
    case FieldType::String: return QStringLiteral("STRING(%1)").arg(size);
    case FieldType::CString: return QStringLiteral("CSTRING(%1)").arg(size);
    }
    // Reached only by a value outside the enumeration; with no default above, a compiler can warn
    // when a new type has no case.
    return {};
}

int TableDef::fieldIndex(const QString &f) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(f, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef &TableDef::field(const QString &f) const
{
    const int i = fieldIndex(f);
    if (i < 0)
        throw std::out_of_range(QStringLiteral("Tabela %1 nima polja %2.").arg(name, f).toStdString());
    return fields[i];
}

const KeyDef &TableDef::key(const QString &k) const
{
    for (const KeyDef &key : keys)
        if (key.name.compare(k, Qt::CaseInsensitive) == 0)
            return key;
    throw std::out_of_range(QStringLiteral("Tabela %1 nima ključa %2.").arg(name, k).toStdString());
}

void TableDef::addKey(const QString &keyName, bool unique, const QStringList &components)
{
    KeyDef k{keyName, unique, {}};
    for (QString c : components) {
        const bool desc = c.startsWith(u'-');
        if (desc)
            c.remove(0, 1);
        const int i = fieldIndex(c);
        if (i < 0)
            throw std::invalid_argument(
                QStringLiteral("Ključ %1.%2: tabela nima polja %3.").arg(name, keyName, c).toStdString());
        k.components.append({i, desc});
    }
    // Appended only once every component has resolved, so a throw leaves the key list as it was.
    // Where LETO is the first field, "-LETO" becomes component {0, true}.
    keys.append(k);
}

} // namespace mz
