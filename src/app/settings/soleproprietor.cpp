/*
 * Carries the sole proprietor's data between Moznost.ini and a struct of plain fields. Load and
 * save walk the catalogue's key lists, and one table maps a key to its text field; a key without a
 * row there is handled as the tax office's number. A stored code that does not read as a number of
 * four characters goes into the unreadable list, from which save() writes it back and the notice
 * is built, so load() has to run before either.
 */
#include "app/settings/soleproprietor.h"

#include "data/settings/catalogue.h"
#include "platform/core/inifile.h"

using namespace data::settings;

namespace app::settings {

namespace {

// The text field of each key (the tax office is the one number).
QString *textOf(NastavitveSp &sp, const QString &key)
{
    // A key added to the catalogue's lists needs a row here, or load() would parse its text as the
    // tax office's code.
    struct { const char *key; QString NastavitveSp::*field; } const map[] = {
        {"OPI", &NastavitveSp::PRIIMEKIME}, {"SED", &NastavitveSp::SEDEZPODJETJA},
        {"ONA", &NastavitveSp::NASLOVOSEBNI}, {"OMO", &NastavitveSp::MATICNASTEVILKA},
        {"DAV", &NastavitveSp::DAVCNA}, {"VDE", &NastavitveSp::DEJAVNOST},
        {"Telefon", &NastavitveSp::TELEFONSP}, {"ObmocnaZbornica", &NastavitveSp::OBMOCNAZBORNICA},
        {"DZS", &NastavitveSp::MODEL}, {"ZSP", &NastavitveSp::PIZ}, {"ZSZ", &NastavitveSp::ZDRAV},
        {"ZSO", &NastavitveSp::OSTALO}, {"ZSR", &NastavitveSp::RAZNO},
    };
    for (const auto &m : map)
        if (key == QLatin1String(m.key))
            return &(sp.*m.field);
    return nullptr;
}

} // namespace

std::optional<qint16> NastavitveSp::taxOfficeCode(const QString &text)
{
    const std::optional<QString> v = settingFieldText(text, SettingType::Short, 0, 0);
    if (!v)
        return std::nullopt;
    // "-999" and "9999" pass; "-1000" and "10000" take five characters and are refused.
    const int code = v->toInt();
    // the field shows four characters: a longer code would be shown, and saved, cut
    if (code < -999 || code > 9999)
        return std::nullopt;
    return qint16(code);
}

void NastavitveSp::load(const QString &path)
{
    // Emptied first, so that a second load does not keep the entries of the one before.
    unreadable.clear();
    for (const Setting *s : moznostReadOrder()) {
        if (QString *t = textOf(*this, s->key)) {
            *t = readSettingText(*s, SettingReader::SettingsWindow, path);
        } else {
            const QString stored = readSettingStored(*s, SettingReader::SettingsWindow, path);
            const std::optional<qint16> code = taxOfficeCode(stored);
            // An unreadable code leaves 0 here; only the entry added below tells it from a stored
            // 0.
            IZPOSTAVA = code.value_or(0);
            if (!code)
                unreadable << UnreadableSetting{s, stored};
        }
    }
}

std::optional<QString> NastavitveSp::unreadableTaxOffice() const
{
    for (const UnreadableSetting &u : unreadable)
        if (u.setting->key == QLatin1String("DAI"))
            return u.stored;
    return std::nullopt;
}

QString NastavitveSp::unreadableNotice() const
{
    if (unreadable.isEmpty())
        return {};
    QStringList lines;
    for (const UnreadableSetting &u : unreadable)
        lines << unreadableSettingText(u);
    // The closing line asks to mend "it" or "them" by the number of entries.
    lines << QStringLiteral("Okno kaže, kar je shranjeno. %1, preden podatke shranite s F2; okno, zaprto "
                            "drugače, pusti datoteko, kot je.")
                 .arg(unreadable.size() == 1 ? QStringLiteral("Popravite ga") : QStringLiteral("Popravite jih"));
    return lines.join(QLatin1Char('|'));
}

void NastavitveSp::save(const QString &path) const
{
    mz::IniFile ini(path.isEmpty() ? settingsFilePath(SettingsFile::Moznost) : path);
    // textOf() hands out a pointer that could be written through, hence the cast; save() only
    // reads through it.
    NastavitveSp &self = const_cast<NastavitveSp &>(*this);
    for (const Setting *s : moznostWriteOrder()) {
        if (const QString *t = textOf(self, s->key))
            ini.write(s->section, s->key, t->left(s->size));
        else if (const std::optional<QString> stored = unreadableTaxOffice())
            ini.write(s->section, s->key, *stored); // never 0 over a code that was not read
        else
            ini.write(s->section, s->key, qint64(IZPOSTAVA));
    }
}

} // namespace app::settings
