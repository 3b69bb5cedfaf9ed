#include "taxreturns/efiling/frame.h"

#include "codelists/filedvalues.h"
#include "codelists/identifiers.h"
#include "data/company.h"
#include "data/companytown.h"
#include "platform/core/safefile.h"
#include "platform/core/text.h"
#include "platform/store/readtransaction.h"
#include "platform/store/store.h"
#include "platform/xml/schema.h"
#include "platform/xml/valueforms.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <optional>
#include <sqlite3.h>

namespace taxreturns::efiling {

namespace x = mz::xml;

namespace {

const QString kCaption = QStringLiteral("XML datoteka!");
constexpr qint16 kCompanyCode = 1;

Notice plain(const QString &text) { return {QString(), text, Notice::Plain}; }

Notice information(const QString &text) { return {kCaption, text, Notice::Information}; }

QString headOf(const QString &label) { return QStringLiteral("Podatki %1 (%1)").arg(label); }

void writeEnvelope(x::XmlWriter &xml, ReturnFile &ret, const PODJETJE &cfg, const QString &taxNumber,
                   const Namespaces &ns)
{
    xml.createParent(QStringLiteral("Envelope"));
    xml.createAttribute(QStringLiteral("xmlns"), ret.returnNamespace(ns));
    xml.createAttribute(QStringLiteral("xmlns:edp"), ns.edp);
    xml.createAttribute(QStringLiteral("xmlns:podo"), ns.podo);
    xml.addParent();

    xml.createParent(QStringLiteral("edp:Header"));
    xml.addParent();
    xml.createParent(QStringLiteral("edp:taxpayer"));
    xml.addParent();
    xml.addElement(QStringLiteral("edp:taxNumber"), x::clipped(taxNumber));
    xml.addElement(QStringLiteral("edp:taxpayerType"), headerTaxpayerType(cfg.VRSTAZAVEZANCA));
    xml.addElement(QStringLiteral("edp:name"), x::upperUtf8(cfg.NAZIV));
    xml.addElement(QStringLiteral("edp:address1"), x::upperUtf8(cfg.NASLOVULICA));
    xml.addElement(QStringLiteral("edp:city"), x::upperUtf8(cfg.NASELJE));
    if (ret.activityInTaxpayer()) {
        xml.addElement(QStringLiteral("edp:invalidskoPodjetje"),
                       ret.disabledWorkersCompany() ? QStringLiteral("true") : QStringLiteral("false"));
        xml.addElement(QStringLiteral("edp:activityCode"), x::text(cfg.SIFRADEJAVNOSTI, cfg.SIFRADEJAVNOSTI.length));
    }
    xml.closeParent(); // edp:taxpayer
    xml.closeParent(); // edp:Header

    xml.createParent(QStringLiteral("edp:Signatures")); // nothing is signed
    xml.addParent(1);
    xml.createParent(QStringLiteral("body"));
    xml.addParent();
    xml.createParent(QStringLiteral("edp:bodyContent"));
    xml.addParent(1);
    xml.createParent(QStringLiteral("REK"));
    xml.addParent();
    xml.createParent(ret.returnElement());
    xml.addParent();
}

void writeHead(x::XmlWriter &xml, ReturnFile &ret, const PODJETJE &cfg)
{
    xml.addElement(QStringLiteral("DocumentTypeID"), QStringLiteral("O"));
    xml.addElement(QStringLiteral("DocumentTypeName"), QStringLiteral("Original"));
    xml.addElement(QStringLiteral("F008_ResponsiblePerson"), x::utf8(cfg.ODGOVORNAOSEBAREK));
    xml.addElement(QStringLiteral("F009_PhoneNumber"), x::clipped(cfg.TELEFON));
    xml.addElement(QStringLiteral("F10_IncomeType"), x::text(ret.incomeType().left(4), 4));
    xml.addElement(QStringLiteral("F10a_AvgType"), QStringLiteral("false"));
}

ExportResult stopped(ExportResult::Outcome outcome, const Notice &n)
{
    ExportResult r;
    r.outcome = outcome;
    r.notice = n;
    return r;
}

// The file could not be made or written: what the writer says, the old file kept.
ExportResult writeFailed(const QString &label, const QString &why)
{
    return stopped(ExportResult::Failed,
                   {kCaption, QStringLiteral("%1|ni izvožen.||%2").arg(headOf(label), why), Notice::Warning});
}

// A return in its envelope, as a document of the frame.
class EnvelopeDocument : public XmlDocument {
public:
    EnvelopeDocument(ReturnFile &ret, const Namespaces &ns) : ret_(ret), ns_(ns) {}

    QString label() const override { return ret_.label(); }
    QString schemaUri() const override { return ret_.returnNamespace(ns_); }
    bool readRow(mz::Store &store) override { return ret_.readRow(store); }
    // The company's tax number heads the envelope: eight digits with their check digit.
    Notice check(mz::Store &store, const PODJETJE &company) override
    {
        if (Notice n = ret_.check(store, company); !n.text.isEmpty())
            return n;
        return checkCompanyTaxNumber(company, ret_.label());
    }
    Notice write(x::XmlWriter &xml, mz::Store &store, const PODJETJE &cfg) override
    {
        const QString taxNumber = codelists::taxNumberDigits(cfg.DAVCNASTEVILKA);
        xml.setSubject(QStringLiteral("podjetja"));
        writeEnvelope(xml, ret_, cfg, taxNumber, ns_);
        writeHead(xml, ret_, cfg);
        xml.setSubject({});
        ExportContext c{xml, store, cfg, ns_};
        return ret_.writeBody(c);
    }
    bool checksAsItWrites() const override { return ret_.checksAsItWrites(); }

private:
    ReturnFile &ret_;
    const Namespaces &ns_;
};

} // namespace

QString exportedText(const QString &label, const QString &path)
{
    return QStringLiteral("%1|je uspešno izvožen v datoteko:||%2.|").arg(headOf(label), mz::rightTrimmed(path));
}

QString notExportedText(const QString &label, const QString &reason)
{
    // a reason that ends its own sentence gets no second full stop
    return QStringLiteral("%1|ni uspešno izvožen v datoteko:||%2%3|")
        .arg(headOf(label), reason, reason.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

QString headerTaxpayerType(const QString &stored)
{
    const QString type = x::clipped(stored);
    return type == QLatin1String("FOD") ? QStringLiteral("SP") : type;
}

Notice checkTaxpayerType(const PODJETJE &company, const QString &label)
{
    static const QStringList kTypes = {QStringLiteral("PO"), QStringLiteral("FO"), QStringLiteral("FOD"),
                                       QStringLiteral("SP")};
    if (kTypes.contains(mz::rightTrimmed(company.VRSTAZAVEZANCA)))
        return {};
    return information(notExportedText(
        label, QStringLiteral("Podatek : <taxpayerType> mora biti v naslednjem seznamu ( PO, FO, FOD, SP) ")));
}

Notice checkCompanyTaxNumber(const PODJETJE &company, const QString &label)
{
    const codelists::IdentifierCheck c =
        codelists::filedTaxNumber(company.DAVCNASTEVILKA, QStringLiteral("podjetja"), false, true);
    if (c.valid)
        return {};
    return information(
        notExportedText(label, c.message + QStringLiteral(" Popravite jo v Šifranti › Skupni › Podjetje.")));
}

ExportResult exportReturn(mz::Store &store, ReturnFile &ret, const QString &path, const Namespaces &ns,
                          ExportEvents &events)
{
    EnvelopeDocument doc(ret, ns);
    return exportDocument(store, doc, path, events);
}

namespace {

// Where the tables stand: SQLite's count of what other connections have committed and
// this connection's count of rows it changed. Equal marks: nothing was written between.
struct ChangeMark {
    qint64 others = -1, own = -1; // -1: not known, equal to no other mark
    bool operator==(const ChangeMark &o) const { return others >= 0 && others == o.others && own == o.own; }
};

ChangeMark changeMark(mz::Store &store)
{
    const QVariant handle = store.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return {};
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.data());
    ChangeMark m;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        m.others = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    m.own = sqlite3_total_changes64(db);
    return m;
}

} // namespace

ExportResult exportDocument(mz::Store &store, XmlDocument &doc, const QString &path, ExportEvents &events)
{
    const QString target = mz::rightTrimmed(path);
    // Every row is read checked: a number its field cannot hold is refused, not filed.
    const mz::CheckedReads checked;

    // A path that names the program's own data is refused before anything else.
    if (const QString refused = mz::writeRefusal(target); !refused.isEmpty())
        return writeFailed(doc.label(), refused);

    // The company record, the return's row and every check, read in one consistent
    // picture of the tables that holds up no other copy's writer. The clerk is asked
    // about an existing file between two such readings, never inside one, so that a
    // question left open holds nothing of the database.
    PODJETJE cfg;
    auto read = [&]() -> std::optional<ExportResult> {
        // The company record; without one the export goes on with blank company data.
        data::readCompany(store, kCompanyCode, cfg);
        cfg.NASELJE = data::companyTown(store, cfg);
        if (!doc.readRow(store))
            return stopped(ExportResult::NotFound, plain(QStringLiteral("Nisem našel podatkov za pripravo datoteke")));
        if (Notice n = doc.check(store, cfg); !n.text.isEmpty())
            return stopped(ExportResult::Refused, n);
        return std::nullopt;
    };

    // The document written into its temporary file and closed, checked against the
    // schema of its namespace when the program ships it; not in place yet.
    x::XmlWriter xml;
    auto write = [&]() -> std::optional<ExportResult> {
        if (xml.createXmlFile(target, QStringLiteral("1.0"), QStringLiteral("UTF-8")) != 0)
            return writeFailed(doc.label(), xml.errorText());
        xml.setEncoding(QStringLiteral("windows-1250"));
        const QString xsd = x::shippedSchema(doc.schemaUri());
        if (!xsd.isEmpty())
            xml.setSchema(xsd);
        if (Notice n = doc.write(xml, store, cfg); !n.text.isEmpty()) {
            xml.discard();
            return stopped(ExportResult::Refused, n);
        }
        // Closes what is still open, down to the root.
        if (xml.endDocument() != 0) {
            if (xml.errorCode() != x::XmlWriter::kSchemaFailed)
                return writeFailed(doc.label(), xml.errorText());
            const QString reason = QStringLiteral("Datoteka ne ustreza shemi %1").arg(QFileInfo(xsd).fileName());
            ExportResult r =
                stopped(ExportResult::Failed,
                        {kCaption, notExportedText(doc.label(), reason) + xml.schemaErrors().join(QLatin1Char('|')),
                         Notice::Warning});
            r.schemaErrors = xml.schemaErrors();
            return r;
        }
        return std::nullopt;
    };

    try {
        const QFileInfo existing(target);
        // A document that checks its rows as it writes them is written before the clerk
        // is asked, so that the clerk is asked only about a file that will go in place
        // and its rows are read once; another only after the question, when it is wanted.
        const bool writtenFirst = !existing.exists() || doc.checksAsItWrites();
        ChangeMark readAt; // where the tables stood at the reading before the question
        {
            // One consistent picture of the tables for the whole file; nothing is written
            // into them.
            mz::ReadTransaction reading(store);
            if (std::optional<ExportResult> stop = read())
                return *stop;
            if (existing.exists() && !existing.isFile())
                return stopped(ExportResult::Failed, plain(QStringLiteral("Napaka pri odstranjevanju stare datoteke")));
            if (writtenFirst)
                if (std::optional<ExportResult> stop = write())
                    return *stop;
            readAt = changeMark(store);
        }
        if (existing.exists()) {
            if (!events.confirmReplace(target)) {
                xml.discard();
                return stopped(ExportResult::Declined, {});
            }
            // What was read (and written) before the question holds while no one has
            // saved since (a large year's check is a third of its file's work); else it
            // is all read again.
            mz::ReadTransaction reading(store);
            const bool changed = changeMark(store) != readAt;
            if (changed) {
                xml.discard();
                if (std::optional<ExportResult> stop = read())
                    return *stop;
            }
            if (changed || !writtenFirst)
                if (std::optional<ExportResult> stop = write())
                    return *stop;
        }
        if (xml.putInPlace() != 0)
            return writeFailed(doc.label(), xml.errorText());
    } catch (const std::exception &e) {
        xml.discard();
        return stopped(ExportResult::Failed,
                       {kCaption, notExportedText(doc.label(), QString::fromUtf8(e.what())), Notice::Warning});
    }
    return stopped(ExportResult::Written, information(exportedText(doc.label(), target)));
}

} // namespace taxreturns::efiling
