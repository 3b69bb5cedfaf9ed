#pragma once
// The rows of a list: a table model over the store that reads the rows of the current
// tab's key, range and filter a page at a time as the view asks for them, and forms
// the shown texts of a row only when it is shown (joined rows fetched then, kept per
// page). It also keeps the totals, positions by locator and by key, sorts by headings,
// runs the request protocol with the list's form and gathers the rows for "SendTo".

#include "platform/ui/list/listdef.h"
#include "platform/ui/list/sheet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <deque>
#include <optional>
#include <vector>

namespace mz::list {

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFetchSize = 100;    // rows read per fetch
    static constexpr int kPageRows = 50;      // rows formed together for display
    static constexpr int kCachedPages = 40;
    enum Roles {
        ValueRole = Qt::UserRole + 1,
        SelectedBackgroundRole,   // a cell's colours while its row is highlighted
        SelectedForegroundRole,
    };

    // `ctx`: the Context the list works in (its own window's, or the caller's for a
    // look-up); its buffer `def.buffer` receives the highlighted row for requests and
    // the chosen row on select. Reads nothing until open() or refill().
    ListModel(ListDef def, Context &ctx, QObject *parent = nullptr);
    ~ListModel() override;

    const ListDef &def() const { return def_; }
    Context &context() const { return ctx_; }
    // The list's buffer in its Context (created on first use).
    RecordBuffer &buffer();

    // Takes the request from the Context, sets both request globals to 0 and fills the
    // list; opened to select (request 4), it positions on the key values in the list's
    // buffer. Returns the row to highlight (-1 for an empty list).
    int open();
    int openedRequest() const { return opened_; }
    // The answer of the list's close button: 2 (cancelled) when opened to select, else 1.
    int closeResponse() const;

    int tab() const { return tab_; }
    // The values the current tab's limit holds its rows to (empty when it has none).
    QList<std::pair<QString, QVariant>> limitValues();
    void setTab(int tab);
    // Re-reads the rows (the first page) and the totals; the row `keepRowId` is looked
    // for and its index returned (-1 when it is not in the list).
    int refill(qint64 keepRowId = 0);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    bool allRead() const { return exhausted_; }
    void fetchAll();
    qint64 rowId(int row) const;
    // The index of a stored row, reading further rows as needed; -1 when not listed.
    int rowOf(qint64 rowId);
    // The first row whose first key component is at or after `text` (texts in
    // alphabetical order, numbers and dd.MM.yyyy dates by value); the last row when
    // none is; -1 for an empty list.
    int locate(const QString &text);
    // The first row at or after the key values in `seed` (same table), else the last.
    int locateKey(const RecordBuffer &seed);

    const QList<Decimal> &totals() const { return totals_; }
    QString totalText(int i) const;

    // Orders by these columns (ascending or not); an empty list returns to the key order.
    void sortBy(const QList<std::pair<int, Qt::SortOrder>> &columns);
    const QList<std::pair<int, Qt::SortOrder>> &sortColumns() const { return sort_; }

    // Request protocol. Insert clears the list's buffer, the others read the row there
    // fresh from the store, then the form runs with the request in GlobalRequest. After
    // a completed insert, change or delete the list is re-read: `row` is the changed row,
    // or the row that took the deleted one's place.
    struct Outcome {
        int response = RequestCancelled;
        int row = -1;
    };
    Outcome run(int request, int row);
    // Puts the row into the list's buffer and answers 1 (completed) in GlobalResponse.
    bool select(int row);

    // Every row passing the range and filter, in the shown order, as shown, for the
    // given columns (all when empty) but the list's own mark column; a column shown
    // without a heading takes its sheet heading.
    Sheet sheet(const QList<int> &columns = {});

signals:
    void totalsChanged();

private:
    struct Page;
    struct Cell {
        QString text;        // a mark column's: "X" when marked, else empty
        QVariant value;      // only in the cells for a sheet; a shown row's is formed when asked
        QColor background, foreground, selectedBackground, selectedForeground;
    };
    using Cells = std::vector<Cell>;
    // The rows of the joined tables met while rows are formed, by the values of the
    // join's fields; forgotten when the forming ends, so each forming sees the rows as
    // they are then.
    struct JoinMemo;
    // While it lives, rows are formed inside one read of the database (no lock taken per
    // look-up) and the joined rows met are kept in the memo; nested, it adds nothing.
    class Forming;

    Where currentWhere();
    // Takes the cursor's next row onto `rows` and its joined rows onto `joined`; false
    // (the cursor done with) at the end.
    bool takeRow(std::vector<std::unique_ptr<RecordBuffer>> &rows,
                 std::vector<std::shared_ptr<const RecordBuffer>> &joined);
    void readRows(int n);
    // The stored row `storage` into the list's buffer and its joined rows into theirs.
    void formRow(size_t storage);
    // The joined rows of the row in the list's buffer: those in `read` (the row's joined
    // rows read with it) taken from there, the others looked up.
    void formJoins(const std::shared_ptr<const RecordBuffer> *read = nullptr);
    Cells cells(size_t storage);   // with the values
    void formCells(size_t storage, Cell *out, bool values);
    QVariant columnValue(int column);
    // The value of a shown row's column, formed anew.
    QVariant valueAt(int row, int column) const;
    // The cells of a shown row (its page formed when it is not at hand).
    const Cell *cachedCells(int row) const;
    void computeTotals();
    bool computeTotalsInDatabase();
    void clearTotals();
    void applySort();
    int displayRow(int storageIndex) const;
    int storageIndex(int row) const { return order_.empty() ? row : order_[size_t(row)]; }

    ListDef def_;
    Context &ctx_;
    Context work_;
    RecordBuffer *main_ = nullptr;
    QList<RecordBuffer *> joinBuffers_;
    // Per join: each (joined field, list field) pair as field indexes.
    QList<QList<std::pair<int, int>>> joinFields_;
    // The joins the list's statement reads with each row, and per join its place among
    // them (-1: looked up as the row is formed).
    QList<JoinedTable> readJoins_;
    QList<int> joinSlot_;
    // Whether forming a row may read the database (a join looked up, a function of the row).
    bool readsWhileForming_ = false;
    std::unique_ptr<JoinMemo> memo_;       // while rows are being formed
    QList<int> columnFields_;              // field index of each field column, -1 computed
    QList<RecordBuffer *> columnBuffers_;

    int opened_ = 0;
    int tab_ = 0;
    Where where_;
    std::optional<Cursor> cursor_;
    bool exhausted_ = true;
    std::vector<std::unique_ptr<RecordBuffer>> rows_;
    // Each row's joined rows read with it, readJoins_.size() to a row.
    std::vector<std::shared_ptr<const RecordBuffer>> joinedRows_;
    QHash<qint64, int> index_;             // row id -> index in rows_, the first indexed_ rows
    size_t indexed_ = 0;
    std::vector<int> order_;               // shown order when sorted by headings
    QList<std::pair<int, Qt::SortOrder>> sort_;
    QList<Decimal> totals_;

    mutable QHash<int, std::shared_ptr<Page>> pages_;
    mutable std::deque<int> pageAge_;
};

} // namespace mz::list
