/*
 * Keeps a scrolling table list in step with a database read: rows come from a cursor a few at a
 * time and stay in memory as stored records, and their texts and colours are formed only for the
 * pages that are painted. Whatever needs a row's values loads it and its joined rows into one set
 * of working buffers, so a single row is formed at a time and the next one overwrites it. Reading
 * again starts from the current tab, limits and filters, and the same conditions then serve the
 * totals and the searches. A heading sort leaves the stored rows where they are and only changes
 * the order in which they are shown.
 */
#include "platform/ui/list/listmodel.h"

#include "platform/store/collation.h"
#include "platform/store/readtransaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <stdexcept>

namespace mz::list {

Total Total::sum(const QString &prompt, const QString &buffer, const QString &field)
{
    // Shared by every copy of the function below, so the field's name is looked up once rather
    // than for each row added.
    auto index = std::make_shared<int>(-1);
    // Buffer and field are handed over beside the function, which lets the sum be made by one SQL
    // statement when the field belongs to the listed table; the function serves the row-by-row
    // way. The -1 stands where a column number would be.
    return Total{prompt, Sum,
                 [buffer, field, index](Context &c) {
                     RecordBuffer *b = c.findBuffer(buffer);
                     // A buffer that is not there adds zero.
                     if (!b)
                         return Decimal();
                     if (*index < 0)
                         *index = b->def().fieldIndex(field);
                     return toDecimal(b->value(*index));
                 },
                 -1, buffer, field};
}

// A page's formed rows, each row's cells after the previous row's.
struct ListModel::Page {
    // The cell of row r and column c, both counted within the page, is at r * columns + c.
    std::vector<Cell> cells;
    // How many rows are formed so far; the last page may start short and grow as more rows are
    // read.
    int rows = 0;
};

// Keeps looked-up joined rows only while a Forming object lives, so a later forming pass looks
// them up afresh.
struct ListModel::JoinMemo {
    // A memo grows no larger than this; a full one starts again.
    static constexpr int kMaxRows = 512;
    // per join: the joined row (or the cleared buffer of a row not found) by its key's values
    std::vector<std::unordered_map<QString, std::unique_ptr<RecordBuffer>>> rows;
};

// Put on the stack around any run of row forming: the look-ups inside it share one memo and, where
// one can be had, one read transaction. Both end with the scope, also when an exception leaves it.
class ListModel::Forming {
public:
    // `reads`: whether forming a row may read the database (a joined row looked up, a
    // function of the row); a list whose joined rows all come with its rows reads nothing.
    explicit Forming(ListModel &m, bool reads = true) : m_(m)
    {
        // An outer Forming already holds the memo; this inner one neither replaces it nor, as own_
        // stays false, drops it at its end.
        if (m_.memo_ || !reads)
            return;
        try {
            reading_.emplace(m_.ctx_.store());
        } catch (const std::exception &) {
            // rows are formed all the same, each look-up reading on its own
        }
        // Made even when the transaction could not be opened, since remembering joined rows does
        // not depend on it.
        m_.memo_ = std::make_unique<JoinMemo>();
        m_.memo_->rows.resize(size_t(m_.def_.joins.size()));
        own_ = true;
    }
    ~Forming()
    {
        if (own_)
            m_.memo_.reset();
    }
    // A copy would carry own_ with it and drop the memo while the first object still relied on it.
    Forming(const Forming &) = delete;
    Forming &operator=(const Forming &) = delete;

private:
    ListModel &m_;
    std::optional<ReadTransaction> reading_;
    bool own_ = false;
};

namespace {

// Orders two column values: numbers by value, dates by day, texts alphabetically.
int compareValues(const QVariant &a, const QVariant &b)
{
    // One date is enough to compare both as dates. A blank or invalid date comes before a valid
    // one (0 - 1 = -1), and two invalid ones are equal.
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        if (!x.isValid() || !y.isValid())
            return int(x.isValid()) - int(y.isValid());
        return x < y ? -1 : y < x ? 1 : 0;
    }
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return compareSlovenian(a.toString(), b.toString());
    // Everything else, whole numbers and amounts alike, is compared as a Decimal, so 2 comes
    // before 10.
    const Decimal x = toDecimal(a), y = toDecimal(b);
    return x < y ? -1 : y < x ? 1 : 0;
}

} // namespace

// Resolves names to field numbers and buffer pointers once, so forming a row needs no look-up by
// name. The working buffers live in a context of their own on the same store: painting a row does
// not disturb the record that the caller or a form holds in ctx_.
ListModel::ListModel(ListDef def, Context &ctx, QObject *parent)
    : QAbstractTableModel(parent), def_(std::move(def)), ctx_(ctx), work_(ctx.store())
{
    if (!def_.table || !def_.make)
        throw std::invalid_argument("a list needs its table");
    if (def_.tabs.isEmpty())
        throw std::invalid_argument("a list needs at least one sort order");
    // The main and joined buffers must exist before the columns below are resolved against them.
    work_.setBuffer(def_.buffer, def_.make());
    main_ = work_.findBuffer(def_.buffer);
    for (const Join &j : def_.joins) {
        work_.setBuffer(j.buffer, j.make());
        RecordBuffer *b = work_.findBuffer(j.buffer);
        joinBuffers_ << b;
        QList<std::pair<int, int>> fields;
        // Each pair is the field number in the joined table, then the one in the listed table that
        // supplies its value.
        for (const auto &[joined, own] : j.fields)
            fields << std::pair{b->def().fieldIndex(joined), main_->def().fieldIndex(own)};
        joinFields_ << fields;
        // A joined row the list's own statement can read beside the row comes with it;
        // the others are looked up as the row is formed.
        if (Store::joinable(*def_.table, b->def(), j.key.def(), fields)) {
            // The slot is the join's place among those read with the row. Of three joins where the
            // second cannot be read that way, the slots are 0, -1 and 1, and each row brings two
            // joined records.
            joinSlot_ << int(readJoins_.size());
            readJoins_ << JoinedTable{b, &j.key.def(), fields};
        } else {
            joinSlot_ << -1;
            readsWhileForming_ = true;
        }
    }
    for (const Column &c : def_.columns) {
        if (c.compute || c.background || c.foreground || c.selectedBackground || c.selectedForeground)
            readsWhileForming_ = true;   // a function of the row may read
        if (c.compute) {
            // Placeholders keep both lists in step with def_.columns, so one column number serves
            // all three.
            columnFields_ << -1;
            columnBuffers_ << nullptr;
            continue;
        }
        RecordBuffer *b = work_.findBuffer(c.buffer);
        // A wrong buffer or field name stops the list at construction, before any row is read.
        if (!b)
            throw std::invalid_argument("column " + c.heading.toStdString() + ": no buffer " + c.buffer.toStdString());
        const int f = b->def().fieldIndex(c.field);
        if (f < 0)
            throw std::invalid_argument("column " + c.heading.toStdString() + ": no field " + c.field.toStdString());
        columnFields_ << f;
        columnBuffers_ << b;
    }
    if (def_.rowBackground || def_.rowForeground)
        readsWhileForming_ = true;
    // One zero for each total, so totalText has a value to show before the first read.
    for (int i = 0; i < def_.totals.size(); ++i)
        totals_ << Decimal();
}

ListModel::~ListModel() = default;

RecordBuffer &ListModel::buffer()
{
    // The record shared with the caller and the form; an existing one is kept with its contents,
    // which a select request uses to find its starting row.
    if (RecordBuffer *b = ctx_.findBuffer(def_.buffer))
        return *b;
    ctx_.setBuffer(def_.buffer, def_.make());
    return *ctx_.findBuffer(def_.buffer);
}

int ListModel::open()
{
    // Remembered for the life of the opened list, because the global request is cleared here and
    // later set anew for each form that run() calls.
    opened_ = ctx_.GlobalRequest;
    ctx_.GlobalRequest = 0;
    ctx_.GlobalResponse = 0;
    refill();
    // A list opened for selection starts at the row nearest the key values already in the caller's
    // buffer, the others at the top. -1 means there is no row to stand on.
    if (opened_ == SelectRecord)
        return locateKey(buffer());
    return rowCount() > 0 ? 0 : -1;
}

int ListModel::closeResponse() const
{
    // Leaving a selection list without choosing counts as cancelled; a choice is reported by
    // select() instead.
    return opened_ == SelectRecord ? RequestCancelled : RequestCompleted;
}

void ListModel::setTab(int tab)
{
    // Choosing the current tab again does not read the list anew.
    if (tab < 0 || tab >= def_.tabs.size() || tab == tab_)
        return;
    tab_ = tab;
    refill();
}

QList<std::pair<QString, QVariant>> ListModel::limitValues()
{
    const Tab &tab = def_.tabs[tab_];
    return tab.limit ? tab.limit(ctx_) : QList<std::pair<QString, QVariant>>{};
}

Where ListModel::currentWhere()
{
    const Tab &tab = def_.tabs[tab_];
    // Works on a copy, so limits and filters do not pile up in the tab's own range from one read
    // to the next.
    Where w = tab.range;
    for (const auto &[field, value] : limitValues())
        w.eq(field, value);
    w.andAlso(def_.filter);
    if (def_.dynamicFilter)
        w.andAlso(def_.dynamicFilter(ctx_));
    return w;
}

int ListModel::refill(qint64 keepRowId)
{
    // From here until endResetModel the view knows the rows are changing, so rows may be added
    // without insert signals.
    beginResetModel();
    rows_.clear();
    joinedRows_.clear();
    index_.clear();
    indexed_ = 0;
    order_.clear();
    pages_.clear();
    pageAge_.clear();
    cursor_.reset();
    // No cursor is open yet: if opening one fails, the list counts as fully read and nothing tries
    // to fetch from a missing cursor.
    exhausted_ = true;
    // Kept, not recomputed, so that totals, locate and locateKey use exactly the conditions these
    // rows were read with.
    where_ = currentWhere();
    try {
        try {
            cursor_.emplace(ctx_.store().read(def_.tabs[tab_].key, where_, readJoins_));
        } catch (const StoreError &) {
            // With no joined tables to leave out, a second try would send the same statement.
            if (readJoins_.isEmpty())
                throw;
            // A statement that cannot join them (a joined table the file lacks): each
            // joined row is looked up as its row is formed, as for any join.
            readJoins_.clear();
            // Every join now takes the look-up path in formJoins. This lasts for the life of the
            // model; later refills do not try the joined statement again.
            joinSlot_.fill(-1);
            readsWhileForming_ = true;
            cursor_.emplace(ctx_.store().read(def_.tabs[tab_].key, where_, readJoins_));
        }
        exhausted_ = false;
        // The first screen's rows in one statement; the view asks for more as it scrolls.
        cursor_->setNextPageRows(kPageRows);
        readRows(kPageRows);
        // The heading sort outlives a refill. It needs every row, so a sorted list is read to its
        // end here.
        if (!sort_.isEmpty())
            applySort();
    } catch (...) {
        // The reset must be closed on failure too, or the view would wait for its end.
        endResetModel();
        clearTotals();   // no rows read: no totals of them either
        throw;
    }
    endResetModel();
    computeTotals();
    // Only after the reset has ended, since looking for the row may fetch more and announce
    // inserted rows.
    return keepRowId ? rowOf(keepRowId) : -1;
}

// Appends one row and its joined records together. Both vectors must grow in step: with two joins
// read along, the joined records of row 3 are at 6 and 7.
bool ListModel::takeRow(std::vector<std::unique_ptr<RecordBuffer>> &rows,
                        std::vector<std::shared_ptr<const RecordBuffer>> &joined)
{
    std::unique_ptr<RecordBuffer> row;
    const size_t at = joined.size();
    joined.resize(at + size_t(readJoins_.size()));
    bool taken = false;
    try {
        taken = cursor_->take(*main_, row, joined.data() + at);
    } catch (...) {
        joined.resize(at);   // each row's joined rows stay beside it
        throw;
    }
    if (!taken) {
        // The end of the rows: the places made for joined records are taken back, and the cursor
        // is let go.
        joined.resize(at);
        exhausted_ = true;
        cursor_.reset();
        return false;
    }
    rows.push_back(std::move(row));
    return true;
}

// Sends no signals, so it may be called only inside a model reset; elsewhere fetchMore is the way.
void ListModel::readRows(int n)
{
    for (int i = 0; i < n && !exhausted_; ++i)
        if (!takeRow(rows_, joinedRows_))
            break;
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(def_.columns.size());
}

bool ListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !exhausted_;
}

void ListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || exhausted_)
        return;
    // Collected aside first: beginInsertRows needs the exact number, and a read that throws
    // part-way then leaves the shown rows as they were.
    std::vector<std::unique_ptr<RecordBuffer>> more;
    std::vector<std::shared_ptr<const RecordBuffer>> moreJoined;
    more.reserve(kFetchSize);
    moreJoined.reserve(size_t(kFetchSize * readJoins_.size()));
    for (int i = 0; i < kFetchSize; ++i)
        if (!takeRow(more, moreJoined))
            break;
    // The cursor can turn out to be at its end only when asked; nothing is announced then.
    if (more.empty())
        return;
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(more.size()) - 1);
    std::move(more.begin(), more.end(), std::back_inserter(rows_));
    std::move(moreJoined.begin(), moreJoined.end(), std::back_inserter(joinedRows_));
    endInsertRows();
}

void ListModel::fetchAll()
{
    // Ends because takeRow marks the list exhausted when the cursor has no more rows.
    while (!exhausted_)
        fetchMore();
}

qint64 ListModel::rowId(int row) const
{
    // 0 stands for no row, and rowOf answers it with -1.
    if (row < 0 || row >= rowCount())
        return 0;
    return rows_[size_t(storageIndex(row))]->rowId;
}

int ListModel::displayRow(int storage) const
{
    // An empty order_ means the rows show as stored; otherwise order_ holds the storage index for
    // each shown position and is searched for the reverse.
    if (order_.empty())
        return storage;
    const auto it = std::find(order_.begin(), order_.end(), storage);
    return it == order_.end() ? -1 : int(it - order_.begin());
}

// Finds the shown position of a record, reading on until it turns up or the rows end. An id that
// is not in the list therefore reads the whole list.
int ListModel::rowOf(qint64 id)
{
    if (id == 0)
        return -1;
    for (;;) {
        // Only rows added since the last call are indexed. The index holds storage positions, so a
        // new heading sort does not spoil it.
        for (; indexed_ < rows_.size(); ++indexed_)
            index_.insert(rows_[indexed_]->rowId, int(indexed_));
        const auto it = index_.constFind(id);
        if (it != index_.constEnd())
            return displayRow(*it);
        if (exhausted_)
            return -1;
        fetchMore();
    }
}

int ListModel::locate(const QString &text)
{
    if (rowCount() == 0)
        return -1;
    const Tab &tab = def_.tabs[tab_];
    const KeyDef &key = tab.key.def();
    // The key's first field is searched unless the tab names another field of the same key.
    KeyComponent comp = key.components.first();
    for (const KeyComponent &c : key.components)
        if (def_.table->fields[c.field].name.compare(tab.locatorField, Qt::CaseInsensitive) == 0)
            comp = c;
    const FieldDef &f = def_.table->fields[comp.field];
    QVariant v;
    if (f.isText()) {
        v = text;
    } else if (f.type == FieldType::Date) {
        v = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
        // Text that cannot be read as the field's type leads to the first row, here and for
        // amounts and numbers below.
        if (!v.toDate().isValid())
            return 0;
    } else if (f.type == FieldType::Decimal) {
        Decimal d;   // an amount as a clerk types it: "1.500" is fifteen hundred
        if (!Decimal::tryParseTyped(text.trimmed(), &d))
            return 0;
        v = QVariant::fromValue(d);
    } else {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (!ok)
            return 0;
        v = n;
    }
    if (f.isText() && text.isEmpty())
        return 0;
    Where w = where_;
    // The first row at or past the typed value in key order. In a descending key that means values
    // no greater than it: typing 50 in 90, 40, 10 finds 40.
    if (comp.descending)
        w.le(f.name, v);
    else
        w.ge(f.name, v);
    auto probe = def_.make();
    if (!ctx_.store().fetchFirst(*probe, w, &key)) {
        // Everything lies before the value, so the last row is the nearest.
        fetchAll();
        return rowCount() - 1;
    }
    const int row = rowOf(probe->rowId);
    // The store may already hold a record that this list was read too early to contain; the first
    // row is taken then.
    return row >= 0 ? row : 0;
}

int ListModel::locateKey(const RecordBuffer &seed)
{
    if (rowCount() == 0)
        return -1;
    // Starts the read at the seed's place in the key, so its first row is the seed itself or the
    // nearest one after it.
    Cursor c = ctx_.store().readFrom(def_.tabs[tab_].key, seed, where_);
    auto probe = def_.make();
    if (!c.next(*probe)) {
        fetchAll();
        return rowCount() - 1;
    }
    const int row = rowOf(probe->rowId);
    return row >= 0 ? row : 0;
}

// ---------------------------------------------------------------------------------------
// Forming rows

void ListModel::formJoins(const std::shared_ptr<const RecordBuffer> *read)
{
    // Expects the row already in main_. Given `read`, the joined records that came with the row
    // are copied from it; without it every join is looked up.
    for (int i = 0; i < def_.joins.size(); ++i) {
        const Join &j = def_.joins[i];
        RecordBuffer &b = *joinBuffers_[i];
        if (read && joinSlot_[i] >= 0) {
            b.assign(*read[joinSlot_[i]]);
            continue;
        }
        // Cleared first, or fields of the previous row's joined record would remain where this row
        // finds none.
        b.clear();
        for (const auto &[joined, own] : joinFields_[i])
            b.setSqlValue(joined, main_->sqlValue(own));
        if (!memo_) {
            ctx_.store().fetch(j.key, b);   // a missing row leaves the buffer blank
            continue;
        }
        // the key's values as the look-up binds them
        QString key;
        // The type and the closing separator keep different keys apart: number 1 from text "1",
        // and the pair "ab", "c" from "a", "bc".
        for (const KeyComponent &c : j.key.def().components) {
            const QVariant v = b.sqlValue(c.field);
            key += QString::number(v.typeId()) + u':' + v.toString() + u'\x1f';
        }
        auto &rows = memo_->rows[size_t(i)];
        if (const auto it = rows.find(key); it != rows.end()) {
            b.assign(*it->second);
            continue;
        }
        ctx_.store().fetch(j.key, b);
        if (rows.size() >= JoinMemo::kMaxRows)
            rows.clear();
        // A row not found is remembered too, as its blank buffer, so the same missing key is not
        // looked up again for each row that has it.
        rows.emplace(key, b.clone());
    }
}

// Takes a storage index, not a shown position; callers that start from a shown row translate it
// first.
void ListModel::formRow(size_t storage)
{
    main_->assign(*rows_[storage]);
    formJoins(readJoins_.isEmpty() ? nullptr : joinedRows_.data() + storage * size_t(readJoins_.size()));
}

// Reads the row formed last, so formRow must come before it.
QVariant ListModel::columnValue(int c)
{
    const Column &col = def_.columns[c];
    if (col.compute)
        return col.compute(work_);
    return columnBuffers_[c]->value(columnFields_[c]);
}

ListModel::Cells ListModel::cells(size_t storage)
{
    Cells out(size_t(def_.columns.size()));
    formCells(storage, out.data(), true);
    return out;
}

// Writes one cell for each column to `out`. Raw values are stored only when asked for, since
// painting needs just texts and colours.
void ListModel::formCells(size_t storage, Cell *out, bool values)
{
    formRow(storage);
    const QColor rowBg = def_.rowBackground ? def_.rowBackground(work_) : QColor();
    const QColor rowFg = def_.rowForeground ? def_.rowForeground(work_) : QColor();
    for (int c = 0; c < def_.columns.size(); ++c) {
        const Column &col = def_.columns[c];
        Cell &cell = out[size_t(c)];
        QVariant value = columnValue(c);
        // A mark keeps "X" for anything but zero and an empty text for zero; data() turns that
        // into a check mark.
        if (col.format.kind == Format::Mark)
            cell.text = toDecimal(value).isZero() ? QString() : QStringLiteral("X");
        else
            cell.text = col.format.display(value);
        // Moved only after the text has been made from it.
        if (values)
            cell.value = std::move(value);
        // A column's own colour function decides alone: even when it gives no colour, the row's
        // colour is not used in its place.
        cell.background = col.background ? col.background(work_) : rowBg;
        cell.foreground = col.foreground ? col.foreground(work_) : rowFg;
        if (col.selectedBackground)
            cell.selectedBackground = col.selectedBackground(work_);
        if (col.selectedForeground)
            cell.selectedForeground = col.selectedForeground(work_);
    }
}

const ListModel::Cell *ListModel::cachedCells(int row) const
{
    // Painting is const, yet forming a row writes to the working buffers and the memo.
    auto *self = const_cast<ListModel *>(this);
    const size_t columns = size_t(def_.columns.size());
    // With pages of 50 rows, row 120 would be on page 2, which starts at row 100, and be its row
    // 20.
    const int page = row / kPageRows;
    const int first = page * kPageRows;
    const int last = std::min(rowCount(), first + kPageRows);
    // Rows are formed while the view paints, where a read that fails (a table changed by
    // another copy meanwhile) can neither be told nor be let through (it would end the
    // program): such a row shows blank until the list is read again.
    const auto formOnto = [&](Page &p) {
        Forming forming(*self, readsWhileForming_);
        p.cells.resize(size_t(last - first) * columns);
        // Goes on from the rows already formed, so a page that grew forms only its new ones. A row
        // that failed counts as formed and is not tried at every repaint.
        for (; first + p.rows < last; ++p.rows) {
            Cell *out = p.cells.data() + size_t(p.rows) * columns;
            try {
                self->formCells(size_t(storageIndex(first + p.rows)), out, false);
            } catch (const std::exception &) {
                std::fill(out, out + columns, Cell());
            }
        }
    };
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        auto p = std::make_shared<Page>();
        p->cells.reserve(size_t(kPageRows) * columns);
        formOnto(*p);
        // The page formed longest ago goes first, however recently it was shown; pageAge_ lists
        // the pages in the order they were formed.
        if (pages_.size() >= kCachedPages) {
            pages_.remove(pageAge_.front());
            pageAge_.pop_front();
        }
        it = pages_.insert(page, p);
        pageAge_.push_back(page);
    } else if (row - first >= (*it)->rows) {
        formOnto(**it);   // rows were appended to this page since it was formed
    }
    return (*it)->cells.data() + size_t(row - first) * columns;
}

QVariant ListModel::valueAt(int row, int column) const
{
    // Cached pages hold no raw values, so the row is formed again for each value asked.
    auto *self = const_cast<ListModel *>(this);
    try {
        Forming forming(*self, readsWhileForming_);
        self->formRow(size_t(storageIndex(row)));
        return self->columnValue(column);
    } catch (const std::exception &) {
        return {};   // as the row shows: blank
    }
}

namespace {
QVariant colour(const QColor &c) { return c.isValid() ? QVariant(c) : QVariant(); }
} // namespace

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    const auto cell = [this](const QModelIndex &i) -> const Cell & {
        return cachedCells(i.row())[i.column()];
    };
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Format &f = def_.columns[index.column()].format;
    switch (role) {
    case Qt::DisplayRole:
        // Marks are shown through the check state below, not as text.
        if (f.kind == Format::Mark)
            return {};
        return cell(index).text;
    case ValueRole:
        return valueAt(index.row(), index.column());
    case Qt::CheckStateRole:
        if (f.kind != Format::Mark)
            return {};
        return cell(index).text.isEmpty() ? QVariant() : QVariant(Qt::Checked);
    case Qt::TextAlignmentRole:
        return f.alignRight() ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                              : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole: {
        const QColor c = cell(index).background;
        // Row numbers start at 0, so an odd index is the second, fourth and so on as a reader
        // counts. The stripe shows only where the cell has no colour of its own.
        if (!c.isValid() && index.row() % 2 == 1 && def_.evenRowBackground.isValid())
            return QVariant(def_.evenRowBackground);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole:
        return colour(cell(index).foreground);
    case SelectedBackgroundRole:
        return colour(cell(index).selectedBackground);
    case SelectedForegroundRole:
        return colour(cell(index).selectedForeground);
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, o, role);
    if (role == Qt::DisplayRole)
        return def_.columns[section].heading;
    if (role == Qt::TextAlignmentRole)
        return def_.columns[section].format.alignRight() ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                         : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

// ---------------------------------------------------------------------------------------
// Totals

// Totals that are only counts and sums of the listed table's own fields are summed by
// the database in one statement (stored amounts are whole units, so the sums are exact);
// the others read the rows with their joins.
bool ListModel::computeTotalsInDatabase()
{
    // Returns false as soon as one total cannot be put into SQL, and then none is taken from the
    // database; a failed statement throws instead.
    QStringList terms;
    QList<int> places;
    for (const Total &t : def_.totals) {
        if (t.kind == Total::Count) {
            terms << QStringLiteral("COUNT(*)");
            // -1 marks a plain count, which is not scaled to decimal places.
            places << -1;
            continue;
        }
        if (!t.sql.isEmpty()) {
            terms << QStringLiteral("SUM(%1)").arg(t.sql);
            places << t.places;
            continue;
        }
        // A field of a joined buffer is not in the statement's only table, and a total without a
        // field has nothing to sum.
        if (t.field.isEmpty() || t.buffer != def_.buffer)
            return false;
        const int f = def_.table->fieldIndex(t.field);
        if (f < 0 || def_.table->fields[f].isText())
            return false;
        const FieldDef &fd = def_.table->fields[f];
        terms << QStringLiteral("SUM(\"%1\")").arg(fd.name);
        places << (fd.type == FieldType::Decimal ? fd.places : 0);
    }
    QVariantList binds;
    // The three parts are filled in one arg() call, so a percent sign inside a term is not taken
    // for a placeholder. where_.sql adds its values to binds in the order of its own placeholders.
    const QString sql = QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3")
                            .arg(terms.join(QStringLiteral(", ")), def_.table->name, where_.sql(*def_.table, binds));
    QList<Decimal> sums;
    try {
        QSqlQuery q = ctx_.store().exec(sql, binds);
        if (q.next())
            for (int i = 0; i < places.size(); ++i) {
                const qint64 units = q.value(i).toLongLong();   // NULL (no row): 0
                // A sum of 12345 units with 2 places becomes 123.45.
                sums << (places[i] < 0 ? Decimal(units) : Decimal::fromUnits(units, places[i]));
            }
        else
            sums = QList<Decimal>(places.size());
    } catch (const StoreError &) {
        clearTotals();
        throw;
    }
    totals_ = sums;
    emit totalsChanged();
    return true;
}

void ListModel::computeTotals()
{
    if (def_.totals.isEmpty())
        return;
    if (computeTotalsInDatabase())
        return;
    // Added up aside, so totals_ is replaced only once the sums are whole.
    QList<Decimal> sums(def_.totals.size());
    try {
        Forming forming(*this);
        // A second read of the whole list, independent of how far the view has scrolled.
        Cursor c = ctx_.store().read(def_.tabs[tab_].key, where_);
        qint64 count = 0;
        while (c.next(*main_)) {
            formJoins();   // every joined row looked up: this cursor reads the rows alone
            ++count;
            for (int i = 0; i < def_.totals.size(); ++i) {
                const Total &t = def_.totals[i];
                if (t.kind == Total::Count)
                    continue;
                // A total without its own function adds up the column it names, computed ones
                // included.
                sums[i] += t.value ? t.value(work_) : toDecimal(columnValue(t.column));
            }
        }
        for (int i = 0; i < def_.totals.size(); ++i)
            sums[i] = def_.totals[i].kind == Total::Count ? Decimal(count) : sums[i].roundPlaces(2);
    } catch (const StoreError &) {
        clearTotals();
        throw;
    }
    totals_ = sums;
    emit totalsChanged();
}

void ListModel::clearTotals()
{
    // sums that stopped half-way would pass for whole ones: none at all, and the
    // failure goes on to whoever shows it
    totals_ = QList<Decimal>(def_.totals.size());
    emit totalsChanged();
}

QString ListModel::totalText(int i) const
{
    if (i < 0 || i >= totals_.size())
        return {};
    if (def_.totals[i].kind == Total::Count)
        return QString::number(totals_[i].toInt());
    // A total's own text function replaces the usual two decimal places.
    if (def_.totals[i].text)
        return def_.totals[i].text(totals_[i]);
    return totals_[i].toDisplay(2);
}

// ---------------------------------------------------------------------------------------
// Heading sort

void ListModel::sortBy(const QList<std::pair<int, Qt::SortOrder>> &columns)
{
    // An empty list of columns goes back to the tab's key order. A row already read stays, and the
    // rest still come as the view scrolls.
    sort_ = columns;
    beginResetModel();
    // Cached pages are numbered by shown position, which the new order changes.
    pages_.clear();
    pageAge_.clear();
    order_.clear();
    if (!sort_.isEmpty()) {
        // Inside the reset, so the rows read here need no insert signals.
        while (!exhausted_)
            readRows(kFetchSize * 10);
        applySort();
    }
    endResetModel();
}

void ListModel::applySort()
{
    while (!exhausted_)
        readRows(kFetchSize * 10);
    const size_t n = rows_.size();
    // All sort values are taken before sorting: each row is formed once, and the comparison never
    // touches the single working row.
    std::vector<QVariantList> keys(n);
    Forming forming(*this, readsWhileForming_);
    for (size_t r = 0; r < n; ++r) {
        formRow(r);
        for (const auto &[column, order] : sort_)
            keys[r] << columnValue(column);
    }
    order_.resize(n);
    // Starts as the stored order. For the values 30, 10, 20 sorted ascending it ends as 1, 2, 0.
    for (size_t r = 0; r < n; ++r)
        order_[r] = int(r);
    // Stable, so rows equal in every sort column stay in the tab's key order, in descending sorts
    // as well.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (int i = 0; i < sort_.size(); ++i) {
            const int c = compareValues(keys[size_t(a)][i], keys[size_t(b)][i]);
            if (c != 0)
                return sort_[i].second == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });
}

// ---------------------------------------------------------------------------------------
// Requests

ListModel::Outcome ListModel::run(int request, int row)
{
    Outcome out;
    // Every early return below leaves the highlight on the row it was on.
    out.row = row;
    if (!def_.form)
        return out;
    // A list opened for viewing only does not start a form that changes records.
    if (opened_ == ViewRecord && (request == InsertRecord || request == ChangeRecord || request == DeleteRecord))
        return out;
    RecordBuffer &buf = buffer();
    if (request == InsertRecord) {
        buf.clear();
    } else {
        if (row < 0 || row >= rowCount())
            return out;
        // The form works on the record as it is in the database now, not on the copy read for the
        // list.
        if (!ctx_.store().fetchRow(buf, rowId(row))) {
            // gone meanwhile: show the list as it is now
            refill();
            out.row = std::min(row, rowCount() - 1);
            return out;
        }
    }
    ctx_.GlobalRequest = request;
    ctx_.GlobalResponse = 0;
    out.response = def_.form(ctx_, request);
    // A cancelled form or a mere view does not lead to a new read, so the list keeps its rows and
    // scroll position.
    if (out.response != RequestCompleted || request == ViewRecord)
        return out;
    if (request == DeleteRecord) {
        refill();
        // Only the first page is back after the refill; reading on to the old position puts the
        // highlight on the row that followed the deleted one, or on the last row if there was
        // none.
        while (rowCount() <= row && canFetchMore())
            fetchMore();
        out.row = std::min(row, rowCount() - 1);
    } else {
        const int at = refill(buf.rowId);
        // A saved record may no longer fit the list's conditions; the highlight then stays near
        // where it was. In an empty list this gives -1.
        out.row = at >= 0 ? at : std::min(row, rowCount() - 1);
    }
    return out;
}

bool ListModel::select(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // The caller finds the whole, current record in the shared buffer. If it is gone meanwhile,
    // nothing is chosen and the list can stay open.
    if (!ctx_.store().fetchRow(buffer(), rowId(row)))
        return false;
    ctx_.GlobalResponse = RequestCompleted;
    return true;
}

// ---------------------------------------------------------------------------------------
// "SendTo"

Sheet ListModel::sheet(const QList<int> &columns)
{
    QList<int> wanted = columns;
    // No columns named means all of them, in the list's order.
    if (wanted.isEmpty())
        for (int c = 0; c < columnCount(); ++c)
            wanted << c;
    QList<int> cols;
    for (int c : wanted) {
        const Column &col = def_.columns[c];
        if (col.format.kind == Format::Mark && col.heading.isEmpty() && col.sheetHeading.isEmpty())
            continue;   // the list's own marks, nothing of the rows
        cols << c;
    }
    // The sheet holds the whole list, not just the rows scrolled to so far.
    fetchAll();
    Sheet s;
    s.title = def_.caption;
    for (int c : cols) {
        const Column &col = def_.columns[c];
        s.headings << (col.heading.isEmpty() ? col.sheetHeading : col.heading);
        s.formats << col.format;
    }
    // One memo for all rows, so a joined record that many rows share is not looked up for each.
    Forming forming(*this, readsWhileForming_);
    for (int r = 0; r < rowCount(); ++r) {
        // Rows go out in the order shown, heading sort included. Unlike in painting, a read that
        // fails here is passed on to the caller rather than leaving a blank row.
        const Cells all = cells(size_t(storageIndex(r)));
        QStringList texts;
        QVariantList values;
        for (int c : cols) {
            texts << all[size_t(c)].text;
            values << all[size_t(c)].value;
        }
        s.texts << texts;
        s.values << values;
    }
    return s;
}

} // namespace mz::list
