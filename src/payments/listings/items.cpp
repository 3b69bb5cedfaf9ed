#include "payments/listings/items.h"

#include "data/listing/periodsteps.h"
#include "platform/report/textfit.h"

#include <QSqlQuery>

namespace payments::listings {

using namespace data::listing;

using mz::report::Band;

const QList<ItemListing> &itemListings()
{
    static const QList<ItemListing> listings{
        {QStringLiteral("T_PlacaPOstavke_ZaSindikat"), QStringLiteral("R_P020_ZaSindikat"), QStringLiteral("190"),
         RecipientTable{QStringLiteral("SINDIKAT"), QStringLiteral("SIFRA"), QStringLiteral("NAZIV"),
                        QStringLiteral("SIFRASINDIKATA")},
         QStringLiteral("Članarine za sindikat"), QStringLiteral("Članarine za sindikat"),
         QStringLiteral("Članarina za sindikat"), QString(), QStringLiteral("Za sindikat:"),
         QStringLiteral("VALSINDIKAT")},
        {QStringLiteral("T_PlacaPostavke_Za_KS"), QStringLiteral("R_P020_ZaKS"), QStringLiteral("192"),
         RecipientTable{QStringLiteral("KRAJEVNESKUPNOSTI"), QStringLiteral("ID"), QStringLiteral("NAZIV"),
                        QStringLiteral("SIFRAKRAJEVNESKUPNOSTI")},
         QStringLiteral("Samoprispevki za krajevno skupnost"), QStringLiteral("Seznam samoprisp. za"),
         QStringLiteral("Samoprispevki za krajevno skupnost"), QString(), QStringLiteral("Za KS:"),
         QStringLiteral("VALKRAJEVNASKUPNOST")},
        {QStringLiteral("T_PlacaPostavke_ZaObcino"), QStringLiteral("R_P020_ZaObcino"), QStringLiteral("191"),
         RecipientTable{QStringLiteral("OBCINA"), QStringLiteral("SIFRA"), QStringLiteral("NAZIV"),
                        QStringLiteral("SIFRAOBCINA")},
         QStringLiteral("Samoprispevki za občino"), QStringLiteral("Seznam samoprisp. za"),
         QStringLiteral("Samoprispevki za občino"), QString(), QStringLiteral("Za občino:"),
         QStringLiteral("VALOBCINA")},
        {QStringLiteral("T_Krediti_Za_Placo"), QStringLiteral("R_Krediti_Za_Placo"), QStringLiteral("199"),
         std::nullopt, QStringLiteral("Krediti za plačo"), QStringLiteral("Seznam kreditov za plačo"),
         QStringLiteral("Krediti za plačo"), QStringLiteral("Krediti za plačo"), QString(), QString()},
    };
    return listings;
}

const ItemListing *findItemListing(const QString &browse) { return listingOfBrowse(itemListings(), browse); }

mz::Where itemPeriodFilter(const ItemListing &listing, const Selection &selection)
{
    return selection.itemsOfCode(listing.payCode);
}

mz::Where itemFilter(const ItemListing &listing, const Selection &selection)
{
    mz::Where w = itemPeriodFilter(listing, selection);
    if (const auto &r = listing.recipient) {
        // The recipient of the item's worker, through the item's slip; 0 when the
        // slip, the worker or the recipient's row is missing. Names below are the
        // program's own; only the code is bound.
        w.expr(
            QStringLiteral("coalesce((SELECT r.\"%1\" FROM \"LISTA\" l JOIN \"DELAVCI\" d ON d.\"ID\" = l.\"ID\" "
                           "JOIN \"%2\" r ON r.\"%1\" = d.\"%3\" WHERE l.\"LETO\" = \"POSTAVKELISTA\".{LETO} "
                           "AND l.\"MESEC\" = \"POSTAVKELISTA\".{MESEC} AND l.\"ID\" = \"POSTAVKELISTA\".{ID}), 0) = ?")
                .arg(r->codeField, r->table, r->workerField),
            {selection.recipient});
    }
    return w;
}

// ---- reading ------------------------------------------------------------------------

ItemReader::ItemReader(mz::Store &store, const ItemListing &listing, const Selection &selection)
    : store_(store),
      listing_(listing),
      recipient_(selection.recipient)
{
    // Every item comes with its worker's name (and, in a recipient's listing, the
    // worker's recipient field), through its slip, in the same statement: a slip and a
    // worker looked up apart for every item cost more than the item itself. An item whose
    // slip or worker is missing comes without them.
    const QString joined = QStringLiteral(
        "SELECT p.\"LETO\", p.\"MESEC\", p.\"ID\", p.\"NETO\", p.\"PARTIJAKREDITA\", p.\"IDKREDITORJA\", "
        "d.\"ID\" IS NOT NULL, d.\"IME\", %1 FROM %2 p LEFT JOIN \"LISTA\" l ON l.\"LETO\" = p.\"LETO\" "
        "AND l.\"MESEC\" = p.\"MESEC\" AND l.\"ID\" = p.\"ID\" LEFT JOIN \"DELAVCI\" d ON d.\"ID\" = l.\"ID\" %3");
    if (const auto &r = listing.recipient) {
        // A recipient's items (on most slips) along the key that ends in the code: an
        // item of another code is passed over on the index alone, its row never read. The
        // code is one value, so the order is the period's: year, month, worker, then as
        // added. Names below are the program's own; every value is bound.
        const QString source = QStringLiteral("(SELECT \"LETO\", \"MESEC\", \"ID\", \"KODA\", \"ROW_ID\", "
                                              "\"NETO\", \"PARTIJAKREDITA\", \"IDKREDITORJA\" FROM "
                                              "\"POSTAVKELISTA\" WHERE %1)")
                                   .arg(itemPeriodFilter(listing, selection).sql(POSTAVKELISTA::table(), binds_));
        sql_ = joined.arg(QStringLiteral("d.\"%1\"").arg(r->workerField), source,
                          QStringLiteral("ORDER BY p.\"LETO\", p.\"MESEC\", p.\"ID\", p.\"KODA\", p.\"ROW_ID\""));
    } else {
        // Loan instalments are on few slips: they are found on the code's index (the
        // period as one number, so that no index of the year serves the search instead)
        // and sorted into the period's order (year, month, worker, then as added),
        // instead of passing every item of the period on its key.
        binds_ = {listing.payCode, qint64(selection.fromYear) * 1000 + selection.fromMonth,
                  qint64(selection.toYear) * 1000 + selection.toMonth};
        sql_ = joined.arg(QStringLiteral("0"), QStringLiteral("\"POSTAVKELISTA\""),
                          QStringLiteral("WHERE p.\"KODA\" = ? AND p.\"LETO\" * 1000 + p.\"MESEC\" BETWEEN ? AND ? "
                                         "ORDER BY p.\"LETO\", p.\"MESEC\", p.\"ID\", p.\"ROW_ID\""));
    }
}

std::optional<QString> ItemReader::recipientName(qint64 code)
{
    auto it = recipients_.find(code);
    if (it != recipients_.end())
        return *it;
    const RecipientTable &r = *listing_.recipient;
    std::optional<QString> name;
    QSqlQuery q = store_.exec(
        QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?").arg(r.nameField, r.table, r.codeField), {code});
    if (q.next())
        name = q.value(0).toString().trimmed();
    recipients_.insert(code, name);
    return name;
}

QString ItemReader::creditorName(qint16 id)
{
    auto it = creditors_.find(id);
    if (it != creditors_.end())
        return *it;
    KREDITORJI kre;
    kre.ID = id;
    const QString name = store_.fetch(KREDITORJI::KEY_ID, kre) ? QString(kre.NAZIV).trimmed() : QString();
    creditors_.insert(id, name);
    return name;
}

std::optional<ItemRow> ItemReader::next()
{
    if (!rows_)
        rows_.emplace(store_, sql_, binds_);
    for (;;) {
        if (!rows_->next())
            return std::nullopt;
        ItemRow row;
        row.year = qint32(rows_->integer(0));
        row.month = quint8(rows_->integer(1));
        row.worker = qint32(rows_->integer(2));
        row.amount = rows_->amount(3);
        {
            // as the item's and the worker's records hold them
            decltype(POSTAVKELISTA::PARTIJAKREDITA) account;
            account = rows_->text(4);
            row.loanAccount = QString(account).trimmed();
        }
        const bool haveWorker = rows_->integer(6) != 0;
        if (haveWorker) {
            decltype(DELAVCI::IME) name;
            name = rows_->text(7);
            row.workerName = QString(name).trimmed();
        }
        if (!listing_.recipient) {
            row.creditor = creditorName(qint16(rows_->integer(5)));
            return row;
        }
        // The worker's recipient; 0 when the slip, the worker or the recipient's row is
        // missing. Only the chosen recipient's items are listed.
        qint64 code = 0;
        if (haveWorker) {
            const qint64 named = rows_->integer(8);
            if (const auto name = recipientName(named)) {
                code = named;
                row.recipientName = *name;
            }
        }
        if (code == recipient_)
            return row;
    }
}

std::vector<ItemRow> readItems(mz::Store &store, const ItemListing &listing, const Selection &selection)
{
    ItemReader reader(store, listing, selection);
    std::vector<ItemRow> rows;
    while (auto r = reader.next())
        rows.push_back(std::move(*r));
    return rows;
}

// ---- the report -----------------------------------------------------------------------

namespace {

// A4, bands 180 mm wide from 10 mm; the page header from 10 mm, the detail lines down
// to the page footer at 260 mm.
mz::report::ReportInfo pageInfo(const QString &name, const QString &progress, const QString &title)
{
    mz::report::Margins m;
    m.left = 10;
    m.top = 10;
    m.right = 20;
    m.bottom = 27;
    return mz::report::ReportInfo(name, progress, title, mz::report::PageSetup::a4(), m);
}

void periodLines(Band &b, const Selection &s)
{
    b.text(2, 9, 44, 5, QStringLiteral("Za obdobje od leta in meseca"), sans());
    b.text(47, 9, 6, 5, monthText(s.fromMonth), sans());
    b.text(53, 9, 12, 5, yearText(s.fromYear), sans());
    b.text(18, 14, 28, 5, QStringLiteral("do leta in meseca"), sans());
    b.text(47, 14, 6, 5, monthText(s.toMonth), sans());
    b.text(53, 14, 12, 5, yearText(s.toYear), sans());
}

} // namespace

std::unique_ptr<ListingReport> itemReport(const ItemListing &listing, const QString &databasePath,
                                          const Selection &selection)
{
    const ItemListing l = listing;
    const Selection s = selection;
    auto report = std::make_unique<StoreReport<ItemRow>>(
        pageInfo(l.report, l.progressText, l.job), databasePath, [l, s](mz::Store &store) {
            // The per cent by the period's runs and workers: the items are not counted
            // first, which would read the period's keys once more.
            auto reader = std::make_shared<ItemReader>(store, l, s);
            auto steps = std::make_shared<const PeriodSteps>(store, s);
            auto reached = std::make_shared<qint64>(0);
            return mz::report::RecordSource<ItemRow>{[reader, steps, reached](std::stop_token) {
                                                         std::optional<ItemRow> r = reader->next();
                                                         if (r)
                                                             *reached = steps->at(r->year, r->month, r->worker);
                                                         return r;
                                                     },
                                                     steps->total(), [reached] { return *reached; }};
        });
    auto &sum = report->sum([](const ItemRow &r) { return r.amount; });
    const bool loans = !l.recipient.has_value();
    report->pageHeader(45, [l, s, loans](Band &b, const ItemRow &r) {
        const QString title = loans ? l.title : l.title + QLatin1Char(' ') + r.recipientName;
        // the recipient's name whole, as long as its row keeps it: smaller, or on two
        // lines, rather than into the page number
        mz::report::wholeText(b, 2, 1, 157.5, 8, title, sans(16, true), Qt::AlignLeft | Qt::AlignVCenter, {11, 10, 8});
        b.text(160, 2, 20, 4, QStringLiteral("Stran ") + QString::number(b.pageNumber()), sans(8));
        periodLines(b, s);
        b.line(0, 40, 180, 40);
        b.text(1, 41, 22, 4, QStringLiteral("Mesec-leto"), sans());
        b.text(24, 41, 60, 4, QStringLiteral("Delavec"), sans());
        if (loans) {
            b.text(98, 41, 16, 4, QStringLiteral("Kreditor  /"), sans());
            b.text(114, 41, 30, 4, QStringLiteral("Partija"), sans());
            b.text(165, 41, 15, 4, QStringLiteral("Znesek"), sans());
        } else {
            b.text(148, 41, 20, 4, QStringLiteral("Znesek"), sans());
        }
        b.line(0, 45, 180, 45);
    });
    if (loans) {
        report->detail(10, [](Band &b, const ItemRow &r) {
            b.text(1, 0, 6, 5, monthText(r.month), sans());
            b.text(8, 0, 12, 5, yearText(r.year), sans());
            b.text(24, 0, 72, 5, r.workerName, sans());
            b.text(98, 0, 54, 5, r.creditor, sans());
            b.text(153, 0, 27, 5, amountText(r.amount), sans(), kRight);
            b.text(98, 5, 54, 5, r.loanAccount, sans());
        });
    } else {
        report->detail(5, [](Band &b, const ItemRow &r) {
            b.text(1, 0, 6, 5, monthText(r.month), sans());
            b.text(8, 0, 12, 5, yearText(r.year), sans());
            b.text(24, 0, 110, 5, r.workerName, sans());
            b.text(136, 0, 28, 5, amountText(r.amount), sans(), kRight);
        });
    }
    const double label = loans ? 135 : 118;
    const double at = loans ? 152 : 135;
    report->pageFooter(10, [&sum, label, at](Band &b, const ItemRow &) {
        b.line(0, 0, 180, 0);
        b.text(label, 1, 16, 5, QStringLiteral("Skupaj:"), sans(9, true));
        b.text(at, 1, 28, 5, amountText(sum.value()), sans(9, true), kRight);
    });
    return report;
}

} // namespace payments::listings
