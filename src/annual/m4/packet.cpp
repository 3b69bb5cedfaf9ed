#include "annual/m4/packet.h"

#include "annual/m4/figures.h"
#include "codelists/filedvalues.h"
#include "codelists/identifiers.h"

#include "data/listing/printing.h"
#include "data/settings/catalogue.h"
#include "platform/core/text.h"
#include "platform/core/unreadable.h"
#include "platform/store/rows.h"
#include "platform/store/store.h"
#include "platform/xml/valueforms.h"

namespace annual::m4 {

namespace x = mz::xml;

namespace {

QString rightAligned7(qint64 n) { return QStringLiteral("%1").arg(n, 7); }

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

M4Packet::M4Packet(qint32 year, const QDate &today, PacketNamespaces ns)
    : year_(year),
      today_(today),
      ns_(std::move(ns))
{
}

namespace {

// The year's rows with their workers in worker code order, read once, a row at a time:
// the packet holds one row however many the year has.
class YearRows {
public:
    YearRows(mz::Store &store, qint32 year) : rows_(store, sql(), {year}) {}

    // The next row (false at the end), its figures in `f` when its worker is found.
    bool next(M4Packet::Form &f)
    {
        if (!rows_.next())
            return false;
        f.worker = rows_.integer(Worker);
        f.unreadable.clear();
        if (!found())
            return true;
        const auto read = [&](int column, qint64 &value, const char *label) {
            if (!rows_.whole(column, value)) [[unlikely]]
                f.unreadable << mz::unreadableNumberPhrase(QString::fromUtf8(label), {}, rows_.text(column));
        };
        for (size_t i = 0; i < f.period.size(); ++i)
            read(Period + int(i), f.period[i], periodLimits()[i].label);
        for (size_t i = 0; i < f.figures.size(); ++i)
            read(Figures + int(i), f.figures[i], figureRanges()[i].label);
        read(Pay, f.pay, "Bruto");
        read(Contributions, f.contributions, "Prispevki");
        f.emso = x::clipped(rows_.text(Emso));
        return true;
    }
    // Whether the current row's worker is among the workers, and the worker's name.
    bool found() const { return rows_.integer(Found) != 0; }
    QString name() const { return x::clipped(rows_.text(Name)); }

private:
    // The figures by their place.
    enum { Worker, Found, Name, Emso, Period, Figures = Period + 4, Pay = Figures + 10, Contributions };
    static QString sql()
    {
        Q_ASSERT(figureRanges().size() == std::tuple_size_v<decltype(M4Packet::Form::figures)>);
        QString figureColumns;
        for (const FigureRange &r : figureRanges())
            figureColumns += QStringLiteral(", m.\"%1\"").arg(QString::fromLatin1(r.field));
        return QStringLiteral("SELECT m.\"ID_DELAVEC\", d.\"ROW_ID\" IS NOT NULL, d.\"IME\", d.\"EMSO\", m.\"ODDAN\", "
                              "m.\"ODMESEC\", m.\"DODAN\", m.\"DOMESEC\"%1, m.\"BRUTO\", m.\"PRISPEVKI\" FROM \"M4\" m "
                              "LEFT JOIN \"DELAVCI\" d ON d.\"ID\" = m.\"ID_DELAVEC\" "
                              "WHERE m.\"LETO\" = ? ORDER BY m.\"ID_DELAVEC\"")
            .arg(figureColumns);
    }

    mz::Rows rows_;
};

// The whole digits of an amount the packet files, as its column holds them.
constexpr int kWholeDigits = 11;

// What the insurer could not take of the year's rows, gathered as the rows are written:
// every worker is named with all that is wrong with it, so the clerk mends them in one go.
class Refusals {
public:
    // Whether the row read last can be filed; when not, what is wrong is kept.
    bool pass(const YearRows &rows, const M4Packet::Form &f)
    {
        // The worker's code as text only for a row the check names.
        const auto code = [&] { return data::listing::workerCodeText(f.worker); };
        if (!rows.found()) {
            missing_ << QStringLiteral("Delavca s šifro %1 ni med delavci.").arg(code());
            return false;
        }
        const auto worker = [&] { return QStringLiteral("Delavec %1 %2").arg(code(), rows.name()); };
        bool good = true;
        if (f.emso.isEmpty()) {
            identity_ << QStringLiteral("%1 nima vpisanega EMŠO.").arg(worker());
            good = false;
        } else if (const codelists::IdentifierCheck c = codelists::checkEmso(f.emso, QStringLiteral("EMŠO"), today_);
                   !c.valid) {
            identity_ << QStringLiteral("%1: %2").arg(worker(), c.message.section(QLatin1Char('|'), 0, 0));
            good = false;
        }
        // A figure that cannot be read is told alone: what it was read as is not the row's.
        QStringList out = f.unreadable;
        if (out.isEmpty()) {
            out = figuresOutOfRange(f.period, f.figures);
            for (const PeriodProblem &p : periodProblems(f.figures[0], f.period))
                out << p.text;
            for (const auto &[cents, label] : {std::pair{f.pay, "Bruto"}, {f.contributions, "Prispevki"}})
                if (const mz::Decimal amount = mz::Decimal::fromUnits(cents, 2);
                    !codelists::amountFits(amount, kWholeDigits))
                    out << QStringLiteral("»%1« %2 (največ %3)")
                               .arg(QString::fromUtf8(label), amount.toDisplay(),
                                    codelists::largestAmount(kWholeDigits).toDisplay());
        }
        if (!out.isEmpty()) {
            figures_ << QStringLiteral("%1: %2.").arg(worker(), out.join(QStringLiteral(", ")));
            good = false;
        }
        return good;
    }
    bool any() const { return !missing_.isEmpty() || !identity_.isEmpty() || !figures_.isEmpty(); }
    taxreturns::efiling::Notice notice(const QString &label) const
    {
        QStringList lines = missing_;
        if (!identity_.isEmpty())
            lines << identity_ << QStringLiteral("EMŠO popravite v obrazcu delavca (Šifranti › Plače › Delavci).");
        if (!figures_.isEmpty())
            lines << figures_ << QStringLiteral("Števila popravite v obrazcu M4 (M4 podatki › M4 obrazec).");
        if (lines.isEmpty())
            return {};
        return {QStringLiteral("XML datoteka!"),
                taxreturns::efiling::notExportedText(label, lines.join(QLatin1Char('|'))),
                taxreturns::efiling::Notice::Warning};
    }

private:
    const QDate today_ = QDate::currentDate();
    QStringList missing_, identity_, figures_;
};

} // namespace

taxreturns::efiling::Notice M4Packet::check(mz::Store &, const PODJETJE &)
{
    return {}; // each row is checked as it is written
}

taxreturns::efiling::Notice M4Packet::write(x::XmlWriter &xml, mz::Store &store, const PODJETJE &company)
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
    xml.closeParent(); // ns1:Glava

    // The figures by their place in figureRanges().
    enum { Year, Code, Regular, Overtime, Hours1, Year1, Hours2, Year2, Weekly, Yearly };
    // One pass over the year's rows with their workers: each row checked, then written
    // while none has failed; after a failure the others are only checked, and the
    // file is given up.
    qint64 forms = 0;
    YearRows rows(store, year_);
    Refusals refusals;
    Form m;
    while (rows.next(m)) {
        if (!refusals.pass(rows, m) || refusals.any())
            continue;
        const auto figure = [&m](int i) { return m.figures[size_t(i)]; };
        xml.setSubjectOf([worker = m.worker] {
            return QStringLiteral("delavca s šifro %1").arg(data::listing::workerCodeText(worker));
        });
        xml.createParent(QStringLiteral("ob:Obrazec"));
        xml.createAttribute(QStringLiteral("obrazecId"), rightAligned7(++forms));
        xml.addParent();

        xml.createParent(QStringLiteral("ob:ZavezanecZavarovanec"));
        xml.addParent();
        xml.addElement(QStringLiteral("ob:letoPodatkov"),
                       QStringLiteral("%1").arg(figure(Year), 4, 10, QLatin1Char('0')));
        xml.addElement(QStringLiteral("ob:sifraPrijave"), x::number(figure(Code)));
        xml.addElement(QStringLiteral("ob:registrskaStDajalca"), registration);
        xml.addElement(QStringLiteral("ob:registrskaStZavezanca"), registration);
        xml.addElement(QStringLiteral("ob:tedenskiSkladUr"), x::number(figure(Weekly)));
        xml.addElement(QStringLiteral("ob:letniSkladUr"), x::number(figure(Yearly)));
        xml.addElement(QStringLiteral("ob:emso"), m.emso);
        xml.closeParent();

        const int year = int(figure(Year));
        xml.createParent(QStringLiteral("ob:PlacaOsnovaPlacaniPrispevki"));
        xml.addParent();
        xml.addElement(QStringLiteral("ob:obdobjeOd"), periodDate(year, int(m.period[1]), int(m.period[0])));
        xml.addElement(QStringLiteral("ob:obdobjeDo"), periodDate(year, int(m.period[3]), int(m.period[2])));
        xml.addElement(QStringLiteral("ob:stUrRednoDelo"), x::number(figure(Regular)));
        xml.addElement(QStringLiteral("ob:stNadur"), x::number(figure(Overtime)));
        xml.addElement(QStringLiteral("ob:znesekPlacaOsnova"), x::amount(mz::Decimal::fromUnits(m.pay, 2)));
        xml.addElement(QStringLiteral("ob:znesekPrispevek"), x::amount(mz::Decimal::fromUnits(m.contributions, 2)));
        xml.closeParent();

        const struct {
            const char *name;
            qint64 value;
        } compensation[] = {{"ob:stUrNadomestilo1", figure(Hours1)},
                            {"ob:letoNadomestilo1", figure(Year1)},
                            {"ob:stUrNadomestilo2", figure(Hours2)},
                            {"ob:letoNadomestilo2", figure(Year2)}};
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
        xml.closeParent(); // ob:Obrazec
    }
    if (refusals.any())
        return refusals.notice(label());
    if (forms > 0)
        xml.addElement(QStringLiteral("ns1:stObrazcev"), rightAligned7(forms));
    xml.closeParent(); // ns1:Paket
    return {};
}

} // namespace annual::m4
