#pragma once
// The statements a piece of work runs on a store's connection to read a table, each
// with SQLite's plan for it, for the tests that a job reads along the key it should.

#include "platform/store/store.h"

#include <QSqlDriver>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace cardstest {

// Each statement reading from `table` while `work` runs (counts too unless left out),
// with its plan.
inline std::vector<std::pair<std::string, std::string>> readPlans(mz::Store &store, const std::string &table,
                                                                  const std::function<void()> &work, bool counts = true)
{
    sqlite3 *db = *static_cast<sqlite3 *const *>(store.database().driver()->handle().data());
    struct Log {
        std::string from;
        bool counts;
        std::vector<std::string> statements;
    } log{"FROM \"" + table + '"', counts, {}};
    auto traced = [](unsigned, void *self, void *statement, void *) {
        auto *l = static_cast<Log *>(self);
        if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement))) {
            const std::string s(sql);
            sqlite3_free(sql);
            if (s.find(l->from) != std::string::npos && (l->counts || s.find("COUNT(") == std::string::npos))
                l->statements.push_back(s);
        }
        return 0;
    };
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, &log);
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    std::vector<std::pair<std::string, std::string>> plans;
    for (const std::string &sql : log.statements) {
        std::string plan;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db) << ": " << sql;
            continue;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            plan += std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))) + "; ";
        sqlite3_finalize(st);
        plans.emplace_back(sql, plan);
    }
    return plans;
}

} // namespace cardstest
