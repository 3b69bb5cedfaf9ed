/*
 * Service windows for correcting stored pay slips, their items, their contributions and the REK
 * items: four lists, their edit forms, and two more forms for the rows inside a slip. Windows work
 * together through the Context: a selection window fills the buffer of a parent table, a limit
 * function reads that buffer, and a refresh shows the matching rows. GlobalRequest tells the next
 * window what it is opened for. F_Vudar also carries two lists of the slip's own rows, keeps its
 * keys from changing under them, and deletes a slip along with them. The last function registers
 * the windows by name.
 */
#include "payslips/ui/service.h"

#include "data/tables.h"
#include "data/ui/administratorlist.h"
#include "data/ui/periodinput.h"
#include "payslips/slipedit.h"
#include "payslips/ui/select.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/scrollpage.h"
#include "platform/ui/settings.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace payslips::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;
using Limit = QList<std::pair<QString, QVariant>>;

namespace {

const Format kAmount = Format::amount(2);
const Format kRate = Format::percent(3);
const Format kWorker = Format::picture(QStringLiteral("p### ###p"));

// The first string of each pair is the value for TIP, the second the text beside the radio button.
// Both contribution forms and the REK form share these choices.
const QList<mz::ChoiceItem> kSides{{QStringLiteral("1"), QStringLiteral("Na plačo")},
                                   {QStringLiteral("2"), QStringLiteral("Iz plače")},
                                   {QStringLiteral("0"), QStringLiteral("Ostalo")}};

// The pay run in the Context's PLACA buffer (cleared until one is picked).
Limit ofRun(mz::Context &c)
{
    // The names are fields of the listed table, not of PLACA, so this serves any table with LETO
    // and MESEC. A run of 2024 and 5 limits the list to rows with LETO 2024 and MESEC 5; a cleared
    // buffer asks for year 0 and month 0.
    const PLACA &p = c.buf<PLACA>();
    return {{"LETO", p.LETO}, {"MESEC", int(p.MESEC)}};
}

// The pay slip in the Context's LISTA buffer.
Limit ofSlip(mz::Context &c)
{
    // Reads the buffer at the moment of the call, so keys typed into an open slip count before
    // they are saved. F_Vudar relies on this to let its lists follow the fields.
    const LISTA &l = c.buf<LISTA>();
    return {{"LETO", l.LETO}, {"MESEC", int(l.MESEC)}, {"ID", l.ID}};
}

// Shared by the three lists of items and contributions. The slip list has a set of its own, with a
// view button and no select button.
QMap<int, QString> serviceButtons()
{
    return {{mz::SelectRecord, QStringLiteral("&Izberi")},
            {mz::InsertRecord, QStringLiteral("&Vnos")},
            {mz::ChangeRecord, QStringLiteral("&Spremeni")},
            {mz::DeleteRecord, QStringLiteral("&Briši")}};
}

ListDef vudarList()
{
    auto d = ListDef::of<LISTA>(QStringLiteral("T_Vudar"), QStringLiteral("Pregled plačilnih list"));
    // Finds the worker whose ID equals the slip's ID, which is what gives the DEL column for the
    // name its value.
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
    d.columns << Column::of(QStringLiteral("Leto"), "LIS", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Me"), "LIS", "MESEC", Format::digits(2))
              << Column::of(QStringLiteral("ID"), "LIS", "ID", kWorker)
              << Column::of(QStringLiteral("Ime in priimek"), "DEL", "IME")
              << Column::of(QStringLiteral("Nakazilo"), "LIS", "DATUMNAKAZILA", Format::date())
              << Column::of(QStringLiteral("BOD"), "LIS", "BOD", kAmount)
              << Column::of(QStringLiteral("Neto"), "LIS", "NETO", kAmount)
              << Column::of(QStringLiteral("Pris. na"), "LIS", "PRISPEVKINAPLACO", kAmount)
              << Column::of(QStringLiteral("Pris. iz"), "LIS", "PRISPEVKIIZPLACE", kAmount)
              << Column::of(QStringLiteral("Dohodnina"), "LIS", "DOHODNINA", kAmount);
    // The first tab shows one pay run, taken from the PLACA buffer, and searches by worker within
    // it; the second runs over the slips of all periods. The T_Vudar constructor refers to the
    // first tab by its position 0, so reordering the tabs means changing that number too.
    d.tabs << Tab{QStringLiteral("&1 Leto, Mesec in Delavec"),
                  LISTA::KEY_LETOMESEC,
                  {},
                  Locator::Step,
                  QStringLiteral("ID"),
                  ofRun}
           << Tab{QStringLiteral("&2 Delavec, leto in mesec"), LISTA::KEY_DELAVECLETOMESEC, {}, Locator::Step};
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")},
                 {mz::ViewRecord, QStringLiteral("Pregled ")}};
    // F10 works as the caption says because the T_Vudar constructor binds it.
    d.closeText = QStringLiteral("F10 &Zapri");
    d.headerSort = true;
    return d;
}

ListDef postavkeList()
{
    auto d = ListDef::of<POSTAVKELISTA>(QStringLiteral("T_PlacaPostavke"), QStringLiteral("Postavke plačilnih list"));
    d.columns << Column::of(QStringLiteral("Leto"), "PLI", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Mesec"), "PLI", "MESEC", Format::digits(2))
              << Column::of(QStringLiteral("ID"), "PLI", "ID", kWorker)
              << Column::of(QStringLiteral("Koda"), "PLI", "KODA")
              << Column::of(QStringLiteral("Količina"), "PLI", "KOLICINA", kAmount)
              << Column::of(QStringLiteral("Bruto"), "PLI", "BRUTO", kAmount)
              << Column::of(QStringLiteral("Neto"), "PLI", "NETO", kAmount)
              << Column::of(QStringLiteral("Prispevki"), "PLI", "PRISPEVKI", kAmount)
              << Column::of(QStringLiteral("Dohodnina"), "PLI", "DOHODNINA", kAmount);
    // Neither tab has a limit, so the items of all slips are listed together and the window needs
    // no button for choosing a parent.
    d.tabs << Tab{QStringLiteral("Leto, Mesec in Delavec"), POSTAVKELISTA::KEY_LETOMESEC, {}, Locator::None}
           << Tab{QStringLiteral("Koda"), POSTAVKELISTA::KEY_KODA, {}, Locator::None};
    d.buttons = serviceButtons();
    d.closeText = QStringLiteral("&Zapri");
    d.headerSort = true;
    return d;
}

ListDef rekList()
{
    auto d = ListDef::of<POSTAVKEREK>(QStringLiteral("T_Postavke_Rek"), QStringLiteral("Postavke REK"));
    d.columns << Column::of(QStringLiteral("Leto"), "POR", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Mesec"), "POR", "MESEC", Format::digits(2))
              << Column::of(QStringLiteral("Tip"), "POR", "TIP")
              << Column::of(QStringLiteral("Šifra"), "POR", "SIFRA", Format::whole())
              << Column::of(QStringLiteral("Naziv"), "POR", "NAZIV")
              << Column::of(QStringLiteral("Procent"), "POR", "PROCENT", kRate)
              << Column::of(QStringLiteral("TRR"), "POR", "TRANSRACUN")
              << Column::of(QStringLiteral("Znesek Obrač"), "POR", "ZNESEKOBRAC", kAmount)
              << Column::of(QStringLiteral("Znesek Plačilo"), "POR", "ZNESEKPLACILO", kAmount);
    // The only tab is limited to the run in the PLACA buffer, and within that run the search goes
    // by TIP.
    d.tabs << Tab{QStringLiteral("Leto, mesec, tip in šifra"),
                  POSTAVKEREK::KEY_LETOMESECTIPID,
                  {},
                  Locator::Step,
                  QStringLiteral("TIP"),
                  ofRun};
    d.buttons = serviceButtons();
    d.closeText = QStringLiteral("&Zapri");
    d.headerSort = true;
    return d;
}

// Shares its name with a builder in select.cpp. Both sit in unnamed namespaces, so each source
// file sees its own.
ListDef prispevkiList()
{
    auto d = ListDef::of<POSTAVKELISTAPRISPEVKI>(QStringLiteral("T_Postavke_Lista_Prispevki"),
                                                 QStringLiteral("Prispevki plačilnih list"));
    d.columns << Column::of(QStringLiteral("Leto"), "PLP", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Mesec"), "PLP", "MESEC", Format::digits(2))
              << Column::of(QStringLiteral("ID"), "PLP", "ID", kWorker)
              << Column::of(QStringLiteral("Šifra"), "PLP", "SIFRA", Format::whole())
              << Column::of(QStringLiteral("Procent"), "PLP", "PROCENT", kRate)
              << Column::of(QStringLiteral("Znesek"), "PLP", "ZNESEK", kAmount)
              << Column::of(QStringLiteral("Tip"), "PLP", "TIP");
    // The first tab holds the contributions of one slip, the one in the LISTA buffer; the second
    // goes through all slips by contribution code. Buttons are tied to these tabs by position,
    // counted from 0.
    d.tabs << Tab{QStringLiteral("Leto, Mesec in Delavec"),
                  POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC,
                  {},
                  Locator::Step,
                  QStringLiteral("SIFRA"),
                  ofSlip}
           << Tab{QStringLiteral("Šifra, leto in mesec"),
                  POSTAVKELISTAPRISPEVKI::KEY_SIFRALETOMESEC,
                  {},
                  Locator::Step};
    d.buttons = serviceButtons();
    d.closeText = QStringLiteral("&Zapri");
    d.headerSort = true;
    return d;
}

} // namespace

// ---- lists --------------------------------------------------------------------------

ServiceList::ServiceList(const QString &procedure, mz::Context &ctx, ListDef def, FormFactory form)
    : AdministratorList(procedure, ctx, std::move(def), std::move(form))
{
}

// Turns what the constructor queued into real buttons. This waits until the base init has
// succeeded, because the buttons and the tab bar belong to the list that it opens.
bool ServiceList::init()
{
    if (!ListWindow::init())
        return false;
    for (const Pending &p : pending_) {
        // The factory is copied into the handler, so a click does not depend on the loop's
        // reference to the queue entry. Each click builds a new selection window.
        QPushButton *b = list()->addButton(p.text, [this, sel = p.selection] {
            // The request has to be in the Context before the window runs: the selection lists put
            // the row into the caller's buffer only when opened to select.
            ctx().GlobalRequest = mz::SelectRecord;
            mz::runForCaller(sel(ctx()), this);
            // The window's answer is not looked at. The refresh runs either way and reads the
            // limit again from the parent buffer, which is how a newly picked run or slip reaches
            // the list.
            list()->refresh();
            // The click left the focus on the button; it goes back to the table so that the
            // keyboard works on the rows again.
            list()->view()->setFocus(Qt::OtherFocusReason);
        });
        // A negative tab leaves the button visible on every tab. Otherwise its visibility is set
        // once by hand, since currentChanged reports only later changes and would say nothing
        // about the tab shown at opening.
        if (p.tab >= 0) {
            b->setVisible(list()->tabBar()->currentIndex() == p.tab);
            // The button is the context object of the connection, so the connection ends with it.
            connect(list()->tabBar(), &QTabBar::currentChanged, b,
                    [b, tab = p.tab](int t) { b->setVisible(t == tab); });
        }
    }
    // Added after the loop so that help stands behind the selection buttons.
    if (help_)
        list()->addButton(QStringLiteral("Pomoč"), [this] { showNoHelp(this); });
    return true;
}

// Only queues the button; init creates it. Call it from the constructor, as an entry added after
// init is never turned into a button. The tab is a position in the definition's tabs counted from
// 0, or -1 for all of them.
void ServiceList::addParentButton(const QString &text, int tab, std::function<mz::Window *(mz::Context &)> selection)
{
    pending_ << Pending{text, tab, std::move(selection)};
}

// Sets a flag that init reads, so it too must be called before the window opens.
void ServiceList::addHelpButton() { help_ = true; }

// Searches all buttons below the window, nested ones included, and accepts the caption with or
// without its Alt mark: both "&Vnos" and "Vnos" find the insert button. With equal captions the
// first one found wins; the result is null when there is none, so callers have to check it.
QPushButton *ServiceList::button(const QString &text) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == text || mz::withoutAltMark(b->text()) == text)
            return b;
    return nullptr;
}

T_Vudar::T_Vudar(mz::Context &ctx)
    : ServiceList(QStringLiteral("T_Vudar"), ctx, vudarList(), [](mz::Context &c) { return new F_Vudar(c); })
{
    setCloseKey(Qt::Key_F10);
    // Tied to tab 0, the one limited by the PLACA buffer that SelectPlaca fills. On the tab by
    // worker a chosen run would change nothing, so the button is hidden there.
    addParentButton(QStringLiteral("Izberi plačo za pregled"), 0, [](mz::Context &c) { return new SelectPlaca(c); });
}

T_PlacaPostavke::T_PlacaPostavke(mz::Context &ctx)
    : ServiceList(QStringLiteral("T_PlacaPostavke"), ctx, postavkeList(),
                  [](mz::Context &c) { return new F_PlacaPostavke(c); })
{
}

T_Postavke_Rek::T_Postavke_Rek(mz::Context &ctx)
    : ServiceList(QStringLiteral("T_Postavke_Rek"), ctx, rekList(),
                  [](mz::Context &c) { return new F_Postavke_Rek(c); })
{
    // The list has a single tab, so -1 keeps the button in view without watching the tab bar.
    addParentButton(QStringLiteral("Izbira plače"), -1, [](mz::Context &c) { return new SelectPlaca(c); });
}

T_Postavke_Lista_Prispevki::T_Postavke_Lista_Prispevki(mz::Context &ctx)
    : ServiceList(QStringLiteral("T_Postavke_Lista_Prispevki"), ctx, prispevkiList(),
                  [](mz::Context &c) { return new F_Postavke_Lista_Prispevki(c); })
{
    // SelectLista fills the LISTA buffer, from which ofSlip takes the year, month and worker that
    // limit tab 0.
    addParentButton(QStringLiteral("Izbira plačilne liste"), 0, [](mz::Context &c) { return new SelectLista(c); });
    addParentButton(QStringLiteral("Izbira prispevka"), 1, [](mz::Context &c) { return new SelectPrispevki(c); });
    addHelpButton();
}

// ---- forms --------------------------------------------------------------------------

ServiceForm::ServiceForm(const QString &procedure, mz::Context &ctx, mz::RecordBuffer &record, Keys keys)
    : AdministratorForm(procedure, ctx, record),
      keys_(keys)
{
    // The default for the service forms. It is set in the base constructor, so a derived
    // constructor, which runs later, can still turn it on, as F_Postavke_Rek does.
    setEnterMovesToNextField(false);
}

void ServiceForm::setTitles(const QString &own, const QString &view, const QString &insert, const QString &change)
{
    setWindowTitle(own);
    setRequestTitle(mz::ViewRecord, view);
    setRequestTitle(mz::InsertRecord, insert);
    setRequestTitle(mz::ChangeRecord, change);
}

// Returning true marks the key as dealt with, so an unbound F2 or F10 is swallowed before the base
// form can press a button for it. With {false, false}, as in F_PlacaPostavke, both keys do
// nothing; with {true, true}, as in UpdatePostavkeLista, both go on to the base.
bool ServiceForm::keyCommand(QWidget *w, QKeyEvent *e)
{
    // Only the keys the form binds press its buttons.
    if (mz::plainKey(e, Qt::Key_F2) && !keys_.f2)
        return true;
    if (mz::plainKey(e, Qt::Key_F10) && !keys_.f10)
        return true;
    return mz::Form::keyCommand(w, e);
}

namespace {

// Keeps the two item forms, F_PlacaPostavke and UpdatePostavkeLista, the same. Both edit the
// POSTAVKELISTA buffer, whose fields are named here; the order of the table is the order in which
// they are added to the form.
void addItemFields(mz::Form &f)
{
    const struct {
        const char *label, *field;
    } items[] = {
        {"Leto:", "LETO"},
        {"Mesec:", "MESEC"},
        {"Šifra delavca:", "ID"},
        {"Koda:", "KODA"},
        {"Količina:", "KOLICINA"},
        {"Bruto:", "BRUTO"},
        {"Neto:", "NETO"},
        {"Prispevki:", "PRISPEVKI"},
        {"Dohodnina:", "DOHODNINA"},
        {"Partija Kredita:", "PARTIJAKREDITA"},
        {"Šifra kreditorja:", "IDKREDITORJA"},
        {"Šifra &nosilca:", "SIFRANOSILEC"},
        {"Preostalih obrokov:", "PREOSTALIHOBROKOVKREDITA"},
    };
    // The labels hold letters such as Š and č and must be read as UTF-8; the field names are plain
    // ASCII, for which Latin-1 is enough.
    for (const auto &i : items)
        f.addField(QString::fromUtf8(i.label), QString::fromLatin1(i.field));
}

// The common part of the two contribution forms. Any tab must be added before the call, as
// F_Postavke_Lista_Prispevki does, for the fields to land on it.
void addLineFields(mz::Form &f)
{
    f.addField(QStringLiteral("Leto:"), QStringLiteral("LETO"));
    f.addField(QStringLiteral("Mesec:"), QStringLiteral("MESEC"));
    f.addField(QStringLiteral("Šifra delavca:"), QStringLiteral("ID"));
    f.addField(QStringLiteral("Šifra:"), QStringLiteral("SIFRA"));
    // Three decimals match kRate, so the form shows a rate with the same precision as the lists.
    f.addField(QStringLiteral("Procent:"), QStringLiteral("PROCENT"), FieldFormat::Percent).places(3);
    f.addField(QStringLiteral("Znesek:"), QStringLiteral("ZNESEK"));
    f.addField(QStringLiteral("Tip obračuna"), QStringLiteral("TIP"), FieldFormat::Radio, kSides);
}

} // namespace

// Opened from the T_PlacaPostavke list. Neither function key is bound, and accordingly the button
// captions name none.
F_PlacaPostavke::F_PlacaPostavke(mz::Context &ctx)
    : ServiceForm(QStringLiteral("F_PlacaPostavke"), ctx, ctx.buf<POSTAVKELISTA>(), {false, false})
{
    setTitles(QStringLiteral("Postavke plačilnih list"), QStringLiteral("Pregled zapisa"),
              QStringLiteral("Vnos: Postavke plačilnih list"), QStringLiteral("Spreminjanje: Postavke plačilnih list"));
    setButtonTexts(QStringLiteral("OK"), QStringLiteral("Prekliči"));
    addItemFields(*this);
}

// The item form that F_Vudar opens from its inner list: the same fields and titles as
// F_PlacaPostavke, but with F2 and F10 bound to the buttons.
UpdatePostavkeLista::UpdatePostavkeLista(mz::Context &ctx)
    : ServiceForm(QStringLiteral("UpdatePostavkeLista"), ctx, ctx.buf<POSTAVKELISTA>(), {true, true})
{
    setTitles(QStringLiteral("Postavke plačilnih list"), QStringLiteral("Pregled zapisa"),
              QStringLiteral("Vnos: Postavke plačilnih list"), QStringLiteral("Spreminjanje: Postavke plačilnih list"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
    addItemFields(*this);
}

F_Postavke_Rek::F_Postavke_Rek(mz::Context &ctx)
    : ServiceForm(QStringLiteral("F_Postavke_Rek"), ctx, ctx.buf<POSTAVKEREK>(), {true, true})
{
    // Overrides the ServiceForm default; in this form Enter goes on to the next field.
    setEnterMovesToNextField(true);
    setTitles(QStringLiteral("Postavke REK"), QStringLiteral("Pregled zapisa"), QStringLiteral("Vnos: Postavke REK"),
              QStringLiteral("Spreminjanje: Postavke REK"));
    setButtonTexts(QStringLiteral("F2 OK"), QStringLiteral("F10 Prekini"));
    addTab(QStringLiteral("Splošno"));
    addField(QStringLiteral("Leto:"), QStringLiteral("LETO"));
    addField(QStringLiteral("Mesec:"), QStringLiteral("MESEC"));
    addField(QStringLiteral("Tip obračuna"), QStringLiteral("TIP"), FieldFormat::Radio, kSides);
    addField(QStringLiteral("Šifra:"), QStringLiteral("SIFRA"));
    addField(QStringLiteral("Naziv prispevka:"), QStringLiteral("NAZIV"));
    addField(QStringLiteral("Procent:"), QStringLiteral("PROCENT"), FieldFormat::Percent).places(3);
    addField(QStringLiteral("Transakcijski račun:"), QStringLiteral("TRANSRACUN"));
    addField(QStringLiteral("Znesek Obrač:"), QStringLiteral("ZNESEKOBRAC"));
    addField(QStringLiteral("Znesek Plačilo:"), QStringLiteral("ZNESEKPLACILO"));
}

F_Postavke_Lista_Prispevki::F_Postavke_Lista_Prispevki(mz::Context &ctx)
    : ServiceForm(QStringLiteral("F_Postavke_Lista_Prispevki"), ctx, ctx.buf<POSTAVKELISTAPRISPEVKI>(), {false, false})
{
    setTitles(QStringLiteral("Prispevki plačilnih list"), QStringLiteral("Pregled zapisa"),
              QStringLiteral("Vnos: Prispevki plačilnih list"),
              QStringLiteral("Spreminjanje: Prispevki plačilnih list"));
    setButtonTexts(QStringLiteral("OK"), QStringLiteral("Prekliči"));
    addTab(QStringLiteral("Splošno"));
    addLineFields(*this);
    auto *help = new QPushButton(QStringLiteral("Pomoč"), this);
    connect(help, &QPushButton::clicked, this, [this] { showNoHelp(this); });
    // Counts on the form's layout being a box layout whose last item is the row of buttons. The
    // static_cast is unchecked, so a base form with another kind of layout would break this.
    auto *outer = static_cast<QBoxLayout *>(layout());
    // An item that holds a widget has no layout, and the cast then gives null; the help button is
    // added only when the last item really is a row.
    if (auto *row = qobject_cast<QBoxLayout *>(outer->itemAt(outer->count() - 1)->layout()))
        row->addWidget(help);
    // The button was made after the fields and the form's own buttons; this fixes its place in the
    // Tab order right after cancel.
    setTabOrder(cancelButton(), help);
}

// The contribution form that F_Vudar opens from its inner list. It shares its fields with
// F_Postavke_Lista_Prispevki but has no tab page and no help button.
UpdatePostavkeListaPrispevki::UpdatePostavkeListaPrispevki(mz::Context &ctx)
    : ServiceForm(QStringLiteral("UpdatePostavkeListaPrispevki"), ctx, ctx.buf<POSTAVKELISTAPRISPEVKI>(), {true, false})
{
    setTitles(QStringLiteral("Prispevki plačilnih list"), QStringLiteral("Pregled zapisa"),
              QStringLiteral("Vnos: Prispevki plačilnih list"),
              QStringLiteral("Spreminjanje: Prispevki plačilnih list"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
    addLineFields(*this);
}

// ---- F_Vudar ------------------------------------------------------------------------

F_Vudar::F_Vudar(mz::Context &ctx) : ServiceForm(QStringLiteral("F_Vudar"), ctx, ctx.buf<LISTA>(), {false, true})
{
    setTitles(QStringLiteral("Plačilne liste"), QStringLiteral("Pregled plače"), QStringLiteral("Vnos: Plačilne liste"),
              QStringLiteral("Spreminjanje: Plačilne liste"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
    // Code refers to a field by its record name, as in field("LETO"), not by its label: the label
    // "Prispevki iz plače:" occurs twice, for two different fields. The order matters as well,
    // since the column break below is counted by position.
    const struct {
        const char *label, *field;
        FieldFormat format;
    } fields[] = {
        {"Leto:", "LETO", FieldFormat::Auto},
        {"Mesec:", "MESEC", FieldFormat::Auto},
        {"Šifra delavca:", "ID", FieldFormat::Auto},
        {"Status:", "STATUS", FieldFormat::Auto},
        {"BOD:", "BOD", FieldFormat::Auto},
        {"BOD Obračun:", "BOD_OBRACUN", FieldFormat::Auto},
        {"Neto:", "NETO", FieldFormat::Auto},
        {"Prispevki na plačo:", "PRISPEVKINAPLACO", FieldFormat::Auto},
        {"Prispevki iz plače:", "PRISPEVKIIZPLACE", FieldFormat::Auto},
        {"Točke:", "TOCKE", FieldFormat::Auto},
        {"Osebna Ocen:", "OSEBNAOCEN", FieldFormat::Auto},
        {"Refundacija:", "REFUNDACIJA", FieldFormat::Auto},
        {"Prispevki iz plače:", "PRISPEVKIIZPLACEREFUNDACIJA", FieldFormat::Auto},
        {"Dohodnina Brez Refundacije:", "DOHODNINA_BREZ_REFUNDACIJE", FieldFormat::Auto},
        {"Norma:", "NORMA", FieldFormat::Auto},
        {"Ostali Dodatki:", "OSTALIDODATKI", FieldFormat::Auto},
        {"&Odbitki:", "ODBITKI", FieldFormat::Auto},
        {"&Nakazilo:", "NAKAZILO", FieldFormat::Auto},
        {"Osnova Dohodnina:", "OSNOVADOHODNINA", FieldFormat::Auto},
        {"Šifra &nosilca:", "SIFRANOSILEC", FieldFormat::Auto},
        {"Dohodnina:", "DOHODNINA", FieldFormat::Auto},
        {"&Datum nakazila:", "DATUMNAKAZILA", FieldFormat::Date},
        {"Procent olajšave", "PROCENTOLAJSAVE", FieldFormat::Percent},
        {"Znesek Olajšave Otrok:", "ZNESEKOLAJSAVEOTROK", FieldFormat::Auto},
        {"Osnova Davek Na Vudar:", "OSNOVADAVEKNAPLACE", FieldFormat::Auto},
        {"Število otrok:", "STEVILOOTROK", FieldFormat::Auto},
        {"Davek Na Vudar:", "DAVEKNAPLACE", FieldFormat::Auto},
        {"Delovna Doba Mesecev:", "DELOVNADOBAMESECEV", FieldFormat::Auto},
        {"Razred davka na plače:", "RAZREDDAVKANAPLACE", FieldFormat::Auto},
        {"Delovna Doba Let:", "DELOVNADOBALET", FieldFormat::Auto},
        {"Urna postavka:", "URNAPOSTAVKA", FieldFormat::Auto},
        {"Neizplačana razlika:", "NEIZPLACANARAZLIKA", FieldFormat::Auto},
        {"Neizplačana razlika prispevki:", "NEIZPLACANARAZLIKAPRISPEVKI", FieldFormat::Auto},
        {"Neplačana odsotnost", "NEPLACANAODSOTNOST", FieldFormat::Auto},
        {"Neplačana odsotnost prispevki", "NEPLACANAODSOTNOSTPRISPEVKI", FieldFormat::Auto},
    };
    // Counts the fields already added. LETO is 0 and ODBITKI is 16, so the first column gets 17
    // fields and the second the other 18 of the 35. A row put in or taken out above NAKAZILO
    // shifts the break, and the 17 must be changed with it.
    int n = 0;
    for (const auto &f : fields) {
        if (n == 17) // "&Nakazilo:" and what follows stand in the second column
            addColumn();
        addField(QString::fromUtf8(f.label), QString::fromLatin1(f.field), f.format);
        ++n;
    }
    // Both calls work on the form as a whole, so they come after the loop that adds the fields.
    data::ui::limitByteFields(*this);
    data::ui::rangePeriodFields(*this);
}

// A slip without items and contributions gets the base form's ordinary question. Otherwise the
// text tells how many rows go with it: 5 items and 3 contributions fill in (5) and (3).
QString F_Vudar::deleteQuestion(qint64 items, qint64 lines)
{
    if (items + lines == 0)
        return mz::Form::deleteQuestion();
    // Each arg call replaces the lowest numbered place left, so the items must come before the
    // lines.
    return QStringLiteral("Ali res želite izbrisati izbrano plačilno listo?|"
                          "Z njo se izbrišejo tudi njene postavke (%1) in prispevki (%2).")
        .arg(items)
        .arg(lines);
}

// Items and contributions are tied to their slip by year, month and worker alone, so a slip that
// moved to other keys would leave them behind. beforeSave shows this text when it refuses such a
// change.
QString F_Vudar::keysChangeRefusal()
{
    return QStringLiteral("Plačilna lista ima postavke ali prispevke.|"
                          "Leta, meseca in delavca te plačilne liste ni mogoče spremeniti, "
                          "ker bi postavke in prispevki ostali brez nje.");
}

// Returning false means that no form is shown, which is not always a failure: a delete request is
// carried out completely in here and also ends with false. The caller learns the outcome of a
// delete from the finish call in deleteSlip.
bool F_Vudar::init()
{
    // Comes before everything else, so that neither the delete nor the form is reached without the
    // administrator check. The request is taken on this way out too, because Form::init is not
    // reached.
    if (!data::ui::checkAdministrator(this)) {
        takeRequest();
        return false;
    }
    // Deleting needs only the question, so it is handled before Form::init. The request is taken
    // first, and deleteSlip then finishes the window with its result.
    if (ctx().GlobalRequest == mz::DeleteRecord) {
        takeRequest();
        deleteSlip();
        return false;
    }
    if (!mz::Form::init())
        return false;
    // Remembers the keys the slip had on opening. The buffer changes as the user types, and
    // beforeSave needs the old values both to notice a change and to find the rows stored under
    // them.
    const LISTA &lis = ctx().buf<LISTA>();
    year_ = lis.LETO;
    month_ = lis.MESEC;
    worker_ = lis.ID;

    auto items = ListDef::of<POSTAVKELISTA>(QStringLiteral("F_Vudar.Postavke"), QStringLiteral("Postavke plače"));
    items.joins << Join::of<KODEPLAC>(KODEPLAC::KEY_KODA, {{"KODA", "KODA"}});
    items.columns << Column::of(QStringLiteral("Koda"), "PLI", "KODA")
                  << Column::of(QStringLiteral("Opis"), "KOD", "OPIS")
                  << Column::of(QStringLiteral("Količina"), "PLI", "KOLICINA", kAmount)
                  << Column::of(QStringLiteral("Bruto"), "PLI", "BRUTO", kAmount)
                  << Column::of(QStringLiteral("Neto"), "PLI", "NETO", kAmount)
                  << Column::of(QStringLiteral("Prispevki"), "PLI", "PRISPEVKI", kAmount)
                  << Column::of(QStringLiteral("Dohodnina"), "PLI", "DOHODNINA", kAmount);
    // The limit reads the slip's keys from the LISTA buffer on each refresh, which is why
    // fieldAccepted has nothing to pass on.
    items.tabs << Tab{QStringLiteral("Postavke"), POSTAVKELISTA::KEY_LETOMESEC, {}, Locator::None, {}, ofSlip};
    const QMap<int, QString> buttons{{mz::InsertRecord, QStringLiteral("&Vnos")},
                                     {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                                     {mz::DeleteRecord, QStringLiteral("&Briši")}};
    items.buttons = buttons;
    // The lambda captures this, not the list pointer: items_ is still unset here and gets its
    // value at the end of init, before the user can press a button.
    items.form = [this](mz::Context &c, int request) { return runInner(new UpdatePostavkeLista(c), items_, request); };

    auto lines =
        ListDef::of<POSTAVKELISTAPRISPEVKI>(QStringLiteral("F_Vudar.Prispevki"), QStringLiteral("Prispevki plače"));
    // Looks up the contribution by its code to show its name, which the slip's own row does not
    // hold.
    lines.joins << Join::of<PRISPEVKI>(PRISPEVKI::KEY_SIFRA, {{"SIFRA", "SIFRA"}});
    lines.columns << Column::of(QStringLiteral("Šifra"), "PLP", "SIFRA", Format::whole())
                  << Column::of(QStringLiteral("Naziv"), "PRI", "NAZIV")
                  << Column::of(QStringLiteral("Procent"), "PLP", "PROCENT", kRate)
                  << Column::of(QStringLiteral("Znesek"), "PLP", "ZNESEK", kAmount)
                  << Column::of(QStringLiteral("Tip"), "PLP", "TIP");
    lines.tabs << Tab{QStringLiteral("Prispevki"),
                      POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC,
                      {},
                      Locator::Step,
                      QStringLiteral("SIFRA"),
                      ofSlip};
    lines.buttons = buttons;
    lines.form = [this](mz::Context &c, int request) {
        return runInner(new UpdatePostavkeListaPrispevki(c), contributions_, request);
    };
    // the lists share the height with the fields, which scroll rather than squeeze in a
    // small frame
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // Expects the fields to be the layout's first item, and is done before the two groups are put
    // in.
    mz::scrollInPlace(outer->itemAt(0)->widget());
    for (auto *def : {&items, &lines}) {
        // The definition is moved into the list and must not be read from the local variable
        // afterwards; the caption below therefore comes from the list's model.
        mz::list::ListWidget *list = mz::list::ListPane::open(*this, std::move(*def), {{}, 0, true});
        // A list that does not open is left out and its member is not set. The form still works,
        // and so fieldAccepted and runInner check the pointers.
        if (!list)
            continue;
        auto *group = new QGroupBox(list->model().def().caption, this);
        auto *box = new QVBoxLayout(group);
        box->setContentsMargins(4, 4, 4, 4);
        list->setParent(group);
        box->addWidget(list);
        // Inserting before the last item keeps the buttons at the bottom. From fields and buttons,
        // the first pass gives fields, items, buttons, and the second fields, items,
        // contributions, buttons. The stretch of 1 on each gives both lists an equal share of the
        // spare height.
        outer->insertWidget(outer->count() - 1, group, 1);
        (def == &items ? items_ : contributions_) = list;
    }
    return true;
}

// Runs a row's form for one of the two inner lists and returns its answer. The form arrives newly
// built and has to be either run or deleted here. The parameter request is what the inner list
// asks for, while this->request() is what the slip itself was opened for.
int F_Vudar::runInner(mz::Form *form, mz::list::ListWidget *list, int request)
{
    if (this->request() == mz::ViewRecord) {
        // a slip opened to view: its lists open nothing
        delete form;
        // The form that would have taken the request is gone, so it is cleared here, lest the next
        // window opened find it.
        ctx().GlobalRequest = 0;
        return mz::RequestCancelled;
    }
    // A new row starts with the values the list is limited by. In the slip of 2024, month 5,
    // worker 12, the form opens with LETO 2024, MESEC 5 and ID 12, so the saved row belongs to
    // this slip.
    if (request == mz::InsertRecord && list)
        form->setInsertValues(list->model().limitValues());
    return mz::runForCaller(form, this);
}

// A refresh is enough, because ofSlip reads the keys from the buffer again. Other fields do not
// touch the limit, and a list that did not open is passed over.
void F_Vudar::fieldAccepted(mz::FormField &f)
{
    // The slip's lists follow its year, month and worker as typed.
    if (f.name() == QLatin1String("LETO") || f.name() == QLatin1String("MESEC") || f.name() == QLatin1String("ID"))
        for (mz::list::ListWidget *l : {items_, contributions_})
            if (l)
                l->refresh();
}

// Lets the save go on with true and stops it with false. Only a change of year, month or worker on
// a slip that already has rows is refused; such a slip can still have its other fields changed.
bool F_Vudar::beforeSave()
{
    // A new slip has no earlier keys to compare with; what init remembered matters only for a
    // change.
    if (request() != mz::ChangeRecord)
        return true;
    const LISTA &lis = ctx().buf<LISTA>();
    if (lis.LETO == year_ && lis.MESEC == month_ && lis.ID == worker_)
        return true;
    try {
        // Counts under the old keys, since that is where the stored rows still are; under the new
        // keys the count would concern another slip. With none, the slip may move freely.
        if (slipChildren(ctx().store(), year_, month_, worker_).total() == 0)
            return true;
    } catch (const mz::StoreError &e) {
        // When the count fails it is unknown whether rows would be left behind, so the save is
        // refused.
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    mz::message(this, QStringLiteral(" Opozorilo!"), keysChangeRefusal(), mz::MessageIcon::Warning);
    // The focus goes to the year whichever of the three keys was changed.
    field(QStringLiteral("LETO")).editor()->setFocus(Qt::OtherFocusReason);
    return false;
}

// Counts the slip's rows, asks, deletes, and finishes the window exactly once on each path:
// completed after the deletion, cancelled when the user declines or the store reports an error.
// The slip is the one the caller left in the LISTA buffer.
void F_Vudar::deleteSlip()
{
    LISTA &lis = ctx().buf<LISTA>();
    try {
        // Counted before the question because its text names both numbers. It stands inside the
        // try, so an error in counting ends the same way as one in deleting.
        const SlipChildren children = slipChildren(ctx().store(), lis.LETO, lis.MESEC, lis.ID);
        if (!mz::ask(this, QStringLiteral(" Potrditev"), deleteQuestion(children.items, children.lines))) {
            finish(mz::RequestCancelled);
            return;
        }
        // The namespace is written out because inside the class a bare deleteSlip finds this
        // member function, which hides the one in payslips.
        payslips::deleteSlip(ctx().store(), lis);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        finish(mz::RequestCancelled);
        return;
    }
    // Reached only when the deletion threw nothing, so the caller can take completed to mean that
    // the slip is gone.
    finish(mz::RequestCompleted);
}

// Makes the windows available by name and has to run before one of them is asked for that way. The
// names given here for the lists and forms are those their constructors pass to the base, so
// rename both together. Each factory builds a new window on every call.
void registerServiceProcedures()
{
    using mz::Context;
    mz::procedures::add(QStringLiteral("T_Vudar"), [](Context &c) { return new T_Vudar(c); });
    mz::procedures::add(QStringLiteral("T_PlacaPostavke"), [](Context &c) { return new T_PlacaPostavke(c); });
    mz::procedures::add(QStringLiteral("T_Postavke_Rek"), [](Context &c) { return new T_Postavke_Rek(c); });
    mz::procedures::add(QStringLiteral("T_Postavke_Lista_Prispevki"),
                        [](Context &c) { return new T_Postavke_Lista_Prispevki(c); });
    mz::procedures::add(QStringLiteral("F_Vudar"), [](Context &c) { return new F_Vudar(c); });
    mz::procedures::add(QStringLiteral("F_PlacaPostavke"), [](Context &c) { return new F_PlacaPostavke(c); });
    mz::procedures::add(QStringLiteral("UpdatePostavkeLista"), [](Context &c) { return new UpdatePostavkeLista(c); });
    mz::procedures::add(QStringLiteral("F_Postavke_Rek"), [](Context &c) { return new F_Postavke_Rek(c); });
    mz::procedures::add(QStringLiteral("F_Postavke_Lista_Prispevki"),
                        [](Context &c) { return new F_Postavke_Lista_Prispevki(c); });
    mz::procedures::add(QStringLiteral("UpdatePostavkeListaPrispevki"),
                        [](Context &c) { return new UpdatePostavkeListaPrispevki(c); });
    // The selection lists live in select.cpp but are registered here with the rest, so this one
    // call covers both sources.
    mz::procedures::add(QStringLiteral("SelectPlaca"), [](Context &c) { return new SelectPlaca(c); });
    mz::procedures::add(QStringLiteral("SelectLista"), [](Context &c) { return new SelectLista(c); });
    mz::procedures::add(QStringLiteral("SelectPrispevki"), [](Context &c) { return new SelectPrispevki(c); });
}

} // namespace payslips::ui
