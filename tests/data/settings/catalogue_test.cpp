/*
 * Checks how settings pass from the INI file into the globals and the calculation's settings, and
 * what happens when a key is missing or holds a text its field cannot take. The fixture points
 * GLO::IMEINI at a path in a temporary folder; a test writes its keys there and then calls the
 * reader it is about. Missing keys give each reader's own defaults. An unreadable value makes the
 * calculation's readers throw, while start-up keeps the default and returns a list of what it
 * could not read. Only the file name is reset after a test, so a test must not count on the
 * globals' earlier values.
 */
#include "data/settings/calculation.h"
#include "data/settings/catalogue.h"
#include "data/globals/glo.h"
#include "fixtures/stored_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data::settings;
using mz::Decimal;

namespace {

// Expected values are compared as Decimals and not as texts, so 100 equals a field's 100.00.
Decimal d(const char *s) { return Decimal::parse(QString::fromLatin1(s)); }

// Each test gets a folder of its own with no INI file in it yet, so a test that needs keys has to
// write them before it calls a reader.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp makes googletest leave out the test body, so nothing is read
        // or written under a path that does not exist.
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath("Mezdovar.INI");
        GLO::IMEINI = ini;
    }
    // The folder is removed with the fixture, so the global may not go on naming a file in it.
    void TearDown() override { GLO::IMEINI = QString(); }
    QTemporaryDir dir;
    QString ini;
};

// With no file every value is the default of the one who reads: 4.27 at start-up and 4.37 in the
// settings window for the same global. Both readings write to the same globals, so the start-up
// values have to be checked before the loop replaces them.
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
    // The window's defaults for these two globals lie a cent apart, 713.11 and 713.12, while
    // start-up has 724.52 for both.
    EXPECT_EQ(Decimal(GLO::ODDODATNAOLAJSAVA2.get()), d("713.12"));
    EXPECT_EQ(Decimal(GLO::DODODATNAOLAJSAVA2.get()), d("824.80"));
    EXPECT_FALSE(QFile::exists(ini)); // reading writes nothing
}

// The readers part in two places. Preparation starts overtime at 50 where the others start at 150,
// and the third sick-pay value is 70 for Calculation and Preparation but 80 for the two forms.
// Merging their defaults would change results for a folder without the keys.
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
        // The array counts from 0 and the keys from 1, so index 2 is the key "Bolniska nad (3)"
        // written further down.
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
    // Eight places are given so that the rounding shows: seven places make 1.2345679 of it and
    // four make 1.2346.
    file.write("Splosno", "VrednostTocke", "1.23456789");
    file.write("Splosno", "Izracun", "2");
    for (const auto &c : cases) {
        const CalculationSettings s = readCalculationSettings(c.reader);
        EXPECT_EQ(Decimal(s.bolniskaNad[2]), d("75"));
        EXPECT_EQ(Decimal(s.nadure[0]), d("130"));
        EXPECT_EQ(s.izracun, 2);
        // the preparation keeps four places of the point value, the others seven
        EXPECT_EQ(Decimal(s.vrednostTocke), d(c.reader == SettingReader::Preparation ? "1.2346" : "1.2345679"));
    }
}

// The blanks belong to the keys, one at the end of the first and three at the end of the second.
// If writing or reading trimmed them, the 99 stored under the name without a blank would replace
// the 35.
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

// Each reader of the calculation's settings takes what the file holds as its field holds
// it, and refuses what the field cannot hold, naming the setting as the settings window
// labels it, what is stored and where to mend it; never 0 or a cut number.
TEST_F(SettingsFiles, EveryCalculationReaderRefusesAValueItsFieldCannotHold)
{
    const SettingReader readers[] = {SettingReader::Calculation, SettingReader::Preparation, SettingReader::WorkerForm,
                                     SettingReader::SettingsWindow};
    for (const fixtures::StoredSetting &c : fixtures::kStoredSettings) {
        SCOPED_TRACE(std::string(c.key) + "=" + (c.stored ? c.stored : "(absent)") + ": " + c.what);
        ASSERT_TRUE(fixtures::writeStoredSettings(ini, c));
        const Setting &s = setting(SettingsFile::Program, c.section, c.key);
        for (const SettingReader reader : readers) {
            SCOPED_TRACE(int(reader));
            // A case without a taken value is one to refuse. Otherwise the text must come back as
            // the field holds it, and the whole set of settings must be readable with it in the
            // file.
            if (c.taken) {
                EXPECT_EQ(Decimal::parse(readSettingText(s, reader)), d(c.taken));
                EXPECT_NO_THROW(readCalculationSettings(reader));
                continue;
            }
            // Both readers are tried whatever the setting's own type, so the refusal cannot depend
            // on whether a caller wants a decimal or a whole number.
            EXPECT_THROW(readSettingDecimal(s, reader), UnreadableSettings);
            EXPECT_THROW(readSettingInt(s, reader), UnreadableSettings);
            // The exception is caught by hand because its contents are looked at; coming past the
            // call is itself the failure.
            try {
                readCalculationSettings(reader);
                ADD_FAILURE() << "read";
            } catch (const UnreadableSettings &e) {
                ASSERT_EQ(e.settings().size(), 1);
                // The entry points to the catalogue's own Setting, so addresses are compared and
                // not copies.
                EXPECT_EQ(e.settings()[0].setting, &s);
                EXPECT_EQ(e.settings()[0].stored, QString::fromUtf8(c.stored));
                for (const QString &part : fixtures::refusalParts(c))
                    EXPECT_TRUE(e.text().contains(part)) << e.text().toStdString();
                EXPECT_TRUE(e.text().contains(QStringLiteral("v Mezdovar.INI"))) << e.text().toStdString();
            }
        }
        EXPECT_EQ(fixtures::readAll(ini), fixtures::storedSettingsFile(c)); // reading writes nothing
    }

    // Every setting the file spoils is named at once, so that one visit mends them all.
    ASSERT_TRUE(QFile::remove(ini));
    mz::IniFile file(ini);
    // Two sections each get a text their field refuses: one has a per cent sign, the other a dot
    // for thousands and a comma.
    file.write("Nadure", "Nadure nocno", "200%");
    file.write("Uredba", "Solidarnost", "1.000,00");
    try {
        readCalculationSettings(SettingReader::WorkerForm);
        ADD_FAILURE() << "read";
    } catch (const UnreadableSettings &e) {
        // The settings appear under the window's labels, so the key "Nadure nocno" is shown as
        // »Nadure nočno«. Bars part the entries, and the last sentence has the plural "jih" here,
        // but "ga" when a single setting is named, as below.
        EXPECT_EQ(e.text().toStdString(), "»Nadure nočno« v Mezdovar.INI ni število, ki ga polje lahko hrani: "
                                          "shranjeno je »200%«.|»Solidarnost« v Mezdovar.INI ni število, ki ga polje "
                                          "lahko hrani: shranjeno je »1.000,00«.|Popravite jih v oknu »Nastavitve "
                                          "plač« (Šifranti › Plače › Nastavitve programa).");
    }
    // The calculation run reads no "Uredba": it names the one it reads.
    try {
        readCalculationSettings(SettingReader::Calculation);
        ADD_FAILURE() << "read";
    } catch (const UnreadableSettings &e) {
        // The file is the same and still spoils two settings, but a reader answers only for those
        // it reads, so one it has no use for does not stop it.
        ASSERT_EQ(e.settings().size(), 1);
        EXPECT_EQ(e.settings()[0].setting->key, QStringLiteral("Nadure nocno"));
        EXPECT_TRUE(e.text().contains(QStringLiteral("Popravite ga v oknu"))) << e.text().toStdString();
    }
}

// What a field of each kind holds of a stored text.
TEST(SettingFieldText, AFieldTakesWhatItHoldsAndNothingElse)
{
    // Size counts all the digits and places those after the point, so 5 and 2 leave three in front
    // and 999.99 is the largest. Rounding comes before the check of the size: 999.995 becomes
    // 1000.00 and is refused. Whole-number kinds have ranges instead, 0 to 255 for Byte and signed
    // 16 and 32 bits for Short and Long; they take 1.0 but do not round 1.5. Text is cut to its
    // size and not refused.
    const struct {
        SettingType type;
        int size, places;
        const char *stored, *held; // held: nullptr when the field cannot hold it
    } cases[] = {
        {SettingType::Decimal, 5, 2, "100", "100"},
        {SettingType::Decimal, 5, 2, " 99.5 ", "99.5"},
        {SettingType::Decimal, 5, 2, "-999.99", "-999.99"},
        {SettingType::Decimal, 5, 2, "12.345", "12.35"}, // the field's places, as ever
        {SettingType::Decimal, 5, 2, "", "0"},           // blank, as a blank field of a form
        {SettingType::Decimal, 5, 2, "1000", nullptr},
        {SettingType::Decimal, 5, 2, "999.995", nullptr}, // 1000.00 once rounded
        {SettingType::Decimal, 5, 2, "1,5", nullptr},
        {SettingType::Decimal, 5, 2, "100 %", nullptr},
        {SettingType::Decimal, 11, 7, "1e20", nullptr},
        {SettingType::Decimal, 11, 7, "99999999999999999999999999", nullptr},
        {SettingType::Byte, 0, 0, "255", "255"},
        {SettingType::Byte, 0, 0, "1.0", "1"},
        {SettingType::Byte, 0, 0, "256", nullptr},
        {SettingType::Byte, 0, 0, "-1", nullptr},
        {SettingType::Byte, 0, 0, "1.5", nullptr},
        {SettingType::Short, 0, 0, "-32768", "-32768"},
        {SettingType::Short, 0, 0, "32768", nullptr},
        {SettingType::Long, 0, 0, "2147483647", "2147483647"},
        {SettingType::Long, 0, 0, "2147483648", nullptr},
        {SettingType::Long, 0, 0, "8 ur", nullptr},
        {SettingType::Text, 3, 0, "abcdef", "abc"},
    };
    for (const auto &c : cases) {
        // An empty optional means refused, which a caller must keep apart from the "0" that a
        // blank text gives.
        const std::optional<QString> held = settingFieldText(QString::fromUtf8(c.stored), c.type, c.size, c.places);
        if (c.held)
            EXPECT_EQ(held, std::optional<QString>(QString::fromUtf8(c.held))) << c.stored;
        else
            EXPECT_FALSE(held) << c.stored << " read as " << held->toStdString();
    }
}

// Start-up never ends the program for the file: a value a global cannot hold leaves it
// at its default (not 0, not what it held) and the frame's notice names the setting, the
// file, the default it works with and where to mend it; every other setting is read.
TEST_F(SettingsFiles, StartUpKeepsTheDefaultOfAValueItCannotReadAndSaysWhich)
{
    // Three of the five keys cannot be held: a per cent sign, a word, and a number too large for
    // its field. Readable keys stand between them, so the reading has to go on past a bad one.
    ASSERT_TRUE(fixtures::writeFile(ini, "[Splosno]\nCakanje Procent=100 %\nUr na dan=osem\nVnos Malice=1\n"
                                         "[EURO]\nTecaj EURO=1.5\n[Prejemki]\nPodjemne nesrece znesek=123456\n"));
    const QByteArray before = fixtures::readAll(ini);
    // Both globals are first moved off their defaults of 8 and 100, so that a default found
    // afterwards was put there by the reading and is not left over.
    GLO::URNADAN = 3;
    GLO::CAKANJEPROCENT = mz::Fixed<7, 2>(50);
    const QList<UnreadableSetting> unread = loadStartUpSettings();
    EXPECT_EQ(GLO::URNADAN.get(), 8);
    EXPECT_EQ(Decimal(GLO::CAKANJEPROCENT.get()), d("100"));
    EXPECT_EQ(Decimal(GLO::PODJZNESEKPRISPEVEKNESRECE.get()), d("4.27"));
    EXPECT_EQ(GLO::VNOSMALICA.get(), 1);
    EXPECT_EQ(Decimal(GLO::TECAJEURO.get()), d("1.5"));
    ASSERT_EQ(unread.size(), 3);
    // The entries do not follow the file, where "Cakanje Procent" comes first. A decimal default
    // is shown with a comma and all its places, 100,00, and a whole number plainly, 8.
    EXPECT_EQ(startUpSettingsNotice(unread).toStdString(),
              std::string("»Ur za delovni dan« v Mezdovar.INI ni število, ki ga polje lahko hrani: shranjeno je "
                          "»osem«. Do popravka program dela s privzeto vrednostjo 8.|»Prispevek za nesreče pri delu "
                          "za zdrav.varstvo« v Mezdovar.INI ni število, ki ga polje lahko hrani: shranjeno je "
                          "»123456«. Do popravka program dela s privzeto vrednostjo 4,27.|»Čakanje na delo - koda "
                          "002« v Mezdovar.INI ni število, ki ga polje lahko hrani: shranjeno je »100 %«. Do "
                          "popravka program dela s privzeto vrednostjo 100,00.|Popravite jih v oknu »Nastavitve "
                          "plač« (Šifranti › Plače › Nastavitve programa)."));
    EXPECT_EQ(fixtures::readAll(ini), before);
    // None of the relief settings is spoiled in this file, so the list is empty, and an empty list
    // must give no notice at all.
    EXPECT_EQ(startUpSettingsNotice(loadReliefSettings(SettingReader::StartUp)), QString());
}

TEST(SettingsCatalogue, EveryKeyIsListedOnceAndStartUpLoadsFortyEightGlobals)
{
    QSet<QString> seen;
    int withGlobal = 0;
    for (const Setting &s : settingsCatalogue()) {
        // Section and key are compared without case. The file's number goes in front, so the same
        // section and key may stand in two files.
        const QString name = QString::number(int(s.file)) + u'|' + s.section.toLower() + u'|' + s.key.toLower();
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen.insert(name);
        withGlobal += s.hasGlobal();
    }
    EXPECT_EQ(withGlobal, 48);
    // The catalogue has 92 entries. A setting added or dropped changes this sum, and the 48 above
    // as well if it has a global.
    EXPECT_EQ(seen.size(), 76 + 2 + 14);
    // An unknown key throws instead of giving some default entry, so a misspelt one shows at its
    // first use.
    EXPECT_THROW(setting(SettingsFile::Program, "Splosno", "No such key"), std::out_of_range);
}

} // namespace
