/*
 * Shows the rows of a ListModel in a table with tabs, a locator, sums and a row of buttons, and
 * turns clicks and keys into calls on the model. The constructor builds and connects the parts
 * first and opens the model last, so the handlers of the model's signals find the widgets they
 * use. Opening, refreshing, requests, selecting, locating, tab changes and sorting run inside
 * guarded(), which reports a failure and leaves the caller's starting values standing. The model
 * answers with a row index, which setCurrentRow() turns into the highlight. Choosing a row or
 * closing the list emits finished() with the response. Column widths come from measured texts,
 * then from the saved layout, which the destructor writes back.
 */
#include "platform/ui/list/listwidget.h"

#include "platform/store/errortext.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/list/columnlayout.h"
#include "platform/ui/list/sendtowindow.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace mz::list {

namespace {

// A cell coloured by a rule keeps its colour when its row is selected, or takes the
// rule's colours for a selected row where the column gives them.
class RuleColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Works by taking the selected state off the option: the style then paints the cell as an
    // ordinary one, with its own background brush and text colour, instead of covering it with the
    // highlight. A cell with a rule's text colour alone, no background and no colours for a
    // selected row, keeps the usual highlight.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base goes first: it fills the option from the model's roles and would overwrite
        // colours set before it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        const QVariant selectedBg = index.data(ListModel::SelectedBackgroundRole);
        const QVariant selectedFg = index.data(ListModel::SelectedForegroundRole);
        if (selectedBg.isValid() || selectedFg.isValid()) {
            option->state &= ~QStyle::State_Selected;
            if (selectedBg.isValid())
                option->backgroundBrush = selectedBg.value<QColor>();
            // The Text colour, not HighlightedText, because with the selected state gone the style
            // draws the cell as unselected.
            if (selectedFg.isValid())
                option->palette.setColor(QPalette::Text, selectedFg.value<QColor>());
        } else if (index.data(Qt::BackgroundRole).isValid()) {
            option->state &= ~QStyle::State_Selected;
        }
    }
};

} // namespace

ListWidget::ListWidget(ListDef def, Context &ctx, QWidget *parent, const QString &settingsPath)
    : QWidget(parent),
      model_(std::make_unique<ListModel>(std::move(def), ctx)),
      settingsPath_(settingsPath)
{
    // Read from the model, since the parameter `def` has been moved into it and must not be used
    // from here on.
    const ListDef &d = model_->def();
    setWindowTitle(d.caption);
    // Set before the first guarded() call below. The box is opened, not executed, so the failing
    // call returns at once; the box deletes itself when closed.
    onError_ = [this](const QString &text) {
        auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };

    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    for (const Tab &t : d.tabs)
        tabs_->addTab(t.title);
    tabs_->setVisible(d.tabs.size() > 1);
    layout->addWidget(tabs_);

    // the view set up before it has the model: no layout of its rows for each setting
    view_ = new QTableView(this);
    // The view does not take ownership of a delegate, so the parent given here is what deletes it.
    view_->setItemDelegate(new RuleColourDelegate(view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->verticalHeader()->hide();
    // One fixed height for the rows, so the view need not ask for the contents of a row to know
    // how tall it is.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->setWordWrap(false);
    // Tab goes on to the locator and the buttons: a row is highlighted whole, so moving
    // between its cells would show nothing
    view_->setTabKeyNavigation(false);
    view_->setModel(model_.get());
    QHeaderView *header = view_->horizontalHeader();
    // From here on a column's place on the screen (visual index) can differ from its number in the
    // model (logical index); sheet(), saveLayout() and restoreLayout() convert between the two.
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(true); // the window's spare width goes to the last column
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->installEventFilter(this);
    layout->addWidget(view_, 1);

    locator_ = new QLineEdit(this);
    layout->addWidget(locator_);

    if (!d.totals.isEmpty()) {
        auto *grid = new QGridLayout;
        int inGrid = 0;
        for (int i = 0; i < d.totals.size(); ++i) {
            // Both branches append one label, so totalLabels_[i] belongs to d.totals[i];
            // updateTotals() and placeColumnTotals() rely on that.
            if (d.totals[i].under >= 0) {
                // right under the list, in its column
                if (!columnTotals_) {
                    // Made once, with the first sum that stands under a column, and put into the
                    // layout directly after the view. It has no layout of its own:
                    // placeColumnTotals() sets the place of its labels.
                    columnTotals_ = new QWidget(this);
                    columnTotals_->setFixedHeight(fontMetrics().height() + 6);
                    layout->insertWidget(layout->indexOf(view_) + 1, columnTotals_);
                }
                auto *value = new QLabel(columnTotals_);
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                totalLabels_ << value;
                continue;
            }
            auto *prompt = new QLabel(d.totals[i].prompt, this);
            auto *value = new QLabel(this);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("99.999.999,99")));
            grid->addWidget(prompt, inGrid / 4, (inGrid % 4) * 2);
            grid->addWidget(value, inGrid / 4, (inGrid % 4) * 2 + 1);
            ++inGrid;
            totalLabels_ << value;
        }
        layout->addLayout(grid);
        if (columnTotals_) {
            // The labels must follow whatever moves the columns: a resize or a new order of
            // sections, sideways scrolling, and a move or resize of the strip itself, which
            // eventFilter() sees.
            columnTotals_->installEventFilter(this);
            connect(header, &QHeaderView::sectionResized, this, &ListWidget::placeColumnTotals);
            connect(header, &QHeaderView::sectionMoved, this, &ListWidget::placeColumnTotals);
            connect(header, &QHeaderView::geometriesChanged, this, &ListWidget::placeColumnTotals);
            connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ListWidget::placeColumnTotals);
        }
    }

    buttonRow_ = new QHBoxLayout;
    // The request buttons take the first places of the row, one layout item each; addButton()
    // counts on this to find where the window's own buttons go.
    for (auto it = d.buttons.cbegin(); it != d.buttons.cend(); ++it) {
        auto *b = new QPushButton(it.value(), this);
        const int request = it.key();
        requestButtons_.insert(request, b);
        buttonRow_->addWidget(b);
        if (request == SelectRecord)
            connect(b, &QPushButton::clicked, this, &ListWidget::selectCurrent);
        else
            connect(b, &QPushButton::clicked, this, [this, request] { runRequest(request); });
    }
    // The stretch keeps the buttons that send and close at the right end; buttons added later are
    // inserted before it.
    buttonRow_->addStretch(1);
    if (d.sendTo) {
        send_ = new QPushButton(QStringLiteral("Pošlji ..."), this);
        connect(send_, &QPushButton::clicked, this, [this] { openSendTo(); });
        buttonRow_->addWidget(send_);
    }
    close_ = new QPushButton(d.closeText, this);
    connect(close_, &QPushButton::clicked, this, &ListWidget::closeList);
    buttonRow_->addWidget(close_);
    layout->addLayout(buttonRow_);

    connect(tabs_, &QTabBar::currentChanged, this, &ListWidget::tabChanged);
    // textEdited comes from the user's typing and not from clear(), so emptying the locator in
    // tabChanged() starts no search.
    connect(locator_, &QLineEdit::textEdited, this,
            [this](const QString &text) { guarded([&] { setCurrentRow(model_->locate(text)); }); });
    connect(header, &QHeaderView::sectionClicked, this, &ListWidget::headerClicked);
    connect(header, &QHeaderView::sectionDoubleClicked, view_, &QTableView::resizeColumnToContents);
    connect(header, &QHeaderView::customContextMenuRequested, this, &ListWidget::headerMenu);
    connect(view_, &QTableView::doubleClicked, this, [this] {
        if (model_->openedRequest() == SelectRecord)
            selectCurrent();
        else if (requestButtons_.contains(ChangeRecord))
            runRequest(ChangeRecord);
        else if (requestButtons_.contains(ViewRecord))
            runRequest(ViewRecord);
    });
    if (d.sendTo) {
        view_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view_, &QTableView::customContextMenuRequested, this, &ListWidget::listMenu);
    }
    connect(model_.get(), &QAbstractItemModel::modelReset, this, &ListWidget::updateState);
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this, &ListWidget::updateState);
    // Rows that arrive later widen a column they would not fit (a list opened empty).
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the widths measured belong to rows that may be gone, so measuring starts
        // again. Inserted rows need no such step: measureRows() goes on from where it stopped.
        // Both fits only widen, so a width set by hand is not narrowed.
        forgetMeasured();
        fitSections(true);
    });
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this, [this] { fitSections(true); });
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, &ListWidget::updateState);
    connect(model_.get(), &ListModel::totalsChanged, this, &ListWidget::updateTotals);

    // Stays -1 when opening fails; the rest of the constructor still runs and nothing is
    // highlighted.
    int row = -1;
    guarded([&] { row = model_->open(); });
    // The order matters: the fitted widths are the base, the saved layout replaces them where it
    // has a width, and the last pass widens what is still too narrow. Fitting in full after
    // restoring would lose the saved widths.
    fitColumns();
    restoreLayout();   // the clerk's own widths win
    fitSections(true); // ... but no value is shown cut (a list kept while it was empty)
    if (QPushButton *b = requestButtons_.value(SelectRecord))
        b->setVisible(model_->openedRequest() == SelectRecord);
    // Called by hand because the tab bar made its first tab current while the tabs were being
    // added, before the signal was connected. It sets whether the locator is visible.
    tabChanged(0);
    setCurrentRow(row);
    updateState();
    updateTotals();
}

ListWidget::~ListWidget()
{
    // An exception leaving a destructor would end the program. The view can still be asked for its
    // columns here, as child widgets are deleted after this body, by the base class.
    try {
        saveLayout();
    } catch (...) {
        // a settings file that cannot be written loses only the layout
    }
}

// Runs `fn` at once, so lambdas may capture locals by reference. A throw skips the rest of `fn`,
// and the caller goes on afterwards with whatever its variables held; callers therefore set them
// to a failure value first. Exceptions not derived from std::exception pass through.
void ListWidget::guarded(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        onError_(errorText(e));
    }
}

QPushButton *ListWidget::addButton(const QString &text, std::function<void()> action)
{
    auto *b = new QPushButton(text, this);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    // Own buttons stand after the request buttons in the order they were added: with 3 request
    // buttons the first goes to place 3, the second to 4. A hidden request button keeps its place
    // and is counted too.
    const int at = requestButtons_.size() + ownButtons_++;
    buttonRow_->insertWidget(at, b);
    // Tab reaches it where it stands in the row, after the button on its left (made
    // last, it would come after the close button and the window's own fields)
    QWidget::setTabOrder(at > 0 ? buttonRow_->itemAt(at - 1)->widget() : locator_, b);
    return b;
}

// Accepts the text with its Alt mark or as withoutAltMark() leaves it; the first match is
// returned, null when there is none.
QPushButton *ListWidget::button(const QString &text) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == text || withoutAltMark(b->text()) == text)
            return b;
    return nullptr;
}

int ListWidget::currentRow() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// An index outside the rows the model has now, such as the -1 it answers for no row, removes the
// highlight, so callers can pass the model's answer on unchecked.
void ListWidget::setCurrentRow(int row)
{
    if (row < 0 || row >= model_->rowCount()) {
        view_->clearSelection();
        view_->setCurrentIndex({});
        return;
    }
    // The column at the left edge of the view as it is scrolled now, so that scrolling to the row
    // does not jump sideways to a fixed column. It is -1 when no section lies there.
    int column = view_->horizontalHeader()->logicalIndexAt(0);
    if (column < 0)
        column = 0;
    const QModelIndex i = model_->index(row, column);
    view_->setCurrentIndex(i);
    view_->selectRow(row);
    view_->scrollTo(i);
}

void ListWidget::refresh()
{
    // The id and the index are both taken before refill() replaces the rows: the id finds the row
    // wherever it has moved, the index serves when it is gone.
    const qint64 id = model_->rowId(currentRow());
    const int old = currentRow();
    guarded([&] {
        int row = model_->refill(id);
        // The row is no longer listed, so the one now in its place is highlighted, or the last: if
        // row 12 of 13 rows (0 to 12) went, min(12, 11) gives 11. With nothing highlighted before,
        // or no rows left, this stays -1.
        if (row < 0)
            row = std::min(old, model_->rowCount() - 1);
        // a list that had no row (its first rows just added) highlights its first, as
        // when it opens: the buttons that act on the highlighted row have one
        if (row < 0 && model_->rowCount() > 0)
            row = 0;
        setCurrentRow(row);
    });
}

// The response stays RequestCancelled, the default of Outcome, when the model throws. The focus
// goes back to the view in either case, so that the keys handled in eventFilter() work on the list
// again.
int ListWidget::runRequest(int request)
{
    ListModel::Outcome out;
    guarded([&] {
        out = model_->run(request, currentRow());
        setCurrentRow(out.row);
    });
    view_->setFocus();
    return out.response;
}

// When no row could be chosen the list stays open and finished() is not emitted. A list placed
// inside another window does not close itself; whoever listens to finished() ends that window.
void ListWidget::selectCurrent()
{
    bool ok = false;
    guarded([&] { ok = model_->select(currentRow()); });
    if (!ok)
        return;
    emit finished(RequestCompleted);
    if (isWindow())
        close();
}

void ListWidget::closeList()
{
    const int response = model_->closeResponse();
    // Written before finished() is emitted, so that a listener already finds the answer in the
    // Context.
    model_->context().GlobalResponse = response;
    emit finished(response);
    if (isWindow())
        close();
}

// Collects the columns as they stand on the screen, hidden ones left out: shown order 2, 0, 1 with
// column 0 hidden gives 2, 1. The model takes an empty list to mean all columns; headerMenu() does
// not let the last shown column be hidden.
Sheet ListWidget::sheet()
{
    QList<int> columns;
    const QHeaderView *h = view_->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            columns << logical;
    }
    Sheet s = model_->sheet(columns);
    s.title = windowTitle();
    return s;
}

SendToWindow *ListWidget::openSendTo()
{
    if (model_->rowCount() == 0)
        return nullptr;
    // The window gets a function, not a finished sheet, so the rows are gathered when it asks. As
    // a child of the list it is deleted with it, which keeps the captured `this` valid.
    auto *w = new SendToWindow([this] { return sheet(); }, windowTitle(), this);
    // With a parent it would otherwise be drawn inside the list instead of as a window of its own.
    w->setWindowFlag(Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

void ListWidget::updateState()
{
    const bool rows = model_->rowCount() > 0;
    if (send_)
        send_->setEnabled(rows);
    for (int r : {ChangeRecord, DeleteRecord, ViewRecord, SelectRecord})
        if (QPushButton *b = requestButtons_.value(r))
            b->setEnabled(rows);
    // Must follow the loop above, which enables Change and Delete again whenever there are rows.
    const bool viewOnly = model_->openedRequest() == ViewRecord;
    for (int r : {InsertRecord, ChangeRecord, DeleteRecord})
        if (QPushButton *b = requestButtons_.value(r); b && viewOnly)
            b->setEnabled(false);
}

void ListWidget::updateTotals()
{
    for (int i = 0; i < totalLabels_.size(); ++i)
        totalLabels_[i]->setText(model_->totalText(i));
}

// Sets each label to the place and width of its column, and hides it with the column. The label
// may lie partly or wholly outside the strip when the view is scrolled; the strip cuts it off.
void ListWidget::placeColumnTotals()
{
    if (!columnTotals_)
        return;
    const QHeaderView *header = view_->horizontalHeader();
    // the columns' places in the view, as the row of sums under it counts them
    const int origin = view_->viewport()->mapTo(this, QPoint(0, 0)).x() - columnTotals_->x();
    const QList<Total> &totals = model_->def().totals;
    for (int i = 0; i < totals.size() && i < totalLabels_.size(); ++i) {
        const int column = totals[i].under;
        if (column < 0)
            continue;
        QLabel *label = totalLabels_[i];
        const bool shown = column < header->count() && !header->isSectionHidden(column);
        label->setVisible(shown);
        // With the viewport at x 10 and the strip at x 9, origin is 1; a column at 200 in the
        // viewport, 80 wide, gets a label at 201, 76 wide. The 4 pixels keep the sum off the
        // column's right edge.
        if (shown)
            label->setGeometry(origin + header->sectionViewportPosition(column), 0, header->sectionSize(column) - 4,
                               columnTotals_->height());
    }
}

void ListWidget::tabChanged(int tab)
{
    guarded([&] {
        // The check keeps the constructor's call from reading the rows a second time when the
        // model already stands on this tab.
        if (tab != model_->tab()) {
            model_->setTab(tab);
            setCurrentRow(model_->rowCount() > 0 ? 0 : -1);
        }
    });
    locator_->clear();
    // Goes by the model's tab, not the parameter, so the locator fits the rows the model holds.
    // The definition must have at least one tab.
    locator_->setVisible(model_->def().tabs[model_->tab()].locator == Locator::Entry);
}

void ListWidget::headerClicked(int column)
{
    if (!model_->def().headerSort)
        return;
    // A copy: the model's order changes only with sortBy() below. With Shift or Ctrl a column is
    // added or its direction turned, and the others stay.
    auto sort = model_->sortColumns();
    const bool adding = QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    auto it = std::find_if(sort.begin(), sort.end(), [&](const auto &p) { return p.first == column; });
    if (adding) {
        // A plain click on column 3 gives 3 ascending, the next 3 descending, the third an empty
        // list, the key's order. If columns 1 and 3 are both sorted, a plain click on 3 starts
        // over with 3 ascending alone.
        if (it == sort.end())
            sort.append({column, Qt::AscendingOrder});
        else
            it->second = it->second == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else if (sort.size() == 1 && it != sort.end()) {
        // ascending, descending, then back to the key's order
        if (it->second == Qt::AscendingOrder)
            it->second = Qt::DescendingOrder;
        else
            sort.clear();
    } else {
        sort = {{column, Qt::AscendingOrder}};
    }
    // Read before sorting, while the index still means the same row. An id of 0 stands for no row,
    // and the first is then highlighted.
    const qint64 id = model_->rowId(currentRow());
    guarded([&] {
        model_->sortBy(sort);
        setCurrentRow(id ? model_->rowOf(id) : 0);
    });
    QHeaderView *h = view_->horizontalHeader();
    h->setSortIndicatorShown(!sort.isEmpty());
    // The header can mark one section, so with several sort columns the first is marked.
    if (!sort.isEmpty())
        h->setSortIndicator(sort.first().first, sort.first().second);
}

void ListWidget::headerMenu(const QPoint &pos)
{
    QHeaderView *h = view_->horizontalHeader();
    QMenu menu(this);
    int shown = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        shown += h->isSectionHidden(c) ? 0 : 1;
    for (int c = 0; c < model_->columnCount(); ++c) {
        QString title = model_->headerData(c, Qt::Horizontal).toString();
        if (title.isEmpty())
            title = QStringLiteral("(%1)").arg(c + 1);
        QAction *a = menu.addAction(title);
        a->setCheckable(true);
        a->setChecked(!h->isSectionHidden(c));
        // The last shown column cannot be switched off, as no heading would be left to open this
        // menu from. Choosing an entry closes the menu, so the count taken above need not follow
        // changes.
        a->setEnabled(h->isSectionHidden(c) || shown > 1);
        connect(a, &QAction::toggled, this, [h, c](bool on) { h->setSectionHidden(c, !on); });
    }
    menu.exec(h->viewport()->mapToGlobal(pos));
}

void ListWidget::listMenu(const QPoint &pos)
{
    QMenu menu(this);
    for (auto it = requestButtons_.cbegin(); it != requestButtons_.cend(); ++it) {
        QPushButton *b = it.value();
        // isHidden() is true for a button hidden on purpose, such as the select button of a list
        // not opened to select.
        if (b->isHidden())
            continue;
        QAction *a = menu.addAction(b->text());
        a->setEnabled(b->isEnabled());
        // The entry clicks the button itself, so menu and button take the same path.
        connect(a, &QAction::triggered, b, &QPushButton::click);
    }
    if (!menu.isEmpty())
        menu.addSeparator();
    QAction *send = menu.addAction(QStringLiteral("SendTo"));
    send->setEnabled(model_->rowCount() > 0);
    connect(send, &QAction::triggered, this, [this] { openSendTo(); });
    menu.exec(view_->viewport()->mapToGlobal(pos));
}

bool ListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == columnTotals_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeColumnTotals();
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        // The key is consumed even if the list has neither of the two actions, so the view does
        // not act on it.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (model_->openedRequest() == SelectRecord)
                selectCurrent();
            else if (requestButtons_.contains(ChangeRecord))
                runRequest(ChangeRecord);
            return true;
        case Qt::Key_Insert:
            if (requestButtons_.contains(InsertRecord)) {
                runRequest(InsertRecord);
                return true;
            }
            // Without the button the key goes on to the locator test, which it fails, having no
            // printable text, and then to the view.
            break;
        case Qt::Key_Delete:
            if (requestButtons_.contains(DeleteRecord)) {
                runRequest(DeleteRecord);
                return true;
            }
            break;
        default:
            break;
        }
        const Tab &tab = model_->def().tabs[model_->tab()];
        const QString text = k->text();
        // For a tab with a stepping locator one typed character goes straight to locate(). Space
        // and combinations with Ctrl or Alt are left to the view.
        if (tab.locator == Locator::Step && text.size() == 1 && text[0].isPrint() && !text[0].isSpace() &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            guarded([&] { setCurrentRow(model_->locate(text)); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListWidget::fitColumns() { fitSections(false); }

void ListWidget::forgetMeasured()
{
    // Setting the row count to 0 is what makes measureRows() begin again at the first row.
    measuredWidths_.clear();
    measuredRows_ = 0;
    textWidths_.clear();
}

void ListWidget::measureRows()
{
    QHeaderView *h = view_->horizontalHeader();
    const int columns = model_->columnCount();
    // Widths hold for one pair of fonts and one number of columns; if any of these changed,
    // headings and rows are measured anew.
    if (view_->font() != measuredFont_ || h->font() != measuredHeadingFont_ || measuredWidths_.size() != columns) {
        forgetMeasured();
        measuredFont_ = view_->font();
        measuredHeadingFont_ = h->font();
        const QFontMetrics heads(measuredHeadingFont_);
        headingWidths_.clear();
        for (int c = 0; c < columns; ++c)
            headingWidths_ << heads.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 24;
        measuredWidths_ = QList<int>(columns, 0);
    }
    // At most kRowsMeasured rows are measured, and those done before are skipped: after 40 rows, a
    // growth to 60 measures rows 40 to 59. Texts that repeat are looked up in textWidths_ instead
    // of being measured again.
    const int rows = std::min(model_->rowCount(), kRowsMeasured);
    if (measuredRows_ >= rows)
        return;
    const QFontMetrics cells(measuredFont_);
    for (int r = measuredRows_; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QString text = model_->index(r, c).data().toString();
            auto it = textWidths_.constFind(text);
            if (it == textWidths_.constEnd())
                it = textWidths_.insert(text, cells.horizontalAdvance(text) + 12);
            measuredWidths_[c] = std::max(measuredWidths_[c], *it);
        }
    measuredRows_ = rows;
}

// The wider of heading and texts counts, up to the limit. For a wanted width of 200, a column of
// 150 grows to 200; one of 250 stays when only growing and otherwise shrinks to 200.
void ListWidget::fitSections(bool growOnly)
{
    measureRows();
    QHeaderView *h = view_->horizontalHeader();
    const int limit = QFontMetrics(measuredFont_).averageCharWidth() * kMaxColumnChars;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int w = std::min(std::max(headingWidths_[c], measuredWidths_[c]), limit);
        if (!growOnly || h->sectionSize(c) < w)
            h->resizeSection(c, w);
    }
}

QSize ListWidget::sizeHint() const
{
    // wide enough for the columns as fitted, within the screen
    QSize s = QWidget::sizeHint();
    const QHeaderView *h = view_->horizontalHeader();
    int columns = 0;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
            columns += h->sectionSize(c);
    const QMargins m = contentsMargins() + (layout() ? layout()->contentsMargins() : QMargins());
    int w = columns + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width() + m.left() + m.right();
    // Columns needing 1200 pixels on a screen with 1000 available ask for 900.
    if (const QScreen *screen = this->screen())
        w = std::min(w, screen->availableGeometry().width() * 9 / 10);
    s.setWidth(std::max(s.width(), w));
    return s;
}

void ListWidget::saveLayout()
{
    const QHeaderView *h = view_->horizontalHeader();
    ColumnLayout l;
    // The order is stored by place on the screen, the widths and hidden marks by column number;
    // restoreLayout() reads them the same way. A hidden section reports width 0.
    for (int v = 0; v < h->count(); ++v)
        l.order << h->logicalIndex(v);
    for (int c = 0; c < h->count(); ++c) {
        l.widths << h->sectionSize(c);
        l.hidden << h->isSectionHidden(c);
    }
    IniFile ini(settingsPath_);
    saveColumnLayout(ini, model_->def().name, l);
}

void ListWidget::restoreLayout()
{
    const IniFile ini(settingsPath_);
    const auto l = loadColumnLayout(ini, model_->def().name, model_->columnCount());
    if (!l)
        return;
    QHeaderView *h = view_->horizontalHeader();
    // Places are filled from the left, and each move brings a section from further right, so those
    // already placed stay. For 2, 0, 1 the first step moves column 2 to the front and the rest
    // already fit.
    for (int v = 0; v < l->order.size(); ++v) {
        const int from = h->visualIndex(l->order[v]);
        if (from != v)
            h->moveSection(from, v);
    }
    for (int c = 0; c < l->widths.size(); ++c) {
        // A width of 0, as saved for a hidden column, is skipped, so the column keeps its fitted
        // width for when it is shown again.
        if (l->widths[c] > 0)
            h->resizeSection(c, l->widths[c]);
        h->setSectionHidden(c, l->hidden[c]);
    }
}

} // namespace mz::list
