/*
 * Runs the form in which a clerk edits one worker's row of the calculation sheet. The constructor
 * lays out the fields and the read-only figures, and init() then reads settings and header, opens
 * the record and adapts fields and tabs to the kind of run. Accepting certain fields only raises
 * refreshAll_, and the next recalculate() works out the provisional amounts again before it
 * refreshes days and shown figures. The record, worker and header live in buffers of the shared
 * context, while LOC holds the settings and the figures that are only displayed. Limits are
 * checked on acceptance and again before saving, and a save or completed delete marks the sheet as
 * changed.
 */
#include "payroll/sheet_ui/obracunform.h"

#include "data/globals/glo.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace payroll::ui {

using mz::Decimal;
using mz::FieldFormat;
using mz::FormField;

namespace {

const QString kWarning = QStringLiteral(" Opozorilo!");

// Codes with hours on the first tab, their hours prompts and days.
struct HoursCode {
    const char *code;
    const char *prompt;
    // A member pointer lets one table serve both build(), which shows the days, and
    // formDaysAndBenefits(), which works them out.
    Days F_ObracunVudar::Local::*days;
};
using L = F_ObracunVudar::Local;
// The order here is the row order on the first tab. Each code needs an entry with hours in the pay
// codes, because formDaysAndBenefits() uses the result of findPayCode() without testing it.
const HoursCode kGeneral[] = {
    {"001", "Ure redno delo:", &L::K001_DNI},       {"002", "Ure na čakanju:", &L::K002_DNI},
    {"003", "Ure nadomeščanje:", &L::K003_DNI},     {"004", "Ure popoldanski dodatek:", &L::K004_DNI},
    {"006", "Ure prazniki:", &L::K006_DNI},         {"007", "Ure nočni dodatek:", &L::K007_DNI},
    {"008", "Ure praznični dodatek:", &L::K008_DNI}, {"009", "Ure nedeljski dodatek:", &L::K009_DNI},
    {"010", "Ure letni dopust:", &L::K010_DNI},     {"011", "Ure izredni dopust:", &L::K011_DNI},
    {"012", "Ure pavza:", &L::K012_DNI},            {"020", "Ure neplačani izostanek:", &L::K020_DNI},
};

// Accepting one of these runs the provisional amounts again.
const char *const kRefreshing[] = {
    "K001_URE", "K002_URE", "K003_URE", "K004_URE", "K006_URE", "K007_URE", "K008_URE", "K009_URE", "K010_URE",
    "K011_URE", "K020_URE", "K040_URE", "K041_URE", "K042_URE", "K043_URE", "K060_URE", "K061_URE", "K062_URE",
    "K063_URE", "K064_URE", "K065_URE", "K066_URE", "K067_KOEFICIENT", "K067", "K028", "K198", "K199", "K200",
    "K301", "K401", "K402", "K044", "K045", "K026", "K026_VNOS", "K076", "STEVILOPREVOZOVNADELO",
    "STEVILOMALIC", "STEVILODNEVNIC", "STEVILOPOLDNEVNIC", "STEVILOZNIZANIHDNEVNIC", "STEVILOKILOMETROV",
    "K000", "K000A", "K000B", "K000C", "K000CH", "K000D", "K000E", "K000F", "K000G", "K000H",
};

// Amounts with a "Uredba" limit and the companion that takes the excess.
struct Limited {
    const char *field;
    const char *companion;
    mz::Fixed<11, 2> data::settings::CalculationSettings::*limit;
};
// 084 also has a companion on the allowances tab (054) but no entry here, so accepting or saving
// it runs no limit check.
const Limited kLimited[] = {
    {"K081", "K051", &data::settings::CalculationSettings::nagrada10},
    {"K082", "K052", &data::settings::CalculationSettings::nagrada20},
    {"K083", "K053", &data::settings::CalculationSettings::nagrada30},
    {"K085", "K055", &data::settings::CalculationSettings::solidarnost},
};

// Field name first, prompt second. The prompts hold letters outside ASCII, so build() reads them
// with fromUtf8 and only the names with fromLatin1.
const char *const kBenefits[][2] = {
    {"K000A", "Boniteta - a) uporaba osebnega vozila:"},
    {"K000B", "Boniteta - b) nastanitev:"},
    {"K000C", "Boniteta - c) posojilo brez obresti ali z nižjimi obrestmi:"},
    {"K000CH", "Boniteta - č) popust pri nakupu blaga in storitev:"},
    {"K000D", "Boniteta - d) izobraževanje delavca ali družinskega člana:"},
    {"K000E", "Boniteta - e) zavarovalne premije:"},
    {"K000F", "Boniteta - f) darila:"},
    {"K000G", "Boniteta - g) pravica do nakupa delnic:"},
    {"K000H", "Boniteta - h) drugo:"},
};

// The list parameter is open so that both plain arrays and initializer lists can be passed. The
// match is exact, including case.
bool isOneOf(const QString &name, const auto &list)
{
    for (const char *n : list)
        if (name == QLatin1String(n))
            return true;
    return false;
}

QString amount(const Decimal &d, int places = 2) { return d.toDisplay(places); }
QString whole(qint64 n) { return QString::number(n); }

} // namespace

// The form works directly on the context's OBRACUN buffer, which is why record() can be cast to
// OBRACUN throughout. Settings are not read yet at this point, so build() only stores the
// functions that give the shown figures and does not call them.
F_ObracunVudar::F_ObracunVudar(mz::Context &ctx, QWidget *parent)
    : Form(QStringLiteral("F_ObracunVudar"), ctx, ctx.buf<OBRACUN>(), parent)
{
    build();
}

QString F_ObracunVudar::holidayNote()
{
    return QStringLiteral("Osnova za dohodnino regresa je : ( PLAČA + 1/12 REGRESA )");
}

// ---- building ---------------------------------------------------------------------

QGridLayout *F_ObracunVudar::grid(QWidget *page)
{
    // One grid per page, made on first use and found again in grids_. It sits in a box added as a
    // row of the page's own form layout, so a page must have a QFormLayout.
    if (QGridLayout *g = grids_.value(page))
        return g;
    auto *box = new QWidget(page);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    qobject_cast<QFormLayout *>(page->layout())->addRow(box);
    grids_.insert(page, g);
    return g;
}

// page_ decides where showValue(), the extra labels and the button land, so a tab has to be opened
// here before anything is placed on it.
void F_ObracunVudar::newTab(const QString &title, int key) { page_ = addTab(title, key); }

// Lets addField() create the row in the page's form layout, then moves its label and editor into
// the page's grid at the wanted cell.
FormField &F_ObracunVudar::put(const QString &label, const QString &fieldName, int row, int col)
{
    FormField &f = addField(label, fieldName);
    QWidget *rowWidget = f.editor()->parentWidget();
    // The page comes from the field itself. Before the first tab page_ is empty and the first
    // field sets it, so outside the tabs a put() must come before any showValue().
    QWidget *page = rowWidget->parentWidget();
    if (!page_)
        page_ = page;
    auto *fl = qobject_cast<QFormLayout *>(page->layout());
    int r = -1;
    QFormLayout::ItemRole role;
    fl->getWidgetPosition(rowWidget, &r, &role);
    // The label is noted while the row still exists, since its index means nothing after
    // takeRow().
    QWidget *labelWidget = fl->itemAt(r, QFormLayout::LabelRole)->widget();
    // takeRow() hands over the layout items without deleting anything. Deleting the two items
    // frees only the wrappers; the label and the row widget live on and go into the grid.
    const QFormLayout::TakeRowResult taken = fl->takeRow(r);
    delete taken.labelItem;
    delete taken.fieldItem;
    QGridLayout *g = grid(page);
    // Each logical column takes two grid columns, label then editor: column 2 becomes grid columns
    // 4 and 5.
    g->addWidget(labelWidget, row, col * 2);
    g->addWidget(rowWidget, row, col * 2 + 1);
    f.editor()->setMinimumWidth(90);   // the row itself keeps room for a looked-up name
    return f;
}

// Adds the amount field of a pay code and remembers its label for setPrompts(). A code placed a
// second time, as 195 and 196 are on the holiday tab, is kept under "#2"; a third would replace
// that entry. A label passed in lasts only until setPrompts() finds the code among the pay codes.
FormField &F_ObracunVudar::code(const QString &code, int row, int col, const QString &label)
{
    FormField &f = put(label.isEmpty() ? code + QLatin1Char(':') : label, QStringLiteral("K") + code, row, col);
    if (!prompts_.contains(code))
        prompts_.insert(code, labelOf(f));
    else
        prompts_.insert(code + QStringLiteral("#2"), labelOf(f));
    return f;
}

// Adds a figure that is no form field: it is missing from fields() and gets its text from the
// function at each updateShown(). Names must be unique, because a repeated one would replace the
// earlier entry and leave its box unfilled.
QLineEdit *F_ObracunVudar::showValue(const QString &label, const QString &name, std::function<QString()> text, int row,
                                int col)
{
    QGridLayout *g = grid(page_);
    auto *l = new QLabel(label, g->parentWidget());
    auto *e = new QLineEdit(g->parentWidget());
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setObjectName(name);
    e->setMinimumWidth(90);
    mz::Window::setSkipped(e, true);
    g->addWidget(l, row, col * 2);
    g->addWidget(e, row, col * 2 + 1);
    shown_.insert(name, Shown{e, std::move(text)});
    shownOrder_ << name;
    return e;
}

// Finds the label as the grid cell just left of the field's row widget. That holds only after
// put() has moved the row; while the row is still in a form layout the result is null.
QLabel *F_ObracunVudar::labelOf(FormField &f) const
{
    QWidget *rowWidget = f.editor()->parentWidget();
    auto *g = qobject_cast<QGridLayout *>(rowWidget->parentWidget()->layout());
    if (!g)
        return nullptr;
    const int i = g->indexOf(rowWidget);
    int r, c, rs, cs;
    g->getItemPosition(i, &r, &c, &rs, &cs);
    QLayoutItem *item = g->itemAtPosition(r, c - 1);
    return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
}

// Fixes the tab order as well as the layout: init() addresses tabs by index constants, so adding
// or moving a tab here means changing those constants too.
void F_ObracunVudar::build()
{
    // The functions stored by showValue() run long after build() has returned and refer to this
    // context, so it must outlive the form.
    mz::Context &c = ctx();

    // Outside the tabs.
    put(QStringLiteral("Delavec:"), "ID", 0, 0)
        .skip()
        .lookup(QStringLiteral("VALDELAVEC"), c.buf<DELAVCI>(), DELAVCI::KEY_SIFRA, QStringLiteral("IME"), false);
    put(QStringLiteral("BOD:"), "BOD", 1, 0).skip();
    showValue(QStringLiteral("Pogodba BTO:"), QStringLiteral("DEL:POGODBABTO"),
         [&c] { return amount(c.buf<DELAVCI>().POGODBABTO); }, 1, 1);
    put(QStringLiteral("Procent olajšave:"), "PROCENTOLAJSAVE", 1, 2);
    put(QStringLiteral("Opravljeno št. ur:"), "STEVILOUR", 2, 0).readOnly();
    showValue(QStringLiteral("Ur v mesecu:"), QStringLiteral("PLA:STEVILOUR"),
         [&c] { return whole(c.buf<PLACA>().STEVILOUR); }, 2, 1);
    put(QStringLiteral("Urna postavka:"), "URNAPOSTAVKA", 2, 2).readOnly();
    put(QStringLiteral("Prispevki na plačo:"), "PRISPEVKINAPLACO", 3, 0).readOnly();
    put(QStringLiteral("Prispevki iz plače:"), "PRISPEVKIIZPLACE", 3, 1).readOnly();
    put(QStringLiteral("Neto:"), "NETO", 3, 2).skip();
    put(QStringLiteral("Nakazilo:"), "NAKAZILO", 4, 0).readOnly();
    put(QStringLiteral("Osebna ocena:"), "OSEBNAOCEN", 4, 1);
    put(QStringLiteral("Norma:"), "NORMA", 4, 2);
    put(QStringLiteral("Točke nadomeščanje:"), "TOCKENADOMESCANJE", 5, 0);
    put(QStringLiteral("Število otrok:"), "STEVILOOTROK", 5, 1).skip();
    put(QStringLiteral("&Neto plača:"), "VNOSNETO", 5, 2);
    put(QStringLiteral("Delovna doba let:"), "DELOVNADOBALET", 6, 0);
    put(QStringLiteral("mesecev:"), "DELOVNADOBAMESECEV", 6, 1);
    showValue(QStringLiteral("Vrednost točke:"), QStringLiteral("LOC:VREDNOSTTOCKE"),
         [this] { return amount(LOC.VREDNOSTTOCKE, 7); }, 6, 2);
    put(QStringLiteral("Znesek olajšave:"), "ZNESEKOLAJSAVE", 7, 0).readOnly();
    put(QStringLiteral("Znesek olajšave:"), "ZNESEKOLAJSAVEOTROK", 7, 1).readOnly();
    put(QStringLiteral("Dodatna olajšava:"), "ZNESEKDODATNEOLAJSAVE", 7, 2).readOnly();
    showValue(QStringLiteral("Leto:"), QStringLiteral("GLO:LETO"), [] { return whole(GLO::LETO.get()); }, 8, 0);
    showValue(QStringLiteral("Mesec:"), QStringLiteral("GLO:MESEC"), [] { return whole(GLO::MESEC.get()); }, 8, 1);

    // "Splošno (F5)"
    newTab(QStringLiteral("Splošno (F5)"), Qt::Key_F5);
    int row = 0;
    for (const HoursCode &h : kGeneral) {
        const QString k = QString::fromLatin1(h.code);
        put(QString::fromUtf8(h.prompt), QStringLiteral("K%1_URE").arg(k), row, 0);
        // The member pointer is copied so that the stored function does not depend on the loop
        // variable.
        auto member = h.days;
        showValue(QStringLiteral("Dni:"), QStringLiteral("LOC:K%1_DNI").arg(k),
             [this, member] { return amount(LOC.*member, 1); }, row, 1);
        code(k, row, 2);
        ++row;
    }
    // 021 and 025 have no hours here, so only their amounts follow, in rows 12 and 13 below the
    // twelve rows of the table.
    code(QStringLiteral("021"), row++, 2);
    code(QStringLiteral("025"), row++, 2);

    // "Bolniške (F6)"
    newTab(QStringLiteral("Bolniške (F6)"), Qt::Key_F6);
    code(QStringLiteral("069"), 0, 0);
    // Both arrays and the codes 060 to 065 run in parallel: index 0 is 060 with
    // PROCENTBOLNISKEDO1, index 3 is 063 with PROCENTBOLNISKENAD1. Reordering one alone would show
    // a percentage beside the wrong code.
    const mz::Fixed<5, 2> Local::*percents[] = {&L::PROCENTBOLNISKEDO1,  &L::PROCENTBOLNISKEDO2,
                                                &L::PROCENTBOLNISKEDO3,  &L::PROCENTBOLNISKENAD1,
                                                &L::PROCENTBOLNISKENAD2, &L::PROCENTBOLNISKENAD3};
    const char *percentNames[] = {"PROCENTBOLNISKEDO1",  "PROCENTBOLNISKEDO2",  "PROCENTBOLNISKEDO3",
                                  "PROCENTBOLNISKENAD1", "PROCENTBOLNISKENAD2", "PROCENTBOLNISKENAD3"};
    for (int i = 0; i < 6; ++i) {
        const QString k = QStringLiteral("06%1").arg(i);
        put(QStringLiteral("Ure (%1):").arg(k), QStringLiteral("K%1_URE").arg(k), i + 1, 0);
        put(QStringLiteral("Osnova (%1):").arg(k), QStringLiteral("K%1_OSNOVA").arg(k), i + 1, 1);
        auto member = percents[i];
        showValue(QStringLiteral("%:"), QStringLiteral("LOC:") + QLatin1String(percentNames[i]),
             [this, member] { return amount(LOC.*member); }, i + 1, 2);
        code(k, i + 1, 3);
    }
    // 066 has neither base nor percentage here; its amount still goes to column 3 to line up with
    // the rows above.
    put(QStringLiteral("Ure (066):"), "K066_URE", 7, 0);
    code(QStringLiteral("066"), 7, 3);
    put(QStringLiteral("Koeficienta:"), "K067_KOEFICIENT", 8, 0);
    code(QStringLiteral("091"), 9, 0);
    code(QStringLiteral("067"), 9, 3);

    // "Ostalo (F7)"
    newTab(QStringLiteral("Ostalo (F7)"), Qt::Key_F7);
    put(QStringLiteral("Minulo delo:"), "MINULODELOPROCENT", 0, 0).readOnly();
    put(QStringLiteral("Stalnost:"), "STALNOSTPROCENT", 0, 1).readOnly();
    row = 1;
    int col = 0;
    for (const char *k : {"028", "030", "031", "033", "035"}) {
        code(QString::fromLatin1(k), row, col);
        if (++col == 3)
            col = 0, ++row;
    }
    // The five codes above fill row 1 and two cells of row 2, so the next free row is set by hand.
    // A sixth code would still fit, a seventh would collide with row 3.
    row = 3;
    for (int i = 0; i < 4; ++i) {
        const QString k = QStringLiteral("04%1").arg(i);
        put(QStringLiteral("Ure (%1):").arg(k), QStringLiteral("K%1_URE").arg(k), row, 0);
        code(k, row++, 1);
    }
    col = 0;
    // Row is 7 here. Twelve codes in three columns fill rows 7 to 10 exactly, and the wrap leaves
    // row at 11 for the tax field; with a count not divisible by three, that field would land on a
    // row already in use.
    for (const char *k : {"195", "196", "197", "198", "199", "200", "301", "401", "402", "044", "045", "046"}) {
        FormField &f = code(QString::fromLatin1(k), row, col);
        if (isOneOf(f.name(), std::initializer_list<const char *>{"K195", "K196", "K197"}))
            f.skip();
        if (++col == 3)
            col = 0, ++row;
    }
    put(QStringLiteral("Davek na plače:"), "DAVEKNAPLACE", row, 0).readOnly();
    put(QStringLiteral("Krediti:"), "KREDIT", row++, 1).readOnly();
    put(QStringLiteral("Neto znesek:"), "K047_NETO", row, 0);
    code(QStringLiteral("047"), row, 1);
    showValue(QStringLiteral("Faktor:"), QStringLiteral("GLO:FAKTOR_NETO_BRUTO"),
         [] { return amount(GLO::FAKTOR_NETO_BRUTO.get(), 5); }, row, 2);
    netToGross_ = new QPushButton(QStringLiteral("Neto → bruto"), grid(page_)->parentWidget());
    netToGross_->setToolTip(QStringLiteral("Bruto znesek iz neto zneska s faktorjem"));
    // Grid column 6 is the first one free to the right of logical column 2.
    grid(page_)->addWidget(netToGross_, row, 6);
    connect(netToGross_, &QPushButton::clicked, this, &F_ObracunVudar::pressNetToGross);

    // "Regres (F8)"
    newTab(QStringLiteral("Regres (F8)"), Qt::Key_F8);
    code(QStringLiteral("026"), 0, 0, QStringLiteral("Bruto znesek regresa:"));
    put(QStringLiteral("Drugi del regresa:"), "K026_VNOS", 1, 0);
    put(QStringLiteral("Znesek prvega dela regresa:"), "REGRESENABOD", 2, 0);
    put(QStringLiteral("Znesek plače:"), "PLACAENABOD", 3, 0);
    put(QStringLiteral("Prispevki plače:"), "PLACAENAPRISPEVKI", 4, 0);
    put(QStringLiteral("Dohodnina plače:"), "PLACAENADOHODNINA", 5, 0);
    code(QStringLiteral("195"), 6, 0, QStringLiteral("Osnova za dohodnino:")).skip();
    put(QStringLiteral("Procent davka regres:"), "REGRESPROCENTDAVKA", 7, 0);
    code(QStringLiteral("196"), 8, 0, QStringLiteral("Dohodnina:")).skip();
    grid(page_)->addWidget(new QLabel(holidayNote(), grid(page_)->parentWidget()), 9, 0, 1, 2);

    // "Dodatki (F9)"
    newTab(QStringLiteral("Dodatki (F9)"), Qt::Key_F9);
    // The amounts 070 to 075 are passed over, and the clerk types the counts beside them. For 070
    // and 071 init() either hides the entered amount or fixes the count at 1 and leaves the amount
    // to be typed.
    code(QStringLiteral("070"), 0, 0).skip();
    put(QStringLiteral("Število prevozov na &delo:"), "STEVILOPREVOZOVNADELO", 0, 1);
    put(QStringLiteral("Prevoz na delo &KM:"), "PREVOZNADELOKM", 0, 2);
    put(QStringLiteral("Vneseni znesek prevoza:"), "K070_VNOS", 1, 1);
    code(QStringLiteral("071"), 2, 0).skip();
    put(QStringLiteral("Število malic:"), "STEVILOMALIC", 2, 1);
    put(QStringLiteral("Vneseni znesek malice:"), "K071_VNOS", 3, 1);
    code(QStringLiteral("072"), 4, 0).skip();
    put(QStringLiteral("Število dnevnic:"), "STEVILODNEVNIC", 4, 1);
    code(QStringLiteral("073"), 5, 0).skip();
    put(QStringLiteral("Število poldnevnic:"), "STEVILOPOLDNEVNIC", 5, 1);
    code(QStringLiteral("074"), 6, 0).skip();
    put(QStringLiteral("Število znižanih dnevnic:"), "STEVILOZNIZANIHDNEVNIC", 6, 1);
    code(QStringLiteral("075"), 7, 0).skip();
    put(QStringLiteral("Število kilometrov:"), "STEVILOKILOMETROV", 7, 1);
    code(QStringLiteral("076"), 8, 0);
    code(QStringLiteral("080"), 8, 1);
    // Grid columns 2 and 3 are logical column 1, so this heading stands above the companions 051
    // to 055.
    grid(page_)->addWidget(
        new QLabel(QStringLiteral("Zneski nad uredbo - obračuna se dohodnina in prispevki"), grid(page_)->parentWidget()),
        9, 2, 1, 2);
    row = 10;
    const char *const pairs[][2] = {{"081", "051"}, {"082", "052"}, {"083", "053"}, {"084", "054"}, {"085", "055"}};
    for (const auto &p : pairs) {
        code(QString::fromLatin1(p[0]), row, 0);
        code(QString::fromLatin1(p[1]), row++, 1);
    }
    code(QStringLiteral("086"), row, 0);

    // "Podatki"
    newTab(QStringLiteral("Podatki"), 0);
    const char *const data[][2] = {
        {"BOD_OBRACUN", "Obračunan BOD:"},
        {"NEIZPLACANARAZLIKA", "Neizplačana razlika do min. plače:"},
        {"NEIZPLACANARAZLIKAPRISPEVKI", "Neizplačana razlika - prispevki:"},
        {"ODBITKI", "Odbitki:"},
        {"NEPLACANAODSOTNOST", "Neplačana odsotnost:"},
        {"NEPLACANAODSOTNOSTPRISPEVKI", "Neplačana odsotnost - prispevki:"},
        {"OSTALIDODATKI", "Ostali dodatki:"},
        {"REFUNDACIJA", "Refundacija:"},
        {"PRISPEVKIIZPLACEREFUNDACIJA", "Prispevki iz BOD brez refundacije:"},
        {"DOHODNINA_BREZ_REFUNDACIJE", "Dohodnina brez refundacije:"},
        {"SIFRADAVKANAPLACE", "Razred davka na plače:"},
        {"OSNOVADAVEKNAPLACE", "Osnova Davek Na Vudar:"},
        {"DAVEKNAPLACE", "Davek Na Vudar:"},
    };
    row = 0;
    for (const auto &d : data)
        put(QString::fromUtf8(d[1]), QString::fromLatin1(d[0]), row++, 0).readOnly();
    showValue(QStringLiteral("Letni dopust:"), QStringLiteral("DEL:DOPUST"), [&c] { return whole(c.buf<DELAVCI>().DOPUST); }, 0, 1);
    showValue(QStringLiteral("Porabljen dopust:"), QStringLiteral("DEL:DOPUSTPORABLJEN"),
         [&c] { return whole(c.buf<DELAVCI>().DOPUSTPORABLJEN); }, 1, 1);
    showValue(QStringLiteral("Preostali dopust:"), QStringLiteral("DEL:DOPUSTNAVOLJO"),
         [&c] { return whole(c.buf<DELAVCI>().DOPUSTNAVOLJO); }, 2, 1);
    showValue(QStringLiteral("Dopust prenos:"), QStringLiteral("DEL:DOPUSTPRENOS"),
         [&c] { return whole(c.buf<DELAVCI>().DOPUSTPRENOS); }, 3, 1);
    for (int i = 0; i < 3; ++i)
        code(QStringLiteral("19%1").arg(i), 5 + i, 1).skip();

    // "Bonitete (F4)"
    newTab(QStringLiteral("Bonitete (F4)"), Qt::Key_F4);
    code(QStringLiteral("000"), 0, 0);
    row = 1;
    for (const auto &b : kBenefits)
        put(QString::fromUtf8(b[1]), QString::fromLatin1(b[0]), row++, 0);

    // Tab and Enter in the order the fields were laid out.
    const QList<FormField *> all = fields();
    // Links each editor to the one before it, so it has to run after the last field has been
    // added.
    for (int i = 1; i < all.size(); ++i)
        QWidget::setTabOrder(all[i - 1]->editor(), all[i]->editor());
}

// ---- opening ----------------------------------------------------------------------

void F_ObracunVudar::setPrompts()
{
    // Replaces the prompts of the code amounts with the descriptions from the store, on both
    // places where a code appears twice. Codes without a prompt on the form give a null label and
    // are passed over. The hours prompts are not registered and keep their text.
    for (const PayCode &c : payCodes()) {
        const QString text = mz::rightTrimmed(S_KODEPLAC_OPIS(ctx(), c.code));
        for (const QString &key : {c.code, c.code + QStringLiteral("#2")})
            if (QLabel *l = prompts_.value(key))
                l->setText(text);
    }
}

// Keeps the field visible but closed to entry, unlike hideField(), which takes it off the page.
void F_ObracunVudar::disable(const QString &name)
{
    FormField &f = field(name);
    f.readOnly(true);
    f.editor()->setEnabled(false);
}

// Hides the whole row widget, not just the editor, and its label, which is a separate cell of the
// grid. The field stays in fields(), so it is also made read-only and the focus search in init()
// passes it.
void F_ObracunVudar::hideField(const QString &name)
{
    FormField &f = field(name);
    f.readOnly(true);
    f.editor()->parentWidget()->hide();
    if (QLabel *l = labelOf(f))
        l->hide();
}

// Returns true only when the form is open for work. The order matters: settings and header feed
// the provisional amounts, hand-entered commuting and meals must be set before them, and the focus
// is chosen last, when it is settled which fields are closed.
bool F_ObracunVudar::init()
{
    // 1. The settings, 2. the prompts, 3. the month's header: read before the row shows.
    LOC.settings = data::settings::readCalculationSettings(data::settings::SettingReader::WorkerForm);
    // These copies are what the functions stored in build() read, so the form shows the settings
    // as they stood when it was opened.
    LOC.VREDNOSTTOCKE = LOC.settings.vrednostTocke;
    LOC.PROCENTBOLNISKEDO1 = LOC.settings.bolniskaDo[0];
    LOC.PROCENTBOLNISKEDO2 = LOC.settings.bolniskaDo[1];
    LOC.PROCENTBOLNISKEDO3 = LOC.settings.bolniskaDo[2];
    LOC.PROCENTBOLNISKENAD1 = LOC.settings.bolniskaNad[0];
    LOC.PROCENTBOLNISKENAD2 = LOC.settings.bolniskaNad[1];
    LOC.PROCENTBOLNISKENAD3 = LOC.settings.bolniskaNad[2];
    netMode_ = GLO::NETOIZRACUN.get() != 0;
    PLACA &pla = ctx().buf<PLACA>();
    try {
        setPrompts();
        // Without a header the buffer is cleared, so that no other month's header is used. The
        // form still opens, but the provisional step then leaves the amounts from hours as they
        // are.
        if (!fetchHeader(ctx(), GLO::LETO.get(), GLO::MESEC.get()))
            pla.clear();
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        pla.clear();
    }

    if (!Form::init()) {
        // A completed delete also ends with false and does not open the form, so the sheet has to
        // be marked here; afterSave() does it for saved rows.
        if (request() == mz::DeleteRecord && response() == mz::RequestCompleted) {
            try {
                markSheetChanged(ctx().store());
            } catch (const mz::StoreError &e) {
                mz::errors::reportStoreError(this, threadKey(), e);
            }
        }
        return false;
    }
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    const bool viewing = request() == mz::ViewRecord;

    // 4. Amounts worked out from the hours.
    if (LOC.settings.vnosBod == 1)
        for (const PayCode &c : payCodes()) {
            if (!c.bodComputed)
                continue;
            disable(c.amountName());
            if (c.base)
                disable(c.baseName());
        }

    // 7., 8. Commuting and meals entered by hand (before the provisional amounts, so
    // that the commuting kilometres follow the one trip).
    if (GLO::VNOSPREVOZ.get() == 1) {
        disable(QStringLiteral("STEVILOPREVOZOVNADELO"));
        if (!viewing) {
            obr.STEVILOPREVOZOVNADELO = 1;
            // The existing amount is taken over only while nothing has been entered. With K070 at
            // 45.00 and K070_VNOS at 0 the entry becomes 45.00; an entry of 30.00 stays when the
            // row is opened again.
            if (Decimal(obr.K070_VNOS).isZero())
                obr.K070_VNOS = Decimal(obr.K070);
        }
    } else {
        hideField(QStringLiteral("K070_VNOS"));
    }
    if (GLO::VNOSMALICA.get() == 1) {
        disable(QStringLiteral("STEVILOMALIC"));
        if (!viewing) {
            obr.STEVILOMALIC = 1;
            // Same rule as for commuting: an amount entered earlier is kept, and only a zero is
            // filled from K071.
            if (Decimal(obr.K071_VNOS).isZero())
                obr.K071_VNOS = Decimal(obr.K071);
        }
    } else {
        hideField(QStringLiteral("K071_VNOS"));
    }

    // The second part of the holiday allowance is typed apart from the whole.
    if (pla.TIP == HolidayAllowanceSecondPart) {
        // In this run the clerk types K026_VNOS, so K026 itself is closed and passed over. The
        // entry starts from K026 when it is still zero.
        field(QStringLiteral("K026")).readOnly(true);
        mz::Window::setSkipped(field(QStringLiteral("K026")).editor(), true);
        if (!viewing && Decimal(obr.K026_VNOS).isZero())
            obr.K026_VNOS = Decimal(obr.K026);
    } else {
        hideField(QStringLiteral("K026_VNOS"));
    }

    // 5. The provisional amounts.
    refreshAll_ = !viewing;
    // When viewing, refreshAll_ is false, so the worker is fetched and the shown figures are
    // filled but the provisional amounts are not worked out again.
    recalculate();

    // 6. The tabs by the kind of run.
    QTabWidget *t = tabs();
    // The "Podatki" tab is not in this list and stays visible in holiday allowance runs. For a
    // kind of run that matches neither branch below, the tabs stay as build() left them.
    const QList<int> regular = {GeneralTab, SickTab, OtherTab, AllowancesTab, BenefitsTab};
    if (pla.TIP == RegularRun) {
        t->setTabEnabled(HolidayTab, false);
    } else if (pla.TIP == HolidayAllowanceRun || pla.TIP == HolidayAllowanceSecondPart) {
        t->setTabEnabled(HolidayTab, true);
        for (int i : regular) {
            t->setTabVisible(i, false);
            t->widget(i)->setEnabled(false);   // Enter does not reach a hidden tab
        }
        t->setCurrentIndex(HolidayTab);
    }

    // 9.
    if (!netMode_)
        hideField(QStringLiteral("VNOSNETO"));

    refresh();
    // Disabling a tab's page also makes isEnabled() false for the editors on it, so fields on the
    // hidden tabs cannot be picked.
    for (FormField *f : fields())
        if (!f->isReadOnly() && f->editor()->isEnabled() && !mz::Window::isSkipped(f->editor())) {
            f->editor()->setFocus(Qt::OtherFocusReason);
            break;
        }
    return true;
}

// ---- while typing ------------------------------------------------------------------

void F_ObracunVudar::fetchWorker()
{
    const OBRACUN &obr = static_cast<const OBRACUN &>(record());
    DELAVCI &del = ctx().buf<DELAVCI>();
    // The buffer is cleared before the key is set, so nothing of a previous worker remains. If the
    // fetch fails it is cleared again without a message, and the days then fall back on the
    // general hours per day.
    del.clear();
    del.ID = obr.ID;
    try {
        ctx().store().fetch(DELAVCI::KEY_SIFRA, del);
    } catch (const mz::StoreError &) {
        del.clear();
    }
}

// The worker is fetched first because the amounts are worked out from his data as well as from the
// header and settings.
void F_ObracunVudar::provisional()
{
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    fetchWorker();
    formProvisionalAmounts(obr, ctx().buf<DELAVCI>(), ctx().buf<PLACA>(), LOC.settings, netMode_);
}

// Needs the worker already in the buffer. Days are hours divided by his hours per day, or by the
// general figure when he has none: 84 hours at 8 a day show as 10.5.
void F_ObracunVudar::formDaysAndBenefits()
{
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    sumBenefits(obr);
    const qint32 perDay = ctx().buf<DELAVCI>().URNADAN;
    for (const HoursCode &h : kGeneral)
        LOC.*h.days = daysOf(obr.*findPayCode(QString::fromLatin1(h.code))->hours, perDay, GLO::URNADAN.get());
}

void F_ObracunVudar::updateShown()
{
    for (const QString &name : shownOrder_) {
        const Shown &s = shown_[name];
        s.edit->setText(s.text());
        // setText() leaves the cursor at the end, which would scroll a long value out of sight at
        // its start.
        s.edit->setCursorPosition(0);
    }
}

// The flag is lowered as it is used, so one accepted field causes one new run of the provisional
// amounts. Both paths fetch the worker, whom the days and the leave figures need in any case.
void F_ObracunVudar::recalculate()
{
    if (refreshAll_) {
        refreshAll_ = false;
        provisional();
    } else {
        fetchWorker();
    }
    formDaysAndBenefits();
    updateShown();
}

// Only raises the flag for the listed fields; the amounts change at the next recalculate(). The
// limited fields are checked at once, and since they are not in kRefreshing they do not raise it.
void F_ObracunVudar::fieldAccepted(FormField &f)
{
    if (isOneOf(f.name(), kRefreshing))
        refreshAll_ = true;
    for (const Limited &l : kLimited)
        if (f.name() == QLatin1String(l.field)) {
            checkLimit(f.name());
            break;
        }
}

// Returns true when the record was changed, and false for an amount within its limit or a field
// without one. With a limit of 500.00, an amount of 620.00 becomes 500.00 and the 120.00 above it
// goes to the companion.
bool F_ObracunVudar::checkLimit(const QString &name)
{
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    for (const Limited &l : kLimited) {
        if (name != QLatin1String(l.field))
            continue;
        const int a = obr.def().fieldIndex(QString::fromLatin1(l.field));
        const int c = obr.def().fieldIndex(QString::fromLatin1(l.companion));
        // applyLimit() changes its arguments, so it works on copies; the record is written only
        // after the message has been shown.
        mz::Fixed<11, 2> amount = obr.value(a).value<Decimal>();
        mz::Fixed<11, 2> companion = obr.value(c).value<Decimal>();
        const LimitCheck r = applyLimit(amount, companion, LOC.settings.*l.limit);
        if (r == LimitCheck::Within)
            return false;
        mz::message(this, kWarning, r == LimitCheck::NotSet ? limitNotSetText() : limitExcessText(),
                    mz::MessageIcon::Question, mz::OkButton, mz::NoButton, true);
        obr.setValue(a, QVariant::fromValue(Decimal(amount)));
        obr.setValue(c, QVariant::fromValue(Decimal(companion)));
        return true;
    }
    return false;
}

bool F_ObracunVudar::checkLimits()
{
    bool changed = false;
    // checkLimit() stands before the "or" on purpose: the other way round, the first correction
    // would stop the remaining limits from being checked.
    for (const Limited &l : kLimited)
        changed = checkLimit(QString::fromLatin1(l.field)) || changed;
    return changed;
}

void F_ObracunVudar::pressNetToGross()
{
    // The button can be pressed at any time, so a form that is not open or only viewed is left
    // untouched.
    if (!isOpen() || request() == mz::ViewRecord)
        return;
    FormField &net = field(QStringLiteral("K047_NETO"));
    // Takes the text just typed into the record first; otherwise the conversion would use the
    // previous net amount. If the field is refused, K047 stays as it was.
    if (!acceptField(net))
        return;
    netToGross(static_cast<OBRACUN &>(record()), GLO::FAKTOR_NETO_BRUTO.get());
    refresh();
}

// ---- confirming --------------------------------------------------------------------

bool F_ObracunVudar::beforeSave()
{
    // An amount over its limit typed just before F2 is caught here: corrected and
    // shown, and the form stays open for a look before it is confirmed again.
    if (checkLimits()) {
        refresh();
        return false;
    }
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    // A blank name is filled from the worker buffer as the last fetchWorker() left it; a name
    // already present is never replaced.
    if (mz::rightTrimmed(obr.IME).isEmpty())
        obr.IME = ctx().buf<DELAVCI>().IME;
    return true;
}

// A changed row no longer matches a finished calculation, so the sheet's state is set back. A
// store error here is reported and goes no further.
void F_ObracunVudar::afterSave()
{
    try {
        markSheetChanged(ctx().store());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
    }
}

} // namespace payroll::ui
