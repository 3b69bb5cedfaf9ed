#include "app/settings/soleproprietor.h"

#include "data/settings/catalogue.h"
#include "platform/core/inifile.h"

using namespace data::settings;

namespace app::settings {

namespace {

// The text field of each key (the tax office is the one number).
QString *textOf(NastavitveSp &sp, const QString &key)
{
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

void NastavitveSp::load(const QString &path)
{
    for (const Setting *s : moznostReadOrder()) {
        if (QString *t = textOf(*this, s->key))
            *t = readSettingText(*s, SettingReader::SettingsWindow, path);
        else
            // a code the field cannot hold is no office: the window asks for one
            IZPOSTAVA = qint16(settingFieldText(readSettingStored(*s, SettingReader::SettingsWindow, path), s->type,
                                                s->size, s->places)
                                   .value_or(QStringLiteral("0"))
                                   .toInt());
    }
}

void NastavitveSp::save(const QString &path) const
{
    mz::IniFile ini(path.isEmpty() ? settingsFilePath(SettingsFile::Moznost) : path);
    NastavitveSp &self = const_cast<NastavitveSp &>(*this);
    for (const Setting *s : moznostWriteOrder()) {
        if (const QString *t = textOf(self, s->key))
            ini.write(s->section, s->key, t->left(s->size));
        else
            ini.write(s->section, s->key, qint64(IZPOSTAVA));
    }
}

} // namespace app::settings
