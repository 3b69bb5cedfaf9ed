/*
 * Read-only views of a pay run, a slip, a slip's item and a slip's contribution, each bound to a
 * record buffer of the Context. They nest: the run's view lists its slips, a slip's view lists its
 * items and contributions, and each list opens the next view on the Context it hands over.
 * SlipView holds what they share: how OK and F2 end a view, how a list is placed under the fields,
 * and when a nested view may open. A list that cannot be read is reported and the view opens
 * without it.
 */
#include "payslips/print/ui/views.h"

#include "data/tables.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "platform/ui/scrollpage.h"
#include "platform/ui/settings.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace payslips::print::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;

namespace {

QString bracketed(const QString &s) { return QStringLiteral("(") + s + QStringLiteral(")"); }

// A list inside a view: no close button of its own (the view closes).
mz::list::ListWidget *embeddedList(ListDef def, mz::Context &ctx, QWidget *parent)
{
    auto *list = new mz::list::ListWidget(std::move(def), ctx, parent, mz::settingsPath());
    list->closeButton()->hide();
    return list;
}

} // namespace

SlipView::SlipView(const QString &procedure, mz::Context &ctx, mz::RecordBuffer &record)
    : mz::Form(procedure, ctx, record)
{
    setViewOnly(true);
    // Drops whatever the form itself connected to OK, so that a click runs complete() alone. It
    // has to come before the connect below, which it would otherwise undo as well.
    disconnect(okButton(), &QPushButton::clicked, nullptr, nullptr);
    connect(okButton(), &QPushButton::clicked, this, &SlipView::complete);
}

void SlipView::complete()
{
    // A click and F2 both lead here, so a view that has already ended must not be finished a
    // second time.
    if (hasEnded())
        return;
    // A view opened with ChangeRecord ends as completed although nothing was edited; one opened
    // with another request, such as ViewRecord, ends as cancelled.
    finish(request() == mz::ChangeRecord ? mz::RequestCompleted : mz::RequestCancelled);
}

bool SlipView::keyCommand(QWidget *w, QKeyEvent *e)
{
    // F2 does the same as OK. The keypad flag is masked out before the comparison, so F2 carrying
    // that flag still counts, while Shift+F2 or Ctrl+F2 goes on to the form's own handling.
    if (e->key() == Qt::Key_F2 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        complete();
        return true;
    }
    return mz::Form::keyCommand(w, e);
}

// Puts a titled list between the fields and the buttons. It relies on the form's outer layout
// being a QVBoxLayout with the fields first and the buttons last; the cast is not checked.
void SlipView::addList(const QString &title, QWidget *list)
{
    auto *group = new QGroupBox(title, this);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 4);
    list->setParent(group);
    layout->addWidget(list);
    // under the fields, above the form's buttons; the fields, which share the height
    // with the lists, scroll rather than squeeze in a small frame
    auto *outer = static_cast<QVBoxLayout *>(this->layout());
    // Wraps the fields once: when a view adds a second list, the first item is already a
    // ScrollPage and is left alone.
    if (QWidget *fields = outer->itemAt(0)->widget(); fields && !qobject_cast<mz::ScrollPage *>(fields))
        mz::scrollInPlace(fields);
    // Inserting before the last item keeps the buttons at the bottom and the lists in the order
    // they were added. With fields and buttons alone the count is 2 and the first list goes to
    // index 1; the count is then 3 and the second list goes to index 2, below the first.
    outer->insertWidget(outer->count() - 1, group, 1);
}

// Opens a nested view from a list's row. It takes a function rather than a form so that nothing is
// constructed when the opening is refused.
int SlipView::runView(const std::function<mz::Form *()> &make)
{
    // A view that was itself opened with ViewRecord opens nothing further: the pending request is
    // cleared and the list gets the same answer as from a cancelled form.
    if (request() == mz::ViewRecord) {
        ctx().GlobalRequest = 0;
        ctx().GlobalResponse = mz::RequestCancelled;
        return mz::RequestCancelled;
    }
    return mz::runForCaller(make(), this);
}

F_P022_Delavec::F_P022_Delavec(mz::Context &ctx)
    : SlipView(QStringLiteral("F_P022_Delavec"), ctx, ctx.buf<LISTA>())
{
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled zapisa"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Vpogled podatkov plačilne liste"));
    setButtonTexts(QStringLiteral("OK"), QStringLiteral("F10 Izhod"));

    // One row per field, in the order shown; an empty tip leaves the field without a tooltip.
    struct F { const char *label, *field; FieldFormat format; const char *tip; };
    const F fields[] = {
        {"Leto in mesec:", "LETO", FieldFormat::Whole, "Leto plače"},
        {"", "MESEC", FieldFormat::Whole, "Mesec plače"},
        {"Delavec:", "ID", FieldFormat::Whole, "Šifra delavca"},
        {"Bruto plača:", "BOD", FieldFormat::Amount, "Bruto plača"},
        {"Neto plača:", "NETO", FieldFormat::Amount, "Neto plača"},
        {"Prispevki na plačo:", "PRISPEVKINAPLACO", FieldFormat::Amount, "Skupni znesek prispevkov na plačo"},
        {"Prispevki iz plače:", "PRISPEVKIIZPLACE", FieldFormat::Amount, "Skupni znesek prispevkov iz plače"},
        {"Število točk:", "TOCKE", FieldFormat::Amount, "Točke"},
        {"Osebna ocena:", "OSEBNAOCEN", FieldFormat::Amount, "Osebna ocena"},
        {"Norma:", "NORMA", FieldFormat::Amount, "Norma"},
        {"Ostali dodatki:", "OSTALIDODATKI", FieldFormat::Amount, "Ostalo dodatki"},
        {"Odbitki:", "ODBITKI", FieldFormat::Amount, "Znesek odbitkov"},
        {"Nakazilo:", "NAKAZILO", FieldFormat::Amount, "Znesek nakazila"},
        {"Dohodnina:", "DOHODNINA", FieldFormat::Amount, "Znesek dohodnine"},
        {"Davek na plačo:", "DAVEKNAPLACE", FieldFormat::Amount, "Znesek davka na plače"},
        {"Razred davka na plačo:", "RAZREDDAVKANAPLACE", FieldFormat::Whole, ""},
        {"Procent olajšave", "PROCENTOLAJSAVE", FieldFormat::Percent, "Procent olajšave"},
        {"Število otrok:", "STEVILOOTROK", FieldFormat::Whole, ""},
        {"Znesek Olajšave Otrok:", "ZNESEKOLAJSAVEOTROK", FieldFormat::Amount, ""},
        {"Znesek dodatne olajšave:", "ZNESEKDODATNEOLAJSAVE", FieldFormat::Amount, ""},
        {"Skupaj dopust:", "DOPUST", FieldFormat::Whole, ""},
        {"Porabljen dopust:", "DOPUSTPORABLJEN", FieldFormat::Whole, ""},
        {"Dopust na voljo:", "DOPUSTNAVOLJO", FieldFormat::Whole, ""},
    };
    for (const F &f : fields) {
        // Labels and tips hold Slovene letters and are read as UTF-8; the field names are plain
        // ASCII.
        mz::FormField &field = addField(QString::fromUtf8(f.label), QString::fromLatin1(f.field), f.format);
        if (*f.tip)
            field.editor()->setToolTip(QString::fromUtf8(f.tip));
        // The worker's code alone says little, so the name is looked up in DELAVCI and shown
        // beside it.
        if (qstrcmp(f.field, "ID") == 0)
            field.lookup(QString(), ctx.buf<DELAVCI>(), DELAVCI::KEY_SIFRA, QStringLiteral("IME"));
    }
    // The name label comes from the lookup set in the loop, so this has to follow it.
    if (QLabel *name = field(QStringLiteral("ID")).nameLabel()) {
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
    }
}

bool F_P022_Delavec::init()
{
    // The form is set up first, because addList() below places the lists into its finished layout.
    if (!SlipView::init())
        return false;
    const LISTA &lis = ctx().buf<LISTA>();
    // Year, month and worker together pick out one slip; both detail tables carry these three
    // fields, so one filter serves both lists.
    const mz::Where mine = mz::Where().eq("LETO", lis.LETO).eq("MESEC", lis.MESEC).eq("ID", lis.ID);

    auto items = ListDef::of<POSTAVKELISTA>(QStringLiteral("F_P022_Delavec.Postavke"),
                                            QStringLiteral("Postavke plačilne liste"));
    items.joins << Join::of<KODEPLAC>(KODEPLAC::KEY_KODA, {{"KODA", "KODA"}});
    items.columns << Column::of(QStringLiteral("Koda plače"), "KOD", "OPIS")
                  << Column::computed(QString(), [](mz::Context &c) {
                         return QVariant(bracketed(c.buf<POSTAVKELISTA>().KODA));
                     }).headedInSheet(QStringLiteral("Koda"))
                  << Column::of(QStringLiteral("Količina"), "PLI", "KOLICINA", Format::amount())
                  << Column::of(QStringLiteral("Znesek"), "PLI", "NETO", Format::amount(2, true));
    items.tabs << Tab{QStringLiteral("Postavke"), POSTAVKELISTA::KEY_LETOMESEC, mine, Locator::None};
    items.buttons = {{mz::ChangeRecord, QStringLiteral("Vpogled postavke plače")}};
    // Capturing the Context by reference is sound because runView() calls the function before it
    // returns, while that Context is still in scope.
    items.form = [this](mz::Context &c, int) { return runView([&c] { return new F_P020(c); }); };

    auto lines = ListDef::of<POSTAVKELISTAPRISPEVKI>(QStringLiteral("F_P022_Delavec.Prispevki"),
                                                     QStringLiteral("Seznam prispevkov"));
    lines.joins << Join::of<PRISPEVKI>(PRISPEVKI::KEY_SIFRA, {{"SIFRA", "SIFRA"}});
    lines.columns << Column::of(QStringLiteral("Naziv prispevka"), "PRI", "NAZIV")
                  << Column::computed(QString(), [](mz::Context &c) {
                         return QVariant(bracketed(QString::number(c.buf<POSTAVKELISTAPRISPEVKI>().SIFRA)));
                     }).headedInSheet(QStringLiteral("Šifra"))
                  << Column::of(QStringLiteral("Procent"), "PLP", "PROCENT", Format::percent(3))
                  << Column::of(QStringLiteral("Znesek"), "PLP", "ZNESEK", Format::amount(2, true));
    lines.tabs << Tab{QStringLiteral("Prispevki"), POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, mine, Locator::None};
    lines.buttons = {{mz::ChangeRecord, QStringLiteral("Vpogled prispevka")}};
    lines.form = [this](mz::Context &c, int) { return runView([&c] { return new F_P023(c); }); };

    // The items are opened first. If that throws, the contributions are not tried and neither list
    // is added; if only the contributions throw, items_ is already set and is shown alone.
    try {
        items_ = embeddedList(std::move(items), ctx(), this);
        contributions_ = embeddedList(std::move(lines), ctx(), this);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);   // the slip itself still shows
    }
    if (items_)
        addList(QStringLiteral("Postavke plačilne liste"), items_);
    if (contributions_)
        addList(QStringLiteral("Seznam prispevkov"), contributions_);
    return true;
}

F_P020::F_P020(mz::Context &ctx) : SlipView(QStringLiteral("F_P020"), ctx, ctx.buf<POSTAVKELISTA>())
{
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled zapisa"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Vpogled postavke"));
    setButtonTexts(QStringLiteral("OK"), QStringLiteral("&Izhod"));
    addField(QStringLiteral("Koda:"), QStringLiteral("KODA"), FieldFormat::Text)
        .lookup(QString(), ctx.buf<KODEPLAC>(), KODEPLAC::KEY_KODA, QStringLiteral("OPIS"));
    addField(QStringLiteral("Količina:"), QStringLiteral("KOLICINA"), FieldFormat::Amount);
    addField(QStringLiteral("Bruto / Neto znesek:"), QStringLiteral("BRUTO"), FieldFormat::Amount)
        .editor()->setToolTip(QStringLiteral("Bruto znesek"));
    // Has no label of its own: the label of the field before it, "Bruto / Neto znesek:", names
    // both amounts.
    addField(QString(), QStringLiteral("NETO"), FieldFormat::Amount).editor()->setToolTip(QStringLiteral("Neto znesek"));
    addField(QStringLiteral("Prispevki:"), QStringLiteral("PRISPEVKI"), FieldFormat::Amount);
    addField(QStringLiteral("Dohodnina:"), QStringLiteral("DOHODNINA"), FieldFormat::Amount)
        .editor()->setToolTip(QStringLiteral("Znesek dohodnine"));
    mz::FormField &creditor = addField(QStringLiteral("Kreditor:"), QStringLiteral("IDKREDITORJA"), FieldFormat::Whole);
    creditor.lookup(QString(), ctx.buf<KREDITORJI>(), KREDITORJI::KEY_ID, QStringLiteral("NAZIV"));
}

F_P023::F_P023(mz::Context &ctx)
    : SlipView(QStringLiteral("F_P023"), ctx, ctx.buf<POSTAVKELISTAPRISPEVKI>())
{
    setRequestTitle(mz::ViewRecord, QStringLiteral("Vpogled"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Vpogled postavke"));
    setButtonTexts(QStringLiteral("OK"), QStringLiteral("Izhod"));
    mz::FormField &code = addField(QStringLiteral("Šifra:"), QStringLiteral("SIFRA"), FieldFormat::Whole);
    code.editor()->setToolTip(QStringLiteral("ID Prispevka"));
    code.lookup(QString(), ctx.buf<PRISPEVKI>(), PRISPEVKI::KEY_SIFRA, QStringLiteral("NAZIV"));
    // Three decimals, as in the slip's list of contributions, so that a rate such as 8,845 reads
    // the same in both places.
    addField(QStringLiteral("Procent:"), QStringLiteral("PROCENT"), FieldFormat::Percent)
        .places(3)
        .editor()
        ->setToolTip(QStringLiteral("Procent zneska"));
    addField(QStringLiteral("Znesek:"), QStringLiteral("ZNESEK"), FieldFormat::Amount)
        .editor()
        ->setToolTip(QStringLiteral("Prispevki"));
    // Each choice pairs the value held in TIP with its text: 1 is charged on the pay, 2 is taken
    // from the pay and 0 is the rest.
    addField(QStringLiteral("Tip obračuna"), QStringLiteral("TIP"), FieldFormat::Radio,
             {{QStringLiteral("1"), QStringLiteral("Na plačo")},
              {QStringLiteral("2"), QStringLiteral("Iz plače")},
              {QStringLiteral("0"), QStringLiteral("Ostalo")}});
}

// Adds no fields: apart from the buttons, what this view shows is the list of the run's slips that
// init() puts in.
F_P021_Pregled::F_P021_Pregled(mz::Context &ctx)
    : SlipView(QStringLiteral("F_P021_Pregled"), ctx, ctx.buf<PLACA>())
{
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled zapisa"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Vpogled celotnih podatkov plače"));
    setButtonTexts(QStringLiteral("OK"), QStringLiteral("F10 Izhod"));
}

bool F_P021_Pregled::init()
{
    if (!SlipView::init())
        return false;
    const PLACA &run = ctx().buf<PLACA>();
    auto d = ListDef::of<LISTA>(QStringLiteral("F_P021_Pregled"), QStringLiteral("Plačilne liste"));
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
    const Format amount = Format::amount(2, true);
    d.columns << Column::computed(QString(), [](mz::Context &c) {
                     // The picture can pad a short code with blanks, so the ends are trimmed
                     // before the brackets go on: a padded 12 becomes "(12)". Blanks inside the
                     // code stay.
                     return QVariant(bracketed(Format::picture(QStringLiteral("p### ###p")).display(int(c.buf<LISTA>().ID)).trimmed()));
                 }).headedInSheet(QStringLiteral("Šifra"))
              << Column::of(QStringLiteral("Delavec"), "DEL", "IME")
              << Column::of(QStringLiteral("Bruto plača"), "LIS", "BOD", amount)
              << Column::of(QStringLiteral("Neto plača"), "LIS", "NETO", amount)
              << Column::of(QStringLiteral("Prisp. na Pl."), "LIS", "PRISPEVKINAPLACO", amount)
              << Column::of(QStringLiteral("Prisp. iz pl."), "LIS", "PRISPEVKIIZPLACE", amount);
    // Limits the list to the slips of the run in the PLACA buffer; the year or the month alone
    // would bring in other runs.
    d.tabs << Tab{QStringLiteral("Plačilne liste"), LISTA::KEY_LETOMESEC,
                  mz::Where().eq("LETO", run.LETO).eq("MESEC", run.MESEC), Locator::None};
    d.buttons = {{mz::ChangeRecord, QStringLiteral("Vpogled")}};
    d.sendTo = true;
    d.form = [this](mz::Context &c, int) { return runView([&c] { return new F_P022_Delavec(c); }); };
    try {
        slips_ = embeddedList(std::move(d), ctx(), this);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        // Returning true lets the view open without its list once the error has been reported;
        // false would mean that init() failed.
        return true;
    }
    addList(QStringLiteral("Plačilne liste"), slips_);
    return true;
}

} // namespace payslips::print::ui
