// The program settings as the settings window edits them: read with the window's own
// defaults, checked, written in the window's order, and only then put into the globals.

#include "app/settings/printer.h"
#include "app/settings/programsettings.h"
#include "data/globals/glo.h"
#include "platform/core/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace app;
using namespace app::settings;
using namespace data::settings;
using mz::Decimal;
using mz::IniFile;

namespace {

// Takes ASCII digits with a '.' as the decimal point, the form in which the settings keep their
// values, not the comma a clerk types.
Decimal d(const char *s) { return Decimal::parse(QString::fromLatin1(s)); }
// Decodes as UTF-8 because some keys and labels hold letters outside ASCII, such as "Davek
// dobiček" and "Tečaj EURO"; read as Latin-1 they would match nothing.
QString q(const char *s) { return QString::fromUtf8(s); }

// Replaces the whole file. The open mode has no Text flag, so "\r\n" and "\n" reach the disk as
// given, which the byte comparisons below depend on. The result is false when the file can't be
// opened or is written short.
bool writeFile(const QString &path, const char *bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == qint64(qstrlen(bytes));
}

// Gives the raw bytes, line ends included. A file that can't be opened comes back empty, just like
// an empty one, so tests that care whether a file exists ask QFile::exists instead.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every global a setting of the window sets, as text: to see that nothing moved.
QStringList globalsSnapshot()
{
    QStringList out;
    // Goes through the catalogue in its own order, so two snapshots can be compared as plain
    // lists. A setting without globalText has no global to show and is left out; a change to it
    // has to be looked for in the file.
    for (const Setting &s : settingsCatalogue())
        if (s.globalText)
            out << s.section + "/" + s.key + "=" + s.globalText();
    return out;
}

// GoogleTest builds a new fixture for each test, so each gets an empty folder of its own. The GLO
// values belong to the whole process and outlive the fixture, which is why SetUp loads them again.
class ProgramSettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // at a path that has no folder behind it.
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath("Mezdovar.INI");
        // This path is never handed to the settings code. The tests expect it to use UPN.ini in
        // the folder of the file named by GLO::IMEINI, so the two must stay side by side.
        upn = dir.filePath("UPN.ini");
        // Must come before loadStartUpSettings(), which takes no path and reads the file named
        // here.
        GLO::IMEINI = ini;
        loadStartUpSettings();   // the globals as after a start without a file
    }
    // The folder is deleted with the fixture, so the global path must not go on pointing into it
    // for whatever runs next in the process.
    void TearDown() override { GLO::IMEINI = QString(); }
    // Removes the folder and what was written in it when the fixture is destroyed, so no file
    // passes from one test to the next.
    QTemporaryDir dir;
    QString ini, upn;
};

TEST_F(ProgramSettingsFiles, OpeningWithoutFilesShowsTheWindowsDefaultsAndLeavesTheGlobals)
{
    // Taken before load(), so that a default of the window leaking into a global shows as a
    // difference. With "Podjemne nesrece znesek" the window would turn the start-up value 4.27
    // into 4.37.
    const QStringList before = globalsSnapshot();
    ProgramSettings s;
    s.load();
    // Values are the field's text with its full number of places: none for "20", two for "50.00",
    // three for "239.640". The blanks at the end of the two "Kvota" keys are part of the key.
    const struct { const char *section, *key, *value; } cases[] = {
        {"Prejemki", "Podjemne nesrece znesek", "4.37"},   // start-up has 4.27
        {"Olajsava", "DodatnaSplosnaZnesek 1", "171.83"},
        {"Olajsava", "DodatnaSplosnaZnesek 2", "85.92"},
        {"Olajsava", "DodatnaSplosnaDo 1", "713.11"},
        {"Olajsava", "DodatnaSplosnaOd 2", "713.12"},
        {"Olajsava", "DodatnaSplosnaDo 2", "824.80"},
        {"Bolniska", "Bolniska nad (3)", "80.00"},         // the calculation has 70
        {"Nadure", "Nadure", "150.00"},                    // the preparation has 50
        {"Kvota", "Minimalno stevilo ", "20"},
        {"Kvota", "Znizano stevilo   ", "50.00"},
        {"EURO", "Tecaj EURO", "239.640"},
        {"Splosno", "VrednostTocke", "1.0000000"},
        {"Splosno", "Fiksno stevilo ur", "0"},
        {"Splosno", "Ur na dan", "8"},
        {"UPN", "ZgornjiOdmik", "25"},
        {"UPN", "LeviOdmik", "0"},   // the form is as wide as the paper
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.text(q(c.section), q(c.key)), q(c.value)) << c.key;
    EXPECT_EQ(globalsSnapshot(), before);
    // Reading must not create either file; only save() may.
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_FALSE(QFile::exists(upn));
}

TEST_F(ProgramSettingsFiles, SavingOnAnEmptyFileWritesEverySettingInTheWindowsOrder)
{
    ProgramSettings s;
    s.load();
    s.save();

    // Opened after save(), so the checks see what reached the disk and not what the
    // ProgramSettings object holds in memory.
    const IniFile file(ini);
    // A section stands where its first key was written. The window comes back to "Splosno" several
    // times, yet the section appears once, at the top, and gathers the later keys.
    EXPECT_EQ(file.sections(), (QStringList{"Splosno", "Bolniska", "Nadure", "Dodatek", "Virman", "Spolosno", "Uredba",
                                            "EURO", "Prejemki", "PlacilnaLista", "Kvota", "Olajsava"}));
    // These 17 keys come from four separate runs in the window's order, of 6, 6, 3 and 2 keys,
    // each added at the end of the section.
    EXPECT_EQ(file.keys("Splosno"),
              (QStringList{"Vnos BOD", "Izracun", "Izracun NETO", "Vnos Malice", "Vnos Prevoza", "VrednostTocke",
                           "Ur na dan", "Dni na teden", "Fiksno stevilo ur", "Izvoz v banko", "Izracun dodatkov",
                           "Kodna tabela virman", "Minulo delo bolniska do", "Minulo delo bolniska nad",
                           "Minulo delo nadure", "Cakanje Procent", "Faktor neto bruto"}));
    EXPECT_EQ(file.keys("Kvota"), (QStringList{"Delez spodnje meje", "Delez zgornje meje", "Minimalno stevilo ",
                                               "Znizano stevilo   ", "Delez znizano", "Delez minimalne place"}));
    EXPECT_EQ(file.keys("Prejemki").size(), 15);
    EXPECT_EQ(file.keys("Prejemki").first(), q("Normirani stroski najemnina"));
    EXPECT_EQ(file.keys("Prejemki").last(), q("Davek normiranci"));
    EXPECT_EQ(file.keys("Olajsava"), (QStringList{"NeDodatnaSplosnaOlajsava", "DodatnaSplosnaZnesek 1",
                                                  "DodatnaSplosnaZnesek 2", "DodatnaSplosnaOd 1", "DodatnaSplosnaDo 1",
                                                  "DodatnaSplosnaOd 2", "DodatnaSplosnaDo 2"}));
    // Summing over all sections catches a key too many or too few in those whose keys aren't
    // spelled out above: 17 + 6 + 4 + 4 + 4 + 1 + 4 + 1 + 15 + 1 + 6 + 7 = 70.
    int total = 0;
    for (const QString &section : file.sections())
        total += file.keys(section).size();
    EXPECT_EQ(total, 70);
    // The printer of the payment orders is in the same file but is written by
    // writePaymentOrderPrinter(), so saving the window must not create its section.
    EXPECT_FALSE(file.hasKey("Virman15", "PRN_Device"));

    // flags and counts as whole numbers, decimals with a point, the fixed hours as text
    EXPECT_EQ(file.readString("Prejemki", "Podjemne nesrece znesek"), q("4.37"));
    // The file drops trailing zeros that the field shows: "824.80" in the window is "824.8" here,
    // and "239.640" is "239.64".
    EXPECT_EQ(file.readString("Olajsava", "DodatnaSplosnaDo 2"), q("824.8"));
    EXPECT_EQ(file.readString("EURO", "Tecaj EURO"), q("239.64"));
    EXPECT_EQ(file.readString("Splosno", "Ur na dan"), q("8"));
    EXPECT_EQ(file.readString("Splosno", "Fiksno stevilo ur"), q("0"));
    EXPECT_EQ(IniFile(upn).keys("UPN"), (QStringList{"ZgornjiOdmik", "LeviOdmik"}));

    // from now on no reader's default matters
    EXPECT_EQ(readSettingDecimal(setting(SettingsFile::Program, "Bolniska", "Bolniska nad (3)"), SettingReader::Calculation),
              d("80"));
    // Without the key each reader falls back on its own default, here 50 for the preparation
    // against 150 in the window. Once save() has written the key, the stored 150 is what it gets.
    EXPECT_EQ(readSettingDecimal(setting(SettingsFile::Program, "Nadure", "Nadure"), SettingReader::Preparation), d("150"));
}

// Every field set to a value of its own, so that a key written under another's name,
// in another section or out of its place shows in the bytes of the file.
TEST_F(ProgramSettingsFiles, TheFilesWrittenHoldEveryFieldUnderItsSectionInTheWindowsOrder)
{
    // Rows follow the window's order, so "Splosno" and its keys recur further down. Each value has
    // to pass check(), or save() would throw: hours from 1 to 24, shares up to 100, margins the
    // paper allows. Overtime is a rate paid and may go above 100.
    const struct {
        const char *section, *key, *value;
    } values[] = {
        {"Splosno", "Vnos BOD", "0"},
        {"Splosno", "Izracun", "2"},
        {"Splosno", "Izracun NETO", "1"},
        {"Splosno", "Vnos Malice", "3"},
        {"Splosno", "Vnos Prevoza", "4"},
        {"Splosno", "VrednostTocke", "1.2345678"},
        {"Bolniska", "Bolniska do (1)", "100"},
        {"Bolniska", "Bolniska do (2)", "90.5"},
        {"Bolniska", "Bolniska do (3)", "70.25"},
        {"Bolniska", "Bolniska nad (1)", "99"},
        {"Bolniska", "Bolniska nad (2)", "85.75"},
        {"Bolniska", "Bolniska nad (3)", "80"},
        {"Nadure", "Nadure", "150"},
        {"Nadure", "Nadure nocno", "200.5"},
        {"Nadure", "Nadure nedeljsko", "250"},
        {"Nadure", "Nadure praznik", "300.25"},
        {"Dodatek", "Dodatek nedelja", "50"},
        {"Dodatek", "Dodatek praznik", "100"},
        {"Dodatek", "Dodatek nocno", "30.5"},
        {"Dodatek", "Dodatek popoldne", "10.25"},
        {"Splosno", "Ur na dan", "7"},
        {"Splosno", "Dni na teden", "6"},
        {"Splosno", "Fiksno stevilo ur", "174"},
        {"Splosno", "Izvoz v banko", "5"},
        {"Splosno", "Izracun dodatkov", "6"},
        {"Splosno", "Kodna tabela virman", "7"},
        {"Virman", "Dodatki", "8"},
        {"Virman", "Banka", "9"},
        {"Virman", "Kreditor", "10"},
        {"Virman", "VudarSP", "11"},
        {"Spolosno", "Koda 021", "21.21"},
        {"Uredba", "Nagrada 10 let", "460.1"},
        {"Uredba", "Nagrada 20 let", "577.63"},
        {"Uredba", "Nagrada 30 let", "693.17"},
        {"Uredba", "Solidarnost", "1000"},
        {"EURO", "Tecaj EURO", "239.640"},
        {"Splosno", "Minulo delo bolniska do", "12"},
        {"Splosno", "Minulo delo bolniska nad", "13"},
        {"Splosno", "Minulo delo nadure", "14"},
        {"Prejemki", "Normirani stroski najemnina", "40"},
        {"Prejemki", "Davek najemnina", "25"},
        {"Prejemki", "Normirani stroski AH", "10"},
        {"Prejemki", "Davek AH", "25.5"},
        {"Prejemki", "Normirani stroski podjemne", "10.5"},
        {"Prejemki", "Davek podjemne", "25.25"},
        {"Prejemki", "Podjemne nesrece", "6"},
        {"Prejemki", "Podjemne nesrece znesek", "4.37"},
        {"Prejemki", "Podjemne posebni davek", "25.75"},
        {"Prejemki", "Podjemne neto v bruto", "1.29032"},
        {"Prejemki", "Davek dobiček", "20"},
        {"Prejemki", "Davek poslovodenje", "25.1"},
        {"Prejemki", "Prispevek ZPIZ poslovodenje", "6.5"},
        {"Prejemki", "Normirani stroski normiranci", "70"},
        {"Prejemki", "Davek normiranci", "25.2"},
        {"Splosno", "Cakanje Procent", "80"},
        {"Splosno", "Faktor neto bruto", "1.54727"},
        {"PlacilnaLista", "Ne tiskaj BOD RS", "15"},
        {"Kvota", "Delez spodnje meje", "2"},
        {"Kvota", "Delez zgornje meje", "6"},
        {"Kvota", "Minimalno stevilo ", "20"},
        {"Kvota", "Znizano stevilo   ", "50.5"},
        {"Kvota", "Delez znizano", "1"},
        {"Kvota", "Delez minimalne place", "70"},
        {"Olajsava", "NeDodatnaSplosnaOlajsava", "16"},
        {"Olajsava", "DodatnaSplosnaZnesek 1", "171.83"},
        {"Olajsava", "DodatnaSplosnaZnesek 2", "85.92"},
        {"Olajsava", "DodatnaSplosnaOd 1", "0"},
        {"Olajsava", "DodatnaSplosnaDo 1", "713.11"},
        {"Olajsava", "DodatnaSplosnaOd 2", "713.12"},
        {"Olajsava", "DodatnaSplosnaDo 2", "824.80"},
        {"UPN", "ZgornjiOdmik", "20"},
        {"UPN", "LeviOdmik", "0"},
    };
    // A field added to the window without a row here would be written with its default and break
    // the expected bytes in a puzzling way. This stops the test first: 72 rows, 70 for the program
    // file and 2 for UPN.ini.
    ASSERT_EQ(std::size(values), size_t(ProgramSettings::fields().size()));

    // on empty files, and over files that hold settings of their own: what is there keeps
    // its place, the window's keys take theirs
    const struct {
        // A null "before" means the file doesn't exist. In the second case "[splosno]" and "ur na
        // dan" are matched without regard to case and keep their spelling and place, so 8 becomes
        // 7 in that line. Missing keys go to the end of their section, missing sections to the end
        // of the file, and foreign entries such as "[M4]" stay. Line ends follow the file: "\r\n"
        // in the one, "\n" in the other.
        const char *name, *programBefore, *upnBefore, *program, *upn;
    } cases[] = {
        {"empty files", nullptr, nullptr,
         "[Splosno]\n"
         "Vnos BOD=0\n"
         "Izracun=2\n"
         "Izracun NETO=1\n"
         "Vnos Malice=3\n"
         "Vnos Prevoza=4\n"
         "VrednostTocke=1.2345678\n"
         "Ur na dan=7\n"
         "Dni na teden=6\n"
         "Fiksno stevilo ur=174\n"
         "Izvoz v banko=5\n"
         "Izracun dodatkov=6\n"
         "Kodna tabela virman=7\n"
         "Minulo delo bolniska do=12\n"
         "Minulo delo bolniska nad=13\n"
         "Minulo delo nadure=14\n"
         "Cakanje Procent=80\n"
         "Faktor neto bruto=1.54727\n"
         "[Bolniska]\n"
         "Bolniska do (1)=100\n"
         "Bolniska do (2)=90.5\n"
         "Bolniska do (3)=70.25\n"
         "Bolniska nad (1)=99\n"
         "Bolniska nad (2)=85.75\n"
         "Bolniska nad (3)=80\n"
         "[Nadure]\n"
         "Nadure=150\n"
         "Nadure nocno=200.5\n"
         "Nadure nedeljsko=250\n"
         "Nadure praznik=300.25\n"
         "[Dodatek]\n"
         "Dodatek nedelja=50\n"
         "Dodatek praznik=100\n"
         "Dodatek nocno=30.5\n"
         "Dodatek popoldne=10.25\n"
         "[Virman]\n"
         "Dodatki=8\n"
         "Banka=9\n"
         "Kreditor=10\n"
         "VudarSP=11\n"
         "[Spolosno]\n"
         "Koda 021=21.21\n"
         "[Uredba]\n"
         "Nagrada 10 let=460.1\n"
         "Nagrada 20 let=577.63\n"
         "Nagrada 30 let=693.17\n"
         "Solidarnost=1000\n"
         "[EURO]\n"
         "Tecaj EURO=239.64\n"
         "[Prejemki]\n"
         "Normirani stroski najemnina=40\n"
         "Davek najemnina=25\n"
         "Normirani stroski AH=10\n"
         "Davek AH=25.5\n"
         "Normirani stroski podjemne=10.5\n"
         "Davek podjemne=25.25\n"
         "Podjemne nesrece=6\n"
         "Podjemne nesrece znesek=4.37\n"
         "Podjemne posebni davek=25.75\n"
         "Podjemne neto v bruto=1.29032\n"
         "Davek dobiček=20\n"
         "Davek poslovodenje=25.1\n"
         "Prispevek ZPIZ poslovodenje=6.5\n"
         "Normirani stroski normiranci=70\n"
         "Davek normiranci=25.2\n"
         "[PlacilnaLista]\n"
         "Ne tiskaj BOD RS=15\n"
         "[Kvota]\n"
         "Delez spodnje meje=2\n"
         "Delez zgornje meje=6\n"
         "Minimalno stevilo =20\n"
         "Znizano stevilo   =50.5\n"
         "Delez znizano=1\n"
         "Delez minimalne place=70\n"
         "[Olajsava]\n"
         "NeDodatnaSplosnaOlajsava=16\n"
         "DodatnaSplosnaZnesek 1=171.83\n"
         "DodatnaSplosnaZnesek 2=85.92\n"
         "DodatnaSplosnaOd 1=0\n"
         "DodatnaSplosnaDo 1=713.11\n"
         "DodatnaSplosnaOd 2=713.12\n"
         "DodatnaSplosnaDo 2=824.8\n",
         "[UPN]\n"
         "ZgornjiOdmik=20\n"
         "LeviOdmik=0\n"},
        {"files in use",
         "[Virman15]\r\nPRN_Device=Pisarna\r\nPRN_Port=LPT1\r\n[splosno]\r\nZadnji uporabnik=Ana\r\nur na dan=8\r\n"
         "[M4]\r\nNamespacePaket=urn:paket\r\n[Olajsava]\r\nDodatnaSplosnaDo 2=1024.02\r\n",
         "[UPN]\nLeviOdmik=5\n",
         "[Virman15]\r\n"
         "PRN_Device=Pisarna\r\n"
         "PRN_Port=LPT1\r\n"
         "[splosno]\r\n"
         "Zadnji uporabnik=Ana\r\n"
         "ur na dan=7\r\n"
         "Vnos BOD=0\r\n"
         "Izracun=2\r\n"
         "Izracun NETO=1\r\n"
         "Vnos Malice=3\r\n"
         "Vnos Prevoza=4\r\n"
         "VrednostTocke=1.2345678\r\n"
         "Dni na teden=6\r\n"
         "Fiksno stevilo ur=174\r\n"
         "Izvoz v banko=5\r\n"
         "Izracun dodatkov=6\r\n"
         "Kodna tabela virman=7\r\n"
         "Minulo delo bolniska do=12\r\n"
         "Minulo delo bolniska nad=13\r\n"
         "Minulo delo nadure=14\r\n"
         "Cakanje Procent=80\r\n"
         "Faktor neto bruto=1.54727\r\n"
         "[M4]\r\n"
         "NamespacePaket=urn:paket\r\n"
         "[Olajsava]\r\n"
         "DodatnaSplosnaDo 2=824.8\r\n"
         "NeDodatnaSplosnaOlajsava=16\r\n"
         "DodatnaSplosnaZnesek 1=171.83\r\n"
         "DodatnaSplosnaZnesek 2=85.92\r\n"
         "DodatnaSplosnaOd 1=0\r\n"
         "DodatnaSplosnaDo 1=713.11\r\n"
         "DodatnaSplosnaOd 2=713.12\r\n"
         "[Bolniska]\r\n"
         "Bolniska do (1)=100\r\n"
         "Bolniska do (2)=90.5\r\n"
         "Bolniska do (3)=70.25\r\n"
         "Bolniska nad (1)=99\r\n"
         "Bolniska nad (2)=85.75\r\n"
         "Bolniska nad (3)=80\r\n"
         "[Nadure]\r\n"
         "Nadure=150\r\n"
         "Nadure nocno=200.5\r\n"
         "Nadure nedeljsko=250\r\n"
         "Nadure praznik=300.25\r\n"
         "[Dodatek]\r\n"
         "Dodatek nedelja=50\r\n"
         "Dodatek praznik=100\r\n"
         "Dodatek nocno=30.5\r\n"
         "Dodatek popoldne=10.25\r\n"
         "[Virman]\r\n"
         "Dodatki=8\r\n"
         "Banka=9\r\n"
         "Kreditor=10\r\n"
         "VudarSP=11\r\n"
         "[Spolosno]\r\n"
         "Koda 021=21.21\r\n"
         "[Uredba]\r\n"
         "Nagrada 10 let=460.1\r\n"
         "Nagrada 20 let=577.63\r\n"
         "Nagrada 30 let=693.17\r\n"
         "Solidarnost=1000\r\n"
         "[EURO]\r\n"
         "Tecaj EURO=239.64\r\n"
         "[Prejemki]\r\n"
         "Normirani stroski najemnina=40\r\n"
         "Davek najemnina=25\r\n"
         "Normirani stroski AH=10\r\n"
         "Davek AH=25.5\r\n"
         "Normirani stroski podjemne=10.5\r\n"
         "Davek podjemne=25.25\r\n"
         "Podjemne nesrece=6\r\n"
         "Podjemne nesrece znesek=4.37\r\n"
         "Podjemne posebni davek=25.75\r\n"
         "Podjemne neto v bruto=1.29032\r\n"
         "Davek dobiček=20\r\n"
         "Davek poslovodenje=25.1\r\n"
         "Prispevek ZPIZ poslovodenje=6.5\r\n"
         "Normirani stroski normiranci=70\r\n"
         "Davek normiranci=25.2\r\n"
         "[PlacilnaLista]\r\n"
         "Ne tiskaj BOD RS=15\r\n"
         "[Kvota]\r\n"
         "Delez spodnje meje=2\r\n"
         "Delez zgornje meje=6\r\n"
         "Minimalno stevilo =20\r\n"
         "Znizano stevilo   =50.5\r\n"
         "Delez znizano=1\r\n"
         "Delez minimalne place=70\r\n",
         "[UPN]\n"
         "LeviOdmik=0\n"
         "ZgornjiOdmik=20\n"},
    };
    for (const auto &c : cases) {
        // Both cases share the folder of one fixture, so the files saved by the first would
        // otherwise be the starting point of the second. Removing a file that isn't there only
        // returns false.
        QFile::remove(ini);
        QFile::remove(upn);
        if (c.programBefore) {
            ASSERT_TRUE(writeFile(ini, c.programBefore));
        }
        if (c.upnBefore) {
            ASSERT_TRUE(writeFile(upn, c.upnBefore));
        }
        // A new object for each case, loaded after the files are in place, so nothing typed in the
        // case before is carried over.
        ProgramSettings s;
        s.load();
        // Sets every field, so neither the defaults nor the values already in the files decide the
        // result. The stored left margin of 5, which check() would refuse, is replaced by 0 here
        // before the check.
        for (const auto &v : values)
            s.setText(q(v.section), q(v.key), q(v.value));
        // The text after << is evaluated only when the assertion fails, that is when check() has a
        // problem to give, so the dereference never meets an empty result.
        ASSERT_FALSE(s.check()) << s.check()->text.toStdString();
        s.save();
        // Compared byte for byte, so order, line ends and the blanks before '=' all count. A file
        // that was not written reads as empty and fails here too.
        EXPECT_EQ(readFile(ini).toStdString(), std::string(c.program)) << c.name;
        EXPECT_EQ(readFile(upn).toStdString(), std::string(c.upn)) << c.name;
    }
}

TEST_F(ProgramSettingsFiles, SavingSetsTheGlobalsButThoseReadAtTheNextStart)
{
    // Known starting values that differ from the 4 and 3 entered below; without them an unchanged
    // global couldn't be told from one that save() had set.
    GLO::DNINATEDEN = 5;
    GLO::CPVIRMAN = 1;
    ProgramSettings s;
    s.load();
    s.setNumber("Splosno", "Ur na dan", 6);
    s.setNumber("Splosno", "Dni na teden", 4);
    s.setNumber("Splosno", "Kodna tabela virman", 3);
    s.setNumber("Splosno", "Izracun NETO", 1);
    s.setDecimal("EURO", "Tecaj EURO", d("1"));
    s.save();

    EXPECT_EQ(GLO::URNADAN.get(), 6);
    EXPECT_EQ(GLO::NETOIZRACUN.get(), 1);
    EXPECT_EQ(Decimal(GLO::TECAJEURO.get()), d("1"));
    // This field was not edited. Saving still puts the window's default into the global, where the
    // start without a file had left 4.27.
    EXPECT_EQ(Decimal(GLO::PODJZNESEKPRISPEVEKNESRECE.get()), d("4.37"));
    EXPECT_EQ(Decimal(GLO::ZNESEKDODATNEOLAJSAVE1.get()), d("171.83"));
    // in the file, and in the globals only from the next start
    EXPECT_EQ(GLO::DNINATEDEN.get(), 5);
    EXPECT_EQ(GLO::CPVIRMAN.get(), 1);
    EXPECT_EQ(IniFile(ini).readString("Splosno", "Dni na teden"), q("4"));
    EXPECT_EQ(IniFile(ini).readString("Splosno", "Kodna tabela virman"), q("3"));   // the choice, not 1250
    // Stands for the next start of the program: the same loading as in SetUp, now with the saved
    // file in place, and only this brings 4 and 3 into the globals.
    loadStartUpSettings();
    EXPECT_EQ(GLO::DNINATEDEN.get(), 4);
    EXPECT_EQ(GLO::CPVIRMAN.get(), 3);
}

TEST_F(ProgramSettingsFiles, EditsThatAreNotSavedLeaveEveryGlobalAndTheFile)
{
    // Gives the file exactly one key, so that any other key written later stands out.
    IniFile(ini).write("Splosno", "Izracun NETO", "0");
    const QStringList before = globalsSnapshot();
    ProgramSettings s;
    s.load();
    s.setNumber("Splosno", "Izracun NETO", 1);
    s.setNumber("Splosno", "Ur na dan", 4);
    // 99 is a value the field accepts, so it is the missing save() that keeps it out of the
    // global, and not a refusal.
    s.setDecimal("Prejemki", "Davek AH", d("99"));
    EXPECT_EQ(globalsSnapshot(), before);
    // Had an edit been written at once, "Ur na dan" would have joined the section. The same would
    // show if load() filled in the keys it didn't find.
    EXPECT_EQ(IniFile(ini).keys("Splosno"), QStringList{"Izracun NETO"});
}

TEST_F(ProgramSettingsFiles, StoredValuesAndKeysWithTrailingBlanksComeBackUnderTheSameKey)
{
    {
        // The inner block ends the writer's life before load() reads the file, and frees the name
        // f for the reader further down.
        IniFile f(ini);
        f.write("Splosno", "Ur na dan", "7");
        // The blank at the end belongs to the key. A reader or writer that trimmed it would miss
        // this entry and fall back on the default of 20 instead of 30.
        f.write("Kvota", "Minimalno stevilo ", "30");
        f.write("Kvota", "Znizano stevilo   ", "45.5");
        f.write("Splosno", "Fiksno stevilo ur", "1");
        f.write("Splosno", "Izracun", "2");
        IniFile(upn).write("UPN", "LeviOdmik", "3");
    }
    ProgramSettings s;
    s.load();
    EXPECT_EQ(s.number("Splosno", "Ur na dan"), 7);
    EXPECT_EQ(s.number("Kvota", "Minimalno stevilo "), 30);
    EXPECT_EQ(s.decimal("Kvota", "Znizano stevilo   "), d("45.5"));
    EXPECT_EQ(s.text("Splosno", "Fiksno stevilo ur"), q("1"));
    EXPECT_EQ(s.number("UPN", "LeviOdmik"), 3);
    s.save();
    const IniFile f(ini);
    EXPECT_EQ(f.readString("Kvota", "Minimalno stevilo "), q("30"));
    // A save that trimmed the key would leave the old entry and add a second one beside it. This
    // looks for that second entry by name, and the count of 6 below would become 7.
    EXPECT_FALSE(f.hasKey("Kvota", "Minimalno stevilo"));
    EXPECT_EQ(f.keys("Kvota").size(), 6);
    EXPECT_EQ(f.readString("Splosno", "Izracun"), q("2"));
    EXPECT_EQ(GLO::KVOTA_STEVILOMINIMALNO.get(), 30);
    // 3 lies within the margins the paper allows, from -4 to 4, so it passes the check inside
    // save() and comes back unchanged.
    EXPECT_EQ(IniFile(upn).readString("UPN", "LeviOdmik"), q("3"));
}

TEST_F(ProgramSettingsFiles, AValueThatWouldBreakACalculationIsRefusedNamingItsField)
{
    // Most rows stand just past a limit: 0 and 25 for hours from 1 to 24, 100.01 for a share, 5
    // and -5 for the left margin. The others overflow the field's digits: DECIMAL(5,2) leaves
    // three before the point, so 999.99 fits and 1000 doesn't. The last column is the label in the
    // window, not the key.
    const struct { const char *section, *key, *value, *field; } bad[] = {
        {"Splosno", "Ur na dan", "0", "Ur za delovni dan"},
        {"Splosno", "Ur na dan", "25", "Ur za delovni dan"},
        {"Splosno", "Dni na teden", "0", "Delovnih dni na teden"},
        {"Nadure", "Nadure nocno", "-1", "Nadure nočno"},
        {"Bolniska", "Bolniska do (2)", "-0.01", "Bolniška do 30 dni (2)"},
        {"Splosno", "Faktor neto bruto", "-1.5", "Faktor Neto Bruto"},
        {"Prejemki", "Podjemne neto v bruto", "-1", "Količnik za preračun Neto v Bruto"},
        {"EURO", "Tecaj EURO", "0", "Tečaj EURO"},
        {"Spolosno", "Koda 021", "10000000", "Dodatek za 021"},   // DECIMAL(9,2) in the window
        {"Nadure", "Nadure", "1000", "Nadure"},                    // DECIMAL(5,2)
        // a share of a whole, an amount: never above 100 %, never below 0
        {"Bolniska", "Bolniska nad (1)", "100.01", "Procent bolniške nad 30 (1)"},
        {"Prejemki", "Davek AH", "101", "Avtorski honorar % davka"},
        {"Kvota", "Delez minimalne place", "250", "Delež minimalne plače kvota"},
        {"Uredba", "Solidarnost", "-1", "Solidarnost"},
        {"Spolosno", "Koda 021", "-0.01", "Dodatek za 021"},
        {"UPN", "LeviOdmik", "40000", "UPN izpis odmik levo"},
        // A margin that would put a field of the payment order past the paper's edge.
        {"UPN", "LeviOdmik", "5", "UPN izpis odmik levo"},
        {"UPN", "LeviOdmik", "-5", "UPN izpis odmik levo"},
        {"UPN", "ZgornjiOdmik", "209", "UPN izpis odmik zgoraj"},
        {"UPN", "ZgornjiOdmik", "-7", "UPN izpis odmik zgoraj"},
    };
    for (const auto &c : bad) {
        // No file exists, so each round starts from the defaults, which pass the check. With a
        // single field spoiled, the problem reported can only be that one.
        ProgramSettings s;
        s.load();
        // setText() takes the value as it is; the range is judged by check(), and again by save().
        s.setText(q(c.section), q(c.key), q(c.value));
        const auto problem = s.check();
        // Has to be fatal, since the lines below dereference the result.
        ASSERT_TRUE(problem) << c.key << "=" << c.value;
        EXPECT_EQ(problem->field->setting->key, q(c.key));
        // The quotation marks are part of what is looked for. Without them the label "Nadure"
        // would also be found in a message about "Nadure nočno".
        EXPECT_TRUE(problem->text.contains("»" + q(c.field) + "«")) << problem->text.toStdString();
        // save() checks for itself, so a caller that skips check() still can't store such a value.
        // It does so before the first write, which is why the file must still be missing
        // afterwards.
        EXPECT_THROW(s.save(), std::invalid_argument);
        EXPECT_FALSE(QFile::exists(ini)) << "nothing is written";
    }
    // The accepted side of the same limits: hours 1 and 24, left margin 4 and -4, top margin 208
    // and -6. "Nadure praznik" shows that a rate paid may exceed 100, and "DodatnaSplosnaOd 1"
    // that not every amount has 0 as its floor.
    const struct { const char *section, *key, *value; } good[] = {
        {"Splosno", "Ur na dan", "1"}, {"Splosno", "Ur na dan", "24"}, {"Nadure", "Nadure", "0"},
        {"Nadure", "Nadure praznik", "300"}, {"Bolniska", "Bolniska do (1)", "100"}, {"Prejemki", "Davek AH", "0"},
        {"Olajsava", "DodatnaSplosnaOd 1", "-5"}, {"Spolosno", "Koda 021", "9999999.99"},
        {"UPN", "LeviOdmik", "4"}, {"UPN", "LeviOdmik", "-4"}, {"UPN", "ZgornjiOdmik", "208"},
        {"UPN", "ZgornjiOdmik", "-6"},
    };
    for (const auto &c : good) {
        ProgramSettings s;
        s.load();
        s.setText(q(c.section), q(c.key), q(c.value));
        EXPECT_FALSE(s.check()) << c.key << "=" << c.value;
    }
}

TEST_F(ProgramSettingsFiles, AFileThatCannotBeWrittenLeavesTheGlobals)
{
    // Opening a folder for writing fails whatever rights the user has, so the error doesn't depend
    // on who runs the test.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Mezdovar.INI"));   // a folder where the file should be
    const QStringList before = globalsSnapshot();
    ProgramSettings s;
    // Loading has to cope with the folder as well: it throws nothing here, and the error comes
    // only with the writing.
    s.load();
    s.setNumber("Splosno", "Ur na dan", 5);
    // 5 hours is a valid value, so the check passes and the exception comes from the file. This
    // fixes the order inside save(): check, write, and only then set the globals. The other way
    // round, the program would calculate with settings that are gone at the next start.
    EXPECT_THROW(s.save(), mz::IniFileError);
    EXPECT_EQ(globalsSnapshot(), before);
}

// Needs no fixture: the fields are fixed descriptions, and parsing what was typed touches neither
// the files nor the globals.
TEST(SettingFieldInput, TypedValuesTakeTheFieldsPlacesOrAreRefused)
{
    const SettingField &tocka = ProgramSettings::field("Splosno", "VrednostTocke");
    const SettingField &ure = ProgramSettings::field("Splosno", "Ur na dan");
    const SettingField &euro = ProgramSettings::field("EURO", "Tecaj EURO");
    QString problem;
    EXPECT_EQ(parseFieldInput(tocka, "1,1234567", &problem), q("1.1234567"));
    // With both signs present, '.' groups the thousands and ',' is the decimal point. The result
    // is filled up to the field's three places, so 1234,5 becomes "1234.500".
    EXPECT_EQ(parseFieldInput(euro, "1.234,5", &problem), q("1234.500"));
    EXPECT_EQ(parseFieldInput(euro, "", &problem), q("0.000"));
    EXPECT_EQ(parseFieldInput(ure, " 7 ", &problem), q("7"));
    // A field for whole numbers refuses decimals instead of cutting them off; 7,5 hours must not
    // quietly become 7. The empty result says that nothing was taken, and the reason is in
    // problem.
    EXPECT_FALSE(parseFieldInput(ure, "7,5", &problem));
    EXPECT_TRUE(problem.contains("»Ur za delovni dan«"));
    EXPECT_FALSE(parseFieldInput(euro, "abc", &problem));
    EXPECT_TRUE(problem.contains("»Tečaj EURO«"));
    // The way back to the window: the stored point becomes a comma and the places stay. The comma
    // matters, because the same digits typed as "239.640" are refused as ambiguous in the test
    // below.
    EXPECT_EQ(displayFieldValue(euro, "239.640"), q("239,640"));
}

// Amounts are read as a clerk types them ("1.500" is fifteen hundred); per cents and
// factors keep a single '.' before one or two digits as their point. A per cent or factor
// is never rounded to its field's places, and one whose point stands before three digits
// is refused, as it may mean either. A per cent of a whole takes 0 to 100, an amount, a
// rate paid or a factor never goes below 0; each refusal names the field as the window
// labels it, and nothing is taken.
TEST(SettingFieldInput, PerCentsAmountsAndFactorsAreReadAsTheFormsReadThem)
{
    struct Case {
        const char *section, *key, *typed;
        const char *kept;      // nullptr when refused
        const char *refusal;   // what the refusal says beside the field's label
    };
    // The refusals have separate wordings: points that don't fit as thousands separators, as in
    // "1.50.0", and a point before three digits in a per cent or a factor, where "1.500" could
    // mean 1500 or 1.5.
    const char *dots = "ni število: pika v številu loči le tisočice";
    const char *unclear = "je dvoumna: pika pred tremi števkami loči tisočice, decimalke odstotka loči vejica";
    const char *unclearFactor = "je dvoumna: pika pred tremi števkami loči tisočice, decimalke loči vejica";
    // The same text means different things by kind of field: "1.500" is 1500.00 as an amount but
    // refused as a per cent, while "12.5" is 12.50 in both. "1.000,5" in a share reads clearly as
    // 1000.5 and falls only on the limit of 100. "12,345" is refused for its third decimal and not
    // rounded to 12.35 or 12.34.
    const Case cases[] = {
        {"Uredba", "Nagrada 10 let", "1.500", "1500.00", nullptr},
        {"Uredba", "Nagrada 10 let", "1.500,25", "1500.25", nullptr},
        {"Uredba", "Nagrada 10 let", "12.5", "12.50", nullptr},
        {"Uredba", "Nagrada 10 let", "1500", "1500.00", nullptr},
        {"Uredba", "Nagrada 10 let", "1,5", "1.50", nullptr},
        {"Uredba", "Nagrada 10 let", "1.50.0", nullptr, dots},
        {"Uredba", "Nagrada 10 let", "-8,00", nullptr, "mora biti med 0 in 999.999.999,99"},
        {"Uredba", "Solidarnost", "2.000.000", "2000000.00", nullptr},
        {"Olajsava", "DodatnaSplosnaDo 2", "1.024", "1024.00", nullptr},
        {"Olajsava", "DodatnaSplosnaDo 2", "1.024,02", "1024.02", nullptr},
        {"Olajsava", "DodatnaSplosnaZnesek 1", "262.07", "262.07", nullptr},
        {"Prejemki", "Podjemne nesrece znesek", "4.37", "4.37", nullptr},
        {"Prejemki", "Podjemne nesrece znesek", "-4,37", nullptr, "mora biti med 0 in 99.999,99"},
        {"Spolosno", "Koda 021", "1.234,56", "1234.56", nullptr},
        {"Spolosno", "Koda 021", "-1", nullptr, "mora biti med 0 in 9.999.999,99"},
        // per cents: a rate paid (overtime) and shares of a whole
        {"Nadure", "Nadure", "150", "150.00", nullptr},
        {"Nadure", "Nadure", "12.5", "12.50", nullptr},
        {"Nadure", "Nadure", "1.500", nullptr, unclear},
        {"Nadure", "Nadure", "-10", nullptr, "mora biti med 0 in 999,99"},
        {"Bolniska", "Bolniska do (1)", "12,34 %", "12.34", nullptr},
        {"Bolniska", "Bolniska do (1)", "12.345", nullptr, unclear},
        {"Bolniska", "Bolniska do (1)", "12,345", nullptr, "ima preveč decimalk: polje hrani le 2 decimalki"},
        {"Bolniska", "Bolniska do (1)", "100,01", nullptr, "mora biti med 0 in 100"},
        {"Bolniska", "Bolniska do (1)", "1.000,5", nullptr, "mora biti med 0 in 100"},
        {"Bolniska", "Bolniska do (1)", "-8", nullptr, "mora biti med 0 in 100"},
        {"Prejemki", "Davek AH", "25", "25.00", nullptr},
        {"Prejemki", "Davek AH", "101", nullptr, "mora biti med 0 in 100"},
        {"Splosno", "Cakanje Procent", "100", "100.00", nullptr},
        {"Splosno", "Cakanje Procent", "100,5", nullptr, "mora biti med 0 in 100"},
        {"Kvota", "Delez minimalne place", "70,5", "70.50", nullptr},
        {"Kvota", "Delez minimalne place", "-1", nullptr, "mora biti med 0 in 100"},
        // factors and the point value
        {"Splosno", "Faktor neto bruto", "1,5", "1.50000", nullptr},
        {"Splosno", "Faktor neto bruto", "1.54727", "1.54727", nullptr},
        {"Splosno", "Faktor neto bruto", "1.500", nullptr, unclearFactor},
        {"Splosno", "Faktor neto bruto", "1,547271", nullptr, "ima preveč decimalk: polje hrani le 5 decimalk"},
        {"EURO", "Tecaj EURO", "239,640", "239.640", nullptr},
        {"EURO", "Tecaj EURO", "239.640", nullptr, unclearFactor},
        {"Splosno", "VrednostTocke", "0.1234567", "0.1234567", nullptr},
        {"Splosno", "VrednostTocke", "1,123456789", nullptr, "ima preveč decimalk: polje hrani le 7 decimalk"},
        {"Splosno", "VrednostTocke", "-1", nullptr, "mora biti med 0 in 9.999,9999999"},
        // a field left blank holds 0, taken only where 0 is one of the field's values
        {"Bolniska", "Bolniska do (1)", "", "0.00", nullptr},
        {"Splosno", "Ur na dan", "", nullptr, "mora biti med 1 in 24"},
        {"Splosno", "Ur na dan", "0", nullptr, "mora biti med 1 in 24"},
        {"Splosno", "Dni na teden", "  ", nullptr, "mora biti med 1 in 7"},
    };
    for (const Case &c : cases) {
        const SettingField &f = ProgramSettings::field(c.section, c.key);
        // Declared inside the loop so that a message left from an earlier case can't satisfy the
        // check of this one.
        QString problem;
        const std::optional<QString> v = parseFieldInput(f, QString::fromUtf8(c.typed), &problem);
        if (c.kept) {
            // Compares whole optionals, so a value wrongly refused is reported as a mismatch and
            // an empty result is never dereferenced.
            EXPECT_EQ(v, std::optional<QString>(QString::fromLatin1(c.kept))) << c.key << " " << c.typed;
            continue;
        }
        EXPECT_FALSE(v) << c.key << " " << c.typed;
        // The label and the reason are both required: the right field refused for the wrong reason
        // would otherwise pass.
        EXPECT_TRUE(problem.contains("»" + f.name() + "«") && problem.contains(QString::fromUtf8(c.refusal)))
            << c.key << " " << c.typed << ": " << problem.toStdString();
    }
}

TEST(SettingsWindowKeys, SeventyKeysOfEverySectionButThePrinter)
{
    // The list holds pointers into the catalogue. The contains(&s) below compares addresses, so it
    // works only as long as settingsCatalogue() hands out the same objects on each call and not
    // copies.
    const QList<const Setting *> keys = settingsWindowKeys();
    ASSERT_EQ(keys.size(), 70);
    for (const Setting &s : settingsCatalogue()) {
        // Settings of UPN.ini are passed over here; they are the two fields that make 72 out of
        // the 70 keys.
        if (s.file == SettingsFile::Program) {
            // the printer of the orders and the M-4 packet's namespaces are not the window's
            EXPECT_EQ(keys.contains(&s), s.section != "Virman15" && s.section != "M4") << s.key.toStdString();
        }
    }
    // Spot checks of the order, counted from 0. Before "Ur na dan" come 6 keys of "Splosno", 6 of
    // "Bolniska", 4 of "Nadure" and 4 of "Dodatek", which makes 20. Six more of "Splosno" and 4 of
    // "Virman" lead to 30.
    EXPECT_EQ(keys[20]->key, q("Ur na dan"));
    EXPECT_EQ(keys[30]->key, q("Koda 021"));
    EXPECT_EQ(keys[35]->key, q("Tecaj EURO"));
    EXPECT_EQ(ProgramSettings::fields().size(), 72);
}

TEST_F(ProgramSettingsFiles, ThePaymentOrderPrinterIsMadeCurrentOnlyWithAPort)
{
    // The current printer is kept for the whole process and SetUp doesn't touch it, so the test
    // clears it itself.
    setCurrentPrinter({});
    EXPECT_EQ(selectPaymentOrderPrinter().device, QString());

    // Device, port, copies and paper bin, in that order. The port is left empty on purpose.
    writePaymentOrderPrinter({"Pisarna", "", 2, 7});
    const IniFile f(ini);
    EXPECT_EQ(f.keys("Virman15"), (QStringList{"PRN_Device", "PRN_Port", "PRN_Copy", "PRN_PaperBin"}));
    EXPECT_EQ(f.readString("Virman15", "PRN_Copy"), q("2"));
    EXPECT_EQ(f.readString("Virman15", "PRN_PaperBin"), q("7"));
    // The stored printer is returned even though it has no port. Only making it current depends on
    // the port, so the caller sees "Pisarna" while currentPrinter() stays empty.
    EXPECT_EQ(selectPaymentOrderPrinter().device, q("Pisarna"));
    EXPECT_EQ(currentPrinter().device, QString());

    writePaymentOrderPrinter({"Pisarna", "Pisarna", 1, 0});
    selectPaymentOrderPrinter();
    EXPECT_EQ(currentPrinter().device, q("Pisarna"));
    EXPECT_EQ(currentPrinter().port, q("Pisarna"));

    // no device: the port is not read
    IniFile(ini).write("Virman15", "PRN_Device", "");
    // PRN_Port still holds "Pisarna" from the write above, so an empty port here shows that the
    // stored one is ignored once the device is empty.
    EXPECT_EQ(readPaymentOrderPrinter().port, QString());
    // Puts the process back to no current printer, so that tests running later don't inherit
    // "Pisarna".
    setCurrentPrinter({});
}

} // namespace
