// A levy's payment line as a return files it: the account, model and reference its order
// carries (the account in its electronic form, the company's tax number as digits before
// the reference, once), or the refusal that names the fields to fill or mend.

#include "codelists/levyreference.h"

#include <gtest/gtest.h>

using namespace codelists;

namespace {

TEST(LevyReference, TheLineIsWhatTheOrderCarriesOrTheFieldsToFill)
{
    const struct {
        const char *name;
        const char *recipient, *account, *model, *end, *taxNumber;
        const char *filed;   // nullptr: refused
        const char *refusal; // a part of the refusal
    } cases[] = {
        {"the account typed in groups of four, the tax number with its country and blanks", "DURS",
         "SI56 0110 0888 1000 030", "19", "40002", "SI 50223054  ", "SI56011008881000030 19 50223054-40002", nullptr},
        {"the account in the domestic form", "DURS", "01100-8881000030", "19", "40002", "50223054",
         "SI56011008881000030 19 50223054-40002", nullptr},
        {"a reference that begins with the tax number takes it once", "DURS", "SI56011008881000030", "19",
         "50223054-40002", "50223054", "SI56011008881000030 19 50223054-40002", nullptr},
        {"nothing filled", " ", "", "", "  ", "50223054", nullptr,
         "ni vpisano vse.|V Nastavitve, izpolnite »Prejemnik«, »Račun (IBAN)«, »Model sklica« in »Sklic (ločen "
         "nalog)«."},
        // No order is made without its recipient's name: the return names none.
        {"the recipient's name alone missing", "", "SI56011008881000030", "19", "40002", "50223054", nullptr,
         "ni vpisano vse.|V Nastavitve, izpolnite »Prejemnik«."},
        {"an account whose check digits are wrong", "DURS", "SI56 0110 0888 1000 031", "19", "40002", "50223054",
         nullptr, "nalog pa tega računa ne sprejme: Kontrolni števki"},
        {"a reference whose check digit is wrong", "DURS", "SI56011008881000030", "19", "40003", "50223054", nullptr,
         "nalog pa tega sklica ne sprejme: Sklic (ločen nalog): "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LevyOrder o;
        o.name = QString::fromUtf8(c.recipient);
        o.account = QString::fromUtf8(c.account);
        o.model = QString::fromUtf8(c.model);
        o.end = QString::fromUtf8(c.end);
        o.place = QStringLiteral("Nastavitve");
        o.endField = QStringLiteral("»Sklic (ločen nalog)«");
        const FiledTaxPayment p =
            filedPayment(o, QString::fromUtf8(c.taxNumber), {QStringLiteral("406R"), QStringLiteral("davek")});
        if (c.filed) {
            EXPECT_EQ(p.text, QString::fromUtf8(c.filed));
            EXPECT_EQ(p.missing, QString());
        } else {
            EXPECT_EQ(p.text, QString());
            EXPECT_TRUE(p.missing.startsWith(QStringLiteral("Vrstica 406R navede "))) << p.missing.toStdString();
            EXPECT_TRUE(p.missing.contains(QString::fromUtf8(c.refusal))) << p.missing.toStdString();
        }
    }
}

} // namespace
