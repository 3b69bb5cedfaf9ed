#include "listing_fixture.h"

#include "payments/listings/items.h"
#include "payments/listings/totals.h"
#include "payments/listings/transfers.h"

#include <QSqlDriver>
#include <sqlite3.h>

#include <string>
#include <vector>

using namespace data::listing;
using namespace payments::listings;
using namespace listingtest;

namespace {

// Every statement the store's connection runs while collecting, with its values bound.
class StatementLog {
public:
    explicit StatementLog(mz::Store &store) : db_(*static_cast<sqlite3 *const *>(store.database().driver()->handle().data()))
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::traced, this);
    }
    ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }

    // The statements that read one page of a listing (a limit of rows), each once, with
    // SQLite's plan for it.
    std::vector<std::pair<std::string, std::string>> pagePlans()
    {
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        std::vector<std::pair<std::string, std::string>> plans;
        for (const std::string &sql : statements_) {
            if (sql.find(" LIMIT ") == std::string::npos)
                continue;
            std::string plan;
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db_, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) {
                ADD_FAILURE() << sqlite3_errmsg(db_) << ": " << sql;
                continue;
            }
            while (sqlite3_step(st) == SQLITE_ROW)
                plan += std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))) + "; ";
            sqlite3_finalize(st);
            plans.emplace_back(sql, plan);
        }
        return plans;
    }

private:
    static int traced(unsigned, void *self, void *statement, void *)
    {
        auto *log = static_cast<StatementLog *>(self);
        if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement))) {
            const std::string s(sql);
            sqlite3_free(sql);
            for (const std::string &seen : log->statements_)
                if (seen == s)
                    return 0;
            log->statements_.push_back(s);
        }
        return 0;
    }
    sqlite3 *db_;
    std::vector<std::string> statements_;
};

} // namespace

// A listing over a year reads its rows page by page; each page continues on its key
// from the last row read. None may sort the rows of the whole period again for every
// page (a temporary B-tree for the ORDER BY): over a year of a large company that made
// a union's listing read and sort every item of the code two hundred times.
TEST(ListingPlans, NoPageOfAnyListingSortsTheRowsAgain)
{
    Company co;
    // More rows than a first page holds, so that the pages after it are read too.
    for (int month = 1; month <= 12; ++month)
        for (qint32 worker : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerLoan}) {
            co.slip(2012, month, worker, "100.00");
            for (const char *code : {"190", "191", "192"})
                co.item(2012, month, worker, code, "1.00");
            co.item(2012, month, worker, "199", "10.00", fixtures::kCreditor, "P-1");
        }
    const Selection year = period(2012, 1, 2012, 12, fixtures::kUnion);

    StatementLog log(*co.store);
    for (const ItemListing &l : itemListings()) {
        readItems(*co.store, l, year);
        // The list window's pages: the listing's key and filter.
        POSTAVKELISTA pli;
        for (mz::Cursor c = co.store->read(POSTAVKELISTA::KEY_LETOMESEC, itemFilter(l, year)); c.next(pli);) {
        }
    }
    for (TransferKind kind : {TransferKind::Banks, TransferKind::Loans})
        for (bool one : {true, false})
            readTransfers(*co.store, kind, year, one);
    // The transfer windows' pages: the loans of one creditor, the slips of one bank.
    {
        POSTAVKELISTA pli;
        for (mz::Cursor c = co.store->read(POSTAVKELISTA::KEY_LETOMESEC,
                                           TransferReader::filter(TransferKind::Loans, year, true));
             c.next(pli);) {
        }
        LISTA lis;
        for (mz::Cursor c = co.store->read(LISTA::KEY_LETOMESEC, TransferReader::filter(TransferKind::Banks, year, true));
             c.next(lis);) {
        }
    }
    for (const TotalsListing &l : totalsListings()) {
        readTotals(*co.store, l, year);
        // The totals window's pages.
        PLACAZBIR plz;
        for (mz::Cursor c = co.store->read(PLACAZBIR::KEY_LETOMESECKODASIFRA, totalsFilter(l, year)); c.next(plz);) {
        }
    }

    const auto plans = log.pagePlans();
    EXPECT_GE(plans.size(), 4u);
    for (const auto &[sql, plan] : plans) {
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
        // Within one year the year is one value: a page seeks to the row after the last
        // one read, not to the start of a range of years and on from there.
        EXPECT_EQ(plan.find("LETO>? AND LETO<?"), std::string::npos) << sql << "\n" << plan;
    }
}
