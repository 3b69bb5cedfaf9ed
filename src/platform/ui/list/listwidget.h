#pragma once
// The generic list window's contents: tabs (one per sort order), the rows, the
// locator field, the totals, the request buttons and "Pošlji ...", the pop-up menu
// with "SendTo", heading sort and fitting, and the user's column layout kept in the
// settings file. The window framework puts it into its window and closes that window
// on `finished`.

#include "platform/ui/list/listmodel.h"

#include <QFont>
#include <QHash>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;

namespace mz::list {

class SendToWindow;

class ListWidget : public QWidget {
    Q_OBJECT
public:
    // Opens the list (ListModel::open): takes the request from the Context and
    // positions on the seeded key when opened to select. The column layout is read from
    // and kept in `settingsPath`.
    ListWidget(ListDef def, Context &ctx, QWidget *parent = nullptr,
               const QString &settingsPath = QStringLiteral("Mezdovar.INI"));
    ~ListWidget() override;   // keeps the column layout

    ListModel &model() const { return *model_; }
    QTableView *view() const { return view_; }
    QTabBar *tabBar() const { return tabs_; }
    QLineEdit *locatorField() const { return locator_; }
    QPushButton *requestButton(int request) const { return requestButtons_.value(request); }
    QPushButton *sendButton() const { return send_; }
    QPushButton *closeButton() const { return close_; }
    QLabel *totalLabel(int i) const { return totalLabels_.value(i); }
    // A list's own button in the button row: after the request buttons and the own
    // buttons added before it, ahead of the space before "Pošlji ..." and the close button.
    QPushButton *addButton(const QString &text, std::function<void()> action);
    // The button of the row showing `text` (its Alt key's "&" left out or not); nullptr
    // when there is none.
    QPushButton *button(const QString &text) const;

    int currentRow() const;
    void setCurrentRow(int row);
    // Re-reads the rows and totals and stays on the highlighted row (the first row when
    // none was highlighted).
    void refresh();
    // Runs the form with a request on the highlighted row; answers its response.
    int runRequest(int request);
    // Select (Enter, double click, the select button): the row goes into the buffer,
    // response 1, `finished(1)`.
    void selectCurrent();
    // The close button: response 2 when opened to select, else 1; `finished`.
    void closeList();
    // Opens the "SendTo" window with the list's rows (visible columns, shown order).
    SendToWindow *openSendTo();
    Sheet sheet();

    void saveLayout();
    void restoreLayout();
    // Each column as wide as its heading and the longest value shown, up to a limit;
    // the last column takes the rest of the window.
    void fitColumns();
    static constexpr int kMaxColumnChars = 45;
    static constexpr int kRowsMeasured = 300;

    QSize sizeHint() const override;

    // How failures reach the user; the default shows a message box on this window.
    void setErrorHandler(std::function<void(const QString &)> h) { onError_ = std::move(h); }

signals:
    void finished(int response);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void headerClicked(int column);
    void headerMenu(const QPoint &pos);
    void listMenu(const QPoint &pos);
    void tabChanged(int tab);
    void updateState();
    void updateTotals();
    // Puts each sum that stands under a column where that column is now.
    void placeColumnTotals();
    void guarded(const std::function<void()> &fn);
    // Each column as wide as its heading and the values of the first rows, up to the
    // limit; `growOnly` widens a column its values would not fit and narrows none.
    void fitSections(bool growOnly);
    // Brings the widths of the first rows' texts up to date: rows measured once are not
    // measured again until the rows are read anew (or the font changes).
    void measureRows();
    void forgetMeasured();

    std::unique_ptr<ListModel> model_;
    QString settingsPath_;
    QTabBar *tabs_ = nullptr;
    QTableView *view_ = nullptr;
    QLineEdit *locator_ = nullptr;
    QList<QLabel *> totalLabels_;
    QWidget *columnTotals_ = nullptr;   // the row of the sums under their columns
    QMap<int, QPushButton *> requestButtons_;
    int ownButtons_ = 0;
    QPushButton *send_ = nullptr;
    QPushButton *close_ = nullptr;
    QHBoxLayout *buttonRow_ = nullptr;
    std::function<void(const QString &)> onError_;

    QFont measuredFont_, measuredHeadingFont_;
    QList<int> headingWidths_;             // per column, with room for the sort mark
    QList<int> measuredWidths_;            // per column, the widest text of the rows measured
    int measuredRows_ = 0;
    QHash<QString, int> textWidths_;       // the texts measured so far
};

} // namespace mz::list
