#include "data/settings/calculation.h"
#include "data/settings/catalogue.h"
#include "data/globals/glo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data::settings;
using mz::Decimal;

namespace {

Decimal d(const char *s) { return Decimal::parse(QString::fromLatin1(s)); }

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath("Mezdovar.INI");
        GLO::IMEINI = ini;
    }
    void TearDown() override { GLO::IMEINI = QString(); }
    QTemporaryDir dir;
    QString ini;
};

TEST_F(SettingsFiles, WithoutAFileStartUpAndTheSettingsWindowEachKeepTheirOwnDefaults)
{
    ASSERT_FALSE(QFile::exists(ini));
    loadStartUpSettings();
    EXPECT_EQ(Decimal(GLO::PODJZNESEKPRISPEVEKNESRECE.get()), d("4.27"));
    EXPECT_EQ(Decimal(GLO::ZNESEKDODATNEOLAJSAVE1.get()), d("174.58"));
    EXPECT_EQ(Decimal(GLO::ZNESEKDODATNEOLAJSAVE2.get()), d("87.29"));
    EXPECT_EQ(Decimal(GLO::ODDODATNAOLAJSAVA1.get()), d("0"));
    EXPECT_EQ(Decimal(GLO::DODODATNAOLAJSAVA1.get()), d("724.52"));
    EXPECT_EQ(Decimal(GLO::ODDODATNAOLAJSAVA2.get()), d("724.52"));
    EXPECT_EQ(Decimal(GLO::DODODATNAOLAJSAVA2.get()), d("838"));
    EXPECT_EQ(Decimal(GLO::SPLOSNAOLAJSAVA.get()), d("11"));
    EXPECT_EQ(GLO::URNADAN.get(), 8);
    EXPECT_EQ(Decimal(GLO::TECAJEURO.get()), d("239.64"));
    EXPECT_EQ(Decimal(GLO::FAKTOR_NETO_BRUTO.get()), d("1.54727"));
    EXPECT_EQ(GLO::KVOTA_STEVILOMINIMALNO.get(), 20);

    // The settings window's reading puts its own defaults into the globals at once.
    for (const Setting &s : settingsCatalogue())
        loadSettingIntoGlobal(s, SettingReader::SettingsWindow);
    EXPECT_EQ(Decimal(GLO::PODJZNESEKPRISPEVEKNESRECE.get()), d("4.37"));
    EXPECT_EQ(Decimal(GLO::ZNESEKDODATNEOLAJSAVE1.get()), d("171.83"));
    EXPECT_EQ(Decimal(GLO::ZNESEKDODATNEOLAJSAVE2.get()), d("85.92"));
    EXPECT_EQ(Decimal(GLO::DODODATNAOLAJSAVA1.get()), d("713.11"));
    EXPECT_EQ(Decimal(GLO::ODDODATNAOLAJSAVA2.get()), d("713.12"));
    EXPECT_EQ(Decimal(GLO::DODODATNAOLAJSAVA2.get()), d("824.80"));
    EXPECT_FALSE(QFile::exists(ini)); // reading writes nothing
}

TEST_F(SettingsFiles, CalculationReadersKeepTheirOwnDefaultsForMissingKeys)
{
    const struct { SettingReader reader; const char *sickBeyond3; const char *overtime[4]; } cases[] = {
        {SettingReader::Calculation, "70", {"150", "200", "250", "300"}},
        {SettingReader::Preparation, "70", {"50", "100", "150", "200"}},
        {SettingReader::WorkerForm, "80", {"150", "200", "250", "300"}},
        {SettingReader::SettingsWindow, "80", {"150", "200", "250", "300"}},
    };
    for (const auto &c : cases) {
        const CalculationSettings s = readCalculationSettings(c.reader);
        EXPECT_EQ(Decimal(s.bolniskaNad[2]), d(c.sickBeyond3)) << int(c.reader);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Decimal(s.nadure[i]), d(c.overtime[i])) << int(c.reader) << " overtime " << i;
        EXPECT_EQ(Decimal(s.bolniskaDo[2]), d("70"));
        EXPECT_EQ(Decimal(s.dodatek[0]), d("50"));
        EXPECT_EQ(s.vnosBod, 1);
        EXPECT_EQ(Decimal(s.vrednostTocke), d("1"));
    }

    // Once the file has the keys, every reader sees the file's values.
    mz::IniFile file(ini);
    file.write("Bolniska", "Bolniska nad (3)", "75");
    file.write("Nadure", "Nadure", "130");
    file.write("Splosno", "VrednostTocke", "1.23456789");
    file.write("Splosno", "Izracun", "x"); // not a number: 0
    for (const auto &c : cases) {
        const CalculationSettings s = readCalculationSettings(c.reader);
        EXPECT_EQ(Decimal(s.bolniskaNad[2]), d("75"));
        EXPECT_EQ(Decimal(s.nadure[0]), d("130"));
        EXPECT_EQ(s.izracun, 0);
        // the preparation keeps four places of the point value, the others seven
        EXPECT_EQ(Decimal(s.vrednostTocke), d(c.reader == SettingReader::Preparation ? "1.2346" : "1.2345679"));
    }
}

TEST_F(SettingsFiles, KeysWithTrailingBlanksAreWrittenAndReadUnderTheSameString)
{
    const Setting &minimal = setting(SettingsFile::Program, "Kvota", "Minimalno stevilo ");
    const Setting &reduced = setting(SettingsFile::Program, "Kvota", "Znizano stevilo   ");
    EXPECT_EQ(minimal.key, QStringLiteral("Minimalno stevilo "));
    EXPECT_EQ(reduced.key, QStringLiteral("Znizano stevilo   "));
    mz::IniFile file(ini);
    file.write(minimal.section, minimal.key, "35");
    file.write(reduced.section, reduced.key, "40.5");
    file.write(minimal.section, QStringLiteral("Minimalno stevilo"), "99"); // another key
    loadStartUpSettings();
    EXPECT_EQ(GLO::KVOTA_STEVILOMINIMALNO.get(), 35);
    EXPECT_EQ(Decimal(GLO::KVOTA_STEVILOZNIZANO.get()), d("40.5"));
}

TEST(SettingsCatalogue, EveryKeyIsListedOnceAndStartUpLoadsFortyEightGlobals)
{
    QSet<QString> seen;
    int withGlobal = 0;
    for (const Setting &s : settingsCatalogue()) {
        const QString name = QString::number(int(s.file)) + u'|' + s.section.toLower() + u'|' + s.key.toLower();
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen.insert(name);
        withGlobal += s.hasGlobal();
    }
    EXPECT_EQ(withGlobal, 48);
    EXPECT_EQ(seen.size(), 76 + 2 + 14);
    EXPECT_THROW(setting(SettingsFile::Program, "Splosno", "No such key"), std::out_of_range);
}

} // namespace
