// The company row by its code and the first row of the table: which row each reads
// when the first row is not company 1, and the blank row when none is found.

#include "data/company.h"
#include "fixtures/company_folder.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class CompanyRow : public fixtures::CompanyTest {
protected:
    CompanyRow() : CompanyTest(fixtures::Contents::TablesOnly) {}

    void add(qint16 code, const char *name)
    {
        PODJETJE c;
        c.SIFRA = code;
        c.NAZIV = QString::fromUtf8(name);
        c.DAVCNASTEVILKA = QStringLiteral("SI%1").arg(code);
        store->add(c);
    }

    // A buffer holding another row's fields, as a form's buffer may.
    static PODJETJE used()
    {
        PODJETJE c;
        c.SIFRA = 9;
        c.NAZIV = QStringLiteral("Prejšnje");
        c.PLACAVERZIJAPODATKOV = 7;
        c.rowId = 42;
        return c;
    }
};

void expectBlank(const PODJETJE &c)
{
    EXPECT_EQ(c.SIFRA, 0);
    EXPECT_EQ(QString(c.NAZIV).trimmed(), QString());
    EXPECT_EQ(c.PLACAVERZIJAPODATKOV, 0);
    EXPECT_EQ(c.rowId, 0);
}

TEST_F(CompanyRow, ByCodeAndFirstRowRead)
{
    // company 2 stands first in the table, company 1 after it
    add(2, "Druga d.o.o.");
    add(1, "Prva d.o.o.");

    const struct {
        const char *what;
        std::optional<qint16> code;   // none: the first row
        const char *name;             // nullptr: blank
    } cases[] = {
        {"company 1, not the table's first row", 1, "Prva d.o.o."},
        {"company 2", 2, "Druga d.o.o."},
        {"a code with no row", 3, nullptr},
        {"the first row, whichever code it has", std::nullopt, "Druga d.o.o."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PODJETJE row = c.code ? data::readCompany(*store, *c.code) : data::readFirstCompany(*store);
        if (!c.name) {
            expectBlank(row);
            continue;
        }
        EXPECT_EQ(QString(row.NAZIV).trimmed(), QString::fromUtf8(c.name));
        EXPECT_EQ(QString(row.DAVCNASTEVILKA).trimmed(), QStringLiteral("SI%1").arg(row.SIFRA));
        EXPECT_NE(row.rowId, 0);   // written back by the upgrades: it must name the stored row

        PODJETJE into = used();
        if (c.code) {
            EXPECT_TRUE(data::readCompany(*store, *c.code, into));
            EXPECT_EQ(QString(into.NAZIV).trimmed(), QString::fromUtf8(c.name));
            EXPECT_EQ(into.rowId, row.rowId);
        }
    }
}

TEST_F(CompanyRow, MissingRowLeavesTheBufferBlank)
{
    add(2, "Druga d.o.o.");
    PODJETJE into = used();
    EXPECT_FALSE(data::readCompany(*store, 1, into));
    expectBlank(into);
}

TEST_F(CompanyRow, EmptyTableReadsBlank)
{
    expectBlank(data::readCompany(*store, 1));
    expectBlank(data::readFirstCompany(*store));
}

} // namespace
