// The check of payment references: the check digits of models 12 and 19, the general
// form every model keeps, and the reference's end the settings rows keep after the tax number.

#include "codelists/reference.h"

#include <gtest/gtest.h>

using namespace codelists;

namespace {

TEST(Reference, CheckDigitIsModEleven)
{
    struct Case {
        const char *digits;
        int check;
    };
    const Case cases[] = {
        {"5678", 2},        // 5·5 + 6·4 + 7·3 + 8·2 = 86, 86 mod 11 = 9, 11 − 9 = 2
        {"4000", 2},
        {"5022305", 4},     // a tax number's check digit is the same sum
        {"201204", 9},
        {"6", 0},           // remainder 1: 10 gives 0
        {"14", 0},          // remainder 0: 11 gives 0
        {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(referenceCheckDigit(QString::fromLatin1(c.digits)), c.check) << c.digits;
    EXPECT_EQ(withReferenceCheckDigit(QStringLiteral("4000")), QStringLiteral("40002"));
}

struct Case {
    const char *model;
    const char *reference;
    bool valid;
    const char *found;      // the kept reference when valid, a part of the message when not
};

TEST(Reference, WholeReferences)
{
    const Case cases[] = {
        // model 19: P1 and P2 end in their check digits, P3 is free
        {"19", "50223054-40002", true, "50223054-40002"},
        {"19", "5022 3054-40002", true, "50223054-40002"},
        {"19", "50223054-40002-1205", true, "50223054-40002-1205"},
        {"19", "50223054-40003", false, "»40003« se ne ujema: pravilen sklic je 50223054-40002."},
        {"19", "50223055-40002", false, "»50223055« se ne ujema: pravilen sklic je 50223054-40002."},
        {"19", "12345678-40002", false, "»12345678« se ne ujema"},
        {"19", "SI50223054-40002", false, "le številke in vezaje"},   // the tax number as stored
        {"19", "50223054", false, "vsaj dva dela"},
        {"19", "50223054-4", false, "vsaj dve številki"},
        // model 12: one part, its last digit the check digit
        {"12", "2012049", true, "2012049"},
        {"12", "2012048", false, "pravilen sklic je 2012049."},
        {"12", "2012-04", false, "en sam del brez vezajev"},
        {"12", "60", true, "60"},
        {"12", "140", true, "140"},
        {"12", "", false, "ni vpisan"},
        // model 00: no check digit, the general form only
        {"00", "2012-05", true, "2012-05"},
        {"00", "1-2-3-4", false, "največ tri dele"},
        {"00", "2012--05", false, "največ tri dele"},
        {"00", "2012-05-", false, "največ tri dele"},
        {"00", "1234567890123", false, "daljši od 12 številk"},
        {"00", "123456789012-123456789", true, "123456789012-123456789"},
        {"00", "123456789012-1234567-12", false, "daljši od 22 znakov"},
        {"00", "2012/05", false, "le številke in vezaje"},
        {"05", "12-34", true, "12-34"},       // other models: the general form only
        // model 99: no reference
        {"99", "", true, ""},
        {"99", "123", false, "modelu 99"},
        // the model itself
        {"", "2012-05", false, "dve številki"},
        {"1A", "2012-05", false, "dve številki"},
    };
    for (const Case &c : cases) {
        const ReferenceCheck r = checkReference(QString::fromLatin1(c.model), QString::fromUtf8(c.reference),
                                                QStringLiteral("Sklic UPN"));
        EXPECT_EQ(r.valid, c.valid) << c.model << ' ' << c.reference << ' ' << r.message.toStdString();
        if (c.valid)
            EXPECT_EQ(r.reference, QString::fromUtf8(c.found)) << c.model << ' ' << c.reference;
        else {
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.found)))
                << c.model << ' ' << c.reference << ": " << r.message.toStdString();
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("Sklic UPN:"))) << r.message.toStdString();
        }
    }
}

TEST(Reference, EndAfterTheTaxNumber)
{
    const Case cases[] = {
        {"19", "40002", true, "40002"},
        {"19", "40002-1205", true, "40002-1205"},
        {"19", "40003", false, "pravilen sklic je 40002."},
        {"19", "40002-12-05", false, "en ali dva dela"},
        {"19", "", true, ""},                             // not filled yet
        {"00", "40003", true, "40003"},
        {"12", "40002", false, "uporabite model 19"},
        {"99", "40002", false, "modelu 99"},
        {"19", "40002-123456789", false, "daljši od 22 znakov"},   // 8 + 1 + 5 + 1 + 9 = 24
        {"19", "40002-1234567", true, "40002-1234567"},             // 22
    };
    for (const Case &c : cases) {
        const ReferenceCheck r = checkReferenceAfterTaxNumber(QString::fromLatin1(c.model),
                                                              QString::fromUtf8(c.reference));
        EXPECT_EQ(r.valid, c.valid) << c.model << ' ' << c.reference << ' ' << r.message.toStdString();
        if (c.valid)
            EXPECT_EQ(r.reference, QString::fromUtf8(c.found)) << c.model << ' ' << c.reference;
        else
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.found)))
                << c.model << ' ' << c.reference << ": " << r.message.toStdString();
    }
}

} // namespace

TEST(Reference, ModelTypedWithOrWithoutItsCountry)
{
    struct ModelCase {
        const char *typed;
        bool valid;
        const char *kept;   // the model kept, or a part of the message
    };
    const ModelCase cases[] = {
        {"19", true, "19"},    {"SI19", true, "19"},  {"si12", true, "12"},  {"SI 00", true, "00"},
        {" 99 ", true, "99"},  {"", true, ""},        {"SI", false, "dve številki"},
        {"1", false, "»1«"},   {"SI1", false, "SI19"}, {"RF19", false, "»RF19«"}, {"S19", false, "dve številki"},
    };
    for (const ModelCase &c : cases) {
        const codelists::ModelCheck r = codelists::checkModel(QString::fromUtf8(c.typed), QStringLiteral("Model sklica"));
        EXPECT_EQ(r.valid, c.valid) << c.typed;
        if (c.valid)
            EXPECT_EQ(r.model, QString::fromUtf8(c.kept)) << c.typed;
        else
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.kept))) << c.typed << ": " << r.message.toStdString();
    }
}
