/*
 * Validates an XML document held in memory against an .xsd file through libxml2, and finds that
 * .xsd from a namespace URI. The path shippedSchema builds inside schemaFolder is what
 * checkAgainstSchema expects; an empty path comes back from it as an unreadable schema. The schema
 * parse and the validation report into one collector. The folder override is shared between
 * threads and is read and written under a mutex.
 */
#include "platform/xml/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <mutex>

namespace mz::xml {

namespace {

struct Collected {
    QStringList errors;
    int max = 10;
};

// Once the limit is reached further errors are dropped, so the first ones stay, while the
// validation itself runs on. libxml2 ends its messages with a newline, hence trimmed().
void collect(void *data, const xmlError *error)
{
    auto *c = static_cast<Collected *>(data);
    if (!error || c->errors.size() >= c->max)
        return;
    const QString text = QString::fromUtf8(error->message ? error->message : "").trimmed();
    c->errors.append(QStringLiteral("vrstica %1: %2").arg(error->line).arg(text));
}

// libxml2 2.9 passes a non-const pointer.
void collectHandler(void *data, xmlErrorPtr error) { collect(data, error); }

void initialise()
{
    // Threads that arrive together wait in call_once until the first has finished. The entity
    // loader is a process-wide setting of libxml2, so it holds for other uses of the library in
    // the program too.
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Schemas and documents are read from files only, never over the network.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    });
}

QMutex folderMutex;
QString folderOverride;

} // namespace

SchemaCheck checkAgainstSchema(const QByteArray &document, const QString &xsdPath, int maxErrors)
{
    initialise();
    SchemaCheck out;
    out.schema = xsdPath;
    Collected c;
    c.max = maxErrors;

    if (!QFileInfo(xsdPath).isFile()) {
        out.errors.append(QStringLiteral("sheme %1 ni mogoče prebrati").arg(xsdPath));
        return out;
    }
    const QByteArray schemaFile = QFile::encodeName(xsdPath);
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(schemaFile.constData());
    xmlSchemaPtr schema = nullptr;
    if (pctx) {
        xmlSchemaSetParserStructuredErrors(pctx, collectHandler, &c);
        schema = xmlSchemaParse(pctx);
        xmlSchemaFreeParserCtxt(pctx);
    }
    if (!schema) {
        out.errors.append(QStringLiteral("sheme %1 ni mogoče prebrati").arg(xsdPath));
        out.errors.append(c.errors);
        return out;
    }

    xmlDocPtr doc = xmlReadMemory(document.constData(), int(document.size()), "document.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError *e = xmlGetLastError();
        out.errors.append(QStringLiteral("vrstica %1: %2")
                              .arg(e ? e->line : 0)
                              .arg(QString::fromUtf8(e && e->message ? e->message : "").trimmed()));
        xmlSchemaFree(schema);
        return out;
    }
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    // Stays -1 when no validation context can be made; xmlSchemaValidateDoc gives 0 only for a
    // valid document.
    int rc = -1;
    if (vctx) {
        xmlSchemaSetValidStructuredErrors(vctx, collectHandler, &c);
        rc = xmlSchemaValidateDoc(vctx, doc);
        xmlSchemaFreeValidCtxt(vctx);
    }
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    out.errors = c.errors;
    // A failure that collected nothing must not pass as ok(): with no context the entry ends in
    // "(-1)".
    if (rc != 0 && out.errors.isEmpty())
        out.errors.append(QStringLiteral("preverjanje s shemo ni uspelo (%1)").arg(rc));
    return out;
}

QString schemaFolder()
{
    QMutexLocker lock(&folderMutex);
    if (!folderOverride.isEmpty())
        return folderOverride;
    // applicationDirPath() needs the application object; without it the folder is empty, which
    // shippedSchema treats as no schema.
    if (!QCoreApplication::instance())
        return {};
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("schemas"));
}

void setSchemaFolder(const QString &folder)
{
    QMutexLocker lock(&folderMutex);
    folderOverride = folder;
}

QString shippedSchema(const QString &namespaceUri)
{
    const QString name = QUrl(namespaceUri).fileName();
    if (name.isEmpty() || !name.endsWith(QLatin1String(".xsd"), Qt::CaseInsensitive))
        return {};
    const QString folder = schemaFolder();
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace mz::xml
