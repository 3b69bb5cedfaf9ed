#include "annual/m4/packet.h"

#include "annual/m4/figures.h"
#include "codelists/identifiers.h"

#include "data/listing/printing.h"
#include "data/settings/catalogue.h"
#include "platform/core/text.h"
#include "platform/store/store.h"
#include "platform/xml/valueforms.h"

#include <QSqlQuery>

namespace annual::m4 {

namespace x = mz::xml;

namespace {

QString rightAligned7(qint64 n) { return QStringLiteral("%1").arg(n, 7); }

// The workers' EMŠO read alongside the year rows, both in worker order: one pass over
// the workers' codes and EMŠO instead of a look-up (or a whole worker row) for each row.
class EmsoInOrder {
public:
    explicit EmsoInOrder(mz::Store &store) : rows_(store.exec(QStringLiteral("SELECT ID, EMSO FROM DELAVCI ORDER BY ID")))
    {
        next();
    }
    // The EMŠO of the worker with code `id` (codes asked in ascending order), without
    // trailing blanks; empty when there is no such worker.
    QString find(qint64 id)
    {
        while (more_ && id_ < id)
            next();
        return more_ && id_ == id ? x::clipped(rows_.value(1).toString()) : QString();
    }

private:
    void next()
    {
        more_ = rows_.next();
        if (more_)
            id_ = rows_.value(0).toLongLong();
    }
    QSqlQuery rows_;
    qint64 id_ = 0;
    bool more_ = false;
};

QString settingText(const QString &key, const QString &file)
{
    using namespace data::settings;
    const Setting &s = setting(SettingsFile::Program, QStringLiteral("M4"), key);
    const QString value = readSettingText(s, SettingReader::StartUp, file).trimmed();
    return value.isEmpty() ? s.defaultValue : value;
}

} // namespace

PacketNamespaces readPacketNamespaces(const QString &settingsFile)
{
    return {settingText(QStringLiteral("NamespacePaket"), settingsFile),
            settingText(QStringLiteral("NamespaceObrazec"), settingsFile)};
}

QString periodDate(int year, int month, int day)
{
    const int m = std::clamp(month, 1, 12);
    const int last = QDate(year, m, 1).daysInMonth();
    return x::date(QDate(year, m, std::clamp(day, 1, last)));
}

M4Packet::M4Packet(qint32 year, const QDate &today, PacketNamespaces ns) : year_(year), today_(today), ns_(std::move(ns)) {}

taxreturns::efiling::Notice M4Packet::check(mz::Store &store, const PODJETJE &)
{
    // One pass over the year's rows with their workers: every worker the insurer could not
    // take is named with all that is wrong with it, so the clerk mends them in one go.
    QStringList missing, identity, figures;
    QString figureColumns;
    for (const FigureRange &r : figureRanges())
        figureColumns += QStringLiteral(", m.%1 AS %1").arg(QString::fromLatin1(r.field));
    QSqlQuery rows = store.exec(QStringLiteral("SELECT m.ID_DELAVEC, d.ID, d.IME, d.EMSO%1 FROM M4 m "
                                               "LEFT JOIN DELAVCI d ON d.ID = m.ID_DELAVEC "
                                               "WHERE m.LETO = ? ORDER BY m.ID_DELAVEC")
                                    .arg(figureColumns),
                                {year_});
    while (rows.next()) {
        const QString code = data::listing::workerCodeText(rows.value(0).toLongLong());
        if (rows.value(1).isNull()) {
            missing << QStringLiteral("Delavca s šifro %1 ni med delavci.").arg(code);
            continue;
        }
        const QString worker = QStringLiteral("Delavec %1 %2").arg(code, x::clipped(rows.value(2).toString()));
        const QString emso = x::clipped(rows.value(3).toString());
        if (emso.isEmpty()) {
            identity << QStringLiteral("%1 nima vpisanega EMŠO.").arg(worker);
        } else if (const codelists::IdentifierCheck c = codelists::checkEmso(emso); !c.valid) {
            identity << QStringLiteral("%1: %2").arg(worker, c.message.section(QLatin1Char('|'), 0, 0));
        }
        const auto figure = [&rows](const char *field) { return rows.value(QString::fromLatin1(field)).toLongLong(); };
        if (const QStringList out = figuresOutOfRange(figure); !out.isEmpty())
            figures << QStringLiteral("%1: %2.").arg(worker, out.join(QStringLiteral(", ")));
    }
    QStringList lines = missing;
    if (!identity.isEmpty())
        lines << identity << QStringLiteral("EMŠO popravite v obrazcu delavca (Šifranti › Plače › Delavci).");
    if (!figures.isEmpty())
        lines << figures << QStringLiteral("Števila popravite v obrazcu M4 (M4 podatki › M4 obrazec).");
    if (lines.isEmpty())
        return {};
    return {QStringLiteral("XML datoteka!"), taxreturns::efiling::notExportedText(label(), lines.join(QLatin1Char('|'))),
            taxreturns::efiling::Notice::Warning};
}

void M4Packet::write(x::XmlWriter &xml, mz::Store &store, const PODJETJE &company)
{
    const QString registration = x::clipped(company.REGISTRSKASTEVILKA);
    xml.createParent(QStringLiteral("ns1:Paket"));
    xml.createAttribute(QStringLiteral("xsi:schemaLocation"), ns_.packet + QStringLiteral(" M4PaketUpload.xsd"));
    xml.createAttribute(QStringLiteral("xmlns:ob"), ns_.form);
    xml.createAttribute(QStringLiteral("xmlns:ns1"), ns_.packet);
    xml.createAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    xml.addParent();

    xml.createParent(QStringLiteral("ns1:Glava"));
    xml.addParent();
    xml.addElement(QStringLiteral("ns1:posiljatelj"), registration);
    xml.addElement(QStringLiteral("ns1:prejemnik"), QStringLiteral("SI85876500000"));
    xml.addElement(QStringLiteral("ns1:paketIDUpo"),
                   registration + today_.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("01"));
    xml.closeParent();   // ns1:Glava

    qint64 forms = 0;
    M4 m;
    EmsoInOrder emso(store);
    mz::Cursor rows = store.read(M4::K_LETODELAVEC, mz::Where().eq("LETO", year_));
    while (rows.next(m)) {
        xml.setSubject(QStringLiteral("delavca s šifro %1").arg(data::listing::workerCodeText(m.ID_DELAVEC)));
        xml.createParent(QStringLiteral("ob:Obrazec"));
        xml.createAttribute(QStringLiteral("obrazecId"), rightAligned7(++forms));
        xml.addParent();

        xml.createParent(QStringLiteral("ob:ZavezanecZavarovanec"));
        xml.addParent();
        xml.addElement(QStringLiteral("ob:letoPodatkov"), QStringLiteral("%1").arg(m.LETO, 4, 10, QLatin1Char('0')));
        xml.addElement(QStringLiteral("ob:sifraPrijave"), x::number(m.SIFRAPRIJAVE));
        xml.addElement(QStringLiteral("ob:registrskaStDajalca"), registration);
        xml.addElement(QStringLiteral("ob:registrskaStZavezanca"), registration);
        xml.addElement(QStringLiteral("ob:tedenskiSkladUr"), x::number(m.TEDENSKISKLADUR));
        xml.addElement(QStringLiteral("ob:letniSkladUr"), x::number(m.LETNISKLADUR));
        xml.addElement(QStringLiteral("ob:emso"), emso.find(m.ID_DELAVEC));
        xml.closeParent();

        xml.createParent(QStringLiteral("ob:PlacaOsnovaPlacaniPrispevki"));
        xml.addParent();
        xml.addElement(QStringLiteral("ob:obdobjeOd"), periodDate(m.LETO, m.ODMESEC, m.ODDAN));
        xml.addElement(QStringLiteral("ob:obdobjeDo"), periodDate(m.LETO, m.DOMESEC, m.DODAN));
        xml.addElement(QStringLiteral("ob:stUrRednoDelo"), x::number(m.REDNOURE));
        xml.addElement(QStringLiteral("ob:stNadur"), x::number(m.NADUREURE));
        xml.addElement(QStringLiteral("ob:znesekPlacaOsnova"), x::amount(m.BRUTO));
        xml.addElement(QStringLiteral("ob:znesekPrispevek"), x::amount(m.PRISPEVKI));
        xml.closeParent();

        const struct {
            const char *name;
            qint64 value;
        } compensation[] = {{"ob:stUrNadomestilo1", m.NADOMESTILOURE},
                            {"ob:letoNadomestilo1", m.LETOOSNOVE},
                            {"ob:stUrNadomestilo2", m.NADOMESTILOURE2},
                            {"ob:letoNadomestilo2", m.LETOOSNOVE2}};
        bool any = false;
        for (const auto &c : compensation)
            any = any || c.value != 0;
        if (any) {
            xml.createParent(QStringLiteral("ob:NadomestiloPlacaniPrispevki"));
            xml.addParent();
            for (const auto &c : compensation)
                if (c.value != 0)
                    xml.addElement(QString::fromLatin1(c.name), x::number(c.value));
            xml.closeParent();
        }
        xml.closeParent();   // ob:Obrazec
    }
    if (forms > 0)
        xml.addElement(QStringLiteral("ns1:stObrazcev"), rightAligned7(forms));
    xml.closeParent();   // ns1:Paket
}

} // namespace annual::m4
