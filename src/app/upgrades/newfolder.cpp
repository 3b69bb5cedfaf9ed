/*
 * Fills an empty data folder with income-tax scales, contribution rates and countries, and brings
 * the company's data version up to the latest yearly upgrade. installNewFolderLaw() drives it:
 * isNewDataFolder() decides whether to go on, the yearly upgrades supply the scales, and
 * latestContributions() and isoCountries() supply rows that it stores. The database work shares
 * one transaction, with the settings file written just before the commit and the globals taken
 * just after. Country files that can't be read mean fewer or untranslated countries, not a failed
 * installation.
 */
#include "app/upgrades/newfolder.h"

#include "app/upgrades/yearly.h"
#include "data/company.h"
#include "data/tables.h"

#include <QFile>
#include <QSet>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <algorithm>

namespace app::upgrades {

namespace {

mz::Decimal d(const char *text) { return mz::Decimal::parse(QString::fromLatin1(text)); }

// The contributions of 2012 by the codes the REK-1 reads: side "2" withheld from the
// pay, side "1" on top of it.
const struct {
    // The rates are kept as text and parsed into decimals, so 6.360 doesn't pass through a binary
    // fraction.
    qint16 code;
    const char *side, *rate, *name;
} kContributions[] = {
    {301, "2", "6.360", "Zdravstveno zavarovanje"},
    {302, "2", "15.500", "Pokojninsko in invalidsko zavarovanje"},
    {303, "2", "0.140", "Zaposlovanje"},
    {304, "2", "0.100", "Starševsko varstvo"},
    {401, "1", "6.560", "Zdravstveno zavarovanje"},
    {402, "1", "8.850", "Pokojninsko in invalidsko zavarovanje"},
    {403, "1", "0.060", "Zaposlovanje"},
    {404, "1", "0.100", "Starševsko varstvo"},
    {405, "1", "0.530", "Poškodbe pri delu"},
};

// The translations of a gettext catalogue (.mo): original text to translated text.
QHash<QString, QString> readCatalogue(const QString &path)
{
    // A file that can't be opened, is too short or has another signature gives an empty table, and
    // the country names then stay in English.
    QHash<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray data = f.readAll();
    // The last header word read below starts at byte 16 and is four bytes long, so 20 bytes are
    // the least that will do.
    if (data.size() < 20)
        return out;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // The signature is read as little-endian whatever the file's order; if it comes out with its
    // bytes reversed, the file is big-endian and `word` reads it that way.
    const quint32 magic = qFromLittleEndian<quint32>(bytes);
    const bool little = magic == 0x950412deU;
    if (!little && magic != 0xde120495U)
        return out;
    // Words are unsigned 32-bit values widened to 64 bits, so -1 can't be mistaken for a real one
    // and marks a position outside the file.
    auto word = [&](qint64 at) -> qint64 {
        if (at < 0 || at + 4 > data.size())
            return -1;
        return little ? qFromLittleEndian<quint32>(bytes + at) : qFromBigEndian<quint32>(bytes + at);
    };
    const qint64 count = word(8), originals = word(12), translations = word(16);
    // Each table entry is eight bytes, a length and then an offset: entry 2 has them at table + 16
    // and table + 20. The sum of the two is taken in 64 bits and can't wrap round before it is
    // compared with the file size.
    auto text = [&](qint64 table, qint64 i, bool *ok) {
        const qint64 length = word(table + 8 * i), offset = word(table + 8 * i + 4);
        *ok = length >= 0 && offset >= 0 && offset + length <= data.size();
        return *ok ? QString::fromUtf8(data.constData() + offset, length) : QString();
    };
    for (qint64 i = 0; i < count; ++i) {
        bool ok1 = false, ok2 = false;
        const QString original = text(originals, i, &ok1), translated = text(translations, i, &ok2);
        // A damaged entry ends the reading, and the pairs gathered before it are still used.
        if (!ok1 || !ok2)
            break;
        out.insert(original, translated);
    }
    return out;
}

bool empty(mz::Store &store, const mz::TableDef &table) { return store.count(table) == 0; }

} // namespace

QList<PRISPEVKI> latestContributions()
{
    QList<PRISPEVKI> rows;
    for (const auto &c : kContributions) {
        PRISPEVKI p;
        p.clear();
        p.SIFRA = c.code;
        p.TIP = QString::fromLatin1(c.side);
        p.PROCENT = d(c.rate);
        p.NAZIV = QString::fromUtf8(c.name);
        rows << p;
    }
    return rows;
}

QList<DRZAVA> isoCountries(const IsoCodesFiles &iso)
{
    QList<DRZAVA> rows;
    QFile f(iso.countries);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QJsonArray list = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("3166-1")).toArray();
    const QHash<QString, QString> slovenian = readCatalogue(iso.slovenianNames);
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        bool ok = false;
        // The codes are text with leading zeros, read in base ten: "008" becomes 8. An entry
        // without a usable number is left out.
        const int code = o.value(QStringLiteral("numeric")).toString().toInt(&ok);
        if (!ok || code <= 0)
            continue;
        // The short name a clerk knows; the common one where the country has one.
        QString name = o.value(QStringLiteral("common_name")).toString();
        if (name.isEmpty())
            name = o.value(QStringLiteral("name")).toString();
        DRZAVA row;
        row.clear();
        row.SIFRADRZ = qint16(code);
        // The translation is looked up by the full English name and cut to the field's length
        // afterwards; cutting first would miss the long names.
        row.NAZIV = slovenian.value(name, name).left(DRZAVA::table().field(QStringLiteral("NAZIV")).textLength());
        rows << row;
    }
    std::sort(rows.begin(), rows.end(), [](const DRZAVA &a, const DRZAVA &b) { return a.SIFRADRZ < b.SIFRADRZ; });
    return rows;
}

bool isNewDataFolder(mz::Store &store)
{
    return empty(store, DELAVCI::table()) && empty(store, PLACA::table()) && empty(store, DAVCNALESTVICA::table())
        && empty(store, PRISPEVKI::table());
}

NewFolderLaw installNewFolderLaw(mz::Store &store, qint16 company, const QString &iniPath, const IsoCodesFiles &iso)
{
    NewFolderLaw law;
    mz::Transaction tx(store);
    // Checked inside the transaction, ahead of the first write. Leaving here commits nothing and
    // returns `installed` as false.
    if (!isNewDataFolder(store))
        return law;
    const QList<YearlyUpgrade> &members = yearlyUpgrades();
    const YearlyUpgrade &latest = members.last();
    // Each member's twelve periods in the order of their years: where two overlap, the
    // later year's scale stands, as in a folder that had every upgrade in its year.
    QSet<qint32> periods;
    // The inner loop only collects period codes for the count, while writeIncomeTax() does the
    // writing. The set counts an overlap once: members starting in January and July of one year
    // cover 18 periods, not 24.
    for (const YearlyUpgrade &u : members) {
        Period p = u.firstPeriod;
        for (int i = 0; i < 12; ++i, p = p.next())
            periods.insert(p.code());
        writeIncomeTax(store, u, u.firstPeriod);
    }
    law.scalePeriods = int(periods.size());
    for (PRISPEVKI p : latestContributions()) {
        store.add(p);
        ++law.contributions;
    }
    if (empty(store, DRZAVA::table()))
        for (DRZAVA c : isoCountries(iso)) {
            store.add(c);
            ++law.countries;
        }
    PODJETJE cfg;
    // The version is only ever raised, and a missing company row is not created here.
    if (data::readCompany(store, company, cfg) && cfg.PLACAVERZIJAPODATKOV < latest.newVersion) {
        cfg.PLACAVERZIJAPODATKOV = latest.newVersion;
        store.put(cfg);
    }
    writeAdditionalRelief(latest, iniPath);   // last: a failure here still undoes the rest
    tx.commit();
    // Waits for the commit, so that a failed write or commit leaves the running program's globals
    // as they were.
    takeAdditionalRelief(latest, iniPath);
    law.installed = true;
    law.latestYear = latest.year;
    return law;
}

} // namespace app::upgrades
