/*
 * Fills a CalculationSettings from the program's INI file, taking defaults and checks from the
 * settings catalogue. Small helpers read each value by section and key and gather the unreadable
 * ones. After the last read a single exception reports them together, so a returned structure
 * holds no failed value.
 */
#include "data/settings/calculation.h"

namespace data::settings {

CalculationSettings readCalculationSettings(SettingReader reader, const QString &path)
{
    // Every setting is read before the reader is refused, so that the clerk learns of all
    // he has to mend at once.
    QList<UnreadableSetting> unread;
    const auto read = [&](const char *section, const char *key) {
        const Setting &s = setting(SettingsFile::Program, QString::fromUtf8(section), QString::fromUtf8(key));
        try {
            return readSettingText(s, reader, path);
        } catch (const UnreadableSettings &e) {
            unread << e.settings();
            return QString();
        }
    };
    // The answer of tryParse is not looked at: the text is either already checked by the catalogue
    // or empty after a failure, and then the exception at the end discards the result.
    const auto dec = [&](const char *section, const char *key) {
        mz::Decimal d;
        mz::Decimal::tryParse(read(section, key), &d);
        return d;
    };
    // The catalogue admits only 0 to 255 for these keys, so the cast cuts nothing off.
    const auto byte = [&](const char *key) { return quint8(read("Splosno", key).toUInt()); };
    CalculationSettings s;
    s.vnosBod = byte("Vnos BOD");
    s.izracun = byte("Izracun");
    s.vrednostTocke = dec("Splosno", "VrednostTocke");
    if (reader == SettingReader::Preparation)
        s.vrednostTocke = s.vrednostTocke.roundPlaces(4);
    for (int i = 0; i < 3; ++i) {
        s.bolniskaDo[i] = dec("Bolniska", QStringLiteral("Bolniska do (%1)").arg(i + 1).toUtf8().constData());
        s.bolniskaNad[i] = dec("Bolniska", QStringLiteral("Bolniska nad (%1)").arg(i + 1).toUtf8().constData());
    }
    const char *overtime[] = {"Nadure", "Nadure nocno", "Nadure nedeljsko", "Nadure praznik"};
    const char *supplements[] = {"Dodatek nedelja", "Dodatek praznik", "Dodatek nocno", "Dodatek popoldne"};
    for (int i = 0; i < 4; ++i) {
        s.nadure[i] = dec("Nadure", overtime[i]);
        s.dodatek[i] = dec("Dodatek", supplements[i]);
    }
    s.koda021 = dec("Spolosno", "Koda 021");
    // The other readers skip these keys, so an unreadable limit cannot stop a calculation run or
    // the month preparation.
    if (reader == SettingReader::WorkerForm || reader == SettingReader::SettingsWindow) {
        s.nagrada10 = dec("Uredba", "Nagrada 10 let");
        s.nagrada20 = dec("Uredba", "Nagrada 20 let");
        s.nagrada30 = dec("Uredba", "Nagrada 30 let");
        s.solidarnost = dec("Uredba", "Solidarnost");
    }
    if (!unread.isEmpty())
        throw UnreadableSettings(unread);
    return s;
}

} // namespace data::settings
