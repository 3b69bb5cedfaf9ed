/*
 * Carries the program's settings between the INI files and the settings window. The list of fields
 * is built once from the catalogue, with the checks and widths of the tables below, and each
 * ProgramSettings holds one text per field, keyed by the catalogue's Setting. load() fills the
 * texts and marks those that cannot be read; what the clerk types goes through parseFieldInput()
 * and then setText(). save() runs check() first, writes both files and only then updates the
 * running program's globals.
 */
#include "app/settings/programsettings.h"

#include "common/upnform.h"
#include "platform/core/inifile.h"
#include "platform/ui/fieldformat.h"

#include <limits>
#include <stdexcept>

using namespace data::settings;

namespace app::settings {

using mz::Decimal;

namespace {

// One row of the table of checks. digits 0 and places -1 mean that the file's own width holds;
// places needs -1 for this because 0 is a real number of decimals. min and max count only with
// Check::Range.
struct FieldCheck {
    const char *section;
    const char *key;
    Check check = Check::None;
    qint64 min = 0, max = 0;
    int digits = 0, places = -1;   // the window's width where it differs from the file's
};

// The settings the window checks, with their checks (and their width where it is not
// the file's); any other setting of the window takes what its field holds. Their
// labels are the catalogue's.
const FieldCheck kFieldChecks[] = {
    {"Splosno", "VrednostTocke", Check::NotNegative},
    {"Bolniska", "Bolniska do (1)", Check::Share},
    {"Bolniska", "Bolniska do (2)", Check::Share},
    {"Bolniska", "Bolniska do (3)", Check::Share},
    {"Bolniska", "Bolniska nad (1)", Check::Share},
    {"Bolniska", "Bolniska nad (2)", Check::Share},
    {"Bolniska", "Bolniska nad (3)", Check::Share},
    {"Nadure", "Nadure", Check::NotNegative},
    {"Nadure", "Nadure nocno", Check::NotNegative},
    {"Nadure", "Nadure nedeljsko", Check::NotNegative},
    {"Nadure", "Nadure praznik", Check::NotNegative},
    {"Dodatek", "Dodatek nedelja", Check::NotNegative},
    {"Dodatek", "Dodatek praznik", Check::NotNegative},
    {"Dodatek", "Dodatek nocno", Check::NotNegative},
    {"Dodatek", "Dodatek popoldne", Check::NotNegative},
    {"Splosno", "Ur na dan", Check::Range, 1, 24},
    {"Splosno", "Dni na teden", Check::Range, 1, 7},
    {"Spolosno", "Koda 021", Check::NotNegative, 0, 0, 9, 2},
    {"Uredba", "Nagrada 10 let", Check::NotNegative},
    {"Uredba", "Nagrada 20 let", Check::NotNegative},
    {"Uredba", "Nagrada 30 let", Check::NotNegative},
    {"Uredba", "Solidarnost", Check::NotNegative},
    {"EURO", "Tecaj EURO", Check::Positive},
    {"Prejemki", "Normirani stroski najemnina", Check::Share},
    {"Prejemki", "Davek najemnina", Check::Share},
    {"Prejemki", "Normirani stroski AH", Check::Share},
    {"Prejemki", "Davek AH", Check::Share},
    {"Prejemki", "Normirani stroski podjemne", Check::Share},
    {"Prejemki", "Davek podjemne", Check::Share},
    {"Prejemki", "Podjemne nesrece", Check::Share},
    {"Prejemki", "Podjemne nesrece znesek", Check::NotNegative},
    {"Prejemki", "Podjemne posebni davek", Check::Share},
    {"Prejemki", "Podjemne neto v bruto", Check::NotNegative},
    {"Prejemki", "Davek dobiček", Check::Share},
    {"Prejemki", "Davek poslovodenje", Check::Share},
    {"Prejemki", "Prispevek ZPIZ poslovodenje", Check::Share},
    {"Prejemki", "Normirani stroski normiranci", Check::Share},
    {"Prejemki", "Davek normiranci", Check::Share},
    {"Splosno", "Cakanje Procent", Check::Share},
    {"Splosno", "Faktor neto bruto", Check::NotNegative},
    {"Kvota", "Delez spodnje meje", Check::Share},
    {"Kvota", "Delez zgornje meje", Check::Share},
    {"Kvota", "Minimalno stevilo ", Check::NotNegative},
    {"Kvota", "Znizano stevilo   ", Check::NotNegative},
    {"Kvota", "Delez znizano", Check::Share},
    {"Kvota", "Delez minimalne place", Check::Share},
};

// The fields that hold money, and the decimals that are neither money nor a per cent: the
// point value (seven places), the factors, the exchange rate and a number of workers.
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

// A decimal setting in neither this list nor kAmounts is taken for a per cent by buildFields(). A
// new decimal that is something else has to be added to one of the two.
const char *const kFactors[][2] = {
    {"Splosno", "VrednostTocke"}, {"Splosno", "Faktor neto bruto"}, {"Prejemki", "Podjemne neto v bruto"},
    {"EURO", "Tecaj EURO"},       {"Kvota", "Znizano stevilo   "},
};

// Exact comparison, with case and trailing blanks: the key "Znizano stevilo   " matches only with
// its three. Both parts are read as Latin-1, so an entry with a letter such as č would not match.
template <size_t N> bool listed(const char *const (&list)[N][2], const Setting &s)
{
    for (const auto &a : list)
        if (s.section == QLatin1String(a[0]) && s.key == QLatin1String(a[1]))
            return true;
    return false;
}

// The field as the forms would hold it: "Ur na dan" and the flags and codes are BYTE
// fields in the window, a decimal has the window's digits.
mz::FieldDef fieldDef(const SettingField &f)
{
    const Setting &s = *f.setting;
    mz::FieldDef d;
    d.name = s.key;
    if (f.isDecimal()) {
        d.type = mz::FieldType::Decimal;
        d.size = f.digits;
        d.places = f.places;
    } else if (s.type == SettingType::Byte || s.key == QLatin1String("Ur na dan")) {
        d.type = mz::FieldType::Byte;
    } else {
        // Whatever is left counts as Long. Text settings do not come here: windowText(), check()
        // and parseFieldInput() deal with them before they ask for a definition.
        d.type = s.type == SettingType::Short ? mz::FieldType::Short : mz::FieldType::Long;
    }
    return d;
}

// How the field reads what is typed, and the values it takes.
mz::FieldLook fieldLook(const SettingField &f)
{
    mz::FieldLook look;
    // buildFields() never sets amount and percent together, so their order here does not matter; a
    // decimal with neither is a factor.
    look.format = !f.isDecimal() ? mz::FieldFormat::Whole
                  : f.amount     ? mz::FieldFormat::Amount
                  : f.percent    ? mz::FieldFormat::Percent
                                 : mz::FieldFormat::Factor;
    look.places = f.places;
    look.ranged = f.check != Check::None;
    // A field left blank holds 0, which is one of its values only where its range has it
    // ("Ur za delovni dan" takes 1 to 24): a blank is refused as a typed 0 is.
    look.blankChecked = look.ranged;
    switch (f.check) {
    case Check::None:
        break;
    case Check::NotNegative:
    case Check::Positive:
        // Both checks get the same look. That a Positive value may not be 0 is a separate test in
        // check().
        look.highest = std::numeric_limits<qint64>::max();
        break;
    case Check::Share:
        look.highest = 100;
        break;
    case Check::Range:
        look.lowest = f.min;
        look.highest = f.max;
        break;
    }
    return look;
}

// Text that is no decimal counts as 0, so a caller who must tell the two apart has to look at the
// text first.
Decimal decimalOf(const QString &text)
{
    Decimal d;
    return Decimal::tryParse(text.trimmed(), &d) ? d : Decimal();
}

// The same for whole numbers: a blank, "12,5" or a number too large for 64 bits gives 0.
qint64 numberOf(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// digits counts all places, those after the decimal point included. "Koda 021" has 9 digits with 2
// decimals, so the limit is 10 to the 7th: 9999999.99 fits and 10000000 does not. The sign is left
// out of account.
bool fitsDigits(const Decimal &v, int digits, int places)
{
    Decimal limit = 1;
    for (int i = 0; i < digits - places; ++i)
        limit *= 10;
    return v.abs() < limit;
}

QString quoted(const SettingField &f) { return QStringLiteral("»%1«").arg(f.name()); }

// Tells whether a refused input was at least a whole number, so that parseFieldInput() explains
// the range only where the range can be the reason.
bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// Why a field takes no more than its range, where the range alone does not say it.
QString rangeReason(const SettingField &f)
{
    if (f.setting->file == SettingsFile::Upn)
        return QStringLiteral(" Pri večjem odmiku bi polja plačilnega naloga segla čez rob lista A4.");
    return {};
}

// Joins the catalogue with the tables above, in the window's order with the payment-order margins
// last. The tables only add to a setting: a row that matches no setting is passed over without
// notice, and that setting then goes unchecked.
QList<SettingField> buildFields()
{
    QList<const Setting *> order = settingsWindowKeys();
    order << upnKeys();
    QList<SettingField> out;
    for (const Setting *s : order) {
        // The key is read as UTF-8 because of "Davek dobiček". The search does not stop at a
        // match, so if a setting were listed twice, the later row would hold.
        const FieldCheck *t = nullptr;
        for (const FieldCheck &ft : kFieldChecks)
            if (s->section == QLatin1String(ft.section) && s->key == QString::fromUtf8(ft.key))
                t = &ft;
        // The messages to the clerk name a field by its label, so a setting without one is an
        // error in the catalogue and stops the building of the list.
        if (s->label.isEmpty())
            throw std::logic_error(("no label for setting " + s->key).toStdString());
        // Stands in for a missing row, so the lines below need no null test: no check, and the
        // file's width.
        static const FieldCheck unchecked{};
        if (!t)
            t = &unchecked;
        SettingField f;
        f.setting = s;
        f.label = s->label;
        f.digits = t->digits ? t->digits : s->size;
        f.places = t->places >= 0 ? t->places : s->places;
        f.check = t->check;
        f.min = t->min;
        f.max = t->max;
        // Margins have no row in the table of checks; their range comes from the form's own
        // geometry and replaces whatever was set above. Any key of that file other than
        // "ZgornjiOdmik" is taken for the left margin.
        if (s->file == SettingsFile::Upn) {
            // The payment-order margins: no field of the form past the paper's edge.
            const common::upn::MarginRange r = common::upn::acceptedMargins();
            const bool top = s->key == QLatin1String("ZgornjiOdmik");
            f.check = Check::Range;
            f.min = top ? r.minTop : r.minLeft;
            f.max = top ? r.maxTop : r.maxLeft;
        }
        // percent is what remains, so amount has to be settled first. When both are false for a
        // decimal, fieldLook() treats it as a factor.
        f.amount = f.isDecimal() && listed(kAmounts, *s);
        f.percent = f.isDecimal() && !f.amount && !listed(kFactors, *s);
        out << f;
    }
    return out;
}

} // namespace

QString SettingField::name() const { return setting->name(); }

// Built once and never changed, so the pointers to its elements in SettingProblem and in
// unreadableFields() stay valid until the program ends.
const QList<SettingField> &ProgramSettings::fields()
{
    static const QList<SettingField> f = buildFields();
    return f;
}

// Ignores case, unlike the matching in buildFields(). An unknown name throws, so a misspelt key in
// text(), number() or decimal() does not pass for a blank or 0.
const SettingField &ProgramSettings::field(const QString &section, const QString &key)
{
    for (const SettingField &f : fields())
        if (f.setting->section.compare(section, Qt::CaseInsensitive) == 0
            && f.setting->key.compare(key, Qt::CaseInsensitive) == 0)
            return f;
    throw std::out_of_range(QStringLiteral("Nastavitev [%1] %2 ni v oknu.").arg(section, key).toStdString());
}

namespace {
// The stored text as the window's field holds it (its width is not always the file's),
// or nullopt when it cannot.
std::optional<QString> windowText(const SettingField &f, const QString &stored)
{
    if (f.isText())
        return settingFieldText(stored, SettingType::Text, f.setting->size, 0);
    if (f.isDecimal())
        return settingFieldText(stored, SettingType::Decimal, f.digits, f.places);
    // Asks fieldDef() rather than the catalogue, so "Ur na dan" is read as the Byte the window
    // makes of it, whatever type the catalogue gives.
    switch (fieldDef(f).type) {
    case mz::FieldType::Byte:
        return settingFieldText(stored, SettingType::Byte, 0, 0);
    case mz::FieldType::Short:
        return settingFieldText(stored, SettingType::Short, 0, 0);
    default:
        return settingFieldText(stored, SettingType::Long, 0, 0);
    }
}
} // namespace

void ProgramSettings::load(const QString &programPath, const QString &upnPath)
{
    // Both maps start empty, so no mark or value of an earlier load remains.
    values_.clear();
    unreadable_.clear();
    for (const SettingField &f : fields()) {
        const QString path = f.setting->file == SettingsFile::Upn ? upnPath : programPath;
        const QString stored = readSettingStored(*f.setting, SettingReader::SettingsWindow, path);
        if (const std::optional<QString> v = windowText(f, stored)) {
            // Goes through setText(), so a loaded value gets the same rounding and cutting as one
            // set later.
            setText(f, *v);
        } else {
            // shown as it is stored, and never written back until the clerk mends it
            values_.insert(f.setting, stored);
            // The stored text is kept here as well, because unreadableText() quotes it.
            unreadable_.insert(f.setting, stored);
        }
    }
}

bool ProgramSettings::isUnreadable(const SettingField &f) const { return unreadable_.contains(f.setting); }

QList<const SettingField *> ProgramSettings::unreadableFields() const
{
    QList<const SettingField *> out;
    for (const SettingField &f : fields())
        if (isUnreadable(f))
            out << &f;
    return out;
}

QString ProgramSettings::unreadableText(const SettingField &f) const
{
    return unreadableSettingText({f.setting, unreadable_.value(f.setting)});
}

// Blank when every field could be read; otherwise a line for each unreadable field and a closing
// one on what to do, joined with "|".
QString ProgramSettings::unreadableNotice() const
{
    const QList<const SettingField *> unread = unreadableFields();
    if (unread.isEmpty())
        return {};
    QStringList lines;
    for (const SettingField *f : unread)
        lines << unreadableText(*f);
    lines << QStringLiteral("Okno kaže, kar je shranjeno. %1, preden nastavitve potrdite z OK; »Prekini« pusti "
                            "datoteko, kot je.")
                 .arg(unread.size() == 1 ? QStringLiteral("Popravite ga") : QStringLiteral("Popravite jih"));
    return lines.join(QLatin1Char('|'));
}

// Values are found by the Setting, not by the SettingField, so a copy of a field finds the same
// text. Before load() or setText() the text is blank, and number() and decimal() read 0.
QString ProgramSettings::text(const SettingField &f) const { return values_.value(f.setting); }
QString ProgramSettings::text(const QString &section, const QString &key) const { return text(field(section, key)); }
qint64 ProgramSettings::number(const QString &section, const QString &key) const { return numberOf(text(section, key)); }
Decimal ProgramSettings::decimal(const QString &section, const QString &key) const { return decimalOf(text(section, key)); }

// Brings a value into the field's form: a decimal rounded to its places, a text cut to its size (0
// means no limit), a whole number without leading zeros or blanks. Any call also counts as mending
// an unreadable field. Text that is no number becomes 0 here, so typed input has to pass
// parseFieldInput() first.
void ProgramSettings::setText(const SettingField &f, const QString &value)
{
    unreadable_.remove(f.setting);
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
// The value travels as text, so it too is rounded to the field's places.
void ProgramSettings::setDecimal(const QString &section, const QString &key, const Decimal &value)
{
    setText(field(section, key), value.toString());
}

// Returns the first problem in the order of the fields, with the field it belongs to, or nullopt
// when all may be saved. Unreadable fields come before everything else, since the tests below
// would take their text for 0.
std::optional<SettingProblem> ProgramSettings::check() const
{
    // What could not be read is never written back as a number it is not.
    for (const SettingField &f : fields())
        if (isUnreadable(f))
            return SettingProblem{&f, unreadableText(f) + QStringLiteral(" Popravite ga, preden nastavitve potrdite.")};
    for (const SettingField &f : fields()) {
        const QString v = text(f);
        if (f.isText())
            continue;
        const Decimal d = f.isDecimal() ? decimalOf(v) : Decimal(numberOf(v));
        // Comes before the tests of the value, so that a number too wide for its field is refused
        // with the number of places allowed.
        if (f.isDecimal() && !fitsDigits(d, f.digits, f.places))
            return SettingProblem{&f, QStringLiteral("Vrednost polja %1 je prevelika: pred decimalno vejico ima "
                                                     "lahko največ %2 mest.")
                                          .arg(quoted(f))
                                          .arg(f.digits - f.places)};
        // The sign has messages of its own; what passes here still has to meet the general range
        // below.
        if (f.check == Check::NotNegative && d.sign() < 0)
            return SettingProblem{&f, QStringLiteral("Vrednost polja %1 ne sme biti negativna.").arg(quoted(f))};
        if (f.check == Check::Positive && d.sign() <= 0)
            return SettingProblem{&f, QStringLiteral("Vrednost polja %1 mora biti večja od 0.").arg(quoted(f))};
        // the range the field takes where it is typed: a value from the files may be any
        const auto [lowest, highest] = mz::numberRange(fieldLook(f), fieldDef(f));
        // Both ends belong to the range: for "Ur na dan" 1 and 24 pass, 0 and 25 do not. A
        // margin's message also gets the reason of its limit.
        if (d < lowest || d > highest) {
            return SettingProblem{&f, QStringLiteral("Vrednost polja %1 mora biti od %2 do %3.")
                                              .arg(quoted(f), lowest.toString(), highest.toString()) +
                                          rangeReason(f)};
        }
    }
    return std::nullopt;
}

// True when save() should pass the value on to the running program. A setting without a global has
// nothing to pass on; the four named here are written to the file, while their globals keep the
// old value for this run.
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
    // Must come before the files are touched: the writing below turns unreadable text into 0, and
    // this is what keeps such text from getting there. The exception carries the message meant for
    // the clerk.
    if (const auto problem = check())
        throw std::invalid_argument(problem->text.toStdString());
    mz::IniFile program(programPath.isEmpty() ? settingsFilePath(SettingsFile::Program) : programPath);
    mz::IniFile upn(upnPath.isEmpty() ? settingsFilePath(SettingsFile::Upn) : upnPath);
    // Writes every field, changed or not, each with the kind of value it holds: a decimal, a text
    // or a whole number.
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

// Checks what was typed without storing it: the caller passes the result on to setText(). On
// refusal it returns nullopt and, if problem is not null, puts the message there. Text is taken as
// it stands; its length is cut only in setText().
std::optional<QString> parseFieldInput(const SettingField &f, const QString &input, QString *problem)
{
    if (f.isText())
        return input;
    const mz::FieldLook look = fieldLook(f);
    const mz::FieldDef def = fieldDef(f);
    QVariant v;
    if (!mz::parseTyped(look, def, input, &v)) {
        if (problem) {
            *problem = mz::typedRefusal(look, def, input, f.name());
            // Typed letters are refused for not being a number, and the edge of the paper would
            // explain nothing there.
            if (!rangeReason(f).isEmpty() && isNumber(input))
                *problem += rangeReason(f);
        }
        return std::nullopt;
    }
    if (f.isDecimal())
        return v.value<Decimal>().toString(f.places);
    return QString::number(v.toLongLong());
}

// For showing only: decimals get their display form with the field's places, everything else is
// shown as held.
QString displayFieldValue(const SettingField &f, const QString &value)
{
    if (f.isDecimal())
        return decimalOf(value).toDisplay(f.places);
    return value;
}

} // namespace app::settings
