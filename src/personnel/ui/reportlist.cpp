/*
 * Adds printing to a personnel list: the button and the F9 key both lead to print(), which calls
 * the report by its registered name and then refreshes the list.
 */
#include "personnel/ui/reportlist.h"

#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"

#include <QKeyEvent>
#include <QTableView>

namespace personnel::ui {

ReportList::ReportList(const QString &procedure, mz::Context &ctx, mz::list::ListDef def, FormFactory form,
                       QString report)
    : mz::list::ListWindow(procedure, ctx, std::move(def), std::move(form)), report_(std::move(report))
{
    setCloseKey(Qt::Key_F10);
}

bool ReportList::init()
{
    // The base must succeed first, since the button is added to the list it sets up.
    if (!mz::list::ListWindow::init())
        return false;
    list()->addButton(QStringLiteral("F9 &Izpis"), [this] { print(); });
    return true;
}

void ReportList::print()
{
    // Cleared so that the report does not start with a request left over from an earlier call.
    ctx().GlobalRequest = 0;
    mz::callProcedure(report_, *this);
    list()->refresh();
    list()->view()->setFocus(Qt::OtherFocusReason);
}

bool ReportList::keyCommand(QWidget *w, QKeyEvent *e)
{
    // The keypad flag is ignored, but F9 with Shift, Ctrl or Alt goes on to the base class.
    // Without a list there is nothing to refresh, so the key is passed on as well.
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && e->key() == Qt::Key_F9 && list()) {
        print();
        return true;
    }
    return mz::list::ListWindow::keyCommand(w, e);
}

} // namespace personnel::ui
