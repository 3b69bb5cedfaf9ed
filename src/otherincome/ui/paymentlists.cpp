/*
 * Builds one list window for each payment kind from a table of specs. A spec gives the window's
 * name, kind, title and return builder; paymentListDef turns it into joins, filter, columns and
 * buttons, and PaymentList adds the statement and return buttons and the F9 key. Statement and
 * builder are started by procedure name and take their input from the shared DRUGIPREJEMKI buffer,
 * not from arguments, so the buffer must hold the right row or kind before the call.
 */
#include "otherincome/ui/paymentlists.h"

#include "data/tables.h"
#include "otherincome/payment.h"
#include "otherincome/statements.h"
#include "otherincome/ui/paymentforms.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace otherincome::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;

namespace {

// F9 in the caption is text only; the key itself is handled in keyCommand.
const QString kPrint = QStringLiteral("F9 &Izpis");

// Searches depth first, because indexOf sees only a layout's direct items and the buttons may sit
// in a nested row. An item that is a widget or a spacer has no layout, so its recursive call ends
// at the null check. Null means no box layout holds the widget.
QBoxLayout *rowHolding(QLayout *layout, QWidget *w)
{
    if (!layout)
        return nullptr;
    if (auto *box = qobject_cast<QBoxLayout *>(layout); box && box->indexOf(w) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = rowHolding(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<PaymentListSpec> &paymentLists()
{
    static const QString rek2 = QStringLiteral("W_Izdelava_REK2");
    static const QString rek2Button = QStringLiteral("Izdelava REK2");
    static const QList<PaymentListSpec> all{
        {QStringLiteral("T_Najemnina"), Rent, QString::fromUtf8("Obračun najemnine"), rek2, rek2Button},
        {QStringLiteral("T_AvtorskiHonorar"), AuthorsFee, QString::fromUtf8("Obračun avtorskega honorarja"), rek2,
         rek2Button},
        {QStringLiteral("T_PodjemnaPogodba"), ContractWork, QString::fromUtf8("Obračun podjemne pogodbe"), rek2,
         rek2Button},
        {QStringLiteral("T_IzplaciloDobicka"), ProfitPayout, QString::fromUtf8("Izplačilo dobička"), rek2, rek2Button},
        {QStringLiteral("T_PogodbaPoslovodenje"), Management, QStringLiteral("Pogodbe o poslovodenju"),
         QStringLiteral("W_Izdelava_REK1"), QStringLiteral("Izdelava REK1")},
        {QStringLiteral("T_Normiranci"), FlatRate, QString::fromUtf8("Obračun Normirancev"), rek2, rek2Button},
    };
    return all;
}

ListDef paymentListDef(const PaymentListSpec &spec)
{
    auto d = ListDef::of<DRUGIPREJEMKI>(spec.procedure, spec.title);
    // Feeds the DEL column below: the name comes from the worker whose ID equals the payment's
    // SDELAVEC.
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "SDELAVEC"}});
    // The kinds share one table; without this filter each list would show the payments of them
    // all.
    d.filter = mz::Where().eq("TIPPREJEMEK", int(spec.kind));
    const Format blankWhole = Format::whole(false, true);
    // Appended before the shared columns, so the management list begins with the mark and the REK
    // 1 number and still has the REK 2 column after them.
    if (spec.kind == Management)
        d.columns << Column::of(QString(), "DRU", "POSLOVODENJEPRETEZNIDOHODEK", Format::mark())
                         .headedInSheet(QStringLiteral("Pretežni dohodek"))
                  << Column::of(QStringLiteral("REK 1"), "DRU", "ID_REK1", blankWhole);
    d.columns << Column::of(QStringLiteral("REK 2"), "DRU", "ID_REK2", blankWhole)
              << Column::of(QStringLiteral("Leto"), "DRU", "LETO", blankWhole)
              << Column::of(QStringLiteral("Me"), "DRU", "MESEC", blankWhole)
              << Column::of(QStringLiteral("Datum"), "DRU", "DATUM", Format::date())
              << Column::of(QStringLiteral("Delavec"), "DRU", "SDELAVEC", Format::picture(QStringLiteral("p### ###p")))
              << Column::of(QStringLiteral("Ime in priimek"), "DEL", "IME");
    switch (spec.kind) {
    case ProfitPayout:
        d.columns << Column::of(QStringLiteral("Dohodek"), "DRU", "DOHODEK", Format::amount())
                  << Column::of(QStringLiteral("Neto"), "DRU", "NETO", Format::amount())
                  << Column::of(QStringLiteral("Davek"), "DRU", "DAVEKSPLOSNO", Format::amount());
        break;
    case Management:
        d.columns << Column::of(QStringLiteral("Bruto Osnova"), "DRU", "BRUTOOSNOVA", Format::amount())
                  << Column::of(QStringLiteral("Dohodek"), "DRU", "DOHODEK", Format::amount())
                  << Column::of(QStringLiteral("Neto"), "DRU", "NETO", Format::amount())
                  << Column::of(QStringLiteral("Davek"), "DRU", "DAVEKSPLOSNO", Format::amount());
        break;
    // Rent, author's fees, contract work and flat rate come here: they show costs and tax base in
    // place of the tax. A kind added without a case of its own would get these columns too.
    default:
        d.columns << Column::of(QStringLiteral("Dohodek"), "DRU", "DOHODEK", Format::amount())
                  << Column::of(QStringLiteral("Neto"), "DRU", "NETO", Format::amount())
                  << Column::of(QString::fromUtf8("Stroški"), "DRU", "NORMIRANISTROSKI", Format::amount())
                  << Column::of(QString::fromUtf8("Stroški %"), "DRU", "NORMIRANISTROSKIPROCENT", Format::percent())
                  << Column::of(QString::fromUtf8("Davčna osnova"), "DRU", "DAVCNAOSNOVA", Format::amount());
        break;
    }
    d.tabs << Tab{QStringLiteral("&1) Leto in mesec"), DRUGIPREJEMKI::KEYID, {}, Locator::None};
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QString::fromUtf8("&Briši")}};
    d.closeText = QStringLiteral("F10 &Zapri");
    return d;
}

// The base is constructed before spec_, so its arguments must use the parameter spec. The form
// factory copies the kind and so does not depend on the lifetime of the caller's spec.
PaymentList::PaymentList(mz::Context &ctx, const PaymentListSpec &spec)
    : ListWindow(spec.procedure, ctx, paymentListDef(spec),
                 [kind = spec.kind](mz::Context &c) { return paymentForm(c, kind); }),
      spec_(spec)
{
    setCloseKey(Qt::Key_F10);
}

bool PaymentList::init()
{
    if (!ListWindow::init())
        return false;
    QPushButton *print = list()->addButton(kPrint, [this] { printHighlighted(); });
    QPushButton *build = list()->addButton(spec_.builderButton, [this] { buildReturn(); });
    // the statement and the return first, then the requests
    if (QPushButton *first = list()->requestButton(mz::InsertRecord))
        if (QBoxLayout *row = rowHolding(list()->layout(), first)) {
            // The order of this loop matters: build is placed before the insert button, then print
            // before build. With the insert button at index 0 the row becomes build, insert and
            // then print, build, insert. Each index is looked up after the removal, which may have
            // shifted the positions.
            for (QPushButton *b : {build, print}) {
                row->removeWidget(b);
                row->insertWidget(row->indexOf(b == build ? first : build), b);
            }
            // Tab goes along the row as it stands now
            QWidget *previous = nullptr;
            // Links each widget to the one before it; spacers give no widget and are passed over,
            // so they do not break the chain.
            for (int i = 0; i < row->count(); ++i)
                if (QWidget *w = row->itemAt(i)->widget()) {
                    if (previous)
                        QWidget::setTabOrder(previous, w);
                    previous = w;
                }
        }
    return true;
}

QPushButton *PaymentList::button(const QString &text) const { return list() ? list()->button(text) : nullptr; }

// The result of statementOf is used without a null check, so every kind in paymentLists needs a
// statement.
void PaymentList::printHighlighted() { callOnHighlighted(statementOf(spec_.kind)->procedure); }

void PaymentList::buildReturn()
{
    // The builder takes its kind from this list's buffer, also on an empty list.
    ctx().buf<DRUGIPREJEMKI>().TIPPREJEMEK = spec_.kind;
    // Clears a request left in the context by an earlier call, so that the builder does not start
    // with it.
    ctx().GlobalRequest = 0;
    mz::callProcedure(spec_.builder, *this);
    // The builder may have reported some of the rows shown, so they are read again before the
    // table gets the keyboard back.
    list()->refresh();
    list()->view()->setFocus(Qt::OtherFocusReason);
}

bool PaymentList::keyCommand(QWidget *w, QKeyEvent *e)
{
    // The keypad flag is masked out, so it does not stop F9 from printing, while Ctrl+F9 or
    // Shift+F9 goes on to the base, as does every key while there is no list.
    if (e->key() == Qt::Key_F9 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && list()) {
        printHighlighted();
        return true;
    }
    return ListWindow::keyCommand(w, e);
}

} // namespace otherincome::ui
