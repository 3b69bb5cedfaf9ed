#pragma once
// An empty store with the test company, and reading a laid-out page back by its lines.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "fixtures/report_text.h"
#include "platform/report/pagemodel.h"
#include "platform/report/qtenv.h"
#include "platform/store/store.h"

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

using fixtures::lineOf;

inline int count(const mz::report::Page &page, const QString &text) { return int(page.find(text).size()); }

// A page of a PDF as a PNG in the build tree, for the eye.
inline bool leavePng(const QString &pdf, const QString &name, int page = 1)
{
    return fixtures::leavePng(pdf, QStringLiteral(MZ_PRINT_OUTPUT_DIR) + QLatin1Char('/') + name, page);
}

} // namespace returntest
