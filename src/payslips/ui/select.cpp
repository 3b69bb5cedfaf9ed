/*
 * Builds three pick lists, over the PLACA, LISTA and PRISPEVKI tables, and the message behind the
 * help buttons. A builder function in the unnamed namespace fills a ListDef with columns, key
 * tabs, a select button and a close text, and the window's constructor hands it to ListWindow,
 * which does the listing. The lists offer no insert, change or delete. Two of the windows extend
 * init to put a help button on the finished list; the pay run list instead binds a close key.
 */
#include "payslips/ui/select.h"

#include "data/tables.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"

namespace payslips::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;

// The help buttons here and in the service windows all end in this one message, shown for the
// window passed as owner.
void showNoHelp(QWidget *owner)
{
    mz::message(owner, QStringLiteral("Pomoč"), QStringLiteral("Pomoč za program ni nameščena."));
}

namespace {

ListDef placaList()
{
    auto d = ListDef::of<PLACA>(QStringLiteral("SelectPlaca"), QStringLiteral("Seznam plač"));
    d.columns << Column::of(QStringLiteral("Leto"), "PLA", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Mesec"), "PLA", "MESEC", Format::digits(2))
              << Column::of(QStringLiteral("TIP"), "PLA", "TIP", Format::whole())
              << Column::of(QStringLiteral("Število Ur"), "PLA", "STEVILOUR", Format::whole())
              << Column::of(QStringLiteral("Ure Prazniki"), "PLA", "UREPRAZNIKI", Format::whole())
              << Column::of(QStringLiteral("Ure Delo"), "PLA", "UREDELO", Format::whole())
              << Column::of(QStringLiteral("Število Dni"), "PLA", "STEVILODNI", Format::whole())
              << Column::of(QStringLiteral("Dni Prazniki"), "PLA", "DNIPRAZNIKI", Format::whole())
              << Column::of(QStringLiteral("Dni Delo"), "PLA", "DNIDELO", Format::whole());
    // The one tab runs by year and month. It names no limit function, so the list covers the pay
    // runs of every period and the user picks among them.
    d.tabs << Tab{QStringLiteral("Leto im Mesec"), PLACA::KEY_LETOMESEC, {}, Locator::Step};
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Izberi")}};
    // The caption promises F10, and it is the SelectPlaca constructor that binds the key; change
    // the two together.
    d.closeText = QStringLiteral("F10  &Zapri");
    d.headerSort = true;
    return d;
}

ListDef listaList()
{
    auto d = ListDef::of<LISTA>(QStringLiteral("SelectLista"), QStringLiteral("Izbira: Plačilne liste"));
    const Format amount = Format::amount(2);
    d.columns << Column::of(QStringLiteral("Leto"), "LIS", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Mesec"), "LIS", "MESEC", Format::digits(2))
              << Column::of(QStringLiteral("ID"), "LIS", "ID", Format::picture(QStringLiteral("p### ###p")))
              << Column::of(QStringLiteral("Status"), "LIS", "STATUS", Format::whole())
              << Column::of(QStringLiteral("BOD"), "LIS", "BOD", amount)
              << Column::of(QStringLiteral("Neto"), "LIS", "NETO", amount)
              << Column::of(QStringLiteral("Prispevki Na Plačo"), "LIS", "PRISPEVKINAPLACO", amount)
              << Column::of(QStringLiteral("Prispevki iz plače"), "LIS", "PRISPEVKIIZPLACE", amount)
              << Column::of(QStringLiteral("Točke"), "LIS", "TOCKE", amount);
    // Three orders over the same slips. None has a limit, so switching tabs changes the sequence
    // and the search key, not which slips can be picked.
    d.tabs << Tab{QStringLiteral("Leto, Mesec in Delavec"), LISTA::KEY_LETOMESEC, {}, Locator::Step}
           << Tab{QStringLiteral("Status in delavec"), LISTA::KEY_STATUSID, {}, Locator::Step}
           << Tab{QStringLiteral("Delavec, leto in mesec"), LISTA::KEY_DELAVECLETOMESEC, {}, Locator::Step};
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Izberi")}};
    d.closeText = QStringLiteral("&Zapri");
    d.headerSort = true;
    return d;
}

ListDef prispevkiList()
{
    auto d = ListDef::of<PRISPEVKI>(QStringLiteral("SelectPrispevki"), QStringLiteral("Izbira: Prispevki"));
    // The MODULSKLICA column stands without a heading on the screen; headedInSheet gives it the
    // heading Model for the sheet.
    d.columns << Column::of(QStringLiteral("Šifra"), "PRI", "SIFRA", Format::whole())
              << Column::of(QStringLiteral("Naziv"), "PRI", "NAZIV")
              << Column::of(QStringLiteral("Tip"), "PRI", "TIP")
              << Column::of(QStringLiteral("Procent"), "PRI", "PROCENT", Format::percent(3))
              << Column::of(QStringLiteral("VP"), "PRI", "VRSTAPOSLA")
              << Column::computed(QStringLiteral("TRR"), [](mz::Context &c) {
                     // Reads the account from the Context's PRISPEVKI buffer, so the cell depends
                     // on the row being loaded there. Only the first 16 characters are shown: a
                     // value of 19 loses its last three, and a shorter one stays whole.
                     return QVariant(QString(c.buf<PRISPEVKI>().TRANSRACUN).left(16));
                 })
              << Column::of(QString(), "PRI", "MODULSKLICA").headedInSheet(QStringLiteral("Model"))
              << Column::of(QStringLiteral("Sklic"), "PRI", "SKLIC")
              << Column::of(QStringLiteral("Namen"), "PRI", "NAMEN");
    d.tabs << Tab{QStringLiteral("Iskanje po šifri"), PRISPEVKI::KEY_SIFRA, {}, Locator::Step}
           << Tab{QStringLiteral("Iskanje po nazivu"), PRISPEVKI::KEY_NAZIV, {}, Locator::Step};
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Izberi")}};
    d.closeText = QStringLiteral("&Zapri");
    d.headerSort = true;
    return d;
}

} // namespace

SelectPlaca::SelectPlaca(mz::Context &ctx) : ListWindow(QStringLiteral("SelectPlaca"), ctx, placaList(), {})
{
    // Makes good the F10 in the close text of placaList; the other two lists name no key and bind
    // none.
    setCloseKey(Qt::Key_F10);
}

SelectLista::SelectLista(mz::Context &ctx) : ListWindow(QStringLiteral("SelectLista"), ctx, listaList(), {}) {}

bool SelectLista::init()
{
    // The base goes first, because the help button is put on the list it opens. When it fails, the
    // failure is passed on and list() is not touched.
    if (!ListWindow::init())
        return false;
    list()->addButton(QStringLiteral("Pomoč"), [this] { showNoHelp(this); });
    return true;
}

SelectPrispevki::SelectPrispevki(mz::Context &ctx)
    : ListWindow(QStringLiteral("SelectPrispevki"), ctx, prispevkiList(), {})
{
}

bool SelectPrispevki::init()
{
    // Same order as in SelectLista: no button is added unless the base has opened the list.
    if (!ListWindow::init())
        return false;
    list()->addButton(QStringLiteral("Pomoč"), [this] { showNoHelp(this); });
    return true;
}

} // namespace payslips::ui
