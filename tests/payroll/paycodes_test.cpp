// Pay codes: the texts of the code list with the default rows added on demand, and
// the role table the calculation works from.

#include "payroll/paycodes.h"

#include "payroll_fixture.h"

#include <QRegularExpression>
#include <map>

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
    const struct {
        const char *code;
        PayCodeRole role;
    } cases[] = {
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
    for (const char16_t *unknown : {u"900", u"005", u"1", u"01 ", u"0a1", u""})
        EXPECT_EQ(findPayCode(unknown), nullptr);
    EXPECT_TRUE(findPayCode(u"026")->holidayRunsOnly);
    EXPECT_FALSE(findPayCode(u"025")->holidayRunsOnly);
}

// Each code's member pointers are the fields its name says (a pointer copied into the
// wrong row would move one code's amount into another's), and every pay-code field of
// the calculation row belongs to a code of the table.
TEST(PayCodeTable, FieldsAreTheCalculationRowsOwn)
{
    OBRACUN obr;
    const mz::RecordBuffer &buf = obr;
    auto read = [&](const QString &name) { return buf.value(name).value<mz::Decimal>(); };
    QStringList owned;
    QString previous;
    for (const PayCode &c : payCodes()) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_GT(c.code, previous); // in code order, each once
        previous = c.code;
        EXPECT_EQ(findPayCode(c.code), &c);
        EXPECT_EQ(amountField(c.number), c.amount);
        EXPECT_EQ(hoursField(c.number), c.hours);

        obr.clear();
        obr.*c.amount = mz::Decimal(c.number) + mz::Decimal::parse("0.25");
        EXPECT_EQ(read(c.amountName()), mz::Decimal(obr.*c.amount));
        owned << c.amountName();
        if (c.hours) {
            obr.*c.hours = mz::Decimal::parse("7.5");
            EXPECT_EQ(read(c.hoursName()), mz::Decimal::parse("7.5"));
            owned << c.hoursName();
        }
        if (c.base) {
            obr.*c.base = mz::Decimal::parse("1234.56");
            EXPECT_EQ(read(c.baseName()), mz::Decimal::parse("1234.56"));
            owned << c.baseName();
        }
    }
    const QRegularExpression codeField(QStringLiteral("^K\\d{3}(_URE|_OSNOVA)?$"));
    for (const mz::FieldDef &f : OBRACUN::table().fields) {
        if (codeField.match(f.name).hasMatch()) {
            EXPECT_TRUE(owned.contains(f.name)) << f.name.toStdString();
        }
    }
    EXPECT_EQ(amountField(5), nullptr);
    EXPECT_EQ(hoursField(21), nullptr);
    EXPECT_EQ(amountField(999), nullptr);
}

// The columns that depend on one another: the month's hours are the hours priced at a
// rate, as sick pay or as disability; each percent slot of the settings is used once;
// an item written by its quantity has one; an amount of the gross is always an item.
TEST(PayCodeTable, ColumnsAgree)
{
    std::map<HoursPricing, QList<int>> used;
    for (const PayCode &c : payCodes()) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(c.pricing != HoursPricing::None, c.hasHours() && c.code != QLatin1String("000"));
        const bool counted = c.pricing == HoursPricing::Rate || c.pricing == HoursPricing::SickWithin ||
                             c.pricing == HoursPricing::SickBeyond || c.pricing == HoursPricing::Disability;
        EXPECT_EQ(c.monthHours, counted);
        if (c.grossLineHours) {
            EXPECT_TRUE(c.monthHours);
            EXPECT_EQ(c.role, PayCodeRole::Gross);
        }
        EXPECT_EQ(c.hasBase(), c.pricing == HoursPricing::SickWithin || c.pricing == HoursPricing::SickBeyond);
        if (c.pricing != HoursPricing::None)
            used[c.pricing] << c.percentSlot;
        if (c.slipWhen != SlipWhen::Amount) {
            EXPECT_TRUE(c.hasHours() || c.slipQuantity);
        }
        // Every amount the calculation counts in the gross is an item of the slip, with
        // hours or without; a code outside it may need its quantity.
        if (c.role == PayCodeRole::Gross) {
            EXPECT_NE(c.slip, SlipItem::None);
            EXPECT_TRUE(c.writesItem(mz::Decimal::parse("47.62"), mz::Decimal()));
        }
    }
    EXPECT_EQ(used[HoursPricing::Supplement], QList<int>({3, 2, 1, 0})); // 004, 007, 008, 009
    EXPECT_EQ(used[HoursPricing::Overtime], QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(used[HoursPricing::SickWithin], QList<int>({0, 1, 2}));
    EXPECT_EQ(used[HoursPricing::SickBeyond], QList<int>({0, 1, 2}));
    EXPECT_EQ(used[HoursPricing::Rate].size(), 8);
    EXPECT_EQ(used[HoursPricing::Disability].size(), 1);
}

// A code typed by hand on an item adds as the block its number falls in.
TEST(PayCodeTable, RecapitulationGroupOfCodesOutsideTheTable)
{
    const struct {
        const char *code;
        RecapGroup group;
    } cases[] = {
        {"005", RecapGroup::GrossPay},   {"068", RecapGroup::GrossPay},  {"069", RecapGroup::GrossPay},
        {"000", RecapGroup::Benefit},    {"020", RecapGroup::PayBeside}, {"091", RecapGroup::PayBeside},
        {"077", RecapGroup::Allowance},  {"198", RecapGroup::Allowance}, {"087", RecapGroup::None},
        {"193", RecapGroup::Deduction},  {"194", RecapGroup::None},      {"199", RecapGroup::Deduction},
        {"301", RecapGroup::OtherCosts}, {"500", RecapGroup::None},      {"", RecapGroup::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(recapGroup(QString::fromLatin1(c.code)), c.group);
    }
}

// Where the printed slip lists an item: an allowance paid beside the net with the
// allowances, a deduction with the deductions, but the loans, the benefit in kind, the
// pay outside the gross, the taxes and the pension insurance each in a place of its own,
// and a code typed by hand among the gross items, except 193 with the allowances.
TEST(PayCodeTable, WhereThePrintedSlipListsEachCode)
{
    const struct {
        const char *code;
        SlipSection section;
    } cases[] = {
        {"000", SlipSection::Benefit},
        {"001", SlipSection::Gross},
        {"020", SlipSection::PaidBeside},
        {"066", SlipSection::Gross},
        {"067", SlipSection::Gross},
        {"091", SlipSection::PaidBeside},
        {"071", SlipSection::Allowance},
        {"198", SlipSection::Allowance},
        {"301", SlipSection::Allowance},
        {"080", SlipSection::Deduction},
        {"192", SlipSection::Deduction},
        {"200", SlipSection::Deduction},
        {"199", SlipSection::Loan},
        {"195", SlipSection::None},
        {"196", SlipSection::None},
        {"197", SlipSection::None},
        {"401", SlipSection::Pension},
        {"402", SlipSection::Pension},
        // typed by hand
        {"005", SlipSection::Gross},
        {"077", SlipSection::Gross},
        {"193", SlipSection::Allowance},
        {"194", SlipSection::Gross},
        {"500", SlipSection::Gross},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(slipSection(QString::fromLatin1(c.code)), c.section);
    }
    for (const PayCode &c : payCodes()) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(c.section == SlipSection::Allowance, c.role == PayCodeRole::Other);
        if (c.role == PayCodeRole::Deduction) {
            EXPECT_TRUE(c.section == SlipSection::Deduction || c.code == kLoanCode);
        }
        if (c.role == PayCodeRole::Gross) {
            EXPECT_EQ(c.section, SlipSection::Gross);
        }
    }
}

} // namespace
