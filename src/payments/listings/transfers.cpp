/*
 * Turns loan instalments, or one month's pay slips, into rows and prints them as lists under a
 * letterhead. When a report opens, it first fills a head that its drawing code shares, then builds
 * a reader on the same store and hands the layout a source that pulls one row at a time. The
 * reader completes each row with its worker and recipient, so the bands draw from the row and the
 * head alone and need no store. The one-recipient and all-recipient reports use the same reader
 * and drawing functions and differ in filter, row order and where the total restarts.
 */
#include "payments/listings/transfers.h"

#include "data/company.h"
#include "data/tables.h"
#include "payments/recipients.h"
#include "platform/core/daycount.h"
#include "platform/report/textfit.h"

namespace payments::listings {

using namespace data::listing;

using mz::report::Band;

// Missing data never fails here: without a company row all five fields stay blank, and without a
// post office row only the place does.
CompanyHead readCompanyHead(mz::Store &store, qint16 company)
{
    PODJETJE cfg;
    CompanyHead h;
    if (!data::readCompany(store, company, cfg))
        return h;   // no company: the head prints blank
    h.name = QString(cfg.NAZIV).trimmed();
    h.street = QString(cfg.NASLOVULICA).trimmed();
    h.postCode = QString(cfg.SIFRAPOSTA).trimmed();
    h.account = QString(cfg.RACUN1).trimmed();
    POSTA pos;
    // The key takes the code as stored, not the trimmed copy, which serves printing and the test
    // for blank below.
    pos.SIFRA = cfg.SIFRAPOSTA;
    if (!h.postCode.isEmpty() && store.fetch(POSTA::KSIFRA, pos))
        h.place = QString(pos.NAZIV).trimmed().left(40);
    return h;
}

// Pads to five digits, then blanks one leading zero at most: "1000" becomes "01000" and prints as
// " 1000", "200" prints as " 0200" and "10000" stays whole. The width stays five, so codes line
// up. A blank code gives an empty string instead of zeros.
QString postCodeText(const QString &code)
{
    if (code.trimmed().isEmpty())
        return {};
    QString s = QStringLiteral("%1").arg(code.trimmed().toInt(), 5, 10, QLatin1Char('0'));
    if (s.startsWith(QLatin1Char('0')))
        s[0] = QLatin1Char(' ');
    return s;
}

// ---- reading ------------------------------------------------------------------------

TransferReader::TransferReader(mz::Store &store, TransferKind kind, const Selection &selection, bool oneRecipient)
    : store_(store), kind_(kind), one_(oneRecipient), where_(filter(kind, selection, oneRecipient))
{
}

// The constructor, count(), next() and the worker lookup all rest on this one condition, so they
// agree on which rows belong to the list. It names fields of the instalments for loans and of the
// slips for banks, and is valid only against that table. Without `oneRecipient` the selection's
// recipient is ignored.
mz::Where TransferReader::filter(TransferKind kind, const Selection &selection, bool oneRecipient)
{
    mz::Where w;
    if (kind == TransferKind::Loans) {
        w = selection.itemsOfCode(QStringLiteral("199"));
        if (oneRecipient)
            w.eq(QStringLiteral("IDKREDITORJA"), selection.recipient);
    } else {
        // A bank list covers a single month even when the selection is a range; its letterhead
        // names the from-month alone to match.
        w = selection.fromMonthOnly();
        if (oneRecipient)
            w.eq(QStringLiteral("SIFRABANKE"), selection.recipient);
    }
    return w;
}

// Counts with the table and condition that next() reads. A missing slip, worker or recipient
// blanks fields but drops no row, so the count equals the number of rows returned. It opens no
// cursor and may be called before the first next().
qint64 TransferReader::count()
{
    return store_.count(kind_ == TransferKind::Loans ? POSTAVKELISTA::table() : LISTA::table(), where_);
}

// Each code is fetched once and then served from the hash, including a code without a row, whose
// blank block is kept as well. The reference points into the hash and may not survive a later
// insert, so a caller copies it at once, as next() does.
const TransferRecipient &TransferReader::recipient(qint64 code)
{
    auto it = recipients_.find(code);
    if (it != recipients_.end())
        return *it;
    // The letterhead prints the recipient's row without its surrounding blanks.
    RecipientAddress address;
    if (kind_ == TransferKind::Loans) {
        KREDITORJI k;
        k.ID = qint16(code);
        if (store_.fetch(KREDITORJI::KEY_ID, k))
            address = recipientOf(k);
    } else {
        BANKA b;
        b.SIFRA = qint32(code);
        if (store_.fetch(BANKA::KSIFRA, b))
            address = recipientOf(b);
    }
    TransferRecipient r;
    r.name = address.name.trimmed();
    r.street = address.street.trimmed();
    r.place = address.place.trimmed();
    r.account = address.account.trimmed();
    r.model = address.model.trimmed();
    r.reference = address.reference.trimmed();
    // The code is set even when no row was found, because the all-recipient report groups by it.
    // Left at 0, two missing recipients in succession would run together into one section.
    r.code = code;
    return *recipients_.insert(code, r);
}

// The first call loads the workers of the whole list, which saves a query for each line; later
// calls only look in the hash. An unknown id gives an empty name and leaves `account` untouched,
// so the caller should pass a blank string. Loans pass null, since their account is the loan's
// own.
QString TransferReader::workerName(qint32 id, QString *account)
{
    // The hash is created before the query runs, so a list whose workers are all missing still
    // asks the store only once.
    if (!workers_) {
        workers_.emplace();
        const mz::TableDef &rows = kind_ == TransferKind::Loans ? POSTAVKELISTA::table() : LISTA::table();
        QVariantList binds;
        // sql() fills `binds` for the placeholders in its text, so this text and these binds must
        // go into the same statement.
        const QString inRows = where_.sql(rows, binds);
        mz::Rows q(store_,
                   QStringLiteral("SELECT \"ID\", \"IME\", \"TRANSAKCIJSKIRACUN\" FROM \"DELAVCI\" "
                                  "WHERE \"ID\" IN (SELECT \"ID\" FROM \"%1\" WHERE %2)")
                       .arg(rows.name, inRows),
                   binds);
        while (q.next())
            workers_->insert(qint32(q.integer(0)), Worker{q.text(1).trimmed(), q.text(2).trimmed()});
    }
    const auto it = workers_->constFind(id);
    if (it == workers_->constEnd())
        return {};
    if (account)
        *account = it->account;
    return it->name;
}

// Opens its source at the first call and keeps it open, so a reader makes one pass and cannot be
// rewound. Loans walk a cursor over the instalments and fetch each slip; banks run one statement
// over the slips. Both return nullopt at the end.
std::optional<TransferRow> TransferReader::next()
{
    TransferRow row;
    if (kind_ == TransferKind::Loans) {
        if (!cursor_)
            // One creditor's: along the key that ends in the code, so that an item of
            // another code is passed over on the index alone (the code is one value: the
            // order is the period's).
            cursor_.emplace(store_.read(one_ ? POSTAVKELISTA::KEY_LETOMESECDELAVECKODA
                                             : POSTAVKELISTA::KEY_LETOMESECKREDITOR,
                                        where_));
        POSTAVKELISTA pli;
        if (!cursor_->next(pli))
            return std::nullopt;
        row.year = pli.LETO;
        row.month = pli.MESEC;
        row.worker = pli.ID;
        row.account = QString(pli.PARTIJAKREDITA).trimmed();
        row.amount = pli.NETO;
        // The worker's name is looked up only when a slip exists for the same year, month and
        // worker. An instalment without a slip still prints, with its amount but no name.
        LISTA lis;
        lis.LETO = pli.LETO;
        lis.MESEC = pli.MESEC;
        lis.ID = pli.ID;
        if (store_.fetch(LISTA::KEY_LETOMESEC, lis))
            row.workerName = workerName(lis.ID, nullptr);
        row.recipient = recipient(pli.IDKREDITORJA);
    } else {
        if (!slips_) {
            // The fields the list prints, in the order of the slips' key by worker (one
            // bank) or by bank, the slips of a bank as they were added (every bank).
            QVariantList binds;
            const QString where = where_.sql(LISTA::table(), binds);
            slips_.emplace(store_,
                           QStringLiteral("SELECT \"LETO\", \"MESEC\", \"ID\", \"NAKAZILO\", \"SIFRABANKE\" FROM "
                                          "\"LISTA\" WHERE %1 ORDER BY %2")
                               .arg(where, one_ ? QStringLiteral("\"LETO\", \"MESEC\", \"ID\"")
                                                : QStringLiteral("\"LETO\", \"MESEC\", \"SIFRABANKE\", \"ROW_ID\"")),
                           binds);
        }
        if (!slips_->next())
            return std::nullopt;
        // The positions 0 to 4 follow the order of the fields in the SELECT above; a change to one
        // needs the same change in the other.
        row.year = int(slips_->integer(0));
        row.month = int(slips_->integer(1));
        row.worker = qint32(slips_->integer(2));
        row.amount = slips_->amount(3);
        row.workerName = workerName(row.worker, &row.account);
        row.recipient = recipient(slips_->integer(4));
    }
    return row;
}

// Drains a reader into memory, giving the same rows in the same order as a report of that kind and
// selection.
std::vector<TransferRow> readTransfers(mz::Store &store, TransferKind kind, const Selection &selection,
                                       bool oneRecipient)
{
    TransferReader reader(store, kind, selection, oneRecipient);
    std::vector<TransferRow> rows;
    while (auto r = reader.next())
        rows.push_back(std::move(*r));
    return rows;
}

// ---- the letterhead -------------------------------------------------------------------

namespace {

// An invalid date prints as nothing, which is how a bank list without a payout date leaves the
// place after "Valuta:" empty.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

} // namespace

// Positions are in millimetres within a band 84 high and 180 wide, closed by the rule at 84. They
// are fixed except for the model and the reference, which may move right. The callers reserve the
// same 84 for the header, so a taller letterhead means changing them too.
void drawLetterhead(Band &b, TransferKind kind, const TransferHead &head, const TransferRecipient &r,
                    bool allRecipients)
{
    const bool loans = kind == TransferKind::Loans;
    const Selection &s = head.selection;
    const CompanyHead &c = head.company;
    mz::report::wholeText(b, 2, 1, 66, 5, c.name, sans());
    if (loans) {
        b.text(70, 1, 31, 5, QStringLiteral("Seznam nakazil  za:"), sans(9, true));
        b.text(101, 1, 6, 5, monthText(s.fromMonth), sans());
        b.text(107, 1, 10, 5, yearText(s.fromYear), sans());
        // The end of the period is added only when the selection spans more than its first month.
        if (head.wholePeriod && s.isRange())
            b.text(117, 1, 30, 5, QStringLiteral("do %1 %2").arg(monthText(s.toMonth), yearText(s.toYear)), sans());
        b.text(149, 1, 11, 5, QStringLiteral("Datum:"), sans());
        b.text(160, 1, 20, 5, dateText(head.printed), sans(), kRight);
        mz::report::wholeText(b, 2, 7, 66, 5, c.street, sans());
        b.text(149, 5, 19, 5, QStringLiteral("Stran:"), sans());
        b.text(allRecipients ? 169 : 168, 6, 11, 4, QString::number(b.pageNumber()), sans(8));
        b.text(2, 11, 14, 5, postCodeText(c.postCode), sans());
        b.text(16, 11, 60, 5, c.place, sans());
    } else {
        b.text(70, 1, 35, 5, QStringLiteral("Seznam izplačil za:"), sans(9, true));
        b.text(105, 1, 6, 5, monthText(s.fromMonth), sans(9, true));
        b.text(111, 1, 10, 5, yearText(s.fromYear), sans(9, true));
        b.text(147, 1, 12, 5, QStringLiteral("Datum:"), sans());
        b.text(159, 1, 21, 5, dateText(head.printed), sans(), kRight);
        mz::report::wholeText(b, 2, 6, 66, 5, c.street, sans());
        b.text(147, 6, 19, 5, QStringLiteral("Stran:"), sans());
        b.text(166, 7, 14, 4, QStringLiteral(" ") + QString::number(b.pageNumber()), sans(8));
        b.text(3, 10, 12, 5, postCodeText(c.postCode), sans());
        b.text(15, 10, 60, 5, c.place, sans());
    }
    b.text(25, 17, 25, 5, QStringLiteral("TRR izplačila:"), sans());
    b.text(50, 17, 39, 5, c.account, sans(9, true));
    if (!loans) {
        b.text(89, 17, 12, 5, QStringLiteral("Valuta:"), sans());
        b.text(101, 17, 25, 5, dateText(head.valueDate), sans(9, true));
    }
    b.text(25, 24, 25, 5, QStringLiteral("TRR nakazila :"), sans());
    // The recipient's account whole: an IBAN runs past the model's place.
    b.setFont(sans(9, true));
    b.textUnclipped(50, 24, 40, 5, r.account);
    // The model and the reference move right after an account that reaches them.
    const double refAt = std::max(95.0, 50.0 + 1.9 * r.account.size() + 7);
    // The reference starts at 95 and the model 5 to its left, until the account grows past 20
    // characters at 1.9 mm each. With 20 the sum is 50 + 38 + 7 = 95, so nothing moves; with 24 it
    // is 50 + 45.6 + 7 = 102.6, and the model goes to 97.6.
    b.text(refAt - 5, 24, 5, 5, r.model.left(2), sans(9, true));
    b.text(refAt, 24, 60, 5, r.reference.left(loans ? 22 : 30), sans(9, true));
    const double w = loans ? 78 : 71;
    const int n = loans ? 40 : 50;
    b.text(23, 49, w, 5, r.name.left(n), sans());
    b.text(23, 54, w, 5, r.street.left(n), sans());
    b.text(23, 63, w, 5, r.place.left(n), sans());
    b.line(0, 78, 180, 78);
    if (loans) {
        b.text(13, 79, 60, 5, QStringLiteral("Delavec"), sans());
        b.text(76, 79, 30, 5, QStringLiteral("Partija"), sans());
        b.text(148, 79, 20, 5, QStringLiteral("Znesek"), sans());
    } else {
        b.text(34, 79, 60, 5, QStringLiteral("Delavec"), sans());
        b.text(109, 79, 30, 5, allRecipients ? QStringLiteral("TRR Delavca") : QStringLiteral("TRR delavca"), sans());
        b.text(164, 79, 16, 5, QStringLiteral("Nakazilo"), sans(9, true));
    }
    b.line(0, 84, 180, 84);
}

// ---- the one-recipient lists -------------------------------------------------------------

namespace {

// Reads what the letterheads show besides the recipient, once, on the reading thread.
TransferHead readHead(mz::Store &store, TransferKind kind, const Selection &s, qint16 company, const QDate &today)
{
    TransferHead h;
    h.company = readCompanyHead(store, company);
    h.selection = s;
    h.printed = today;
    h.wholePeriod = kind == TransferKind::Loans;
    PLACA run;
    run.LETO = s.fromYear;
    run.MESEC = quint8(s.fromMonth);
    // The payout date is held as a day number, with 0 for none. Loans skip the fetch because the
    // kind is tested first, and their letterhead prints no value date.
    if (kind == TransferKind::Banks && store.fetch(PLACA::KEY_LETOMESEC, run) && run.REK1_5 != 0)
        h.valueDate = mz::dateFromDayNumber(run.REK1_5);
    return h;
}

// Side margins of 10 and 20 leave 180 of the 210 mm of an A4 page, the width that the rules and
// right-aligned columns are drawn to.
mz::report::ReportInfo transferInfo(const QString &name, const QString &progress, const QString &title, double top)
{
    mz::report::Margins m;
    m.left = 10;
    m.top = top;
    m.right = 20;
    m.bottom = 27;
    return mz::report::ReportInfo(name, progress, title, mz::report::PageSetup::a4(), m);
}

} // namespace

void addTransferLines(mz::report::Layout<TransferRow> &layout, TransferKind kind)
{
    // The layout keeps this counter and the bands hold a reference to it; a copy would print the
    // same number on every line. It belongs to the layout as a whole, unlike the amount total of
    // the all-recipient report, which belongs to a section.
    auto &lines = layout.sum([](const TransferRow &) { return qint64(1); });
    if (kind == TransferKind::Loans) {
        layout.detail(5, [&lines](Band &b, const TransferRow &r) {
            b.text(1, 0, 10, 5, lineNumberText(lines.value() + 1), sans());
            b.text(13, 0, 62, 5, r.workerName.left(60), sans());
            b.text(76, 0, 58, 5, r.account.left(20), sans());
            b.text(136, 0, 28, 5, amountText(r.amount), sans(), kRight);
        });
    } else {
        layout.detail(5, [&lines](Band &b, const TransferRow &r) {
            b.text(2, 0, 10, 5, lineNumberText(lines.value() + 1), sans());
            b.text(19, 0, 15, 5, workerCodeText(r.worker), sans());
            b.text(34, 0, 66, 5, r.workerName.left(60), sans());
            // textUnclipped() takes no font of its own, so the band's font is set first. The
            // account is drawn that way so that a long one is not cut at its column.
            b.setFont(sans());
            b.textUnclipped(109, 0, 42, 5, r.account);
            b.text(153, 0, 27, 5, amountText(r.amount), sans(9, true), kRight);
        });
    }
}

// Prints the sum it is given; whether that is a running total or one recipient's depends on which
// sum the caller reads while drawing.
void drawTransferTotal(Band &b, TransferKind kind, const mz::Decimal &sum, bool allRecipients)
{
    b.line(0, 0, 180, 0);
    if (kind == TransferKind::Loans) {
        b.text(118, 1, 16, 5, QStringLiteral("Skupaj:"), sans());
        b.text(allRecipients ? 136 : 135, 1, 28, 5, amountText(sum), sans(), kRight);
    } else {
        b.text(121, 1, 16, 5, QStringLiteral("Skupaj:"), sans(9, true));
        b.text(153, 1, 27, 5, amountText(sum), sans(10, true), kRight);
    }
}

std::unique_ptr<ListingReport> transferReport(TransferKind kind, const QString &databasePath,
                                              const Selection &selection, qint16 company, QDate today)
{
    const bool loans = kind == TransferKind::Loans;
    // The head is shared because the page header is set up now but the data arrives only when the
    // report opens. The opener assigns into the same object, so the header's pointer stays good.
    auto head = std::make_shared<TransferHead>();
    const Selection s = selection;
    auto info = loans ? transferInfo(QStringLiteral("R_Krediti_Za_Kreditorja"), QStringLiteral("Krediti za Kreditorja"),
                                     QStringLiteral("Krediti za plačo"), 10)
                      : transferInfo(QStringLiteral("R_NakazilaZaBanko"), QStringLiteral("Nakazila za banko"),
                                     QStringLiteral("Nakazila za banko"), 10);
    auto report = std::make_unique<StoreReport<TransferRow>>(
        info, databasePath, [kind, s, company, today, head](mz::Store &store) {
            *head = readHead(store, kind, s, company, today);
            // The source's function holds the reader, keeping it alive after this opener returns.
            // The reader in turn refers to the store, which must outlast the source.
            auto reader = std::make_shared<TransferReader>(store, kind, s, true);
            const qint64 n = reader->count();
            return mz::report::RecordSource<TransferRow>{[reader](std::stop_token) { return reader->next(); }, n};
        });
    report->pageHeader(84, [kind, head](Band &b, const TransferRow &r) { drawLetterhead(b, kind, *head, r.recipient, false); });
    addTransferLines(*report, kind);
    // Taken on the report, not on a group, so the foot of each page reads the total as it stands
    // at that point.
    auto &sum = report->sum([](const TransferRow &r) { return r.amount; });
    report->pageFooter(10, [kind, &sum](Band &b, const TransferRow &) { drawTransferTotal(b, kind, sum.value(), false); });
    return report;
}

// Sections follow runs of equal codes, so they depend on the reader's order. Loans come by year,
// month and creditor: for two months with creditors 5 and 7 in each, the sections are 5, 7, 5, 7,
// each with its own month's total.
std::unique_ptr<ListingReport> allTransfersReport(TransferKind kind, const QString &databasePath,
                                                  const Selection &selection, qint16 company, QDate today)
{
    const bool loans = kind == TransferKind::Loans;
    auto head = std::make_shared<TransferHead>();
    const Selection s = selection;
    auto info = loans ? transferInfo(QStringLiteral("R_Krediti_Za_Kreditorja_Vsi"),
                                     QStringLiteral("Vsi krediti za kreditorja"), QStringLiteral("Krediti za plačo"), 10)
                      : transferInfo(QStringLiteral("R_NakazilaZaBankoVse"), QStringLiteral("Vsa nakazila za banko"),
                                     QStringLiteral("Nakazila za banko"), 9);
    info.margins.bottom = 297 - 260;   // no page footer: the lines run down to 260 mm
    auto report = std::make_unique<StoreReport<TransferRow>>(
        info, databasePath, [kind, s, company, today, head](mz::Store &store) {
            *head = readHead(store, kind, s, company, today);
            auto reader = std::make_shared<TransferReader>(store, kind, s, false);
            const qint64 n = reader->count();
            return mz::report::RecordSource<TransferRow>{[reader](std::stop_token) { return reader->next(); }, n};
        });
    // A section per run of rows with the same recipient code, each from a new page.
    auto &section = report->group([](const TransferRow &r) { return QVariant(r.recipient.code); }).newPage();
    section.header(84, [kind, head](Band &b, const TransferRow &r) { drawLetterhead(b, kind, *head, r.recipient, true); });
    // Taken on the section, so the total covers that section's rows alone.
    auto &sum = section.sum([](const TransferRow &r) { return r.amount; });
    section.footer(10, [kind, &sum](Band &b, const TransferRow &) { drawTransferTotal(b, kind, sum.value(), true); });
    addTransferLines(*report, kind);
    return report;
}

} // namespace payments::listings
