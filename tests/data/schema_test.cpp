// The table definitions against the database they build: every table, column and key
// of an empty data folder, the list's names and prefixes, landmarks of the larger
// records, and an existing database keeping its rows when a definition grows.

#include "data/tables.h"
#include "platform/store/database.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The columns a table should have: ROW_ID first, then the fields as the definition orders them.
// The order counts, since the text is compared whole with what the database reports.
QString fieldList(const mz::TableDef &t)
{
    QStringList names{QStringLiteral("ROW_ID")};
    for (const mz::FieldDef &f : t.fields)
        names << f.name;
    return names.join(u',');
}

// "FIELD" or "-FIELD" for each component, as a key is declared.
QString keyComponents(const mz::TableDef &t, const mz::KeyDef &k)
{
    QStringList parts;
    // A component holds the index of its field and not the name, so the key must be passed with
    // the table it belongs to; with another table the index would give a wrong name or run past
    // the list.
    for (const mz::KeyComponent &c : k.components)
        parts << (c.descending ? QStringLiteral("-") : QString()) + t.fields[c.field].name;
    return parts.join(u',');
}

// Builds a database from the definitions alone and reads it back through SQLite's own catalogue,
// so that they are held against what was really created. Columns are compared by order and type,
// keys by the indexes made for them.
TEST(DataSchema, EmptyFolderGetsEveryTableColumnAndKey)
{
    // The folder is declared before the database, so the database is destroyed first and the
    // folder is removed after it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<const mz::TableDef *> tables = data::allTables();
    mz::Database db(dir.filePath(QStringLiteral("mezdovar.db")), tables);
    mz::Store &s = db.store();

    // A sqlite_sequence table, which SQLite adds for AUTOINCREMENT columns, would be listed here
    // too and make the last count of the test one too high.
    QSet<QString> stored;
    for (QSqlQuery q = s.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")); q.next();)
        stored << q.value(0).toString();

    for (const mz::TableDef *t : tables) {
        SCOPED_TRACE(t->name.toStdString());
        ASSERT_TRUE(stored.contains(t->name));

        QStringList columns;
        for (QSqlQuery q = s.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t->name)); q.next();) {
            columns << q.value(1).toString();
            // The column just added is the last one and ROW_ID takes the first place. For PLACA
            // the list holds ROW_ID and LETO after the second row, so 2 - 2 gives field 0, which
            // is LETO.
            const int i = columns.size() - 2;   // field index; -1 is ROW_ID
            if (i >= 0) {
                // A decimal is among the INTEGER columns, stored as a whole number of its smallest
                // unit: the 1500.02 read in the reopening test lies in the table as 150002.
                EXPECT_EQ(q.value(2).toString(), t->fields[i].isText() ? "TEXT" : "INTEGER") << columns.last().toStdString();
            }
        }
        EXPECT_EQ(columns.join(u',').toStdString(), fieldList(*t).toStdString());

        // One index per key, named TABLE__KEY, with the key's components, directions
        // and uniqueness; no index the definition does not have.
        QMap<QString, bool> indexes;   // name -> unique
        // The list also has the indexes SQLite makes by itself for UNIQUE or PRIMARY KEY
        // constraints, so the count below fails if a table is ever created with one of those.
        for (QSqlQuery q = s.exec(QStringLiteral("PRAGMA index_list(\"%1\")").arg(t->name)); q.next();)
            indexes.insert(q.value(1).toString(), q.value(2).toInt() == 1);
        EXPECT_EQ(indexes.size(), t->keys.size());
        for (const mz::KeyDef &k : t->keys) {
            const QString name = t->name + QStringLiteral("__") + k.name;
            ASSERT_TRUE(indexes.contains(name)) << name.toStdString();
            EXPECT_EQ(indexes.value(name), k.unique) << name.toStdString();
            QStringList parts;
            // index_xinfo is read rather than index_info because only it tells the direction:
            // column 3 is 1 for a descending component. The rows come in the order of the key, so
            // PLACA's key of year and month gives LETO,-MESEC.
            for (QSqlQuery q = s.exec(QStringLiteral("PRAGMA index_xinfo(\"%1\")").arg(name)); q.next();)
                if (q.value(5).toInt() == 1)   // key columns only, not the row id
                    parts << (q.value(3).toInt() ? QStringLiteral("-") : QString()) + q.value(2).toString();
            EXPECT_EQ(parts.join(u',').toStdString(), keyComponents(*t, k).toStdString()) << name.toStdString();
        }
    }
    // nothing but the definitions' tables
    EXPECT_EQ(stored.size(), tables.size());
}

// Names are put in upper case before they are compared, so two that differ only in case count as
// the same. Fields and keys must be distinct within their table only; LETO, for one, stands in
// several.
TEST(DataSchema, NamesPrefixesAndFieldsAreDistinct)
{
    const QList<const mz::TableDef *> tables = data::allTables();   // builds every definition and key
    // This form is asked of prefixes and field names. Table and key names are held only to being
    // distinct.
    const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    // Both sets are kept past the loop, because the aliases are held against them afterwards.
    QSet<QString> names, prefixes;
    for (const mz::TableDef *t : tables) {
        SCOPED_TRACE(t->name.toStdString());
        EXPECT_FALSE(names.contains(t->name.toUpper()));
        EXPECT_FALSE(prefixes.contains(t->prefix.toUpper())) << t->prefix.toStdString();
        names << t->name.toUpper();
        prefixes << t->prefix.toUpper();
        EXPECT_TRUE(identifier.match(t->prefix).hasMatch());
        EXPECT_FALSE(t->fields.isEmpty());
        // column names are compared without case by the database
        QSet<QString> fields;
        for (const mz::FieldDef &f : t->fields) {
            EXPECT_TRUE(identifier.match(f.name).hasMatch()) << f.name.toStdString();
            EXPECT_FALSE(fields.contains(f.name.toUpper())) << f.name.toStdString();
            fields << f.name.toUpper();
        }
        QSet<QString> keys;
        for (const mz::KeyDef &k : t->keys) {
            EXPECT_FALSE(keys.contains(k.name.toUpper())) << k.name.toStdString();
            keys << k.name.toUpper();
            EXPECT_FALSE(k.components.isEmpty());
        }
    }
    // An alias is a second buffer on a listed table, under a prefix of its own.
    ASSERT_FALSE(data::aliases().isEmpty());
    for (const data::Alias &a : data::aliases()) {
        SCOPED_TRACE(a.name);
        EXPECT_FALSE(prefixes.contains(QString::fromLatin1(a.prefix).toUpper()));
        EXPECT_FALSE(names.contains(QString::fromLatin1(a.name)));
        // The list holds addresses, so an alias has to refer to the very definition object listed
        // there; an equal copy would fail.
        EXPECT_TRUE(tables.contains(&a.table()));
        // The prefix is asked for in lower case, so the look-up may not depend on case. It must
        // also return the address of the entry in the list, not of a copy.
        EXPECT_EQ(data::findAlias(QString::fromLatin1(a.prefix).toLower()), &a);
    }
    EXPECT_EQ(data::findAlias(QStringLiteral("APLAR"))->table().name, "PLACAREKAPITULACIJA");
    // A prefix that no alias has gives nullptr, so a caller has to check the result before using
    // its table.
    EXPECT_EQ(data::findAlias(QStringLiteral("PLAR")), nullptr);
}

// Landmarks of the records, where a slip in the order or type of a long field list
// would show: position, name and type of single fields.
TEST(DataSchema, FieldsStandWhereTheRecordsHaveThem)
{
    // The index counts from 0 and leaves out ROW_ID. The type is compared as text, so a changed
    // size or number of places shows as well as a changed kind.
    struct Case { const mz::TableDef &table; int index; const char *name; const char *type; };
    const Case cases[] = {
        {PLACA::table(), 0, "LETO", "LONG"},
        {PLACA::table(), 1, "MESEC", "BYTE"},
        {PLACA::table(), 17, "PROCENTPRISPEVKOVIZBOD", "DECIMAL(7,3)"},
        {PLACA::table(), 86, "REK1_012", "DATE"},
        {PLACA::table(), 153, "REK1_803_STEVILO", "LONG"},
        {PLACA::table(), 182, "ID_REK", "LONG"},
        {OBRACUN::table(), 0, "ID", "LONG"},
        {OBRACUN::table(), 105, "K060_URE", "DECIMAL(5,1)"},
        {OBRACUN::table(), 125, "K067_KOEFICIENT", "DECIMAL(7,4)"},
        {OBRACUN::table(), 160, "ZNESEKDODATNEOLAJSAVE", "DECIMAL(11,2)"},
        {LISTA::table(), 25, "SIFRANOSILEC", "USHORT"},
        {LISTA::table(), 40, "ZNESEKDODATNEOLAJSAVE", "DECIMAL(11,2)"},
        {KARTONDELAVCA::table(), 3, "BOD_1", "DECIMAL(11,2)"},
        {KARTONDELAVCA::table(), 34, "NETO_16", "DECIMAL(11,2)"},
        {KARTONDELAVCA::table(), 50, "KOLICINA_16", "DECIMAL(9,2)"},
        {KARTONDELAVCA::table(), 51, "GRADNJA", "LONG"},
        {REK2::table(), 5, "REK2_012", "DATE"},
        {REK2::table(), 41, "REK2_POSEBNIDAVEKOSNOVA", "DECIMAL(9,2)"},
        {DRUGIPREJEMKI::table(), 23, "BONITETAZNESEK_1", "DECIMAL(9,2)"},
        {DRUGIPREJEMKI::table(), 32, "ID_REK1", "LONG"},
        {DELAVCI::table(), 1, "SIFRAMESTA", "SHORT"},
        {DELAVCI::table(), 20, "DATUMPRIHODA", "LONG"},
        {DELAVCI::table(), 28, "KOLICNIK", "DECIMAL(7,5)"},
        {DELAVCI::table(), 50, "INVALID", "BYTE"},
        {DELAVCI::table(), 51, "INVALIDDVOJNO", "BYTE"},
        {DELAVCI::table(), 62, "LETNISKLADUR", "LONG"},
        {STROSKIDELA::table(), 1, "MESEC", "LONG"},
        {STROSKIDELA::table(), 32, "ZA_ZAPOSLOVANJE", "DECIMAL(11,2)"},
        {PODJETJE::table(), 3, "NASLOVPOSTA", "STRING(50)"},
        {PODJETJE::table(), 17, "VRSTAZAVEZANCA", "STRING(3)"},
        {PODJETJE::table(), 25, "SKLIC4", "STRING(10)"},
        {PRISPEVKI::table(), 12, "LOCENNALOG", "BYTE"},
        {NALOGI::table(), 27, "VRSTANALOGA", "STRING(5)"},
        {DNEVNICA::table(), 1, "DNEVNICA", "DECIMAL(7,2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table.name.toStdString() + ":" + c.name);
        // Reading past the end of a QList is undefined, so a definition that has become too short
        // must fail here, before the index is used.
        ASSERT_LT(c.index, c.table.fields.size());
        EXPECT_EQ(c.table.fields[c.index].name.toStdString(), c.name);
        EXPECT_EQ(c.table.fields[c.index].typeName().toStdString(), c.type);
    }
    // The count catches a field added or lost behind the last landmark. In OBRACUN that one has
    // index 160 of 166 fields, so five more follow it which no landmark covers.
    const struct { const mz::TableDef &table; int fields; } sizes[] = {
        {PLACA::table(), 183}, {OBRACUN::table(), 166}, {KARTONDELAVCA::table(), 52}, {DELAVCI::table(), 63},
        {REK2::table(), 42}, {STROSKIDELA::table(), 33}, {LISTA::table(), 44}, {DRUGIPREJEMKI::table(), 33},
    };
    for (const auto &s : sizes)
        EXPECT_EQ(s.table.fields.size(), s.fields) << s.table.name.toStdString();
}

// Keys whose order or uniqueness the look-ups rely on.
TEST(DataSchema, KeysRunTheWayTheLookUpsRead)
{
    // A minus marks a component that runs downward. With SIFRA,-DATUM the rows of one code come
    // with the latest date first, so a look-up that takes the first row relies on it.
    const struct { const mz::KeyRef &key; bool unique; const char *components; } cases[] = {
        {PLACA::KEY_LETOMESEC, true, "LETO,-MESEC"},
        {MALICA::KEY_DATUM, false, "-DATUM"},
        {DNEVNICA::KEY_DATUM, false, "-DATUM"},
        {KILOMETRINE::KEY_DATUM, false, "-DATUM"},
        {RELACIJESTROSKI::KEY_SIFRA, false, "SIFRA,-DATUM"},
        {MINULODELO::KEY_LETA, false, "LETA"},
        {STALNOST::KEY_LETO, false, "LETO"},
        {DAVCNALESTVICA::KEY_MESECLETO, false, "MESECLETO"},
        {DELAVCI::KEY_SIFRA, true, "ID"},
        {DELAVCI::KEY_AKTIVNI, false, "STATUS,IME"},
        {OBRACUN::KEY_ID, true, "ID"},
        {LISTA::KEY_LETOMESEC, true, "LETO,MESEC,ID"},
        {POSTAVKELISTA::KEY_LETOMESECDELAVECKODA, false, "LETO,MESEC,ID,KODA"},
        {PLACAZBIR::KEY_LETOMESECKODASIFRA, true, "LETO,MESEC,KODA,SIFRA"},
        {DRUGIPREJEMKI::KEYID, true, "ID"},
        {DRUGIPREJEMKI::KEY_ID_REK2, false, "ID_REK2"},
        {REK2::KEY_ID, true, "ID_REK2"},
        {SPPRISPEVKIREK::KEY_LETOMESECSKUPINA, false, "LETO,MESEC,SKUPINA"},
        {TEMP::KEY_ID_KONTO, false, "ID"},
        {STROSKIDELA::KEY_LETOMESECDELAVEC, true, "LETO,MESEC,SDELAVEC"},
    };
    for (const auto &c : cases) {
        const mz::KeyDef &k = c.key.def();
        SCOPED_TRACE(c.key.tableDef().name.toStdString() + ":" + k.name.toStdString());
        EXPECT_EQ(k.unique, c.unique);
        // The components come from the definition, and a key's name need not list them:
        // KEY_ID_KONTO of TEMP runs over ID alone, KEY_AKTIVNI over STATUS and IME.
        EXPECT_EQ(keyComponents(c.key.tableDef(), k).toStdString(), c.components);
    }
}

// Writes a file with a shorter PLACA, closes it and opens it again with the full definitions. The
// opening has to add the missing column to a table that already holds rows.
TEST(DataSchema, ReopeningAfterAFieldWasAddedKeepsTheRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mezdovar.db"));

    // PLACA as an older program knew it: without its last field.
    mz::TableDef older = PLACA::table();
    // The cut below takes whichever field is last. If another one is ever put behind ID_REK, this
    // stops the test before it removes the wrong field.
    ASSERT_EQ(older.fields.last().name, "ID_REK");
    older.fields.removeLast();
    // The key goes along with the field: after the cut the indexes end at 181, and a component
    // still holding 182 would point past the list.
    older.keys.removeIf([](const mz::KeyDef &k) { return k.name == "KEY_ID_REK1"; });
    QList<const mz::TableDef *> before = data::allTables();
    // The list keeps only the address of the shortened definition, so that must live as long as
    // the database opened with it.
    before.replace(before.indexOf(&PLACA::table()), &older);
    {
        // The block closes this database before the same path is opened again.
        mz::Database db(path, before);
        // Plain SQL is used because the record type PLACA has the new field, which this table
        // lacks. The values go in as they are stored, so POVPRECNIBOD is given in hundredths.
        for (int month = 1; month <= 3; ++month)
            db.store().exec(QStringLiteral("INSERT INTO PLACA (LETO, MESEC, TIP, POVPRECNIBOD) VALUES (?, ?, 1, ?)"),
                            {2012, month, 150000 + month});
    }

    mz::Database db(path, data::allTables());
    mz::Store &s = db.store();
    EXPECT_EQ(s.count(PLACA::table()), 3);
    PLACA p;
    p.LETO = 2012;
    p.MESEC = 2;
    // The record's LETO and MESEC, set just before, say which row to look for; the fetch fills in
    // the others.
    ASSERT_TRUE(s.fetch(PLACA::KEY_LETOMESEC, p));
    EXPECT_EQ(p.TIP, 1);
    EXPECT_EQ(mz::Decimal(p.POVPRECNIBOD), mz::Decimal::parse("1500.02"));
    // A row written before the column existed reads as 0.
    EXPECT_EQ(p.ID_REK, 0);
    // the new field is written and read like the others
    p.ID_REK = 7;
    s.put(p);
    // A new record is fetched into, so that the 7 comes from the database and not from the record
    // just written.
    PLACA again;
    again.LETO = 2012;
    again.MESEC = 2;
    ASSERT_TRUE(s.fetch(PLACA::KEY_LETOMESEC, again));
    EXPECT_EQ(again.ID_REK, 7);

    // the months of a year come from the highest down
    QList<int> months;
    PLACA row;
    for (mz::Cursor c = s.read(PLACA::KEY_LETOMESEC); c.next(row);)
        months << row.MESEC;
    // The rows went in as 1, 2, 3, so the order seen here is the key's and not that of writing.
    EXPECT_EQ(months, QList<int>({3, 2, 1}));
}

} // namespace
