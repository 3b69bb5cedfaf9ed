/*
 * Lists the stored monthly totals of one pay code by recipient, on screen or on paper, for several
 * kinds of recipient that differ only in their entry of a table of settings. The filter made from
 * the listing and the period drives a reader, which streams the totals through a cursor and adds
 * each recipient's name from its own code list. readTotals collects these rows in memory, while
 * totalsReport hands the same reader to the printing code row by row.
 */
#include "payments/listings/totals.h"

#include "data/tables.h"

#include <QSqlQuery>

namespace payments::listings {

using namespace data::listing;

using mz::report::Band;

const QList<TotalsListing> &totalsListings()
{
    // The arguments are positional and mostly plain strings, so two swapped captions would still
    // compile. They are read as UTF-8 because several hold Slovenian letters.
    auto member = [](const char *browse, const char *report, const char *code, const char *table, const char *codeField,
                     const char *prefix, const char *heading, int length, const char *caption, const char *job,
                     const char *title, const char *progress, const char *close, std::optional<TransferKind> f8) {
        return TotalsListing{QString::fromUtf8(browse), QString::fromUtf8(report), QString::fromUtf8(code),
                             QString::fromUtf8(table), QString::fromUtf8(codeField), QString::fromUtf8(prefix),
                             QString::fromUtf8(heading), length, QString::fromUtf8(caption), QString::fromUtf8(job),
                             QString::fromUtf8(title), QString::fromUtf8(progress), QString::fromUtf8(close), f8};
    };
    // Built on the first call and kept until the program ends, so references to the entries stay
    // valid. Only the creditors and the banks carry a TransferKind.
    static const QList<TotalsListing> listings{
        member("B_P025_PoSindikatih", "R_P025_PoSindikatih", "190", "SINDIKAT", "SIFRA", "SIN", "Sindikat", 50,
               "Pregled nakazil po sindikatih", "Izpis nakazil po sindikatih", "Izpis nakazil za sindikate", "",
               "F10 &Zapri", std::nullopt),
        member("T_Krediti_Po_Kreditorjih", "R_Krediti_Po_Kreditorjih", "199", "KREDITORJI", "ID", "KRE", "Kreditor", 40,
               "Pregled nakazil po kreditorjih", "Izpis nakazil po kreditorjih", "Izpis nakazil po kreditorjih",
               "Krediti po Kreditorjih", "F10 &Zapri ", TransferKind::Loans),
        member("T_NakaziloPoBanka", "R_P025_PoBanki", "900", "BANKA", "SIFRA", "BAN", "Banka", 50,
               "Pregled nakazil po bankah ", "Izpis nakazil po bankah", "Izpis nakazil po bankah", "", "&Zapri F10",
               TransferKind::Banks),
        member("B_P025_PoKS", "R_P025_PoKS", "192", "KRAJEVNESKUPNOSTI", "ID", "KRS", "Krajevna skupnost", 50,
               "Pregled samoprispevkov po KS", "Izpis samoprispevkov po KS",
               "Izpis samoprispevkov po krajevnih skupnostih", "", "F10 &Zapri", std::nullopt),
        member("B_P025_PoObcini", "R_P025_PoObcini", "191", "OBCINA", "SIFRA", "OBC", "Občina", 50,
               "Pregled samoprispevkov po občinah", "Izpis samoprispevkov po občinah", "Izpis samoprispevkov po občinah",
               "", "F10 &Zapri", std::nullopt),
    };
    return listings;
}

const TotalsListing *findTotalsListing(const QString &browse) { return listingOfBrowse(totalsListings(), browse); }

// The selection's recipient is not applied: every recipient with a total for this code in the
// period is listed.
mz::Where totalsFilter(const TotalsListing &listing, const Selection &selection)
{
    return selection.itemsOfCode(listing.payCode);
}

// No query runs here. The condition is kept so that count and next work on the same rows.
TotalsReader::TotalsReader(mz::Store &store, const TotalsListing &listing, const Selection &selection)
    : store_(store), listing_(listing), where_(totalsFilter(listing, selection))
{
}

qint64 TotalsReader::count() { return store_.count(PLACAZBIR::table(), where_); }

std::optional<TotalRow> TotalsReader::next()
{
    // The cursor opens with the first call and is kept between calls, so a reader goes through its
    // rows once. As one code passes the filter, the key's order amounts to year, month and
    // recipient.
    if (!cursor_)
        cursor_.emplace(store_.read(PLACAZBIR::KEY_LETOMESECKODASIFRA, where_));
    PLACAZBIR plz;
    if (!cursor_->next(plz))
        return std::nullopt;
    TotalRow r;
    r.year = plz.LETO;
    r.month = plz.MESEC;
    r.code = QString(plz.KODA).trimmed();
    r.recipient = plz.SIFRA;
    r.amount = plz.ZNESEK;
    // A recipient usually returns month after month, so its values are kept by code: 3 recipients
    // over 12 months take 3 queries instead of 36.
    auto it = recipients_.find(r.recipient);
    if (it == recipients_.end()) {
        // The names below are the program's own; only the code is bound.
        const bool creditor = listing_.table == QLatin1String("KREDITORJI");
        // Only creditors are read with an account, model and reference. The loop below must take
        // as many values as are selected here, 4 or 1.
        const QString fields = creditor ? QStringLiteral("\"NAZIV\", \"TRANSRACUN\", \"MODELSKLICA\", \"SKLIC\"")
                                        : QStringLiteral("\"NAZIV\"");
        QSqlQuery q = store_.exec(
            QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" = ?").arg(fields, listing_.table, listing_.codeField),
            {r.recipient});
        // Four blanks from the start keep at(1) to at(3) valid for every kind of recipient. A code
        // without a row is remembered as blanks too, so it is not searched for again, and its
        // amount is still listed and summed.
        QStringList values{QString(), QString(), QString(), QString()};
        if (q.next())
            for (int i = 0; i < (creditor ? 4 : 1); ++i)
                values[i] = q.value(i).toString().trimmed();
        it = recipients_.insert(r.recipient, values);
    }
    // Cut only on the way out; the remembered name stays whole.
    r.name = it->at(0).left(listing_.nameLength);
    r.account = it->at(1);
    r.model = it->at(2);
    r.reference = it->at(3);
    return r;
}

std::vector<TotalRow> readTotals(mz::Store &store, const TotalsListing &listing, const Selection &selection)
{
    TotalsReader reader(store, listing, selection);
    std::vector<TotalRow> rows;
    while (auto r = reader.next())
        rows.push_back(std::move(*r));
    return rows;
}

std::unique_ptr<ListingReport> totalsReport(const TotalsListing &listing, const QString &databasePath,
                                            const Selection &selection)
{
    // The functions below run after this call has returned, so they hold copies instead of the
    // caller's references.
    const TotalsListing l = listing;
    const Selection s = selection;
    const bool creditors = l.table == QLatin1String("KREDITORJI");
    mz::report::ReportInfo info(l.report, l.progressText, l.job);
    auto report = std::make_unique<StoreReport<TotalRow>>(info, databasePath, [l, s](mz::Store &store) {
        // The reader is shared with the function that fetches rows, which keeps it alive after
        // this one ends. The rows are counted first to give the report its total.
        auto reader = std::make_shared<TotalsReader>(store, l, s);
        const qint64 n = reader->count();
        return mz::report::RecordSource<TotalRow>{[reader](std::stop_token) { return reader->next(); }, n};
    });
    // The footer's capture of sum refers to the object report->sum returned, not to a local value,
    // so it remains usable after the return.
    auto &sum = report->sum([](const TotalRow &r) { return r.amount; });
    report->pageHeader(30, [l, s, creditors](Band &b, const TotalRow &) {
        b.setFont(serif(16, true));
        // textUnclipped is given no font, so the font has to be set before it.
        b.textUnclipped(0, 0, 150, 8, l.title);
        b.text(160, 0, 30, 4, QStringLiteral("Stran ") + QString::number(b.pageNumber()), sans(8), kRight);
        b.text(0, 12, 62, 5, QStringLiteral("Izpis za obdobje od meseca in leta:"), sans(10));
        b.text(62, 12, 7, 5, monthText(s.fromMonth), sans(10));
        b.text(69, 12, 12, 5, yearText(s.fromYear), sans(10));
        b.text(85, 12, 32, 5, QStringLiteral("do meseca in leta:"), sans(10));
        b.text(117, 12, 7, 5, monthText(s.toMonth), sans(10));
        b.text(124, 12, 12, 5, yearText(s.toYear), sans(10));
        b.line(0, 23, 190, 23);
        b.text(0, 24, 28, 5, QStringLiteral("Mesec in leto"), sans(10));
        b.text(30, 24, 60, 5, l.nameHeading, sans(10));
        if (creditors)
            b.text(112, 24, 45, 5, QStringLiteral("Transakcijski račun"), sans(10));
        b.text(160, 24, 30, 5, QStringLiteral("Znesek"), sans(10), kRight);
        b.line(0, 29.5, 190, 29.5);
    });
    // Creditors take a second line, 5 mm down, for model and reference. Their name column ends at
    // 30 + 80 = 110, before the account at 112; for the others it ends at 155, before the amount
    // at 160.
    report->detail(creditors ? 10 : 5, [creditors](Band &b, const TotalRow &r) {
        b.text(2, 0, 7, 5, monthText(r.month), sans(10));
        b.text(10, 0, 12, 5, yearText(r.year), sans(10));
        b.text(30, 0, creditors ? 80 : 125, 5, r.name, sans(10));
        if (creditors) {
            b.setFont(sans(10));
            b.textUnclipped(112, 0, 45, 5, r.account);
            b.text(112, 5, 8, 5, r.model, sans(10));
            b.text(120, 5, 50, 5, r.reference, sans(10));
        }
        b.text(160, 0, 30, 5, amountText(r.amount), sans(10), kRight);
    });
    report->pageFooter(8, [&sum](Band &b, const TotalRow &) {
        b.line(0, 0, 190, 0);
        b.text(120, 1, 30, 5, QStringLiteral("Skupaj:"), sans(10, true));
        // Ends at 150 + 40 = 190, the right edge of the amounts above (160 + 30), with 10 mm more
        // room for a longer sum.
        b.text(150, 1, 40, 5, amountText(sum.value()), sans(10, true), kRight);
    });
    return report;
}

} // namespace payments::listings
