/*
 * Builds two list windows and the edit form that each of them opens. A list's constructor hands
 * its base a ListDef, made by bracketList or runTotalsList, and a function that creates the form
 * for the same record type. The form receives the context's buffer of that record and describes
 * its fields as rows of text, which addFields turns into editors. Fields are named in text in both
 * places, so a field renamed in a table must be renamed in the list and in the form.
 */
#include "taxreturns/ui/serviceviews.h"

#include "data/tables.h"
#include "data/ui/periodinput.h"

namespace taxreturns::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Locator;
using mz::list::Tab;
using data::ui::AdministratorForm;
using data::ui::limitByteFields;

namespace {

// Both lists share these captions, each keyed by the request its button raises. The ampersand
// marks the access key: Alt+V for "&Vnos".
QMap<int, QString> requestButtons()
{
    return {{mz::SelectRecord, QStringLiteral("&Izberi")},
            {mz::InsertRecord, QStringLiteral("&Vnos")},
            {mz::ChangeRecord, QStringLiteral("&Spremeni")},
            {mz::DeleteRecord, QStringLiteral("&Briši")}};
}

// One row of a form. The braces in the constructors fill it by position, so reordering the members
// would swap labels, names and tips without a compile error where the types agree.
struct Field {
    const char *label;
    const char *field;
    const char *tip;
    FieldFormat format;
};

// Adds the rows in the order given. Callers open a tab with addTab first, then pass the fields
// that belong to it.
void addFields(mz::Form &form, std::initializer_list<Field> fields)
{
    // Labels and tips hold letters such as Š and č, so they are read as UTF-8; fromLatin1 would
    // split each of those into two wrong characters. Field names are plain ASCII, where Latin-1 is
    // enough.
    for (const Field &f : fields)
        form.addField(QString::fromUtf8(f.label), QString::fromLatin1(f.field), f.format)
            .editor()
            ->setToolTip(QString::fromUtf8(f.tip));
}

} // namespace

// The name given here is the one the window's constructor passes to its base, so the two must be
// changed together.
mz::list::ListDef bracketList()
{
    auto d = mz::list::ListDef::of<DAVEKNAPLACE>(QStringLiteral("T_PregledSifrantDavekNaVudar"),
                                                 QStringLiteral("Davek na plače"));
    d.columns << Column::of(QStringLiteral("Šifra davka"), "DPL", "ID", Format::whole())
              << Column::of(QStringLiteral("Začetna višina plače"), "DPL", "ZACETNAPLACA", Format::amount(2))
              << Column::of(QStringLiteral("Končna višina plače"), "DPL", "KONCNAPLACA", Format::amount(2))
              << Column::of(QStringLiteral("Stopnja"), "DPL", "STOPNJA", Format::percent(2))
              << Column::of(QStringLiteral("Skupni znesek"), "DPL", "ZNESEKSKUPAJ", Format::amount(2))
              << Column::of(QStringLiteral("Količina"), "DPL", "KOLICINA", Format::whole());
    // The only tab, hence the only order offered: that of KEY_ISKANJE.
    d.tabs << Tab{QStringLiteral("Mesec, leto in šifra"), DAVEKNAPLACE::KEY_ISKANJE, {}, Locator::Step};
    d.buttons = requestButtons();
    d.closeText = QStringLiteral("&Zapri");
    return d;
}

// Shows nine of the record's fields. KONCNAPLACA and STOPNJA appear in the form alone. KOLICINA
// has two decimals here but is a whole number in the bracket list.
mz::list::ListDef runTotalsList()
{
    auto d = mz::list::ListDef::of<PLACAZBIR>(QStringLiteral("T_PregledVudarZbir"),
                                              QStringLiteral("Zbir plač po kodah"));
    d.columns << Column::of(QStringLiteral("Leto"), "PLZ", "LETO", Format::whole(false, true))
              << Column::of(QStringLiteral("Mesec"), "PLZ", "MESEC", Format::whole(false, true))
              << Column::of(QStringLiteral("Koda"), "PLZ", "KODA")
              << Column::of(QStringLiteral("Naziv"), "PLZ", "NAZIV")
              << Column::of(QStringLiteral("Šifra"), "PLZ", "SIFRA", Format::picture(QStringLiteral("n06")))
              << Column::of(QStringLiteral("Osnova"), "PLZ", "OSNOVA", Format::amount(2, true))
              << Column::of(QStringLiteral("Znesek"), "PLZ", "ZNESEK", Format::amount(2, true))
              << Column::of(QStringLiteral("Količina"), "PLZ", "KOLICINA", Format::amount(2))
              << Column::of(QStringLiteral("Začetna višina plače"), "PLZ", "ZACETNAPLACA", Format::amount(2));
    d.tabs << Tab{QStringLiteral("Leto, Mesec, Koda in Šifra"), PLACAZBIR::KEY_LETOMESECKODASIFRA, {}, Locator::Step};
    d.buttons = requestButtons();
    d.closeText = QStringLiteral("&Zapri");
    return d;
}

// The function captures nothing and uses the context it is called with, so it keeps no reference
// to ctx.
T_PregledSifrantDavekNaVudar::T_PregledSifrantDavekNaVudar(mz::Context &ctx)
    : AdministratorList(QStringLiteral("T_PregledSifrantDavekNaVudar"), ctx, bracketList(),
                        [](mz::Context &c) { return new F_SifrantDavekNaVudar(c); })
{
}

F_SifrantDavekNaVudar::F_SifrantDavekNaVudar(mz::Context &ctx)
    : AdministratorForm(QStringLiteral("F_SifrantDavekNaVudar"), ctx, ctx.buf<DAVEKNAPLACE>())
{
    setWindowTitle(QStringLiteral("Davek na plače"));
    setTableTitles(QStringLiteral("Davek na plače"));
    addTab(QStringLiteral("Splošno"));
    // STOPNJA alone asks for Percent, in step with its percent column in the list; the others
    // leave the choice to Auto.
    addFields(*this, {
                         {"Šifra davka:", "ID", "Šifra davka", FieldFormat::Auto},
                         {"Začetna višina plače:", "ZACETNAPLACA", "Začetna višina plače", FieldFormat::Auto},
                         {"Končna višina plače:", "KONCNAPLACA", "Končna višina plače", FieldFormat::Auto},
                         {"Stopnja obdavčitve:", "STOPNJA", "Stopnja obdavčitve", FieldFormat::Percent},
                         {"Skupni znesek:", "ZNESEKSKUPAJ", "Skupni znesek", FieldFormat::Auto},
                         {"Količina:", "KOLICINA", "Količina", FieldFormat::Auto},
                     });
    // It is given the form alone, so it runs after addFields has put the editors there.
    limitByteFields(*this);
}

T_PregledVudarZbir::T_PregledVudarZbir(mz::Context &ctx)
    : AdministratorList(QStringLiteral("T_PregledVudarZbir"), ctx, runTotalsList(),
                        [](mz::Context &c) { return new F_PregledPlacaZbir(c); })
{
}

// Splits its fields over two tabs, with the tax rate by itself on the second.
F_PregledPlacaZbir::F_PregledPlacaZbir(mz::Context &ctx)
    : AdministratorForm(QStringLiteral("F_PregledPlacaZbir"), ctx, ctx.buf<PLACAZBIR>())
{
    setWindowTitle(QStringLiteral("Zbir plač po kodah"));
    setTableTitles(QStringLiteral("Zbir plač po kodah"));
    addTab(QStringLiteral("Splošno"));
    addFields(*this, {
                         {"Leto:", "LETO", "Leto plače", FieldFormat::Auto},
                         {"Mesec:", "MESEC", "Mesec plače", FieldFormat::Auto},
                         {"Koda:", "KODA", "Koda", FieldFormat::Auto},
                         {"Naziv:", "NAZIV", "Naziv", FieldFormat::Auto},
                         {"Šifra:", "SIFRA", "Šifra", FieldFormat::Auto},
                         {"&Osnova:", "OSNOVA", "Osnova", FieldFormat::Auto},
                         {"&Znesek:", "ZNESEK", "Znesek", FieldFormat::Auto},
                         {"Količina:", "KOLICINA", "Količina", FieldFormat::Auto},
                         {"Začetna višina plače:", "ZACETNAPLACA", "Začetna višina plače", FieldFormat::Auto},
                         {"Končna višina plače:", "KONCNAPLACA", "Končna višina plače", FieldFormat::Auto},
                     });
    addTab(QStringLiteral("Splošno (nad.)"));
    addFields(*this, {{"Stopnja obdavčitve:", "STOPNJA", "Stopnja obdavčitve", FieldFormat::Percent}});
    limitByteFields(*this);
    // Called for this form because it has the year and month fields LETO and MESEC; the bracket
    // form has neither.
    data::ui::rangePeriodFields(*this);
}

} // namespace taxreturns::ui
