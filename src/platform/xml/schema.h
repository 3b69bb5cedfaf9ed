#pragma once
// The schema check of the e-filing files (XML Schema through libxml2), and the
// schemas the program ships: a schema is found by its namespace URI's last part
// ("http://…/REK_1_5.xsd" → REK_1_5.xsd) in the program's schema folder, so that
// putting the tax authority's schema files there turns the check on.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mz::xml {

struct SchemaCheck {
    QString schema;            // the .xsd checked against
    QStringList errors;        // the first errors, each "vrstica N: text"
    bool ok() const { return errors.isEmpty(); }
};

// Checks `document` against the schema at `xsdPath`; at most `maxErrors` errors are
// kept. A schema that cannot be read or parsed is an error of its own. No schema or
// document is ever fetched over the network.
SchemaCheck checkAgainstSchema(const QByteArray &document, const QString &xsdPath, int maxErrors = 10);

// The folder the shipped schemas are in: "schemas" beside the program, unless set.
QString schemaFolder();
void setSchemaFolder(const QString &folder);   // an empty folder restores the default
// The shipped schema for a namespace URI, or an empty text when there is none.
QString shippedSchema(const QString &namespaceUri);

} // namespace mz::xml
