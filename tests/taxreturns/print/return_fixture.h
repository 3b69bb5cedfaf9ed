#pragma once
// An empty store with the test company, and reading a laid-out page back by its lines.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "platform/report/pagemodel.h"
#include "platform/report/qtenv.h"
#include "platform/store/store.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace returntest {

inline mz::Decimal dec(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

class Company : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
    }
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
};

// The texts placed on the same line as the first text `label` (same top), after it.
inline QStringList lineOf(const mz::report::Page &page, const QString &label)
{
    const auto found = page.find(label);
    if (found.empty())
        return {QStringLiteral("<no %1>").arg(label)};
    const double top = found.front()->box.top();
    const double right = found.front()->box.left();
    QStringList out;
    for (const auto &item : page.items)
        if (const auto *t = std::get_if<mz::report::TextItem>(&item);
            t && t != found.front() && qAbs(t->box.top() - top) < 0.01 && t->box.left() > right)
            out << t->text;
    return out;
}

inline int count(const mz::report::Page &page, const QString &text) { return int(page.find(text).size()); }

inline QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A page of a PDF as a PNG in the build tree, for the eye.
inline bool leavePng(const QString &pdf, const QString &name, int page = 1)
{
    const QString png = QStringLiteral(MZ_PRINT_OUTPUT_DIR) + QLatin1Char('/') + name;
    QFile::remove(png + QStringLiteral(".png"));
    const QString n = QString::number(page);
    tool("pdftoppm", {"-png", "-r", "100", "-f", n, "-l", n, "-singlefile", pdf, png});
    return QFileInfo(png + QStringLiteral(".png")).size() > 0;
}

} // namespace returntest
