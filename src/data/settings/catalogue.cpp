/*
 * Holds one table of the settings kept in three INI files and carries their values between file
 * text and program globals. The table is built on first use: entries get type, size, defaults and,
 * where there is one, a binding to a global, then the labels of the settings window. A read takes
 * the stored text, or the reader's default, through settingFieldText, which checks it against the
 * field. Direct readers throw on a bad value, while the start-up load falls back to the default
 * and collects a notice. Pointers to entries are handed out, so the table must not change once
 * built.
 */
#include "data/settings/catalogue.h"

#include "data/globals/glo.h"
#include "platform/core/unreadable.h"

#include <QDir>
#include <QFileInfo>
#include <limits>
#include <stdexcept>

namespace data::settings {

using mz::Decimal;
using mz::Fixed;
using mz::Global;
using R = SettingReader;
using F = SettingsFile;
using T = SettingType;

namespace {

// Returns 0 for text that is no whole number, so a caller that must tell a bad value from a real 0
// has to check the text with settingFieldText first.
qint64 numberFromText(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

Decimal decimalFromText(const QString &text)
{
    Decimal d;
    return Decimal::tryParse(text.trimmed(), &d) ? d : Decimal();
}

// Binders from a global to the setting's text and back.
template <class V> void bind(Setting &s, Global<V> &g)
{
    // The closures keep a reference to the global itself, so it must outlive the catalogue. V(...)
    // narrows without a check: settingFieldText has to have proved the range before setGlobal is
    // called, or 256 for a quint8 global would arrive as 0.
    if constexpr (std::is_integral_v<V>) {
        s.setGlobal = [&g](const QString &t) { g = V(numberFromText(t)); };
        s.globalText = [&g] { return QString::number(qint64(g.get())); };
    } else if constexpr (std::is_same_v<V, QString>) {
        // Text goes through untouched; cutting it to the field's length is the work of
        // settingFieldText.
        s.setGlobal = [&g](const QString &t) { g = t; };
        s.globalText = [&g] { return g.get(); };
    } else {
        s.setGlobal = [&g](const QString &t) { g = V(decimalFromText(t)); };
        s.globalText = [&g] { return Decimal(g.get()).toString(); };
    }
}

// Serves also as the starting point for other whole-number and text settings: of() then replaces
// the type and size. The four empty members at the end are the reader defaults, the two global
// closures and the label, filled later where needed.
Setting byteKey(const char *section, const char *key, const char *def)
{
    return Setting{F::Program, QString::fromUtf8(section), QString::fromUtf8(key), T::Byte, 0, 0, QString::fromUtf8(def), {}, {}, {}, {}};
}
// digits counts all digits of the number, places those after the point: 5 and 2 leave three before
// it, so the largest value is 999.99.
Setting decimalKey(const char *section, const char *key, int digits, int places, const char *def)
{
    return Setting{F::Program, QString::fromUtf8(section), QString::fromUtf8(key), T::Decimal, digits, places, QString::fromUtf8(def), {}, {}, {}, {}};
}
// Takes the setting by value and returns it, so that with, readers and of can be nested around one
// key; the order of nesting does not matter because each sets different members.
template <class V> Setting with(Setting s, Global<V> &g)
{
    bind(s, g);
    return s;
}
// Replaces the whole list of reader defaults; a reader not in it gets the setting's common
// default.
Setting readers(Setting s, QList<QPair<SettingReader, QString>> defaults)
{
    s.readerDefaults = std::move(defaults);
    return s;
}
// The places stay as they were, which is 0 for a byteKey. For Text the size is the greatest
// length; whole-number types take their range from the type and ignore it.
Setting of(Setting s, SettingsFile file, SettingType type, int size = 0)
{
    s.file = file;
    s.type = type;
    s.size = size;
    return s;
}

// The settings window "Nastavitve plač": every setting it edits, in the order its OK
// writes them (Mezdovar.INI's, its sections coming back as the window's groups do, then
// the two margins of UPN.ini), each with the label of its control as it shows there. The
// window lays its controls out with these, and every message about a setting names it
// so; one table, so that no setting of the window is written without its label or
// labelled without being written.
const struct WindowSetting {
    SettingsFile file;
    // Section and key must match the catalogue character for character, blanks at the end of a key
    // included. The ampersand in a label marks the control's shortcut letter and is taken out by
    // Setting::name.
    const char *section, *key, *label;
} kSettingsWindow[] = {
    {F::Program, "Splosno", "Vnos BOD", "&Vnos plače v BOD"},
    {F::Program, "Splosno", "Izracun", "Izračun plače"},
    {F::Program, "Splosno", "Izracun NETO", "&Neto vnos plače"},
    {F::Program, "Splosno", "Vnos Malice", "Ročni vnos &Malice"},
    {F::Program, "Splosno", "Vnos Prevoza", "Ročni vnos &Prevoza"},
    {F::Program, "Splosno", "VrednostTocke", "&Vrednost točke:"},
    {F::Program, "Bolniska", "Bolniska do (1)", "Bolniška do 30 dni (1):"},
    {F::Program, "Bolniska", "Bolniska do (2)", "Bolniška do 30 dni (2):"},
    {F::Program, "Bolniska", "Bolniska do (3)", "Bolniška do 30 dni (3):"},
    {F::Program, "Bolniska", "Bolniska nad (1)", "Procent bolniške nad 30 (1):"},
    {F::Program, "Bolniska", "Bolniska nad (2)", "Procent bolniške nad 30 (2):"},
    {F::Program, "Bolniska", "Bolniska nad (3)", "Procent bolniške nad 30 (3):"},
    {F::Program, "Nadure", "Nadure", "Nadure:"},
    {F::Program, "Nadure", "Nadure nocno", "Nadure nočno:"},
    {F::Program, "Nadure", "Nadure nedeljsko", "Nadure nedeljsko:"},
    {F::Program, "Nadure", "Nadure praznik", "Nadure praznik:"},
    {F::Program, "Dodatek", "Dodatek nedelja", "Dodatek nedelja:"},
    {F::Program, "Dodatek", "Dodatek praznik", "Dodatek praznik:"},
    {F::Program, "Dodatek", "Dodatek nocno", "Dodatek nočno:"},
    {F::Program, "Dodatek", "Dodatek popoldne", "Dodatek popoldne:"},
    {F::Program, "Splosno", "Ur na dan", "&Ur za delovni dan:"},
    {F::Program, "Splosno", "Dni na teden", "&Delovnih dni na teden:"},
    {F::Program, "Splosno", "Fiksno stevilo ur", "&Fiksno število ur na mesec"},
    {F::Program, "Splosno", "Izvoz v banko", "&Izvoz v banko"},
    {F::Program, "Splosno", "Izracun dodatkov", "Izračun &Dodatkov"},
    {F::Program, "Splosno", "Kodna tabela virman", "&Kodna tabela virmani"},
    {F::Program, "Virman", "Dodatki", "Virman za dodatke"},
    {F::Program, "Virman", "Banka", "Virman za banke"},
    {F::Program, "Virman", "Kreditor", "Virman za kreditorje"},
    {F::Program, "Virman", "VudarSP", "Virman plače s.p."},
    {F::Program, "Spolosno", "Koda 021", "Dodatek za 021:"},
    {F::Program, "Uredba", "Nagrada 10 let", "Nagrada 10 let:"},
    {F::Program, "Uredba", "Nagrada 20 let", "Nagrada 20 let:"},
    {F::Program, "Uredba", "Nagrada 30 let", "Nagrada 30 let:"},
    {F::Program, "Uredba", "Solidarnost", "Solidarnost:"},
    {F::Program, "EURO", "Tecaj EURO", "Tečaj EURO:"},
    {F::Program, "Splosno", "Minulo delo bolniska do", "&Minulo delo za bolniško do 30 dni (060,061,062)"},
    {F::Program, "Splosno", "Minulo delo bolniska nad", "&Minulo delo za bolniško nad 30 dni (063,064,065)"},
    {F::Program, "Splosno", "Minulo delo nadure", "Minulo delo za &Nadure (040,041,042,043)"},
    {F::Program, "Prejemki", "Normirani stroski najemnina", "Najemnina % normirani stroški:"},
    {F::Program, "Prejemki", "Davek najemnina", "Najemnina % akontacije dohodnine:"},
    {F::Program, "Prejemki", "Normirani stroski AH", "Avtorski honorar % normirani stroški:"},
    {F::Program, "Prejemki", "Davek AH", "Avtorski honorar % davka:"},
    {F::Program, "Prejemki", "Normirani stroski podjemne", "Podjemna pogodba % normirani stroški:"},
    {F::Program, "Prejemki", "Davek podjemne", "Podjemna pogodba % davka:"},
    {F::Program, "Prejemki", "Podjemne nesrece", "Prispevek za nesreče pri delu:"},
    {F::Program, "Prejemki", "Podjemne nesrece znesek", "Prispevek za nesreče pri delu za zdrav.varstvo:"},
    {F::Program, "Prejemki", "Podjemne posebni davek", "Posebni davek na prejemke:"},
    {F::Program, "Prejemki", "Podjemne neto v bruto", "&Količnik za preračun Neto v Bruto:"},
    {F::Program, "Prejemki", "Davek dobiček", "Izplačilo dobička % davka:"},
    {F::Program, "Prejemki", "Davek poslovodenje", "Poslovodenje % dohodnine:"},
    {F::Program, "Prejemki", "Prispevek ZPIZ poslovodenje", "Poslovodenje ZPIZ Stopnja:"},
    {F::Program, "Prejemki", "Normirani stroski normiranci", "Normiranci % normirani stroškov:"},
    {F::Program, "Prejemki", "Davek normiranci", "Normiranci % akontacije dohodnine:"},
    {F::Program, "Splosno", "Cakanje Procent", "Čakanje na delo - koda 002:"},
    {F::Program, "Splosno", "Faktor neto bruto", "Faktor Neto Bruto:"},
    {F::Program, "PlacilnaLista", "Ne tiskaj BOD RS", "Ne izpiši povprečni BOD RS na plačilni listi"},
    {F::Program, "Kvota", "Delez spodnje meje", "Kvota delež &spodnja meja:"},
    {F::Program, "Kvota", "Delez zgornje meje", "Kvota delež &zgornja meja:"},
    {F::Program, "Kvota", "Minimalno stevilo ", "&Minimalno število za kvoto:"},
    {F::Program, "Kvota", "Znizano stevilo   ", "Š&tevilo za znižano kvoto:"},
    {F::Program, "Kvota", "Delez znizano", "Delež znižanja kvote:"},
    {F::Program, "Kvota", "Delez minimalne place", "Delež minimalne plače kvota:"},
    {F::Program, "Olajsava", "NeDodatnaSplosnaOlajsava", "Ni upošteva se dodatna splošna olajšava"},
    {F::Program, "Olajsava", "DodatnaSplosnaZnesek 1", "Znesek Dodatne Olajšave 1:"},
    {F::Program, "Olajsava", "DodatnaSplosnaZnesek 2", "Znesek Dodatne Olajšave 2:"},
    {F::Program, "Olajsava", "DodatnaSplosnaOd 1", "Dodatna Olajšava 1 od:"},
    {F::Program, "Olajsava", "DodatnaSplosnaDo 1", "Dodatna Olajšava 1 do:"},
    {F::Program, "Olajsava", "DodatnaSplosnaOd 2", "Dodatna Olajšava 2 od:"},
    {F::Program, "Olajsava", "DodatnaSplosnaDo 2", "Dodatna Olajšava 2 do:"},
    {F::Upn, "UPN", "ZgornjiOdmik", "UPN izpis odmik zgoraj:"},
    {F::Upn, "UPN", "LeviOdmik", "UPN izpis odmik levo:"},
};

// The catalogue's setting that a row of the settings window edits; a row naming none is
// a fault of the program, found when the catalogue is first read.
Setting &catalogued(QList<Setting> &c, const WindowSetting &w)
{
    // Compared exactly, unlike setting(), which ignores case. The key is decoded as UTF-8 because
    // "Davek dobiček" has a letter outside Latin-1; the sections here are plain ASCII.
    for (Setting &s : c)
        if (s.file == w.file && s.section == QLatin1String(w.section) && s.key == QString::fromUtf8(w.key))
            return s;
    throw std::logic_error(std::string("the settings window's [") + w.section + "] " + w.key +
                           " is not in the catalogue");
}

// Appends the settings first and labels them last, since catalogued can only find what is already
// in the list. A setting missing here cannot be read by name: setting() throws.
QList<Setting> buildCatalogue()
{
    QList<Setting> c;
    // "Splosno"
    c << byteKey("Splosno", "Vnos BOD", "1")
      << byteKey("Splosno", "Izracun", "1")
      << with(byteKey("Splosno", "Izracun NETO", "0"), GLO::NETOIZRACUN)
      << with(byteKey("Splosno", "Vnos Malice", "0"), GLO::VNOSMALICA)
      << with(byteKey("Splosno", "Vnos Prevoza", "0"), GLO::VNOSPREVOZ)
      << decimalKey("Splosno", "VrednostTocke", 11, 7, "1")
      << with(of(byteKey("Splosno", "Ur na dan", "8"), F::Program, T::Long), GLO::URNADAN)
      << with(of(byteKey("Splosno", "Dni na teden", "5"), F::Program, T::Long), GLO::DNINATEDEN)
      << with(of(byteKey("Splosno", "Fiksno stevilo ur", "0"), F::Program, T::Text, 20), GLO::FIKSNOSTEVILOUR)
      << with(byteKey("Splosno", "Izvoz v banko", "1"), GLO::IZVOZBANKA)
      << with(byteKey("Splosno", "Izracun dodatkov", "1"), GLO::IZRACUNDODATKOV)
      << with(byteKey("Splosno", "Kodna tabela virman", "1"), GLO::CPVIRMAN)
      << with(byteKey("Splosno", "Minulo delo bolniska do", "1"), GLO::MINULODELOBOLNISKADO)
      << with(byteKey("Splosno", "Minulo delo bolniska nad", "1"), GLO::MINULODELOBOLNISKANAD)
      << with(byteKey("Splosno", "Minulo delo nadure", "0"), GLO::MINULODELONADURE)
      << with(decimalKey("Splosno", "Cakanje Procent", 7, 2, "100"), GLO::CAKANJEPROCENT)
      << with(decimalKey("Splosno", "Faktor neto bruto", 7, 5, "1.54727"), GLO::FAKTOR_NETO_BRUTO);
    // "Virman"
    c << with(byteKey("Virman", "Dodatki", "0"), GLO::VIRMANDODATKI)
      << with(byteKey("Virman", "Banka", "0"), GLO::VIRMANBANKA)
      << with(byteKey("Virman", "Kreditor", "0"), GLO::VIRMANKREDITOR)
      << with(byteKey("Virman", "VudarSP", "0"), GLO::VIRMANPLACESP);
    // "Virman15": the printer of payment orders
    c << of(byteKey("Virman15", "PRN_Device", ""), F::Program, T::Text, 255)
      << of(byteKey("Virman15", "PRN_Port", ""), F::Program, T::Text, 255)
      << of(byteKey("Virman15", "PRN_Copy", ""), F::Program, T::Long)
      << of(byteKey("Virman15", "PRN_PaperBin", ""), F::Program, T::Long);
    // "Spolosno" (its own section, one letter from "Splosno")
    c << readers(decimalKey("Spolosno", "Koda 021", 11, 2, "0"), {});
    // "Bolniska": the calculation run and the month preparation pay 70 % beyond 30 days
    // of the third kind when the key is absent; the form and the settings window show 80.
    c << decimalKey("Bolniska", "Bolniska do (1)", 5, 2, "100")
      << decimalKey("Bolniska", "Bolniska do (2)", 5, 2, "90")
      << decimalKey("Bolniska", "Bolniska do (3)", 5, 2, "70")
      << decimalKey("Bolniska", "Bolniska nad (1)", 5, 2, "100")
      << decimalKey("Bolniska", "Bolniska nad (2)", 5, 2, "90")
      << readers(decimalKey("Bolniska", "Bolniska nad (3)", 5, 2, "80"),
                 {{R::Calculation, "70"}, {R::Preparation, "70"}});
    // "Nadure": the month preparation has defaults of its own
    c << readers(decimalKey("Nadure", "Nadure", 5, 2, "150"), {{R::Preparation, "50"}})
      << readers(decimalKey("Nadure", "Nadure nocno", 5, 2, "200"), {{R::Preparation, "100"}})
      << readers(decimalKey("Nadure", "Nadure nedeljsko", 5, 2, "250"), {{R::Preparation, "150"}})
      << readers(decimalKey("Nadure", "Nadure praznik", 5, 2, "300"), {{R::Preparation, "200"}});
    // "Dodatek"
    c << decimalKey("Dodatek", "Dodatek nedelja", 5, 2, "50")
      << decimalKey("Dodatek", "Dodatek praznik", 5, 2, "100")
      << decimalKey("Dodatek", "Dodatek nocno", 5, 2, "30")
      << decimalKey("Dodatek", "Dodatek popoldne", 5, 2, "10");
    // "Uredba": limits of jubilee awards and solidarity aid paid without tax
    c << decimalKey("Uredba", "Nagrada 10 let", 11, 2, "0")
      << decimalKey("Uredba", "Nagrada 20 let", 11, 2, "0")
      << decimalKey("Uredba", "Nagrada 30 let", 11, 2, "0")
      << decimalKey("Uredba", "Solidarnost", 11, 2, "0");
    // "EURO"
    c << with(decimalKey("EURO", "Tecaj EURO", 7, 3, "239.64"), GLO::TECAJEURO);
    // "Prejemki"
    c << with(decimalKey("Prejemki", "Normirani stroski najemnina", 9, 2, "40"), GLO::NAJEMNINANORMIRANISTROSKIPROCENT)
      << with(decimalKey("Prejemki", "Davek najemnina", 9, 2, "25"), GLO::NAJEMNINADAVEKSPLOSNOPROCENT)
      << with(decimalKey("Prejemki", "Normirani stroski AH", 9, 2, "10"), GLO::AHNORMIRANISTROSKIPROCENT)
      << with(decimalKey("Prejemki", "Davek AH", 9, 2, "25"), GLO::AHDAVEKSPLOSNOPROCENT)
      << with(decimalKey("Prejemki", "Normirani stroski podjemne", 9, 2, "10"), GLO::PODJNORMIRANISTROSKIPROCENT)
      << with(decimalKey("Prejemki", "Davek podjemne", 9, 2, "25"), GLO::PODJDAVEKSPLOSNOPROCENT)
      << with(decimalKey("Prejemki", "Podjemne nesrece", 9, 2, "6"), GLO::PODJPRISPEVEKNESRECE)
      << with(readers(decimalKey("Prejemki", "Podjemne nesrece znesek", 7, 2, "4.27"),
                      {{R::SettingsWindow, "4.37"}}),
              GLO::PODJZNESEKPRISPEVEKNESRECE)
      << with(decimalKey("Prejemki", "Podjemne posebni davek", 9, 2, "25"), GLO::PODJPOSEBNIDAVEK)
      << with(decimalKey("Prejemki", "Podjemne neto v bruto", 9, 5, "1.29032"), GLO::PODJNETOBRUTO)
      << with(decimalKey("Prejemki", "Davek dobiček", 7, 2, "20"), GLO::DAVEKDIVIDENDE)
      << with(decimalKey("Prejemki", "Davek poslovodenje", 7, 2, "25"), GLO::DAVEKPOSLOVODENJE)
      << with(decimalKey("Prejemki", "Prispevek ZPIZ poslovodenje", 7, 2, "6"), GLO::POSLOVODENJEZPIZ_STOPNJA)
      << with(decimalKey("Prejemki", "Normirani stroski normiranci", 7, 2, "70"), GLO::NORMIRANCINORMIRANISTROSKIPROCENT)
      << with(decimalKey("Prejemki", "Davek normiranci", 7, 2, "25"), GLO::NORMIRANCIDAVEKSPLOSNOPROCENT);
    // "PlacilnaLista"
    c << with(byteKey("PlacilnaLista", "Ne tiskaj BOD RS", "0"), GLO::NEIZPISIBOD);
    // "Kvota": two key names end in blanks, and are written so
    c << with(decimalKey("Kvota", "Delez spodnje meje", 7, 2, "2"), GLO::KVOTA_DELEZSPODNJAMEJA)
      << with(decimalKey("Kvota", "Delez zgornje meje", 7, 2, "6"), GLO::KVOTA_DELEZZGORNJAMEJA)
      << with(of(byteKey("Kvota", "Minimalno stevilo ", "20"), F::Program, T::Long), GLO::KVOTA_STEVILOMINIMALNO)
      << with(decimalKey("Kvota", "Znizano stevilo   ", 7, 2, "50"), GLO::KVOTA_STEVILOZNIZANO)
      << with(decimalKey("Kvota", "Delez znizano", 7, 2, "1"), GLO::KVOTA_DELEZZNIZANO)
      << with(decimalKey("Kvota", "Delez minimalne place", 7, 2, "70"), GLO::KVOTA_DELEZMINIMALNEPLACE);
    // "Olajsava": the additional general relief; its defaults differ by reader
    // (start-up and the 2010 upgrade, the settings window, the 2011 and 2012 upgrades).
    auto relief = [](const char *key, const char *startUp, const char *window, const char *u2011, const char *u2012) {
        // Three readers get a default of their own; another one falls back to the start-up figure.
        // For "DodatnaSplosnaDo 1" an absent key gives the settings window 713.11, the 2012
        // upgrade 885.17 and start-up 724.52.
        return readers(decimalKey("Olajsava", key, 9, 2, startUp),
                       {{R::SettingsWindow, window}, {R::Upgrade2011, u2011}, {R::Upgrade2012, u2012}});
    };
    c << with(byteKey("Olajsava", "NeDodatnaSplosnaOlajsava", "0"), GLO::NEDODATNASPLOSNAOLAJSAVA)
      << with(relief("DodatnaSplosnaZnesek 1", "174.58", "171.83", "255.18", "262.07"), GLO::ZNESEKDODATNEOLAJSAVE1)
      << with(relief("DodatnaSplosnaZnesek 2", "87.29", "85.92", "88.51", "90.90"), GLO::ZNESEKDODATNEOLAJSAVE2)
      << with(relief("DodatnaSplosnaOd 1", "0", "0", "0", "0"), GLO::ODDODATNAOLAJSAVA1)
      << with(relief("DodatnaSplosnaDo 1", "724.52", "713.11", "861.90", "885.17"), GLO::DODODATNAOLAJSAVA1)
      << with(relief("DodatnaSplosnaOd 2", "724.52", "713.12", "861.90", "885.17"), GLO::ODDODATNAOLAJSAVA2)
      << with(relief("DodatnaSplosnaDo 2", "838.00", "824.80", "997.10", "1024.02"), GLO::DODODATNAOLAJSAVA2);
    // "M4": the namespace URIs of the pension insurer's M-4 packet and of its forms, read
    // when the packet is written; a clerk sets the ones the insurer's schema names
    c << of(byteKey("M4", "NamespacePaket", "http://www.zpiz.si/M4/M4PaketUpload"), F::Program, T::Text, 254)
      << of(byteKey("M4", "NamespaceObrazec", "http://www.zpiz.si/M4/M4Obrazec"), F::Program, T::Text, 254);
    // UPN.ini: margins of printed payment orders, in millimetres
    c << of(byteKey("UPN", "ZgornjiOdmik", "25"), F::Upn, T::Short)
      << of(byteKey("UPN", "LeviOdmik", "0"), F::Upn, T::Short);
    // Moznost.ini: the sole proprietor's data, in the order the window writes them, with
    // the labels of that window ("Nastavitve - Nosilec dejavnosti")
    const struct {
        const char *key;
        SettingType type;
        int size;
        const char *label;
    } moznost[] = {{"OPI", T::Text, 50, "&Ime in priimek zavezanca:"},
                   {"ONA", T::Text, 70, "&Naslov zavezanca:"},
                   {"OMO", T::Text, 20, "&Matična številka:"},
                   {"DAI", T::Short, 0, "D&avčna izpostava:"},
                   {"DZS", T::Text, 2, "Model sklica:"},
                   {"ZSP", T::Text, 5, "Sklic PIZ:"},
                   {"ZSZ", T::Text, 5, "Sklic zdravst. zav.:"},
                   {"ZSO", T::Text, 5, "Sklic ostalo:"},
                   {"ZSR", T::Text, 5, "Sklic članarine:"},
                   {"VDE", T::Text, 20, "D&ejavnost:"},
                   {"SED", T::Text, 70, "&Sedež  zavezanca:"},
                   {"DAV", T::Text, 20, "&Davčna številka:"},
                   {"ObmocnaZbornica", T::Text, 50, "&Območna zbornica:"},
                   {"Telefon", T::Text, 20, "&Telefon:"}};
    for (const auto &m : moznost) {
        // The Short entry has "0" as its default, the text ones default to empty. No global is
        // bound, so loadSettingIntoGlobal does nothing with them.
        c << of(byteKey("Osnova", m.key, m.type == T::Short ? "0" : ""), F::Moznost, m.type, m.size);
        c.last().label = QString::fromUtf8(m.label);
    }
    // A row of the window without a catalogue entry throws here, so the mismatch shows at the
    // first use of any setting. Entries the window does not edit, such as the "Virman15" printer,
    // keep an empty label.
    for (const WindowSetting &w : kSettingsWindow)
        catalogued(c, w).label = QString::fromUtf8(w.label);
    return c;
}

} // namespace

// The first entry for the reader counts. For "Bolniska nad (3)" the calculation gets 70 from the
// list, while the worker form finds no entry and gets the common 80.
QString Setting::defaultFor(SettingReader reader) const
{
    for (const auto &[r, value] : readerDefaults)
        if (r == reader)
            return value;
    return defaultValue;
}

// Turns the control's label into a name for messages: "&Vrednost točke:" becomes "Vrednost točke".
// Without a label the key serves, less the blanks at its ends that some keys need in the file.
QString Setting::name() const
{
    if (label.isEmpty())
        return key.trimmed();
    QString n = label;
    n.remove(QLatin1Char('&'));
    n = n.trimmed();
    if (n.endsWith(QLatin1Char(':')))
        n.chop(1);
    return n;
}

const QList<Setting> &settingsCatalogue()
{
    // Built at the first call and kept for the life of the program, so pointers and references to
    // its entries stay valid; UnreadableSetting and the key lists rely on this.
    static const QList<Setting> catalogue = buildCatalogue();
    return catalogue;
}

const Setting &setting(SettingsFile file, const QString &section, const QString &key)
{
    // Case is ignored but blanks count: "Minimalno stevilo " is found only with its final blank. A
    // misspelt name throws instead of quietly reading a default.
    for (const Setting &s : settingsCatalogue())
        if (s.file == file && s.section.compare(section, Qt::CaseInsensitive) == 0
            && s.key.compare(key, Qt::CaseInsensitive) == 0)
            return s;
    throw std::out_of_range(QStringLiteral("Nastavitev [%1] %2 ne obstaja.").arg(section, key).toStdString());
}

namespace {
QList<const Setting *> keysOf(SettingsFile file, std::initializer_list<std::pair<const char *, std::initializer_list<const char *>>> groups)
{
    QList<const Setting *> out;
    for (const auto &[section, keys] : groups) {
        for (const char *key : keys)
            out << &setting(file, QString::fromUtf8(section), QString::fromUtf8(key));
    }
    return out;
}
} // namespace

namespace {
// The settings window's rows of one file, in the window's order.
QList<const Setting *> windowKeysOf(SettingsFile file)
{
    QList<const Setting *> out;
    for (const WindowSetting &w : kSettingsWindow)
        if (w.file == file)
            out << &setting(file, QString::fromUtf8(w.section), QString::fromUtf8(w.key));
    return out;
}
} // namespace

QList<const Setting *> settingsWindowKeys()
{
    static const QList<const Setting *> keys = windowKeysOf(SettingsFile::Program);
    return keys;
}

QList<const Setting *> upnKeys() { return windowKeysOf(SettingsFile::Upn); }

// Differs from the write order only in "DAV", which is read before "VDE" and "SED" but written
// after them.
QList<const Setting *> moznostReadOrder()
{
    return keysOf(SettingsFile::Moznost, {{"Osnova", {"OPI", "ONA", "OMO", "DAI", "DZS", "ZSP", "ZSZ", "ZSO", "ZSR",
                                                      "DAV", "VDE", "SED", "ObmocnaZbornica", "Telefon"}}});
}

// Must name the same keys as moznostReadOrder; a key added to one list alone would be read but not
// written, or the reverse.
QList<const Setting *> moznostWriteOrder()
{
    return keysOf(SettingsFile::Moznost, {{"Osnova", {"OPI", "ONA", "OMO", "DAI", "DZS", "ZSP", "ZSZ", "ZSO", "ZSR",
                                                      "VDE", "SED", "DAV", "ObmocnaZbornica", "Telefon"}}});
}

// All three files are looked for in one folder, that of the INI path held in GLO::IMEINI; while
// that is empty it is the current folder, and the program file gets its usual name. The other two
// file names are fixed.
QString settingsFilePath(SettingsFile file)
{
    const QString ini = GLO::IMEINI.get();
    const QDir folder = ini.isEmpty() ? QDir::current() : QFileInfo(ini).dir();
    switch (file) {
    case SettingsFile::Program:
        return ini.isEmpty() ? folder.filePath(QStringLiteral("Mezdovar.INI")) : ini;
    case SettingsFile::Upn:
        return folder.filePath(QStringLiteral("UPN.ini"));
    case SettingsFile::Moznost:
        return folder.filePath(QStringLiteral("Moznost.ini"));
    }
    return {};
}

// Gives the text as the file holds it, unchecked; an absent key gives the default of the reader,
// so two readers can see different values of the same missing key. An empty path means the
// setting's usual file.
QString readSettingStored(const Setting &s, SettingReader reader, const QString &path)
{
    const mz::IniFile ini(path.isEmpty() ? settingsFilePath(s.file) : path);
    return ini.readString(s.section, s.key, s.defaultFor(reader));
}

// Returns the text in the form its field would hold, or nothing when the field cannot hold it.
// Stored values and defaults both pass through here on their way to a global, because the
// conversions behind setGlobal turn bad text into 0 without a word.
std::optional<QString> settingFieldText(const QString &stored, SettingType type, int size, int places)
{
    // Text never fails: it is cut to the size, and size 0 sets no limit.
    if (type == SettingType::Text)
        return size > 0 ? stored.left(size) : stored;
    Decimal d;
    // Blank text counts as a number and stays at zero, so an empty value is not reported as
    // unreadable.
    if (!stored.trimmed().isEmpty() && !Decimal::tryParse(stored.trimmed(), &d))
        return std::nullopt;
    if (type == SettingType::Decimal) {
        // Rounding comes before the limit, because it can carry the number over it. With size 5
        // and places 2 the loop makes 10 x 10 x 10 = 1000: 999.99 fits, while 999.999 rounds to
        // 1000.00 and is refused.
        d = d.roundPlaces(places);
        Decimal limit = 1;
        for (int i = 0; i < size - places; ++i)
            limit *= 10;
        if (d.abs() >= limit)
            return std::nullopt;
        return d.toString();
    }
    // a whole number within its field: a fraction is none, and a number beyond the field
    // is not the one stored
    if (d.roundPlaces(0) != d)
        return std::nullopt;
    // The 32-bit range stands for Long; Byte and Short narrow it. 255 passes as a Byte and 256
    // does not, and "8.0" passes as 8 while "7.5" was refused above.
    qint64 lowest = std::numeric_limits<qint32>::min(), highest = std::numeric_limits<qint32>::max();
    if (type == SettingType::Byte)
        lowest = 0, highest = 255;
    else if (type == SettingType::Short)
        lowest = std::numeric_limits<qint16>::min(), highest = std::numeric_limits<qint16>::max();
    // The range is tested on the decimal before toInt converts it, so a number too large for an
    // integer is refused, not cut.
    if (d < Decimal(lowest) || d > Decimal(highest))
        return std::nullopt;
    return QString::number(d.toInt());
}

QString unreadableSettingText(const UnreadableSetting &u)
{
    return mz::unreadableNumberText(
        u.setting->name(), QStringLiteral("v ") + QFileInfo(settingsFilePath(u.setting->file)).fileName(), u.stored);
}

QString settingsMendText(qsizetype count)
{
    return QStringLiteral("Popravite %1 v oknu »Nastavitve plač« (Šifranti › Plače › Nastavitve programa).")
        .arg(count == 1 ? QStringLiteral("ga") : QStringLiteral("jih"));
}

namespace {
// One line for each setting and a closing line on where to mend them, joined by '|', which
// separates the lines of the program's messages.
std::string unreadableMessage(const QList<UnreadableSetting> &settings)
{
    QStringList lines;
    for (const UnreadableSetting &u : settings)
        lines << unreadableSettingText(u);
    lines << settingsMendText(settings.size());
    return lines.join(QLatin1Char('|')).toStdString();
}
} // namespace

// The base is initialised before settings_, so the message is built while the parameter still
// holds the list; only then is it moved into the member.
UnreadableSettings::UnreadableSettings(QList<UnreadableSetting> settings)
    : std::runtime_error(unreadableMessage(settings)),
      settings_(std::move(settings))
{
}

// The strict way of reading: a stored value the field cannot hold is not replaced by a default or
// 0. The exception keeps a pointer to s, so s has to be a catalogue entry and not a temporary
// copy.
QString readSettingText(const Setting &s, SettingReader reader, const QString &path)
{
    const QString stored = readSettingStored(s, reader, path);
    std::optional<QString> v = settingFieldText(stored, s.type, s.size, s.places);
    if (!v)
        throw UnreadableSettings({{&s, stored}});
    return *v;
}

// Suits whole-number settings: for those the text is already checked, whereas a fraction in a
// Decimal setting or words in a Text one would come back as 0.
qint64 readSettingInt(const Setting &s, SettingReader reader, const QString &path)
{
    return numberFromText(readSettingText(s, reader, path));
}

Decimal readSettingDecimal(const Setting &s, SettingReader reader, const QString &path)
{
    return decimalFromText(readSettingText(s, reader, path));
}

// The lenient way: a bound global ends up with a value that fits, and the unreadable text is
// returned for the caller to report. A stored "300" for a Byte key with default "1" puts 1 into
// the global and comes back as an UnreadableSetting.
std::optional<UnreadableSetting> loadSettingIntoGlobal(const Setting &s, SettingReader reader, const QString &path)
{
    // Settings without a global, such as "VrednostTocke", are left to the direct readers; their
    // file text is not even looked at here.
    if (!s.setGlobal)
        return std::nullopt;
    const QString stored = readSettingStored(s, reader, path);
    if (const std::optional<QString> v = settingFieldText(stored, s.type, s.size, s.places)) {
        s.setGlobal(*v);
        return std::nullopt;
    }
    // Dereferenced without a test, so the catalogue's defaults must each fit their own type and
    // size.
    s.setGlobal(*settingFieldText(s.defaultFor(reader), s.type, s.size, s.places));
    return UnreadableSetting{&s, stored};
}

// Loads the globals at start and goes on past unreadable values, so that one notice can list them
// all. Settings of "Splosno" are named one by one: a new one with a global has to be added here,
// while new ones in "Prejemki", "Kvota" and "Olajsava" are picked up by their section.
QList<UnreadableSetting> loadStartUpSettings(const QString &path)
{
    QList<UnreadableSetting> unread;
    const auto loadOne = [&](const Setting &s) {
        if (std::optional<UnreadableSetting> u = loadSettingIntoGlobal(s, SettingReader::StartUp, path))
            unread << *u;
    };
    const auto load = [&](const char *section, std::initializer_list<const char *> keys) {
        for (const char *key : keys)
            loadOne(setting(SettingsFile::Program, QString::fromUtf8(section), QString::fromUtf8(key)));
    };
    load("Splosno", {"Ur na dan", "Dni na teden", "Izvoz v banko", "Izracun dodatkov", "Kodna tabela virman"});
    load("Virman", {"Dodatki", "Banka", "Kreditor", "VudarSP"});
    load("Splosno", {"Izracun NETO", "Vnos Malice", "Vnos Prevoza", "Fiksno stevilo ur"});
    load("EURO", {"Tecaj EURO"});
    load("Splosno", {"Minulo delo bolniska do", "Minulo delo bolniska nad", "Minulo delo nadure"});
    for (const Setting &s : settingsCatalogue())
        if (s.section == QLatin1String("Prejemki"))
            loadOne(s);
    load("Splosno", {"Cakanje Procent", "Faktor neto bruto"});
    load("PlacilnaLista", {"Ne tiskaj BOD RS"});
    for (const Setting &s : settingsCatalogue())
        if (s.section == QLatin1String("Kvota"))
            loadOne(s);
    unread << loadReliefSettings(SettingReader::StartUp, path);
    // Set from a constant: no catalogue entry is bound to this global.
    GLO::SPLOSNAOLAJSAVA = Fixed<5, 2>(11);
    return unread;
}

// Expects the list from loadStartUpSettings: the fallback shown is the start-up default, which is
// the value that load has put into the global.
QString startUpSettingsNotice(const QList<UnreadableSetting> &unread)
{
    if (unread.isEmpty())
        return {};
    QStringList lines;
    for (const UnreadableSetting &u : unread) {
        const Setting &s = *u.setting;
        // Put through the same field check as in the load, so that the notice shows the value in
        // the form the global received.
        QString fallback = *settingFieldText(s.defaultFor(SettingReader::StartUp), s.type, s.size, s.places);
        if (s.type == SettingType::Decimal)
            fallback = decimalFromText(fallback).toDisplay(s.places);
        lines << unreadableSettingText(u) +
                     QStringLiteral(" Do popravka program dela s privzeto vrednostjo %1.").arg(fallback);
    }
    lines << settingsMendText(unread.size());
    return lines.join(QLatin1Char('|'));
}

// The reader matters only for keys missing or unreadable in the file, since their defaults differ
// between start-up, settings window and upgrades. An upgrade's reader therefore brings that year's
// figures into the globals only where the file gives no usable value.
QList<UnreadableSetting> loadReliefSettings(SettingReader reader, const QString &path)
{
    QList<UnreadableSetting> unread;
    for (const Setting &s : settingsCatalogue())
        if (s.section == QLatin1String("Olajsava"))
            if (std::optional<UnreadableSetting> u = loadSettingIntoGlobal(s, reader, path))
                unread << *u;
    return unread;
}

} // namespace data::settings
