/*
 * Gives each list test an empty database of its own, helpers that add rows, and a ready list
 * definition. SetUp() opens a store in a temporary folder, creates both tables and puts a Context
 * over the store. Tests then add workers and pay rows and build a list from payList(), which they
 * may alter first. The definition's callbacks read the current pay row from the Context's buffer.
 */
#pragma once
// Tables and a small store for the list's tests: pay rows joined to workers by code.

#include "platform/store/context.h"
#include "platform/store/record.h"
#include "fixtures/qt_application.h"
#include "platform/ui/list/listdef.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#define TST_WORKER_FIELDS(F) \
    F(ID, LONG)              \
    F(IME, STRING(40))
#define TST_WORKER_KEYS(K) K(KEY_ID, UNIQUE, "ID")
// The second argument is the short name by which columns and totals refer to the table, as "TWK"
// in payList().
MZ_TABLE(TST_WORKER, TWK)

#define TST_PAY_FIELDS(F)      \
    F(ID, LONG)                \
    F(IME, STRING(40))         \
    F(BOD, DECIMAL(11, 2))     \
    F(NETO, DECIMAL(11, 2))    \
    F(DAVEK, DECIMAL(11, 2))   \
    F(PROCENT, DECIMAL(5, 2))  \
    F(DATUM, DATE)             \
    F(KODA, STRING(20))
#define TST_PAY_KEYS(K)                 \
    K(KEY_ID, UNIQUE, "ID")             \
    K(KEY_IME, DUP, "IME")              \
    K(KEY_KODAID, UNIQUE, "KODA", "ID") \
    K(KEY_BOD, DUP, "BOD")
MZ_TABLE(TST_PAY, TPY)

namespace mz::list::test {

// One QApplication for the executable (windows need it).
inline ::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QApplication>("ui_list_tests");

class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<Store>(dir.filePath("data.db"));
        store->ensureSchema({&TST_WORKER::table(), &TST_PAY::table()});
        // The Context works on the store, so it is made last.
        ctx = std::make_unique<Context>(*store);
    }

    void addWorker(int id, const QString &name)
    {
        TST_WORKER w;
        w.ID = id;
        w.IME = name;
        store->add(w);
    }
    // A pay row whose net is gross less tax unless `broken`.
    void addPay(int id, const QString &name, Decimal bod, Decimal davek, const QString &koda = "A",
                bool broken = false)
    {
        TST_PAY p;
        p.ID = id;
        p.IME = name;
        p.BOD = bod;
        p.DAVEK = davek;
        // With gross 1000 and tax 200 the net is 800, or 801 when broken, which is enough to
        // colour the name cell.
        p.NETO = bod - davek + (broken ? Decimal(1) : Decimal(0));
        p.PROCENT = Decimal::parse("12.5");
        // Odd codes get a day from 2 to 28, valid in any month: code 1 gives 2 January. Even codes
        // get a null date, so blank dates occur too.
        p.DATUM = id % 2 ? QDate(2026, 1, id % 28 + 1) : QDate();
        p.KODA = koda;
        store->add(p);
    }

    // Pay list: code, joined worker name, gross, net, tax, per cent, date, and "Masa"
    // (gross + net, computed); totals count, gross and "Masa"; one tab by name.
    ListDef payList(const QString &name = "T_Pay")
    {
        ListDef d = ListDef::of<TST_PAY>(name, "Plače ");
        // A pay row finds its worker by having the same ID; without one, the joined name is blank.
        d.joins << Join::of<TST_WORKER>(TST_WORKER::KEY_ID, {{"ID", "ID"}});
        d.columns << Column::of("ID", "TPY", "ID", Format::picture("p### ###p"))
                  << Column::of("Priimek in ime", "TWK", "IME")
                         .withBackground([](Context &c) {
                             const TST_PAY &p = c.buf<TST_PAY>();
                             // An invalid QColor means the cell gets no background of its own.
                             return Decimal(p.BOD) - p.DAVEK != Decimal(p.NETO) ? QColor(Qt::red) : QColor();
                         })
                  << Column::of("BOD", "TPY", "BOD", Format::amount(2, true))
                  << Column::of("Neto", "TPY", "NETO", Format::amount())
                  << Column::of("Davek", "TPY", "DAVEK", Format::amount(2, true))
                  << Column::of("Procent", "TPY", "PROCENT", Format::percent())
                  << Column::of("Datum", "TPY", "DATUM", Format::date())
                  << Column::computed("Masa", [](Context &c) {
                         const TST_PAY &p = c.buf<TST_PAY>();
                         return QVariant::fromValue(Decimal(p.BOD) + p.NETO);
                     }, Format::amount());
        // The first tab sets the order in which the list opens, here by name; tests reach the
        // second with setTab(1).
        d.tabs << Tab{"Po imenu", TST_PAY::KEY_IME, {}, Locator::Entry}
               << Tab{"Po šifri", TST_PAY::KEY_ID, {}, Locator::Step};
        // The 7 is the zero-based position of "Masa" in d.columns, so it must change if a column
        // is put in before it.
        d.totals << Total::count("Število:") << Total::sum("BOD:", "TPY", "BOD") << Total::sumOfColumn("Masa:", 7);
        return d;
    }

    // Members are destroyed in reverse order: the Context, then the store, and the folder with the
    // database file last.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<Context> ctx;
};

} // namespace mz::list::test
