// The payment-order writer over the test company: every kind composed from the
// fixture's rows, the numbering of a run and of two runs at once, refused accounts,
// a failing append, and the texts cut to their fields.

#include "codelists/account.h"
#include "codelists/reference.h"
#include "common/upnform.h"
#include "data/storedorders.h"
#include "fixtures/company_folder.h"
#include "payments/orders.h"
#include "platform/store/store.h"

#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

using fixtures::dec;
using payments::OrderKind;
using payments::OrderWriter;

namespace {

// A day unlike the net-pay and contributions dates of the same input, so the date at the end of
// each expected line tells which of the three a kind takes: 5.7. for net pay, 16.7. for levies and
// loans, 20.7. for the Rek1 and Rek2 kinds.
const QDate kReturnDate(2012, 7, 20);

// The tests follow one path: source rows go into the context's buffers, a transaction is opened,
// an OrderWriter is made over the context, and the orders are written or only composed. The writer
// takes a contribution, worker, bank, creditor or municipality as the buffer holds it at that
// moment, so a test can change a field there without storing it. The company and the payment-order
// settings are changed in the store instead.
class Orders : public fixtures::CompanyTest {
protected:
    // One June 2012 run shared by the tests. Those that need another month or year change their
    // own copy, since the input comes back by value.
    static payments::RunInput input()
    {
        payments::RunInput in;
        in.source = {payments::SourceKind::MonthPay, 2012, 6, 0};
        in.year = 2012;
        in.month = 6;
        in.today = fixtures::kOrdersEntered;
        in.netPayDate = fixtures::kNetPayDate;
        in.contributionsDate = fixtures::kContributionsDate;
        in.paymentDate = kReturnDate;
        in.incomeKind = 3;
        // Longer than the order's user field: the stored orders keep its first 20 characters,
        // "Marija Kovač, računo".
        in.user = QStringLiteral("Marija Kovač, računovodstvo plač");
        in.company = fixtures::kCompany;
        return in;
    }

    // Clearing comes first so that nothing of the row loaded before survives in the buffer; then
    // the seed sets the key fields and the fetch fills the rest. T can't be deduced from a lambda,
    // so callers name it. A failed assertion returns from this function only, and the calling test
    // goes on with the buffer as it is.
    template <class T> void load(const mz::KeyRef &key, const std::function<void(T &)> &seed)
    {
        T &row = ctx->buf<T>();
        row.clear();
        seed(row);
        ASSERT_TRUE(store->fetch(key, row));
    }
    // A worker's order needs two buffers, the worker and the post his row points to. The second
    // fetch is not asserted, so a worker whose post is not on file does not fail the test here.
    void loadWorker(qint32 id)
    {
        load<DELAVCI>(DELAVCI::KEY_SIFRA, [&](DELAVCI &d) { d.ID = id; });
        POSTA &pos = ctx->buf<POSTA>();
        pos.clear();
        // Read from the worker just fetched, so the worker must be loaded before his post.
        pos.SIFRA = ctx->buf<DELAVCI>().POSTA;
        store->fetch(POSTA::KSIFRA, pos);
    }

    QList<NALOGI> stored() { return fixtures::storedOrders(*store); }
    QList<qint32> numbers() { return fixtures::orderNumbers(*store); }
};

// The fields that differ by kind, in one line:
// name | street | place | account | model | reference | description | purpose | comment | code | category | date
QString varying(const NALOGI &n)
{
    // Nothing is trimmed, so padding inside a field shows: a worker's place reads "1000
    // Ljubljana" because the post's name begins at the tenth character. The date leaves out the
    // year and leading zeros, as in 16.7.
    return QStringList({n.PREJEMNIKNAZIV, n.PREJEMNIKULICA, n.PREJEMNIKKRAJ, n.PREJEMNIKRACUN, n.PREJEMNIKMODEL,
                        n.PREJEMNIKSKLIC, n.OPIS, n.NAMEN, n.KOMENTAR, n.KODANAMENA, n.KATEGORIJANAMENA,
                        n.DATUMPLACILA.toString(QStringLiteral("d.M."))})
        .join(QStringLiteral(" | "));
}

// One writer composes all the kinds in one run, and the stored orders are compared with the table
// by position. The table must therefore keep the order of the enum, and no case may be refused, or
// every later order would be compared with the wrong line.
TEST_F(Orders, EveryKindTakesItsFieldsFromItsSourceRows)
{
    // The other-income record of kinds 16 and 18: worker 2's contract work of May.
    DRUGIPREJEMKI &record = ctx->buf<DRUGIPREJEMKI>();
    // Set straight in the buffer, with no fetch. The record's month is May while the run's is
    // June, so the two net payments of other income show 2012-05 in their reference and texts, and
    // the taxes and contributions beside them show 2012-06.
    record.LETO = 2012;
    record.MESEC = 5;
    record.TIPPREJEMEK = 3;

    // The kinds with an empty source need no row from the test, apart from what the fixture
    // company and its settings hold.
    const struct Case {
        OrderKind kind;
        // Runs just before its order is written, after the writer has been made, which shows that
        // the writer reads the buffers at each write and not when it is constructed.
        std::function<void()> source;
        const char *expected;
    } cases[] = {
        {OrderKind::Contribution,
         [&] { load<PRISPEVKI>(PRISPEVKI::KEY_SIFRA, [](PRISPEVKI &p) { p.SIFRA = fixtures::kEmployerHealth; }); },
         "Davčna uprava RS | Šmartinska cesta 55 | 1000 Ljubljana | SI56011008882000003 | 19 | 50223054-45004 | "
         "ZZ delodajalec 6,560 % | Prispevek za zdravstveno zavarovanje | Plača: 2012-06 | GOVT | "
         "TAXS | 16.7."},
        {OrderKind::TaxAdvance, [] {},
         "Davčna uprava RS | Šmartinska cesta 55 | 1000 Ljubljana | SI56011008881000030 | 19 | 50223054-40010 | "
         "Akontacija dohodnine | Akontacija dohodnine iz plač | Plača: 2012-06 | INTX | TAXS | 16.7."},
        {OrderKind::LocalCommunity,
         [&] {
             // The index is named KEY_SIFRA, but the field to seed is ID; the same goes for the
             // worker's row.
             load<KRAJEVNESKUPNOSTI>(KRAJEVNESKUPNOSTI::KEY_SIFRA, [](auto &k) { k.ID = fixtures::kLocalCommunity; });
         },
         "KS Šiška | Celovška cesta 10 | 1000 Ljubljana | SI56012610000000486 | 00 | 192-2012 | "
         "KS prispevek: 2012-06 | KS prispevek: 2012-06 | KS prispevek: 2012-06 | OTHR | OTHR | 16.7."},
        {OrderKind::Municipality,
         [&] { load<OBCINA>(OBCINA::KEY_SIFRA, [](OBCINA &o) { o.SIFRA = fixtures::kMunicipality; }); },
         "MOL | Mestni trg 1 | 1000 Ljubljana | SI56012610000000389 | 00 | 191-2012 | "
         "Občinski prispevek: 2012-06 | Občinski prispevek: 2012-06 | Občinski prispevek: 2012-06 | GOVT | GOVT | "
         "16.7."},
        {OrderKind::NetPayBank, [&] { load<BANKA>(BANKA::KSIFRA, [](BANKA &b) { b.SIFRA = fixtures::kBank2; }); },
         "Banka Celje d.d. | Vodnikova 2 | 3000 Celje | SI56060000000090024 | 00 | 5555 | "
         "Plače: 2012-06 | Plače: 2012-06 | Plača: 2012-06 | SALA | SALA | 5.7."},
        {OrderKind::NetPayWorker, [&] { loadWorker(fixtures::kWorkerHourly); },
         "Kovač Marija | Celovška cesta 1 | 1000     Ljubljana | SI56020100000000257 | 00 | 2012-06 | "
         "Plače: 2012-06 | Plače: 2012-06 | Plača: 2012-06 | SALA | SALA | 5.7."},
        {OrderKind::Supplements, [&] { loadWorker(fixtures::kWorkerHourly); },
         "Kovač Marija | Celovška cesta 1 | 1000     Ljubljana | SI56020100000000257 | 00 | 2012-06 | "
         "Dodatki plače za 2012-06 | Dodatki plače za 2012-06 | Dodatki plače za 2012-06 | ALLW | SALA | 5.7."},
        {OrderKind::DisabilityQuota, [] {},
         "Sklad za invalide | Dunajska cesta 21 | 1000 Ljubljana | SI56011008887000062 | 19 | 50223054-50806-1206 | "
         "Kvota invalidi | Prispevek za spodbujanje zaposlovanja invalidov | Kvota invalidi: 2012-06 | OTHR | GOVT | "
         "16.7."},
        {OrderKind::LoanCreditor,
         [&] { load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &k) { k.ID = fixtures::kCreditor2; }); },
         "Banka Koper d.d. | Pristaniška ulica 14 | 6000 Koper | SI56101000000000092 | 12 | 2012049 | "
         "Kredit: 2012-06 | Kredit: 2012-06 | Kredit: 2012-06 | LOAR | LOAN | 16.7."},
        {OrderKind::LoanItem,
         [&] { load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &k) { k.ID = fixtures::kCreditor; }); },
         "Hranilnica Lon d.d. | Bleiweisova 5 | 4000 Kranj | SI56060000000000202 | 00 | 2012 | "
         "Kredit: 2012-06 | Kredit: 2012-06 | Kredit: 2012-06 | LOAR | LOAN | 16.7."},
        {OrderKind::Rek2DividendTax, [] {},
         "Davčna uprava RS | Šmartinska cesta 55 | 1000 Ljubljana | SI56011008889000008 | 19 | 50223054-42102 | "
         "Posebni davek | Davek od dobička | Davek 2012-06 | TAXS | TAXS | 20.7."},
        {OrderKind::Rek2SpecialTax, [] {},
         "Davčna uprava RS | Šmartinska cesta 55 | 1000 Ljubljana | SI56011008888000035 | 19 | 50223054-40401 | "
         "Posebni davek | Posebni davek na podjemne pogodbe | Davek 2012-06 | TAXS | TAXS | 20.7."},
        {OrderKind::Rek2Pension, [] {},
         "Davčna uprava RS | Šmartinska cesta 55 | 1000 Ljubljana | SI56011008883000073 | 19 | 50223054-45004 | "
         "PIZ prispevek | Prispevek za PIZ od podjemnih pogodb | PIZ prispevek 2012-06 | GOVT | TAXS | 20.7."},
        {OrderKind::Rek2Health, [] {},
         "Davčna uprava RS | Šmartinska cesta 55 | 1000 Ljubljana | SI56011008882000003 | 19 | 50223054-45012 | "
         "ZZ prispevek | Prispevek za ZZ od podjemnih pogodb | ZZ prispevek 2012-06 | GOVT | TAXS | 20.7."},
        {OrderKind::Rek2TaxAdvance, [] {},
         "Davčna uprava RS | Šmartinska cesta 55 | 1000 Ljubljana | SI56011008888000035 | 19 | 50223054-40207 | "
         "Akontacija dohodnine | Akontacija dohodnine od podjemnih pogodb | Dohodnina 2012-06 | INTX | TAXS | 20.7."},
        {OrderKind::Rek2NetPayment, [&] { loadWorker(fixtures::kWorkerHourly); },
         "Kovač Marija | Celovška cesta 1 | 1000     Ljubljana | SI56020100000000257 | 00 | 2012-05 | "
         "Podjemna 2012-05 | Podjemna 2012-05 | Podjemna 2012-05 | OTHR | OTHR | 20.7."},
        {OrderKind::Rek1TaxAdvance, [] {},
         "Davčna uprava RS | Šmartinska cesta 55 | 1000 Ljubljana | SI56011008881000030 | 19 | 50223054-40002 | "
         "Akontacija dohodnine | Akontacija dohodnine iz plač | Dohodnina 2012-06 | INTX | TAXS | 20.7."},
        {OrderKind::Rek1NetPayment, [&] { loadWorker(fixtures::kWorkerFlatRate); },
         "Horvat Peter | Celovška cesta 1 | 1000     Ljubljana | SI56020100000000354 | 00 | 2012-05 | "
         "Poslovodenje 2012-05 | Poslovodenje 2012-05 | Poslovodenje 2012-05 | SALA | SALA | 20.7."},
        {OrderKind::Rek1Pension, [] {},
         "Davčna uprava RS | Šmartinska cesta 55 | 1000 Ljubljana | SI56011008883100080 | 19 | 50223054-45110 | "
         "Prispevek ZPIZ | Prispevek za PIZ od poslovodenja | Prispevek ZPIZ 2012-06 | GOVT | TAXS | 20.7."},
    };
    // Fatal, because the loop below indexes the table up to 18. A new kind needs a new case here
    // and the three counts of 19 raised with it.
    ASSERT_EQ(std::size(cases), 19u);

    // Opened before the writer, as in every test that makes one: the numbers continue from the
    // highest stored, so reading that number and appending after it belong in one transaction.
    mz::Transaction tx(*store);
    OrderWriter writer(*ctx, input());
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        c.source();
        // The write returns the number the order took. In an empty table that equals the kind's
        // own value, as the kinds count from 1 in the table's order: the first case gets 1 and the
        // last 19.
        EXPECT_EQ(writer.write(c.kind, dec("1234.56")), int(c.kind));
    }
    tx.commit();

    const QList<NALOGI> orders = stored();
    ASSERT_EQ(orders.size(), 19);
    for (int i = 0; i < 19; ++i) {
        const NALOGI &n = orders[i];
        SCOPED_TRACE(i + 1);
        // Compared as std::string so that a failure prints both lines readably.
        EXPECT_EQ(varying(n).toStdString(), cases[i].expected);
        // What every order carries the same.
        EXPECT_EQ(n.STEVILKA, i + 1);
        EXPECT_EQ(n.DATUMVNOSA, fixtures::kOrdersEntered);
        // The due date repeats the payment date, whichever of the input's dates the kind took.
        EXPECT_EQ(n.ROKPLACILA, n.DATUMPLACILA);
        EXPECT_EQ(n.ZNESEK, dec("1234.56"));
        EXPECT_EQ(QString(n.UPORABNIK), "Marija Kovač, računo");
        EXPECT_EQ(QString(n.PLACNIKNAZIV), "Kovinar d.o.o.");
        EXPECT_EQ(QString(n.PLACNIKULICA), "Tržaška cesta 12");
        EXPECT_EQ(QString(n.PLACNIKKRAJ), "1000 Ljubljana");
        EXPECT_EQ(QString(n.PLACNIKDAVCNA), "50223054");
        EXPECT_EQ(QString(n.PLACNIKRACUN), "SI56020100012345641");
        EXPECT_EQ(QString(n.PLACNIKSKLICDRZAVA), "SI");
        // Model 99 goes with an empty reference, so this line and the next belong together; a 99
        // with a reference would fail the reference check.
        EXPECT_EQ(QString(n.PLACNIKMODEL), "99");
        EXPECT_EQ(QString(n.PLACNIKSKLIC), "");
        EXPECT_EQ(QString(n.PREJEMNIKSKLICDRZAVA), "SI");
        EXPECT_EQ(QString(n.PREJEMNIKBIC), ""); // no bank-to-BIC table: a wrong BIC is worse than none
        EXPECT_EQ(QString(n.VRSTANALOGA), "UPN");
        // The run's source is stamped on each order, and by it a later run finds the orders
        // already entered. It stays June even for the two orders whose texts speak of May.
        EXPECT_EQ(n.IZVOR, quint8(payments::SourceKind::MonthPay));
        EXPECT_EQ(n.IZVORLETO, 2012);
        EXPECT_EQ(n.IZVORMESEC, 6);
        // Every reference passes its model's check digits and holds the tax number once.
        const codelists::ReferenceCheck ref = codelists::checkReference(n.PREJEMNIKMODEL, n.PREJEMNIKSKLIC);
        EXPECT_TRUE(ref.valid) << ref.message.toStdString();
        // At most once and not exactly once, since references such as 192-2012 or 2012-06 do not
        // hold the tax number at all.
        EXPECT_LE(QString(n.PREJEMNIKSKLIC).count(fixtures::kCompanyTaxNumber), 1);
    }
    EXPECT_EQ(writer.totals().stored, 19);
    // 19 times 1234.56 is 23456.64; the total is exact because the amounts are decimals and not
    // floating-point numbers.
    EXPECT_EQ(writer.totals().total, dec("1234.56") * 19);
}

// Every recipient a UPN form names keeps the form's 33 characters of name, street and
// place: stored in its row through the row's fields, written on the order and filled
// into the form's fields (the order's and the receipt's), none of them is cut.
TEST_F(Orders, EveryRecipientsNameStreetAndPlaceReachTheFormWhole)
{
    // Each text fills the 33 characters to the last one, so losing even one character on the way
    // from the row to the form changes the result.
    const QString name = QStringLiteral("Davčna uprava Republike Slovenije");
    const QString street = QStringLiteral("Miklošičeva cesta 24, vhod B, 3.n");
    const QString place = QStringLiteral("1000 Ljubljana - Center, p.p. 123");
    // The sizes count characters and not UTF-8 bytes, so č and š weigh one each. They guard the
    // premise: after an edit that shortens a text the test would pass without proving anything.
    ASSERT_EQ(name.size(), 33);
    ASSERT_EQ(street.size(), 33);
    ASSERT_EQ(place.size(), 33);
    // Collects the ids before any row is rewritten, so no cursor is walking the table while its
    // rows are stored again. With all the ids, the settings cases can change every row and need
    // not know which one a kind reads.
    auto settingsRows = [&] {
        QList<qint32> ids;
        VIRMANINASTAVITEV v;
        for (mz::Cursor c = store->read(VIRMANINASTAVITEV::KEY_ID, {}); c.next(v);)
            ids << v.ID;
        return ids;
    };
    // A record holding only its key, which is all that the fetch in the next helper needs.
    auto settingsRow = [](qint32 id) {
        VIRMANINASTAVITEV v;
        v.ID = id;
        return v;
    };
    // Writes the three texts into a row through its fields, as a form stores them.
    auto keep = [&](auto row, mz::KeyRef key, const char *n, const char *s, const char *p) {
        // The row is a parameter by value: the caller fills in the key, and this copy is fetched,
        // changed and stored. The context's buffer does not see the change, so the cases that need
        // it there load the row again afterwards.
        ASSERT_TRUE(store->fetch(key, row));
        // Through the base class the fields are set by name, so one helper serves rows whose name,
        // street and place are called differently.
        mz::RecordBuffer &fields = row;
        fields.setValue(QString::fromLatin1(n), name);
        fields.setValue(QString::fromLatin1(s), street);
        // Null for the worker, who has no place of his own to fill.
        if (p)
            fields.setValue(QString::fromLatin1(p), place);
        store->put(row);
    };
    const struct Case {
        const char *what;
        OrderKind kind;
        std::function<void()> source;
        bool ownPlace; // a worker's place is the post's code and name
    } cases[] = {
        {"contribution", OrderKind::Contribution,
         [&] {
             PRISPEVKI pri;
             pri.SIFRA = fixtures::kEmployerHealth;
             keep(pri, PRISPEVKI::KEY_SIFRA, "PREJEMNIKNAZIV", "PREJEMNIKULICA", "PREJEMNIKKRAJ");
             // Brings the row just stored into the context's buffer, where the writer looks for
             // it; without this it would compose from whatever the buffer held before.
             load<PRISPEVKI>(PRISPEVKI::KEY_SIFRA, [](PRISPEVKI &p) { p.SIFRA = fixtures::kEmployerHealth; });
         },
         true},
        {"income-tax advance (payment-order settings)", OrderKind::TaxAdvance,
         [&] {
             // No load follows, because the writer fetches the settings from the store itself.
             for (const qint32 id : settingsRows())
                 keep(settingsRow(id), VIRMANINASTAVITEV::KEY_ID, "NAZIV", "ULICA", "KRAJ");
         },
         true},
        {"disability quota (the settings' short address)", OrderKind::DisabilityQuota,
         [&] {
             // The same settings rows hold a second address, and the quota's recipient comes from
             // that one. Filling only NAZIV, ULICA and KRAJ would leave this order with the
             // fixture's address.
             for (const qint32 id : settingsRows())
                 keep(settingsRow(id), VIRMANINASTAVITEV::KEY_ID, "PREJEMNIK", "PREJEMNIKULICA", "PREJEMNIKKRAJ");
         },
         true},
        {"local community", OrderKind::LocalCommunity,
         [&] {
             KRAJEVNESKUPNOSTI k;
             k.ID = fixtures::kLocalCommunity;
             keep(k, KRAJEVNESKUPNOSTI::KEY_SIFRA, "NAZIV", "ULICA", "KRAJ");
             load<KRAJEVNESKUPNOSTI>(KRAJEVNESKUPNOSTI::KEY_SIFRA, [](auto &r) { r.ID = fixtures::kLocalCommunity; });
         },
         true},
        {"municipality", OrderKind::Municipality,
         [&] {
             OBCINA o;
             o.SIFRA = fixtures::kMunicipality;
             // The recipient's name stands in PREJEMNIK here, not in NAZIV as for the local
             // community.
             keep(o, OBCINA::KEY_SIFRA, "PREJEMNIK", "ULICA", "KRAJ");
             load<OBCINA>(OBCINA::KEY_SIFRA, [](OBCINA &r) { r.SIFRA = fixtures::kMunicipality; });
         },
         true},
        {"creditor", OrderKind::LoanCreditor,
         [&] {
             KREDITORJI k;
             k.ID = fixtures::kCreditor2;
             keep(k, KREDITORJI::KEY_ID, "NAZIV", "ULICA", "KRAJ");
             load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &r) { r.ID = fixtures::kCreditor2; });
         },
         true},
        {"bank", OrderKind::NetPayBank,
         [&] {
             BANKA b;
             b.SIFRA = fixtures::kBank2;
             // The bank's row keeps the whole place, code and town, in POSTA, and the street in
             // NASLOV.
             keep(b, BANKA::KSIFRA, "NAZIV", "NASLOV", "POSTA");
             load<BANKA>(BANKA::KSIFRA, [](BANKA &r) { r.SIFRA = fixtures::kBank2; });
         },
         true},
        {"worker", OrderKind::NetPayWorker,
         [&] {
             DELAVCI d;
             d.ID = fixtures::kWorkerHourly;
             keep(d, DELAVCI::KEY_SIFRA, "IME", "NASLOV", nullptr);
             loadWorker(fixtures::kWorkerHourly);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the table between cases, so that the one order found below is this case's own.
        store->removeWhere(NALOGI::table(), {});
        mz::Transaction tx(*store);
        c.source();
        OrderWriter writer(*ctx, input());
        // The number is not looked at. If the order were refused, the size check below would stop
        // the test.
        writer.write(c.kind, dec("10.00"));
        tx.commit();

        const QList<NALOGI> orders = stored();
        ASSERT_EQ(orders.size(), 1);
        // The form holds each recipient text twice, on the order and on the receipt. Keyed by
        // field, both copies can be looked up, and a field the form does not fill comes back empty
        // and fails the comparison.
        QMap<common::upn::Field, QString> form;
        for (const common::upn::FilledField &f : common::upn::fill(orders[0]))
            form.insert(f.place.field, f.text.trimmed());
        using F = common::upn::Field;
        for (F f : {F::RecipientName, F::ReceiptRecipientName})
            EXPECT_EQ(form.value(f), name) << int(f);
        for (F f : {F::RecipientStreet, F::ReceiptRecipientStreet})
            EXPECT_EQ(form.value(f), street) << int(f);
        // A worker's place is put together from the post's code and name, so it can't equal the
        // long text.
        if (c.ownPlace) {
            for (F f : {F::RecipientPlace, F::ReceiptRecipientPlace})
                EXPECT_EQ(form.value(f), place) << int(f);
        }
    }
}

// A number is taken by every write, stored or not. The second and third orders, of zero and below
// zero, use up 2 and 3, so the table ends with 1 and 4. Gaps are therefore normal and the count of
// orders can't be read off the highest number.
TEST_F(Orders, NumbersFollowTheHighestStoredAndSkipOrdersNotStored)
{
    load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &k) { k.ID = fixtures::kCreditor; });
    {
        mz::Transaction tx(*store);
        OrderWriter first(*ctx, input());
        EXPECT_EQ(first.write(OrderKind::LoanCreditor, dec("10.00")), 1); // an empty table starts at 1
        EXPECT_EQ(first.write(OrderKind::LoanCreditor, dec("0.00")), 2);  // nothing stored
        EXPECT_EQ(first.write(OrderKind::LoanCreditor, dec("-5.00")), 3); // nothing stored
        EXPECT_EQ(first.write(OrderKind::LoanCreditor, dec("20.00")), 4);
        EXPECT_EQ(first.totals().stored, 2);
        EXPECT_EQ(first.totals().total, dec("30.00"));
        // An amount of zero or less is passed over silently and does not count as a refusal, so
        // nothing is reported to the clerk.
        EXPECT_TRUE(first.totals().refused.isEmpty());
        tx.commit();
    }
    EXPECT_EQ(numbers(), QList<qint32>({1, 4}));
    {
        // A second run of the same month appends a second set after the highest number.
        mz::Transaction tx(*store);
        // A new writer starts from the store and not from the one before it: the highest number is
        // 4, so its first order is 5.
        OrderWriter second(*ctx, input());
        second.write(OrderKind::LoanCreditor, dec("10.00"));
        tx.commit();
    }
    EXPECT_EQ(numbers(), QList<qint32>({1, 4, 5}));
    // Counts the orders of both runs, two and one, since they carry the same source. The same
    // question for July finds none.
    const payments::EarlierOrders earlier = payments::earlierOrders(*store, input().source);
    EXPECT_EQ(earlier.count, 3);
    EXPECT_EQ(earlier.firstEntered, fixtures::kOrdersEntered);
    EXPECT_EQ(payments::earlierOrders(*store, {payments::SourceKind::MonthPay, 2012, 7, 0}).count, 0);
}

// Each thread appends its 40 orders in a transaction of its own. If both had read the highest
// number at the same moment, both would begin at 1. The expected list is 1 to 80 with no number
// missing or doubled, whichever run comes first.
TEST_F(Orders, TwoRunsAtOnceOnTwoConnectionsStoreDistinctNumbers)
{
    constexpr int kPerRun = 40;
    auto run = [&](QString *error) {
        // An exception that leaves a thread's function ends the whole program, so it is caught
        // here and its text handed to the main thread.
        try {
            // A connection and a context per thread; the fixture's own are not touched while the
            // threads run.
            mz::Store own(store->path());
            mz::Context c(own);
            KREDITORJI &k = c.buf<KREDITORJI>();
            k.ID = fixtures::kCreditor;
            own.fetch(KREDITORJI::KEY_ID, k);
            mz::Transaction tx(own);
            OrderWriter w(c, input());
            for (int i = 0; i < kPerRun; ++i) {
                w.write(OrderKind::LoanCreditor, dec("1.00"));
                // Offers the processor to the other thread between two orders, which makes the
                // runs more likely to overlap.
                std::this_thread::yield();
            }
            tx.commit();
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
        }
    };
    QString e1, e2;
    std::thread a(run, &e1), b(run, &e2);
    // Both threads are joined before anything is checked. Each string is written by one thread
    // only and read after its join, so no lock is needed.
    a.join();
    b.join();
    EXPECT_EQ(e1, QString());
    EXPECT_EQ(e2, QString());
    QList<qint32> expected;
    for (int i = 1; i <= 2 * kPerRun; ++i)
        expected << i;
    EXPECT_EQ(numbers(), expected);
}

// A refused recipient costs only its own order. Three writes take the numbers 1, 2 and 3; the
// first two are refused and only the third is stored. The run goes on, and the writer keeps for
// each refusal the number, kind, recipient, amount, account and reason.
TEST_F(Orders, ARecipientAccountThatFailsIsNotStoredAndSaysWhy)
{
    mz::Transaction tx(*store);
    OrderWriter writer(*ctx, input());
    load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &k) { k.ID = fixtures::kCreditorBadAccount; });
    EXPECT_EQ(writer.write(OrderKind::LoanCreditor, dec("75.00")), 1);
    loadWorker(fixtures::kWorkerMonthly);
    // Blanked in the buffer only, after the worker and his post are loaded; the stored row keeps
    // its account.
    ctx->buf<DELAVCI>().TRANSAKCIJSKIRACUN = "";
    EXPECT_EQ(writer.write(OrderKind::NetPayWorker, dec("900.00")), 2);
    load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &k) { k.ID = fixtures::kCreditor; });
    EXPECT_EQ(writer.write(OrderKind::LoanCreditor, dec("25.00")), 3);
    tx.commit();

    EXPECT_EQ(numbers(), QList<qint32>({3}));
    const auto &refused = writer.totals().refused;
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0].number, 1);
    EXPECT_EQ(refused[0].kind, OrderKind::LoanCreditor);
    EXPECT_EQ(refused[0].recipient, "Posojilnica Bled");
    EXPECT_EQ(refused[0].amount, dec("75.00"));
    EXPECT_EQ(refused[0].account, fixtures::kBadAccount);
    EXPECT_TRUE(refused[0].reason.contains("nista pravilni")) << refused[0].reason.toStdString();
    EXPECT_EQ(refused[1].recipient, "Novak Janez");
    // An empty account has a reason of its own, apart from the one for an account whose check
    // digits fail.
    EXPECT_EQ(refused[1].reason, "Številka računa ni vpisana.");
    EXPECT_EQ(writer.totals().stored, 1);
    // Refused amounts stay out of the total: 75.00 and 900.00 are missing from it.
    EXPECT_EQ(writer.totals().total, dec("25.00"));
}

// An order whose reference fails its model is not stored, like one whose account fails:
// the refusal names the fields to mend and where they are kept, per kind and model.
TEST_F(Orders, AReferenceThatFailsItsModelRefusesTheOrderSayingWhereToMendIt)
{
    // Settings are edited in the store because the writer fetches them from there. The other cases
    // change the context's buffer, which the writer reads directly.
    const auto settingsRow = [&](qint32 id, const std::function<void(VIRMANINASTAVITEV &)> &edit) {
        VIRMANINASTAVITEV v;
        v.ID = id;
        ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
        edit(v);
        store->put(v);
    };
    // The refusal is compared whole: kind, recipient, amount, the path to the list, the row, the
    // fields to mend and what is wrong with the reference. A change in any of these texts shows up
    // here.
    const struct Case {
        OrderKind kind;
        std::function<void()> source;
        const char *refusal;
    } cases[] = {
        {OrderKind::Contribution,
         [&] {
             load<PRISPEVKI>(PRISPEVKI::KEY_SIFRA, [](PRISPEVKI &p) { p.SIFRA = fixtures::kEmployerHealth; });
             // One digit off. The check digit is worked out modulo 11: the digits of 4500, from
             // the right times 2, 3, 4 and 5, give 40, which leaves 7, and 11 less 7 is 4. So
             // 45004 is right and 45005 is refused.
             ctx->buf<PRISPEVKI>().UPNSKLIC2 = "45005";
         },
         "Prispevki (Davčna uprava RS), 1.234,56 EUR: v Šifranti › Plače › Seznam prispevkov, šifra 401: "
         "Model sklica UPN in Sklic UPN (skupni nalog): kontrolna številka dela sklica »45005« se ne ujema: "
         "pravilen sklic je 50223054-45004."},
        {OrderKind::TaxAdvance, [&] { settingsRow(2, [](VIRMANINASTAVITEV &v) { v.UPNMODEL = "12"; }); },
         "Akontacija dohodnine (Davčna uprava RS), 1.234,56 EUR: v Šifranti › Plače › Nastavitve virmanov, "
         "vrstica 2: Model sklica in Sklic (skupni nalog): sklic modela 12 (»50223054-40010«) je en sam del brez "
         "vezajev, zadnja številka je kontrolna."},
        {OrderKind::DisabilityQuota, [&] { settingsRow(12, [](VIRMANINASTAVITEV &v) { v.SKLIC = "50807"; }); },
         "Kvota invalidi (Sklad za invalide), 1.234,56 EUR: v Šifranti › Plače › Nastavitve virmanov, vrstica 12: "
         "Model sklica in Sklic (zavihek Kratki naslov): kontrolna številka dela sklica »50807« se ne ujema: "
         "pravilen sklic je 50223054-50806-1206."},
        {OrderKind::NetPayBank,
         [&] {
             load<BANKA>(BANKA::KSIFRA, [](BANKA &b) { b.SIFRA = fixtures::kBank2; });
             // The bank's reference 5555 passes under its own model 00, as the first test shows,
             // but model 12 checks the last digit: 5 times 2, 3 and 4 is 45, which leaves 1, and
             // 11 less 1 is 10, written as 0. Hence the 5550 in the message.
             ctx->buf<BANKA>().SKLICSEZNAM1 = "12";
         },
         "Neto plače banki (Banka Celje d.d.), 1.234,56 EUR: v Šifranti › Skupni › Banka › Banke, šifra 2: "
         "Model sklica in Sklic: kontrolna številka dela sklica »5555« se ne ujema: pravilen sklic je 5550."},
        {OrderKind::NetPayWorker,
         [&] {
             loadWorker(fixtures::kWorkerHourly);
             // A worker's reference is composed from the month, so there is no reference field to
             // mend and the message names only the model. Model 99 allows no reference, while
             // 2012-06 is always there.
             ctx->buf<DELAVCI>().MODELSKLICA = "99";
         },
         "Neto plača (Kovač Marija), 1.234,56 EUR: v Šifranti › Plače › Delavci, šifra 2: Model sklica (delavec, "
         "zavihek Prejemniki in račun): pri modelu 99 sklica ni; izbrišite sklic ali izberite drug model."},
        {OrderKind::Municipality,
         [&] {
             load<OBCINA>(OBCINA::KEY_SIFRA, [](OBCINA &o) { o.SIFRA = fixtures::kMunicipality; });
             // Under model 19 the parts of 191-2012 are checked each on its own. In the second,
             // 201 gives 2 + 0 + 8 = 10, and 11 less 10 is 1, so the message offers 191-2011; the
             // first part, 191, already fits.
             ctx->buf<OBCINA>().MODELSKLICA = "19";
         },
         "Občinski samoprispevek (MOL), 1.234,56 EUR: v Šifranti › Plače › Občine, šifra 1: Model sklica in Sklic: "
         "kontrolna številka dela sklica »2012« se ne ujema: pravilen sklic je 191-2011."},
        {OrderKind::LocalCommunity,
         [&] {
             load<KRAJEVNESKUPNOSTI>(KRAJEVNESKUPNOSTI::KEY_SIFRA, [](auto &k) { k.ID = fixtures::kLocalCommunity; });
             // A model of one digit is turned down as a model, before the reference is looked at.
             ctx->buf<KRAJEVNESKUPNOSTI>().MODELSKLICA = "1";
         },
         "Krajevni samoprispevek (KS Šiška), 1.234,56 EUR: v Šifranti › Plače › Krajevne skupnosti, šifra 1: "
         "Model sklica in Sklic: model sklica »1« ni pravilen: imeti mora dve številki (npr. 00, 12, 19)."},
        {OrderKind::LoanCreditor,
         [&] {
             load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &k) { k.ID = fixtures::kCreditor2; });
             // This creditor's model is 12, which wants a single part, so the hyphen alone is
             // enough to fail.
             ctx->buf<KREDITORJI>().SKLIC = "2012-04";
         },
         "Kredit (Banka Koper d.d.), 1.234,56 EUR: v Šifranti › Plače › Kreditorji, šifra 2: Model sklica in Sklic: "
         "sklic modela 12 (»2012-04«) je en sam del brez vezajev, zadnja številka je kontrolna."},
        {OrderKind::LoanItem,
         [&] {
             load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &k) { k.ID = fixtures::kCreditor; });
             // The characters are checked even under this creditor's model 00, which accepts 2012
             // as it is: a slash is neither a digit nor a hyphen.
             ctx->buf<KREDITORJI>().SKLIC = "2012/6";
         },
         "Kredit (Hranilnica Lon d.d.), 1.234,56 EUR: v Šifranti › Plače › Kreditorji, šifra 1: Model sklica in "
         "Sklic: sklic »2012/6« ima lahko le številke in vezaje."},
        {OrderKind::Rek2Pension, [&] { settingsRow(10, [](VIRMANINASTAVITEV &v) { v.UPNSKLIC = "45005"; }); },
         "PIZ prispevek (Davčna uprava RS), 1.234,56 EUR: v Šifranti › Plače › Nastavitve virmanov, vrstica 10: "
         "Model sklica in Sklic (ločen nalog): kontrolna številka dela sklica »45005« se ne ujema: pravilen sklic je "
         "50223054-45004."},
    };
    {
        mz::Transaction tx(*store);
        for (const Case &c : cases) {
            SCOPED_TRACE(int(c.kind));
            c.source();
            // A writer for each case, so the refusal at index 0 is always this case's. The
            // settings rows changed for one case stay changed for the next, which works because
            // the cases use different rows: 2, 12 and 10.
            OrderWriter writer(*ctx, input());
            writer.write(c.kind, dec("1234.56"));
            ASSERT_EQ(writer.totals().refused.size(), 1);
            EXPECT_EQ(payments::refusedOrderText(writer.totals().refused[0]).toStdString(), c.refusal);
            EXPECT_EQ(writer.totals().stored, 0);
        }
        tx.commit();
    }
    EXPECT_TRUE(stored().isEmpty());

    // The company's own tax number opens every levy's model-19 reference: when it fails,
    // the clerk mends the company's data.
    PODJETJE company;
    company.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, company));
    // The right last digit would be 9: the first seven digits times 8 down to 2 add up to 112,
    // which leaves 2, and 11 less 2 is 9.
    company.DAVCNASTEVILKA = "12345678";
    store->put(company);
    mz::Transaction tx(*store);
    OrderWriter writer(*ctx, input());
    // A contribution whose own reference is in order, so that only the tax number in front of it
    // can fail and the message points to the company and not to the contribution.
    load<PRISPEVKI>(PRISPEVKI::KEY_SIFRA, [](PRISPEVKI &p) { p.SIFRA = fixtures::kEmployeePension; });
    writer.write(OrderKind::Contribution, dec("10.00"));
    loadWorker(fixtures::kWorkerHourly);
    writer.write(OrderKind::NetPayWorker, dec("20.00")); // no tax number in its reference: stored
    ASSERT_EQ(writer.totals().refused.size(), 1);
    EXPECT_EQ(payments::refusedOrderText(writer.totals().refused[0]).toStdString(),
              "Prispevki (Davčna uprava RS), 10,00 EUR: v Šifranti › Skupni › Podjetje: Davčna številka podjetja "
              "»12345678« ni pravilna: kontrolna številka se ne ujema. Z njo se začne sklic modela 19.");
    EXPECT_EQ(writer.totals().stored, 1);
}

// The payer's account is the same on every order, so a bad one is not a refusal of single orders:
// the writer's constructor throws and no writer exists to write with.
TEST_F(Orders, ACompanyAccountThatFailsStopsTheRunBeforeAnyOrder)
{
    for (const char *account : {fixtures::kBadAccount, ""}) {
        SCOPED_TRACE(account);
        PODJETJE c;
        c.SIFRA = fixtures::kCompany;
        ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, c));
        c.RACUN1 = account;
        // Stored before the transaction opens, so it stays when that transaction ends without a
        // commit. The second round fetches this row again and replaces the bad account with an
        // empty one.
        store->put(c);
        mz::Transaction tx(*store);
        EXPECT_THROW(OrderWriter(*ctx, input()), payments::PayerAccountError);
    }
    // A missing company record has no account either.
    store->removeWhere(PODJETJE::table(), {});
    mz::Transaction tx(*store);
    EXPECT_THROW(OrderWriter(*ctx, input()), payments::PayerAccountError);
}

// The run that fails must vanish whole. The first run commits order 1. The second writes 2 and 3,
// and the trigger stops 4. Its transaction then leaves the block without a commit and takes 2 and
// 3 with it, so only 1 remains.
TEST_F(Orders, AFailingAppendLeavesTheOrdersAsTheyWere)
{
    load<KREDITORJI>(KREDITORJI::KEY_ID, [](KREDITORJI &k) { k.ID = fixtures::kCreditor; });
    {
        mz::Transaction tx(*store);
        OrderWriter w(*ctx, input());
        w.write(OrderKind::LoanCreditor, dec("1.00"));
        tx.commit();
    }
    // The third order of the next run cannot be stored.
    store->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON NALOGI WHEN NEW.STEVILKA = 4 "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    {
        mz::Transaction tx(*store);
        OrderWriter w(*ctx, input());
        w.write(OrderKind::LoanCreditor, dec("2.00"));
        w.write(OrderKind::LoanCreditor, dec("3.00"));
        // The trigger's ABORT undoes only its own insert and leaves the transaction open; the two
        // orders before it go only because the transaction is never committed.
        EXPECT_THROW(w.write(OrderKind::LoanCreditor, dec("4.00")), mz::StoreError);
    }
    EXPECT_EQ(numbers(), QList<qint32>({1}));
}

// Every column of an order as the store keeps it: texts without trailing blanks, dates
// as day numbers, amounts in cents.
QStringList columns(const NALOGI &n)
{
    // Both sides of a comparison pass through the same conversion, so an order composed in memory
    // can be held against one read back: what the store would not keep, such as trailing blanks,
    // makes no difference.
    QStringList out;
    n.forEachField([&](int, const auto &m) { out << mz::field::toSql(m).toString(); });
    return out;
}

// The orders a month writes by the thousand, one after another (each worker's net pay
// and supplements, a loan's instalments), are stored as the writer composes each whole:
// workers at the post, account and model of the one before them or not, a name left
// blank, an account that fails, a creditor's row changed between two instalments, the
// two kinds taking turns with a loan between.
TEST_F(Orders, OrdersWrittenOneAfterAnotherAreTheOrdersComposedWhole)
{
    // What is done to the buffers after a row is loaded. For a worker, each edit except None and
    // OtherPost first gives him the post, account and model of the first worker and then makes its
    // own change, so he differs from that worker in just one respect besides his name. For a loan
    // only OtherCode has an effect.
    enum Edit {
        None,
        LikeFirst,
        BlankName,
        TrailingBlanks,
        BadAccount,
        PaperAccount,
        DomesticAccount,
        OwnModel,
        OtherPost,
        OtherCode
    };
    // One write in the run. The flag says whether the order should be stored; five of the 24 steps
    // are refused, and each of them still takes a number.
    struct Step {
        OrderKind kind;
        qint32 row; // the worker's or the creditor's
        Edit edit;
        const char *amount;
        bool stored;
    };
    // The order of the steps matters, as each is meant to follow its neighbours: the same worker
    // twice, another with equal details, a loan between two orders of a worker, a bad account
    // after a good one, and a creditor that comes back after others.
    const Step steps[] = {
        {OrderKind::NetPayWorker, fixtures::kWorkerMonthly, None, "900.00", true},
        {OrderKind::Supplements, fixtures::kWorkerMonthly, None, "124.00", true},
        {OrderKind::NetPayWorker, fixtures::kWorkerHourly, LikeFirst, "1250.40", true},
        {OrderKind::Supplements, fixtures::kWorkerHourly, LikeFirst, "98.80", true},
        {OrderKind::NetPayWorker, fixtures::kWorkerFlatRate, BlankName, "480.00", false},
        {OrderKind::Supplements, fixtures::kWorkerFlatRate, BlankName, "10.00", false},
        {OrderKind::NetPayWorker, fixtures::kWorkerLoan, TrailingBlanks, "872.155", true},
        {OrderKind::LoanItem, fixtures::kCreditor, None, "40.00", true},
        {OrderKind::Supplements, fixtures::kWorkerLoan, TrailingBlanks, "12.00", true},
        {OrderKind::NetPayWorker, fixtures::kWorkerHourly, BadAccount, "700.00", false},
        // another account at the same post, typed in either form, reaches the order as
        // its check gives it back
        {OrderKind::NetPayWorker, fixtures::kWorkerLoan, PaperAccount, "650.00", true},
        {OrderKind::Supplements, fixtures::kWorkerLoan, PaperAccount, "6.50", true},
        {OrderKind::NetPayWorker, fixtures::kWorkerMonthly, DomesticAccount, "651.00", true},
        {OrderKind::NetPayWorker, fixtures::kWorkerHourly, BadAccount, "700.50", false},
        {OrderKind::NetPayWorker, fixtures::kWorkerHourly, OwnModel, "701.00", true},
        {OrderKind::Supplements, fixtures::kWorkerHourly, OwnModel, "7.00", true},
        {OrderKind::NetPayWorker, fixtures::kWorkerMonthly, OtherPost, "902.00", true},
        {OrderKind::NetPayWorker, fixtures::kWorkerFlatRate, LikeFirst, "481.00", true},
        {OrderKind::LoanItem, fixtures::kCreditor, None, "41.00", true},
        {OrderKind::LoanItem, fixtures::kCreditor, OtherCode, "42.00", true},
        {OrderKind::LoanItem, fixtures::kCreditorBadAccount, None, "43.00", false},
        {OrderKind::LoanItem, fixtures::kCreditor2, None, "44.00", true},
        {OrderKind::LoanItem, fixtures::kCreditor, None, "45.00", true},
        {OrderKind::Supplements, fixtures::kWorkerFlatRate, LikeFirst, "11.00", true},
    };
    loadWorker(fixtures::kWorkerMonthly);
    // Copies and not references, because each step loads another row into the same buffers.
    const DELAVCI first = ctx->buf<DELAVCI>();
    const POSTA firstPost = ctx->buf<POSTA>();

    mz::Transaction tx(*store);
    OrderWriter writer(*ctx, input());
    QList<NALOGI> expected;
    qsizetype refused = 0;
    for (const Step &step : steps) {
        // Every step takes a number, refused or not, so the next one names the step in a failure.
        SCOPED_TRACE(QStringLiteral("order %1").arg(writer.lastNumber() + 1).toStdString());
        if (step.kind == OrderKind::LoanItem) {
            load<KREDITORJI>(KREDITORJI::KEY_ID, [&](KREDITORJI &k) { k.ID = qint16(step.row); });
            // The creditor is the one of the step before, with only the purpose code changed in
            // the buffer. The order must show LOAN and not the code of the previous instalment.
            if (step.edit == OtherCode)
                ctx->buf<KREDITORJI>().KODANAMENA = "LOAN";
        } else {
            loadWorker(step.row);
            DELAVCI &del = ctx->buf<DELAVCI>();
            POSTA &pos = ctx->buf<POSTA>();
            // The post's buffer is replaced together with the worker's code for it; changing only
            // one of them would give a place made of two posts.
            if (step.edit != None && step.edit != OtherPost) {
                del.POSTA = first.POSTA;
                del.TRANSAKCIJSKIRACUN = first.TRANSAKCIJSKIRACUN;
                del.MODELSKLICA = first.MODELSKLICA;
                pos = firstPost;
            }
            // Blanks alone count as no name, and the order is refused.
            if (step.edit == BlankName)
                del.IME = "   ";
            if (step.edit == TrailingBlanks)
                del.IME = QString(del.IME) + QStringLiteral("   ");
            if (step.edit == BadAccount)
                del.TRANSAKCIJSKIRACUN = fixtures::kBadAccount;
            // The paper form, in groups and with small letters, has to reach the order as
            // SI56023400000123476.
            if (step.edit == PaperAccount)
                del.TRANSAKCIJSKIRACUN = "si56 0234 0000 0123 476";
            // The domestic form has neither the country nor its check digits; the order gets
            // SI56051000098765470.
            if (step.edit == DomesticAccount)
                del.TRANSAKCIJSKIRACUN = "05100-0098765470";
            if (step.edit == OwnModel)
                del.MODELSKLICA = "00";
            // The worker keeps his own account and model and only his post changes, in both
            // buffers and without a fetch.
            if (step.edit == OtherPost) {
                del.POSTA = "1000";
                pos.clear();
                pos.SIFRA = "1000";
                pos.NAZIV = "Ljubljana";
            }
        }
        const qint32 number = writer.write(step.kind, dec(step.amount));
        // Composed from the same buffers and with the number just given, before the next step
        // overwrites them. Composing neither stores an order nor takes a number, so it can serve
        // as the measure for the one written.
        if (step.stored)
            expected << writer.compose(step.kind, dec(step.amount), number);
        else
            ++refused;
        // Checked after each step, so that a wrong refusal is reported at the step that caused it
        // and not only in the final counts.
        EXPECT_EQ(writer.totals().refused.size(), refused);
    }
    tx.commit();

    const QList<NALOGI> orders = stored();
    // Fatal, since the loop after it pairs the two lists by position.
    ASSERT_EQ(orders.size(), expected.size());
    for (qsizetype i = 0; i < orders.size(); ++i)
        EXPECT_EQ(columns(orders[i]), columns(expected[i])) << "order " << expected[i].STEVILKA;
    mz::Decimal total;
    for (const NALOGI &n : expected)
        total += n.ZNESEK;
    EXPECT_EQ(writer.totals().stored, expected.size());
    EXPECT_EQ(writer.totals().total, total);
    // The first refusal is the fifth step, the worker whose name is blank. Only the opening 25
    // characters, the length of this sentence, are compared.
    EXPECT_EQ(writer.totals().refused[0].reason.left(25), QStringLiteral("Ime prejemnika ni vpisano"));
    // Each worker refused for his account is told why as the order composed whole says.
    int badAccounts = 0;
    // Filtered by kind as well as account, so the creditor with a bad account is left out. The two
    // that remain come after different orders, and both must carry the reason that the account
    // check gives by itself.
    for (const payments::RefusedOrder &r : writer.totals().refused)
        if (r.kind == OrderKind::NetPayWorker && r.account == QLatin1String(fixtures::kBadAccount)) {
            ++badAccounts;
            EXPECT_EQ(r.reason, codelists::checkAccount(fixtures::kBadAccount).message);
        }
    EXPECT_EQ(badAccounts, 2);
    QStringList accounts;
    for (const NALOGI &n : orders)
        accounts << n.PREJEMNIKRACUN;
    EXPECT_TRUE(accounts.contains(QStringLiteral("SI56023400000123476")));
    EXPECT_TRUE(accounts.contains(QStringLiteral("SI56051000098765470")));
}

// An amount beyond its field is not stored however many orders of its kind went before:
// the store names the field.
TEST_F(Orders, AnAmountBeyondItsFieldStopsTheRunNamingIt)
{
    // Two ordinary orders of the same worker go first, so the third is written when the writer has
    // already dealt with this kind and recipient.
    loadWorker(fixtures::kWorkerMonthly);
    mz::Transaction tx(*store);
    OrderWriter writer(*ctx, input());
    writer.write(OrderKind::NetPayWorker, dec("900.00"));
    writer.write(OrderKind::NetPayWorker, dec("901.00"));
    try {
        writer.write(OrderKind::NetPayWorker, dec("10000000000000.00"));
        // Reached only if the write does not throw. The test catches the error itself, and does
        // not use EXPECT_THROW, because it has to read the message.
        ADD_FAILURE() << "stored";
    } catch (const mz::StoreError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("ZNESEK")) << e.what();
    }
}

TEST_F(Orders, TextsAreCutToTheirFields)
{
    PRISPEVKI &pri = ctx->buf<PRISPEVKI>();
    pri.SIFRA = fixtures::kEmployeePension;
    ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, pri));
    // With its rate the description would be 44 + 1 + 8 = 53 characters, "15,500 %" being the last
    // eight. The field holds 50, so the closing "0 %" falls away and "15,50" is left.
    pri.NAMEN = QStringLiteral("Prispevek za pokojninsko in invalidsko zavar"); // 44 characters
    ASSERT_EQ(QString(pri.NAMEN).size(), 44);
    // With this flag the contribution takes the reference of its separate order, here ending in
    // 43028, and not the joint one.
    pri.LOCENNALOG = 1; // its own reference

    // A worker whose post office is missing: the postal code as stored, then a blank.
    loadWorker(fixtures::kWorkerLoan);
    ctx->buf<DELAVCI>().POSTA = "9999";
    // An empty buffer stands for a post that is not on file, so the place has a code and no name.
    ctx->buf<POSTA>().clear();

    mz::Transaction tx(*store);
    OrderWriter writer(*ctx, input());
    const NALOGI contribution = writer.compose(OrderKind::Contribution, dec("1.00"), 1);
    EXPECT_EQ(QString(contribution.OPIS).toStdString(), "Prispevek za pokojninsko in invalidsko zavar 15,50");
    EXPECT_EQ(QString(contribution.OPIS).size(), 50);
    EXPECT_EQ(QString(contribution.PREJEMNIKSKLIC), "50223054-43028");
    const NALOGI net = writer.compose(OrderKind::NetPayWorker, dec("1.00"), 2);
    EXPECT_EQ(mz::rightTrimmed(net.PREJEMNIKKRAJ), "9999");
    // The code keeps its padding even when no name follows: four digits and five blanks, the same
    // nine characters that stand before "Ljubljana" in other orders.
    EXPECT_EQ(QString(net.PREJEMNIKKRAJ).left(9), "9999     ");
}

TEST_F(Orders, ReferencesTakeTheTaxNumbersDigitsOnly)
{
    PODJETJE c;
    c.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, c));
    // Typed with the country and a blank. The reference takes only the digits, or model 19 would
    // fail, while the payer's tax number on the order stays as typed.
    c.DAVCNASTEVILKA = "SI 50223054";
    store->put(c);

    mz::Transaction tx(*store);
    OrderWriter writer(*ctx, input());
    const NALOGI tax = writer.compose(OrderKind::TaxAdvance, dec("1.00"), 1);
    EXPECT_EQ(QString(tax.PREJEMNIKSKLIC), "50223054-40010");
    EXPECT_EQ(QString(tax.PLACNIKDAVCNA), "SI 50223054");
}

} // namespace

namespace {

// The text is shortened in steps until it fits the width: first the full names with common words
// said once, then each levy by its beginning, then only the kinds of payment. The month stays at
// every step.
TEST(GroupText, NamesWithACommonBeginningAreSaidOnceAndTheMonthStays)
{
    const struct {
        QStringList names;
        // The longest text allowed. "ZZ delodajalec in delavec, Poškodbe 11/2012" has 43
        // characters, so it stands at width 63 and gives way to "ZZ, Poškodbe 11/2012" at 42.
        int width;
        const char *expected;
    } cases[] = {
        {{"PIZ delavec", "PIZ delodajalec"}, 63, "PIZ delavec in delodajalec 11/2012"},
        {{"ZZ delodajalec", "Poškodbe", "ZZ delavec"}, 63, "ZZ delodajalec in delavec, Poškodbe 11/2012"},
        // Names and sides without a short text: the common words once.
        {{"Pokojninsko in invalidsko zavarovanje delodajalec", "Pokojninsko in invalidsko zavarovanje delavec"},
         80,
         "Pokojninsko in invalidsko zavarovanje delodajalec in delavec 11/2012"},
        {{"Zaposlovanje", "Akontacija dohodnine"}, 63, "Zaposlovanje, Akontacija dohodnine 11/2012"},
        {{"PIZ delavec", "PIZ delavec"}, 63, "PIZ delavec 11/2012"},
        // Too long: each levy by its common beginning, then by the kinds it pays; every
        // levy is still said, and the month.
        {{"ZZ delodajalec", "Poškodbe", "ZZ delavec", "Akontacija dohodnine"},
         50,
         "ZZ, Poškodbe, Akontacija dohodnine 11/2012"},
        {{"ZZ delodajalec", "Poškodbe", "ZZ delavec"}, 42, "ZZ, Poškodbe 11/2012"},
        {{"Zaposlovanje delodajalec", "Starševsko varstvo delodajalec", "Zaposlovanje delavec",
          "Starševsko varstvo delavec", "Akontacija dohodnine"},
         42,
         "Prispevki in akontacija dohodnine 11/2012"},
        {{"Zaposlovanje delodajalec", "Starševsko varstvo delodajalec", "Zaposlovanje delavec",
          "Starševsko varstvo delavec"},
         30,
         "Prispevki 11/2012"},
    };
    for (const auto &c : cases) {
        const QString text = payments::groupText(c.names, 2012, 11, c.width);
        EXPECT_EQ(text.toStdString(), c.expected);
        // Holds the cases to their own premise, so an expected text longer than its width can't
        // slip in.
        EXPECT_LE(text.size(), c.width);
    }
}

} // namespace

// An order paying a contribution group names all it pays; a contribution or settings
// row without a purpose or a code gets its description and month and the kind's code.
TEST_F(Orders, EveryOrderNamesAPurposeAndACode)
{
    mz::Transaction tx(*store);
    OrderWriter writer(*ctx, input());
    load<PRISPEVKI>(PRISPEVKI::KEY_SIFRA, [](PRISPEVKI &p) { p.SIFRA = fixtures::kEmployerPension; });
    // The names are what the group pays and the recipient comes from the contribution in the
    // buffer; the last two members stay empty.
    const payments::JointOrder group{
        {"PIZ delodajalec", "PIZ delavec"}, payments::recipientOf(ctx->buf<PRISPEVKI>()), {}, {}};
    // With a group, both description and purpose are the group's text. Without one, as in the
    // calls below, the description is the contribution's own with its rate, and the purpose is the
    // row's or is made up from name and month.
    NALOGI n = writer.compose(OrderKind::Contribution, dec("1.00"), 1, &group);
    EXPECT_EQ(QString(n.OPIS), "PIZ delodajalec in delavec 06/2012");
    EXPECT_EQ(QString(n.NAMEN), "PIZ delodajalec in delavec 06/2012");

    // The contribution as a clerk left it: no purpose on the form, no code.
    PRISPEVKI &pri = ctx->buf<PRISPEVKI>();
    pri.UPNNAMEN = "";
    pri.KODANAMENA = "";
    n = writer.compose(OrderKind::Contribution, dec("1.00"), 2);
    EXPECT_EQ(QString(n.OPIS), "PIZ delodajalec 8,850 %");
    EXPECT_EQ(QString(n.NAMEN), "PIZ delodajalec 06/2012");
    EXPECT_EQ(QString(n.KODANAMENA), "LBRI");
    // Even without this text the purpose comes out the same, so the name is then built from the
    // row's other fields.
    pri.NAMEN = "";
    n = writer.compose(OrderKind::Contribution, dec("1.00"), 3);
    EXPECT_EQ(QString(n.NAMEN), "PIZ delodajalec 06/2012");

    // A settings row without purpose and code.
    VIRMANINASTAVITEV v;
    v.ID = 12;
    ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
    v.NAMEN = "";
    v.KODANAMENA = "";
    // Stored after the writer was made, and the order composed next already shows it.
    store->put(v);
    n = writer.compose(OrderKind::DisabilityQuota, dec("1.00"), 4);
    EXPECT_EQ(QString(n.NAMEN), "Kvota invalidi 06/2012");
    EXPECT_EQ(QString(n.KODANAMENA), "OTHR");

    // These are the fallbacks when a row has no code, and they may differ from what the fixture's
    // rows hold: the tax advance falls back to TAXS while its settings row says INTX, and the
    // municipality to OTHR while its row says GOVT.
    const struct {
        OrderKind kind;
        const char *code;
    } codes[] = {
        {OrderKind::Contribution, "LBRI"},   {OrderKind::TaxAdvance, "TAXS"},   {OrderKind::NetPayWorker, "SALA"},
        {OrderKind::Supplements, "ALLW"},    {OrderKind::LoanItem, "LOAR"},     {OrderKind::Rek2Health, "LBRI"},
        {OrderKind::Rek1NetPayment, "SALA"}, {OrderKind::Municipality, "OTHR"},
    };
    for (const auto &c : codes)
        EXPECT_EQ(payments::defaultPurposeCode(c.kind), c.code) << int(c.kind);
}

// Every purpose the program composes itself for a month's orders fits the 42 characters
// the form prints, whole month included, for every levy under the names a new folder
// gives the contributions (name and side, no short text), the fixture's short texts and
// a long name a clerk may type, alone and grouped, and for every other kind of order,
// in every month of the year and the holiday allowance's further runs.
TEST_F(Orders, EveryPurposeTheProgramComposesFitsTheForm)
{
    // The order is relied on further down: neighbours at 0 and 1, 2 and 3 and so on form the
    // pairs, and single levies are picked by index, such as 8 for the injuries. New names belong
    // at the end. Side "1" comes out as the employer and "2" as the worker.
    const struct Levy {
        const char *name, *side, *text;
    } levies[] = {
        {"Zdravstveno zavarovanje", "1", ""},
        {"Zdravstveno zavarovanje", "2", ""},
        {"Pokojninsko in invalidsko zavarovanje", "1", ""},
        {"Pokojninsko in invalidsko zavarovanje", "2", ""},
        {"Zaposlovanje", "1", ""},
        {"Zaposlovanje", "2", ""},
        {"Starševsko varstvo", "1", ""},
        {"Starševsko varstvo", "2", ""},
        {"Poškodbe pri delu", "1", ""},
        // Names a clerk may type, up to the 40 characters the field holds.
        {"Prispevek za zdravstveno zavarovanje", "1", ""},
        {"Obvezno zavarovanje za poškodbe pri delu", "2", ""},
        {"Pokojninsko in invalidsko zavarovanje", "2", "PIZ delavec"},
        {"Zaposlovanje", "1", "Zaposlovanje delodajalec"},
    };
    PRISPEVKI &pri = ctx->buf<PRISPEVKI>();
    pri.SIFRA = fixtures::kEmployerPension;
    ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, pri));
    // Blank, because a purpose kept in the row would be used as it is and the composed one would
    // never be tested. The loop below does the same for settings rows 2 and 12, which the tax
    // advance and the disability quota read.
    pri.UPNNAMEN = "";
    VIRMANINASTAVITEV v;
    for (qint32 row : {2, 12}) {
        v.ID = row;
        ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
        v.NAMEN = "";
        store->put(v);
    }
    // Has two uses: it returns the levy's name and also leaves the levy in the context's buffer,
    // where the writer finds it.
    const auto nameOf = [&](const Levy &l) {
        pri.NAZIV = QString::fromUtf8(l.name);
        pri.TIP = l.side;
        pri.NAMEN = QString::fromUtf8(l.text);
        return payments::contributionName(pri);
    };
    // The groups a month's levies may form: each name with the other side of it, the
    // health levies with the injuries', all of them with the tax advance.
    QList<QStringList> groups;
    QStringList all;
    for (const Levy &l : levies)
        all << nameOf(l);
    // Steps by two and stops before a levy without a partner: the 13 names give six pairs, and the
    // last one appears only in the group of all.
    for (qsizetype i = 0; i + 1 < all.size(); i += 2)
        groups << QStringList{all[i], all[i + 1]};
    groups << QStringList{all[0], all[1], all[8]} << all + QStringList{payments::taxAdvanceName()};

    mz::Transaction tx(*store);
    for (qint32 year : {2012, 2013}) {
        // Months 13 and 14 are the further runs of the holiday allowance, so the texts must cope
        // with a month beyond December.
        for (qint32 month = 1; month <= 14; ++month) {
            payments::RunInput in = input();
            in.year = year;
            in.month = month;
            // The period is part of the input, so every month needs a writer of its own.
            OrderWriter writer(*ctx, in);
            const QString when = payments::monthText(year, month);
            QList<NALOGI> composed;
            for (const Levy &l : levies) {
                // Called only to put the levy into the buffer; the name it returns is not needed
                // here.
                nameOf(l);
                // Nothing is stored, so each order can have number 1. A month composes 13 levies,
                // 8 groups and 8 other kinds, 29 orders in all.
                composed << writer.compose(OrderKind::Contribution, dec("1.00"), 1);
            }
            for (const QStringList &g : groups) {
                const payments::JointOrder joint{g, payments::recipientOf(pri), {}, {}};
                composed << writer.compose(OrderKind::Contribution, dec("1.00"), 1, &joint);
            }
            for (OrderKind kind :
                 {OrderKind::TaxAdvance, OrderKind::DisabilityQuota, OrderKind::NetPayWorker, OrderKind::Supplements,
                  OrderKind::NetPayBank, OrderKind::Municipality, OrderKind::LocalCommunity, OrderKind::LoanItem})
                composed << writer.compose(kind, dec("1.00"), 1);
            for (const NALOGI &n : composed) {
                const QString purpose = mz::rightTrimmed(n.NAMEN);
                SCOPED_TRACE(purpose.toStdString());
                // The month stands at the end, where a cut would take it first. The length and the
                // ending together therefore show that the text fitted whole and was not merely
                // trimmed to size.
                EXPECT_LE(purpose.size(), codelists::kUpnPurposeLength);
                // Two spellings of the period occur: the composed levy texts end like 06/2012, and
                // texts such as "Plače: 2012-06" end in the other form.
                EXPECT_TRUE(purpose.endsWith(when) || purpose.endsWith(payments::periodText(year, month)));
            }
        }
    }

    // What the levies of a new folder are called, as a clerk shortens them.
    const struct {
        QStringList names;
        const char *purpose;
    } named[] = {
        {{all[0]}, "ZZ delodajalec 10/2012"},
        {{all[3]}, "PIZ delavec 10/2012"},
        {{all[6]}, "Starševsko varstvo delodajalec 10/2012"},
        {{all[9]}, "Prispevek za ZZ delodajalec 10/2012"},
        {{all[10]}, "Obvezno zav. za pošk. pri delu 10/2012"},
        {{all[2], all[3]}, "PIZ delodajalec in delavec 10/2012"},
        {{all[0], all[1], all[8]}, "ZZ, Poškodbe pri delu delodajalec 10/2012"},
    };
    for (const auto &n : named) {
        // A single levy and a group are composed by different functions; both must keep to the
        // form's length.
        const QString text = n.names.size() == 1 ? payments::purposeText(n.names.first(), 2012, 10)
                                                 : payments::groupText(n.names, 2012, 10, codelists::kUpnPurposeLength);
        EXPECT_EQ(text.toStdString(), n.purpose);
    }
}

// The walk's case: a settings reference that already begins with the tax number is not
// prefixed again; an order without a model carries 00 with a reference, 99 without.
TEST_F(Orders, ReferencesCarryTheirModelAndTheTaxNumberOnce)
{
    VIRMANINASTAVITEV v;
    v.ID = 2;
    ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
    // Already complete with the tax number, so putting the number in front again would give it
    // twice.
    v.UPNSKLIC2 = "50223054-40010";
    store->put(v);
    mz::Transaction tx(*store);
    OrderWriter writer(*ctx, input());
    NALOGI n = writer.compose(OrderKind::TaxAdvance, dec("1.00"), 1);
    EXPECT_EQ(QString(n.PREJEMNIKMODEL), "19");
    EXPECT_EQ(QString(n.PREJEMNIKSKLIC), "50223054-40010");

    loadWorker(fixtures::kWorkerHourly);
    // The month still gives this order a reference, 2012-06, so an empty model becomes 00 and not
    // 99.
    ctx->buf<DELAVCI>().MODELSKLICA = "";
    n = writer.compose(OrderKind::NetPayWorker, dec("1.00"), 2);
    EXPECT_EQ(QString(n.PREJEMNIKMODEL), "00");
    EXPECT_EQ(QString(n.PREJEMNIKSKLIC), "2012-06");

    load<BANKA>(BANKA::KSIFRA, [](BANKA &b) { b.SIFRA = fixtures::kBank; });
    // The first of these fields is the model and the second the reference. With both empty there
    // is nothing to refer to, and the order carries 99.
    ctx->buf<BANKA>().SKLICSEZNAM1 = "";
    ctx->buf<BANKA>().SKLICSEZNAM2 = "";
    n = writer.compose(OrderKind::NetPayBank, dec("1.00"), 3);
    EXPECT_EQ(QString(n.PREJEMNIKMODEL), "99");
    EXPECT_EQ(QString(n.PREJEMNIKSKLIC), "");

    // The blanks around the reference are dropped before it is joined to the tax number.
    EXPECT_EQ(payments::afterTaxNumber("50223054", " 40002 "), "50223054-40002");
    EXPECT_EQ(payments::afterTaxNumber("50223054", "50223054-40002"), "50223054-40002");
    // An empty reference stays empty and does not become the tax number with a hyphen after it, so
    // the order can still be given model 99.
    EXPECT_EQ(payments::afterTaxNumber("50223054", ""), "");
}

// Every row of "Nastavitve virmanov" an order reads says what it pays; the others say
// nothing (the list shows them as paying no order).
TEST(OrderSettingsRows, EveryRowAnOrderReadsSaysWhatItPays)
{
    // Gathered by asking for every kind of order with several kinds of income, as the row can
    // depend on both. A result of 0 means that no row is read and is left out.
    QSet<qint32> read;
    // Walks the enum by value, so Contribution must stay its first kind and Rek1Pension its last.
    // A kind added after it would not be asked about here.
    for (int k = int(payments::OrderKind::Contribution); k <= int(payments::OrderKind::Rek1Pension); ++k)
        for (quint8 incomeKind : {0, 1, 2, 3, 4, 6})
            if (const qint32 row = payments::settingsRowOf(payments::OrderKind(k), incomeKind))
                read.insert(row);
    // Checked both ways: a row that is read must have a text, and a row that is not read must have
    // none. Rows above 20 are not looked at, so the bound has to grow with the settings.
    for (qint32 row = 1; row <= 20; ++row)
        EXPECT_EQ(data::orderSettingsRowText(row).isEmpty(), !read.contains(row)) << row;
    EXPECT_EQ(data::orderSettingsRowText(payments::settingsRowOf(payments::OrderKind::TaxAdvance)),
              QString::fromUtf8("Akontacija dohodnine od plač in poslovodenja (REK-1)"));
}
