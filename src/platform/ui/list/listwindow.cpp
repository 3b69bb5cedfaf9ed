/*
 * Fills a window with one list pane and ties the list's requests to a form. init() asks the
 * opening check first, then gives a copy of the definition, with the form callback added, to
 * ListPane::open; the pane joins the layout made in the constructor. callOnHighlighted() works on
 * that pane, so it needs an init() that succeeded.
 */
#include "platform/ui/list/listwindow.h"

#include "platform/ui/errors.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace mz::list {

ListWindow::ListWindow(const QString &procedure, mz::Context &ctx, ListDef def, FormFactory form, OpenCheck mayOpen)
    : mz::Window(procedure, ctx), def_(std::move(def)), form_(std::move(form)), mayOpen_(std::move(mayOpen))
{
    setWindowTitle(def_.caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
}

bool ListWindow::init()
{
    if (mayOpen_ && !mayOpen_(this))
        return false;
    ListDef d = def_;
    // The callback looks up list_ when it runs, not here, where it is still null.
    if (form_)
        d.form = [this](mz::Context &c, int request) {
            mz::Form *f = form_(c);
            if (request == mz::InsertRecord)
                f->setInsertValues(list_->model().limitValues());
            return mz::runForCaller(f, this);
        };
    // the key the close button's text names is the key that presses it
    int closeKey = closeKey_;
    // A negative closeKey_ takes the key from the text: "F10 &Zapri" gives Qt::Key_F10, "&Zapri"
    // gives 0. A key from setCloseKey(), 0 included, wins.
    if (closeKey < 0)
        closeKey = d.closeText.trimmed().startsWith(QStringLiteral("F10")) ? int(Qt::Key_F10) : 0;
    list_ = ListPane::open(*this, std::move(d), {{}, closeKey});
    if (!list_)
        return false;
    layout()->addWidget(list_);
    setOpeningField(list_->view());
    return true;
}

void ListWindow::callOnHighlighted(const QString &procedure)
{
    const int row = list_->currentRow();
    if (row < 0) {
        // a button pressed before a row was chosen says what it waits for
        if (list_->model().rowCount() > 0)
            message(this, QStringLiteral(" Opozorilo!"), QStringLiteral("V seznamu označite vrstico, nato ponovite."),
                    MessageIcon::Information);
        return;
    }
    try {
        if (!ctx().store().fetchRow(list_->model().buffer(), list_->model().rowId(row))) {
            list_->refresh();
            return;
        }
    } catch (const StoreError &e) {
        errors::reportStoreError(this, threadKey(), e);
        return;
    }
    // A list takes its request from the Context on opening, so a value left by an earlier call is
    // cleared first.
    ctx().GlobalRequest = 0;
    callProcedure(procedure, *this);
    list_->refresh();
    list_->view()->setFocus(Qt::OtherFocusReason);
}

} // namespace mz::list
