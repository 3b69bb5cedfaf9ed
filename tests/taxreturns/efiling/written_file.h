#pragma once
// What the e-filing tests do with a return's file: write it into the test company's
// folder (the clerk answering yes to replacing one), read it back, read a golden file,
// and take the elements' texts from it.

#include "fixtures/company_folder.h"
#include "taxreturns/efiling/frame.h"

#include <QFile>
#include <QMultiMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace efilingtest {

inline taxreturns::efiling::ExportResult exportInto(fixtures::CompanyFolder &co, taxreturns::efiling::ReturnFile &ret,
                                                    const QString &file)
{
    struct Yes : taxreturns::efiling::ExportEvents {
        bool confirmReplace(const QString &) override { return true; }
    } clerk;
    return taxreturns::efiling::exportReturn(*co.store, ret, co.path(file), taxreturns::efiling::Namespaces{}, clerk);
}

// The file as written; empty when there is none.
inline QString written(const fixtures::CompanyFolder &co, const QString &file)
{
    QFile f(co.path(file));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline QString golden(const QString &name)
{
    QFile f(QStringLiteral(GOLDEN_DIR "/%1").arg(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no golden file>");
}

// Element name → its texts (empty for an element without one), in document order.
inline QMultiMap<QString, QString> parsed(const QString &xml)
{
    QMultiMap<QString, QString> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString name = r.qualifiedName().toString();
            r.readNext();
            out.insert(name, r.isCharacters() ? r.text().toString() : QString());
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

} // namespace efilingtest
