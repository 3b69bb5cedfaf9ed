#include "app/settings/programsettings.h"

#include "common/upnform.h"
#include "platform/core/inifile.h"

#include <limits>
#include <stdexcept>

using namespace data::settings;

namespace app::settings {

using mz::Decimal;

namespace {

struct FieldText {
    const char *section;
    const char *key;
    const char *label;
    Check check = Check::None;
    qint64 min = 0, max = 0;
    int digits = 0, places = -1;   // the window's width where it differs from the file's
};

// The window's label of every setting it edits, with its check.
const FieldText kFieldTexts[] = {
    {"Splosno", "Vnos BOD", "&Vnos plače v BOD"},
    {"Splosno", "Izracun", "Izračun plače"},
    {"Splosno", "Izracun NETO", "&Neto vnos plače"},
    {"Splosno", "Vnos Malice", "Ročni vnos &Malice"},
    {"Splosno", "Vnos Prevoza", "Ročni vnos &Prevoza"},
    {"Splosno", "VrednostTocke", "&Vrednost točke:", Check::NotNegative},
    {"Bolniska", "Bolniska do (1)", "Bolniška do 30 dni (1):", Check::NotNegative},
    {"Bolniska", "Bolniska do (2)", "Bolniška do 30 dni (2):", Check::NotNegative},
    {"Bolniska", "Bolniska do (3)", "Bolniška do 30 dni (3):", Check::NotNegative},
    {"Bolniska", "Bolniska nad (1)", "Procent bolniške nad 30 (1):", Check::NotNegative},
    {"Bolniska", "Bolniska nad (2)", "Procent bolniške nad 30 (2):", Check::NotNegative},
    {"Bolniska", "Bolniska nad (3)", "Procent bolniške nad 30 (3):", Check::NotNegative},
    {"Nadure", "Nadure", "Nadure:", Check::NotNegative},
    {"Nadure", "Nadure nocno", "Nadure nočno:", Check::NotNegative},
    {"Nadure", "Nadure nedeljsko", "Nadure nedeljsko:", Check::NotNegative},
    {"Nadure", "Nadure praznik", "Nadure praznik:", Check::NotNegative},
    {"Dodatek", "Dodatek nedelja", "Dodatek nedelja:", Check::NotNegative},
    {"Dodatek", "Dodatek praznik", "Dodatek praznik:", Check::NotNegative},
    {"Dodatek", "Dodatek nocno", "Dodatek nočno:", Check::NotNegative},
    {"Dodatek", "Dodatek popoldne", "Dodatek popoldne:", Check::NotNegative},
    {"Splosno", "Ur na dan", "&Ur za delovni dan:", Check::Range, 1, 24},
    {"Splosno", "Dni na teden", "&Delovnih dni na teden:", Check::Range, 1, 7},
    {"Splosno", "Fiksno stevilo ur", "&Fiksno število ur na mesec"},
    {"Splosno", "Izvoz v banko", "&Izvoz v banko"},
    {"Splosno", "Izracun dodatkov", "Izračun &Dodatkov"},
    {"Splosno", "Kodna tabela virman", "&Kodna tabela virmani"},
    {"Virman", "Dodatki", "Virman za dodatke"},
    {"Virman", "Banka", "Virman za banke"},
    {"Virman", "Kreditor", "Virman za kreditorje"},
    {"Virman", "VudarSP", "Virman plače s.p."},
    {"Spolosno", "Koda 021", "Dodatek za 021:", Check::None, 0, 0, 9, 2},
    {"Uredba", "Nagrada 10 let", "Nagrada 10 let:"},
    {"Uredba", "Nagrada 20 let", "Nagrada 20 let:"},
    {"Uredba", "Nagrada 30 let", "Nagrada 30 let:"},
    {"Uredba", "Solidarnost", "Solidarnost:"},
    {"EURO", "Tecaj EURO", "Tečaj EURO:", Check::Positive},
    {"Splosno", "Minulo delo bolniska do", "&Minulo delo za bolniško do 30 dni (060,061,062)"},
    {"Splosno", "Minulo delo bolniska nad", "&Minulo delo za bolniško nad 30 dni (063,064,065)"},
    {"Splosno", "Minulo delo nadure", "Minulo delo za &Nadure (040,041,042,043)"},
    {"Prejemki", "Normirani stroski najemnina", "Najemnina % normirani stroški:", Check::NotNegative},
    {"Prejemki", "Davek najemnina", "Najemnina % akontacije dohodnine:", Check::NotNegative},
    {"Prejemki", "Normirani stroski AH", "Avtorski honorar % normirani stroški:", Check::NotNegative},
    {"Prejemki", "Davek AH", "Avtorski honorar % davka:", Check::NotNegative},
    {"Prejemki", "Normirani stroski podjemne", "Podjemna pogodba % normirani stroški:", Check::NotNegative},
    {"Prejemki", "Davek podjemne", "Podjemna pogodba % davka:", Check::NotNegative},
    {"Prejemki", "Podjemne nesrece", "Prispevek za nesreče pri delu:", Check::NotNegative},
    {"Prejemki", "Podjemne nesrece znesek", "Prispevek za nesreče pri delu za zdrav.varstvo:", Check::NotNegative},
    {"Prejemki", "Podjemne posebni davek", "Posebni davek na prejemke:", Check::NotNegative},
    {"Prejemki", "Podjemne neto v bruto", "&Količnik za preračun Neto v Bruto:", Check::NotNegative},
    {"Prejemki", "Davek dobiček", "Izplačilo dobička % davka:", Check::NotNegative},
    {"Prejemki", "Davek poslovodenje", "Poslovodenje % dohodnine:", Check::NotNegative},
    {"Prejemki", "Prispevek ZPIZ poslovodenje", "Poslovodenje ZPIZ Stopnja:", Check::NotNegative},
    {"Prejemki", "Normirani stroski normiranci", "Normiranci % normirani stroškov:", Check::NotNegative},
    {"Prejemki", "Davek normiranci", "Normiranci % akontacije dohodnine:", Check::NotNegative},
    {"Splosno", "Cakanje Procent", "Čakanje na delo - koda 002:", Check::NotNegative},
    {"Splosno", "Faktor neto bruto", "Faktor Neto Bruto:", Check::NotNegative},
    {"PlacilnaLista", "Ne tiskaj BOD RS", "Ne izpiši povprečni BOD RS na plačilni listi"},
    {"Kvota", "Delez spodnje meje", "Kvota delež &spodnja meja:", Check::NotNegative},
    {"Kvota", "Delez zgornje meje", "Kvota delež &zgornja meja:", Check::NotNegative},
    {"Kvota", "Minimalno stevilo ", "&Minimalno število za kvoto:", Check::NotNegative},
    {"Kvota", "Znizano stevilo   ", "Š&tevilo za znižano kvoto:", Check::NotNegative},
    {"Kvota", "Delez znizano", "Delež znižanja kvote:", Check::NotNegative},
    {"Kvota", "Delez minimalne place", "Delež minimalne plače kvota:", Check::NotNegative},
    {"Olajsava", "NeDodatnaSplosnaOlajsava", "Ni upošteva se dodatna splošna olajšava"},
    {"Olajsava", "DodatnaSplosnaZnesek 1", "Znesek Dodatne Olajšave 1:"},
    {"Olajsava", "DodatnaSplosnaZnesek 2", "Znesek Dodatne Olajšave 2:"},
    {"Olajsava", "DodatnaSplosnaOd 1", "Dodatna Olajšava 1 od:"},
    {"Olajsava", "DodatnaSplosnaDo 1", "Dodatna Olajšava 1 do:"},
    {"Olajsava", "DodatnaSplosnaOd 2", "Dodatna Olajšava 2 od:"},
    {"Olajsava", "DodatnaSplosnaDo 2", "Dodatna Olajšava 2 do:"},
    {"UPN", "ZgornjiOdmik", "UPN izpis odmik zgoraj:"},
    {"UPN", "LeviOdmik", "UPN izpis odmik levo:"},
};

// The fields that hold money. The window's other decimals are rates, shares, factors
// and the point value (seven places), where "1.5" and "1.500" are one and a half.
const char *const kAmounts[][2] = {
    {"Spolosno", "Koda 021"},
    {"Uredba", "Nagrada 10 let"},
    {"Uredba", "Nagrada 20 let"},
    {"Uredba", "Nagrada 30 let"},
    {"Uredba", "Solidarnost"},
    {"Prejemki", "Podjemne nesrece znesek"},
    {"Olajsava", "DodatnaSplosnaZnesek 1"},
    {"Olajsava", "DodatnaSplosnaZnesek 2"},
    {"Olajsava", "DodatnaSplosnaOd 1"},
    {"Olajsava", "DodatnaSplosnaDo 1"},
    {"Olajsava", "DodatnaSplosnaOd 2"},
    {"Olajsava", "DodatnaSplosnaDo 2"},
};

bool isAmount(const Setting &s)
{
    for (const auto &a : kAmounts)
        if (s.section == QLatin1String(a[0]) && s.key == QLatin1String(a[1]))
            return true;
    return false;
}

// The whole numbers a field of the window holds: "Ur na dan" and the flags and codes
// are BYTE fields there.
void typeRange(const SettingField &f, qint64 *min, qint64 *max)
{
    const Setting &s = *f.setting;
    if (s.type == SettingType::Byte || s.key == QLatin1String("Ur na dan")) {
        *min = 0;
        *max = 255;
    } else if (s.type == SettingType::Short) {
        *min = std::numeric_limits<qint16>::min();
        *max = std::numeric_limits<qint16>::max();
    } else {
        *min = std::numeric_limits<qint32>::min();
        *max = std::numeric_limits<qint32>::max();
    }
}

Decimal decimalOf(const QString &text)
{
    Decimal d;
    return Decimal::tryParse(text.trimmed(), &d) ? d : Decimal();
}

qint64 numberOf(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

bool fitsDigits(const Decimal &v, int digits, int places)
{
    Decimal limit = 1;
    for (int i = 0; i < digits - places; ++i)
        limit *= 10;
    return v.abs() < limit;
}

QString quoted(const SettingField &f) { return QStringLiteral("\"%1\"").arg(f.name()); }

QList<SettingField> buildFields()
{
    QList<const Setting *> order = settingsWindowKeys();
    order << upnKeys();
    QList<SettingField> out;
    for (const Setting *s : order) {
        const FieldText *t = nullptr;
        for (const FieldText &ft : kFieldTexts)
            if (s->section == QLatin1String(ft.section) && s->key == QString::fromUtf8(ft.key))
                t = &ft;
        if (!t)
            throw std::logic_error(("no label for setting " + s->key).toStdString());
        SettingField f;
        f.setting = s;
        f.label = QString::fromUtf8(t->label);
        f.digits = t->digits ? t->digits : s->size;
        f.places = t->places >= 0 ? t->places : s->places;
        f.check = t->check;
        f.min = t->min;
        f.max = t->max;
        if (s->file == SettingsFile::Upn) {
            // The payment-order margins: no field of the form past the paper's edge.
            const common::upn::MarginRange r = common::upn::acceptedMargins();
            const bool top = s->key == QLatin1String("ZgornjiOdmik");
            f.check = Check::Range;
            f.min = top ? r.minTop : r.minLeft;
            f.max = top ? r.maxTop : r.maxLeft;
        }
        f.amount = f.isDecimal() && isAmount(*s);
        out << f;
    }
    return out;
}

} // namespace

QString SettingField::name() const
{
    QString n = label;
    n.remove(QLatin1Char('&'));
    n = n.trimmed();
    if (n.endsWith(QLatin1Char(':')))
        n.chop(1);
    return n;
}

const QList<SettingField> &ProgramSettings::fields()
{
    static const QList<SettingField> f = buildFields();
    return f;
}

const SettingField &ProgramSettings::field(const QString &section, const QString &key)
{
    for (const SettingField &f : fields())
        if (f.setting->section.compare(section, Qt::CaseInsensitive) == 0
            && f.setting->key.compare(key, Qt::CaseInsensitive) == 0)
            return f;
    throw std::out_of_range(QStringLiteral("Nastavitev [%1] %2 ni v oknu.").arg(section, key).toStdString());
}

void ProgramSettings::load(const QString &programPath, const QString &upnPath)
{
    values_.clear();
    for (const SettingField &f : fields()) {
        const QString path = f.setting->file == SettingsFile::Upn ? upnPath : programPath;
        setText(f, readSettingText(*f.setting, SettingReader::SettingsWindow, path));
    }
}

QString ProgramSettings::text(const SettingField &f) const { return values_.value(f.setting); }
QString ProgramSettings::text(const QString &section, const QString &key) const { return text(field(section, key)); }
qint64 ProgramSettings::number(const QString &section, const QString &key) const { return numberOf(text(section, key)); }
Decimal ProgramSettings::decimal(const QString &section, const QString &key) const { return decimalOf(text(section, key)); }

void ProgramSettings::setText(const SettingField &f, const QString &value)
{
    QString v = value;
    if (f.isDecimal())
        v = decimalOf(value).roundPlaces(f.places).toString(f.places);
    else if (f.isText())
        v = f.setting->size > 0 ? value.left(f.setting->size) : value;
    else
        v = QString::number(numberOf(value));
    values_.insert(f.setting, v);
}

void ProgramSettings::setText(const QString &section, const QString &key, const QString &value)
{
    setText(field(section, key), value);
}
void ProgramSettings::setNumber(const QString &section, const QString &key, qint64 value)
{
    setText(field(section, key), QString::number(value));
}
void ProgramSettings::setDecimal(const QString &section, const QString &key, const Decimal &value)
{
    setText(field(section, key), value.toString());
}

std::optional<SettingProblem> ProgramSettings::check() const
{
    for (const SettingField &f : fields()) {
        const QString v = text(f);
        if (f.isText())
            continue;
        if (f.isDecimal()) {
            const Decimal d = decimalOf(v);
            if (!fitsDigits(d, f.digits, f.places))
                return SettingProblem{&f, QStringLiteral("Vrednost polja %1 je prevelika: pred decimalno vejico ima "
                                                         "lahko največ %2 mest.").arg(quoted(f)).arg(f.digits - f.places)};
            if (f.check == Check::NotNegative && d.sign() < 0)
                return SettingProblem{&f, QStringLiteral("Vrednost polja %1 ne sme biti negativna.").arg(quoted(f))};
            if (f.check == Check::Positive && d.sign() <= 0)
                return SettingProblem{&f, QStringLiteral("Vrednost polja %1 mora biti večja od 0.").arg(quoted(f))};
            continue;
        }
        const qint64 n = numberOf(v);
        qint64 min = 0, max = 0;
        typeRange(f, &min, &max);
        if (f.check == Check::Range) {
            min = f.min;
            max = f.max;
        } else if (f.check == Check::NotNegative) {
            min = std::max<qint64>(min, 0);
        }
        if (n < min || n > max) {
            QString text = QStringLiteral("Vrednost polja %1 mora biti od %2 do %3.").arg(quoted(f)).arg(min).arg(max);
            if (f.setting->file == SettingsFile::Upn)
                text += QStringLiteral(" Pri večjem odmiku bi polja plačilnega naloga segla čez rob lista A4.");
            return SettingProblem{&f, text};
        }
    }
    return std::nullopt;
}

bool ProgramSettings::setsGlobalOnSave(const Setting &s)
{
    // These reach the suite's libraries through their globals at the next start.
    static const char *const atNextStart[] = {"Dni na teden", "Izvoz v banko", "Izracun dodatkov", "Kodna tabela virman"};
    if (!s.hasGlobal())
        return false;
    for (const char *key : atNextStart)
        if (s.section == QLatin1String("Splosno") && s.key == QLatin1String(key))
            return false;
    return true;
}

void ProgramSettings::save(const QString &programPath, const QString &upnPath) const
{
    if (const auto problem = check())
        throw std::invalid_argument(problem->text.toStdString());
    mz::IniFile program(programPath.isEmpty() ? settingsFilePath(SettingsFile::Program) : programPath);
    mz::IniFile upn(upnPath.isEmpty() ? settingsFilePath(SettingsFile::Upn) : upnPath);
    for (const SettingField &f : fields()) {
        mz::IniFile &file = f.setting->file == SettingsFile::Upn ? upn : program;
        const QString v = text(f);
        if (f.isDecimal())
            file.write(f.setting->section, f.setting->key, decimalOf(v));
        else if (f.isText())
            file.write(f.setting->section, f.setting->key, v);
        else
            file.write(f.setting->section, f.setting->key, numberOf(v));
    }
    // Only a complete write reaches the running program.
    for (const SettingField &f : fields())
        if (setsGlobalOnSave(*f.setting))
            f.setting->setGlobal(text(f));
}

std::optional<QString> parseFieldInput(const SettingField &f, const QString &input, QString *problem)
{
    const QString t = input.trimmed();
    if (f.isText())
        return input;
    if (f.isDecimal()) {
        Decimal d;
        if (t.isEmpty())
            return Decimal().toString(f.places);
        if (!(f.amount ? Decimal::tryParseTyped(t, &d) : Decimal::tryParseDisplay(t, &d))) {
            if (problem)
                *problem = QStringLiteral("V polje %1 vpišite število.").arg(quoted(f));
            return std::nullopt;
        }
        return d.roundPlaces(f.places).toString(f.places);
    }
    if (t.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) {
        if (problem)
            *problem = QStringLiteral("V polje %1 vpišite celo število.").arg(quoted(f));
        return std::nullopt;
    }
    return QString::number(n);
}

QString displayFieldValue(const SettingField &f, const QString &value)
{
    if (f.isDecimal())
        return decimalOf(value).toDisplay(f.places);
    return value;
}

} // namespace app::settings
