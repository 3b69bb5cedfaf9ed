// Pay codes: the texts of the code list with the default rows added on demand, and
// the role table the calculation works from.

#include "payroll/paycodes.h"

#include "payroll_fixture.h"

using namespace payroll;
using payrolltest::Company;

namespace {

qint64 codeRows(mz::Store &s) { return s.count(KODEPLAC::table()); }

class PayCodeTexts : public Company {};

TEST_F(PayCodeTexts, DefaultCodesAreAddedUnknownCodesAreNot)
{
    // an empty code list, as a new data folder has it
    store->removeWhere(KODEPLAC::table(), {});

    const QString pavza = S_KODEPLAC_OPIS(*ctx, "012");
    EXPECT_EQ(pavza, QStringLiteral("012 Pavza").leftJustified(34));
    EXPECT_EQ(pavza.size(), 34);
    KODEPLAC k;
    k.KODA = "012";
    ASSERT_TRUE(store->fetch(KODEPLAC::KEY_KODA, k));
    EXPECT_EQ(QString(k.OPIS), QStringLiteral("Pavza"));
    EXPECT_EQ(QString(k.ENOTAMERE), QString());
    EXPECT_EQ(codeRows(*store), 1);

    // asking again reads the row it added, adding nothing
    EXPECT_EQ(S_KODEPLAC_OPIS(*ctx, "012"), pavza);
    EXPECT_EQ(codeRows(*store), 1);

    const QString unknown = S_KODEPLAC_OPIS(*ctx, "123");
    EXPECT_EQ(unknown, QStringLiteral("123 Ni kode 123").leftJustified(34));
    EXPECT_EQ(codeRows(*store), 1);
    // a code the calculation knows but that is no default row is not added either
    EXPECT_EQ(S_KODEPLAC_OPIS(*ctx, "044"), QStringLiteral("044 Ni kode 044").leftJustified(34));
    EXPECT_EQ(codeRows(*store), 1);
}

TEST_F(PayCodeTexts, EveryDefaultCodeGetsItsOwnText)
{
    store->removeWhere(KODEPLAC::table(), {});
    for (const DefaultPayCodeText &d : defaultPayCodeTexts()) {
        SCOPED_TRACE(d.code.toStdString());
        EXPECT_EQ(S_KODEPLAC_OPIS(*ctx, d.code).trimmed(), d.code + QLatin1Char(' ') + d.text);
    }
    EXPECT_EQ(codeRows(*store), defaultPayCodeTexts().size());
    EXPECT_EQ(defaultPayCodeTexts().size(), 12);
}

TEST_F(PayCodeTexts, StoredTextWinsOverTheDefault)
{
    // the fixture's 190 has the default text; 071 a text of the company's own
    KODEPLAC k;
    k.KODA = "190";
    ASSERT_TRUE(store->fetch(KODEPLAC::KEY_KODA, k));
    k.OPIS = "Sindikat KNG";
    store->put(k);
    const qint64 before = codeRows(*store);
    EXPECT_EQ(S_KODEPLAC_OPIS(*ctx, "190").trimmed(), QStringLiteral("190 Sindikat KNG"));
    EXPECT_EQ(S_KODEPLAC_OPIS(*ctx, "071").trimmed(), QStringLiteral("071 Prehrana med delom"));
    EXPECT_EQ(codeRows(*store), before);
    // the Context's buffer holds the row read
    EXPECT_EQ(QString(ctx->buf<KODEPLAC>().KODA), QStringLiteral("071"));
}

TEST(PayCodeRoles, RolesOfTheCalculation)
{
    const struct { const char *code; PayCodeRole role; } cases[] = {
        {"000", PayCodeRole::Input},     {"001", PayCodeRole::Gross},     {"020", PayCodeRole::UnpaidAbsence},
        {"026", PayCodeRole::Gross},     {"047", PayCodeRole::Gross},     {"063", PayCodeRole::Gross},
        {"067", PayCodeRole::Input},     {"069", PayCodeRole::Input},     {"070", PayCodeRole::Other},
        {"076", PayCodeRole::Other},     {"080", PayCodeRole::Deduction}, {"086", PayCodeRole::Other},
        {"091", PayCodeRole::Result},    {"190", PayCodeRole::Deduction}, {"196", PayCodeRole::Result},
        {"197", PayCodeRole::Result},    {"198", PayCodeRole::Other},     {"199", PayCodeRole::Deduction},
        {"200", PayCodeRole::Deduction}, {"301", PayCodeRole::Other},     {"402", PayCodeRole::Input},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(payCodeRole(QString::fromLatin1(c.code)), c.role);
    }
    EXPECT_EQ(findPayCode(u"900"), nullptr);
    EXPECT_TRUE(findPayCode(u"026")->holidayRunsOnly);
    EXPECT_FALSE(findPayCode(u"025")->holidayRunsOnly);
}

TEST(PayCodeRoles, EveryCodeNamesFieldsOfTheCalculationRow)
{
    const mz::TableDef &obr = OBRACUN::table();
    int withHours = 0, withBase = 0;
    QString previous;
    for (const PayCode &c : payCodes()) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_GT(c.code, previous);   // in code order, each once
        previous = c.code;
        EXPECT_GE(obr.fieldIndex(c.amountField()), 0);
        if (c.hasHours) {
            ++withHours;
            EXPECT_GE(obr.fieldIndex(c.hoursField()), 0);
        }
        if (c.hasBase)
            ++withBase;
    }
    // 001-004, 006-012, 020, 040-043, 060-066 have hours; 060-065 a monthly base
    EXPECT_EQ(withHours, 23);
    EXPECT_EQ(withBase, 6);
    EXPECT_EQ(findPayCode(u"060")->baseField(), QStringLiteral("K060_OSNOVA"));
    EXPECT_EQ(findPayCode(u"021")->hoursField(), QString());
    for (const QString &code : hoursAccountedCodes())
        EXPECT_TRUE(findPayCode(code) && findPayCode(code)->hasHours) << code.toStdString();
}

} // namespace
