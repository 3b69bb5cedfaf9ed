/*
 * Builds the lists and forms of employment contracts and work permits from one shared pattern.
 * Each list function fills a Member with its own texts and columns, and memberList turns that into
 * a definition for its record type. The forms share the button texts, the tips and the worker
 * field, then add fields of their own over the context's buffer. addWorkerField and
 * keepUnknownCode are also open to other personnel forms, such as the one for working time.
 */
#include "personnel/ui/pogodbe.h"

#include "data/perioddates.h"
#include "data/tables.h"
#include "data/workingperiod.h"

#include <QDate>
#include <QWidget>

namespace personnel::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::Locator;
using mz::list::Tab;

namespace {

// What differs between the two members of the pattern.
struct Member {
    // Both lists fill this by position, so a member added or moved here must be added or moved in
    // contractList and permitList as well; neighbouring strings swapped by mistake would still
    // compile.
    QString listProcedure, listTitle, tab;
    QString viewText, deleteText;
    QList<Column> columns;   // after the worker's code and name
};

// A field of the form with its tip.
mz::FormField &tipped(mz::FormField &f, const char *tip)
{
    // Sets the tip on the field's editor widget and hands the same field back. The text is taken
    // as UTF-8 because the tips contain Slovene letters.
    f.editor()->setToolTip(QString::fromUtf8(tip));
    return f;
}

// T must offer KEY_SDELAVEC and a column SDELAVEC. The prefix has to be the one used in m.columns,
// since the worker's code and the member's own columns come from the same table: "DPOG" for
// contracts, "DDOV" for permits.
template <class T>
mz::list::ListDef memberList(const Member &m, const char *prefix)
{
    auto d = mz::list::ListDef::of<T>(m.listProcedure, m.listTitle);
    // The name is fetched through this join and is not stored in the contract or permit, so a
    // renamed worker shows under the new name.
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "SDELAVEC"}});
    // Code and name come first in both lists; the member's own columns follow in the order given.
    d.columns << Column::of(QStringLiteral("Delavec"), QString::fromLatin1(prefix), "SDELAVEC",
                            Format::picture(QStringLiteral("p### ###p")))
              << Column::of(QStringLiteral("Ime in priimek"), "DEL", "IME") << m.columns;
    d.tabs << Tab{m.tab, T::KEY_SDELAVEC, {}, Locator::Step};
    d.buttons = {{mz::ViewRecord, m.viewText},
                 {mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, m.deleteText}};
    d.closeText = QStringLiteral("F10 &Zapri");
    return d;
}

// Keeps the button captions the same on both forms, with F2 to accept and F10 to cancel.
void formButtons(mz::Form &f)
{
    f.setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
}

} // namespace

void keepUnknownCode(mz::FormField &f)
{
    // A dynamic Qt property: the compiler does not check its name, so a misspelling here or where
    // it is read would silently turn the behaviour off. It is set on the editor, which must
    // therefore exist already.
    f.editor()->setProperty("keepUnknownCode", true);
}

mz::FormField &addWorkerField(mz::Form &form, const QString &field)
{
    // Six digits in groups of three, so code 1234 reads "001 234". The look-up goes through the
    // DELAVCI buffer of the form's own context, by KEY_SIFRA, and shows IME beside the code.
    mz::FormField &f =
        form.addField(QStringLiteral("Šifra delavca:"), field, FieldFormat::Whole)
            .grouped(6, 3, u' ')
            .lookup(QStringLiteral("VALDELAVEC"), form.ctx().buf<DELAVCI>(), DELAVCI::KEY_SIFRA, QStringLiteral("IME"));
    // Set for every form that uses this helper, so contracts, permits and working time treat an
    // unknown code alike.
    keepUnknownCode(f);
    return f;
}

mz::list::ListDef contractList()
{
    // The values follow the order of Member: procedure, title, tab, view text, delete text,
    // columns. The procedure name is the one T_KE_PogodbeZaposlitev passes to its window.
    const Member m{QStringLiteral("T_KE_PogodbeZaposlitev"),
                   QStringLiteral("Delovne pogodbe"),
                   QStringLiteral("&1) Šifra delavca"),
                   QStringLiteral("&Pogled"),
                   QStringLiteral("&Brisanje"),
                   {Column::of(QStringLiteral("Sklenitev"), "DPOG", "DATUMSKLENITVE", Format::picture(QStringLiteral("d6."))),
                    Column::of(QStringLiteral("Nastopa Dela"), "DPOG", "DATUMNASTOPADELA",
                               Format::picture(QStringLiteral("d6."))),
                    Column::of(QStringLiteral("Vrsta Pogodbe"), "DPOG", "VRSTAPOGODBE"),
                    Column::of(QStringLiteral("Poklic"), "DPOG", "POKLIC"),
                    Column::of(QStringLiteral("Usposobljenost"), "DPOG", "STROKOVNAUSPOSOBLJENOST"),
                    Column::of(QStringLiteral("Delovno Mesto"), "DPOG", "DELOVNOMESTO"),
                    Column::of(QStringLiteral("Ur Na Teden"), "DPOG", "URNATEDEN", Format::picture(QStringLiteral("n3")))}};
    // The record type and the prefix must name the same table, because the columns above already
    // carry "DPOG".
    return memberList<DELOVNEPOGODBE>(m, "DPOG");
}

mz::list::ListDef permitList()
{
    // Same order of values as in contractList; only the wording of the buttons, the tab and the
    // columns differ.
    const Member m{QStringLiteral("T_KE_DelovnaDovoljenja"),
                   QStringLiteral("Delovna dovoljenja"),
                   QStringLiteral("&1) sDelavec"),
                   QStringLiteral("&Pregled"),
                   QStringLiteral("&Briši"),
                   {Column::of(QStringLiteral("Vrsta Dovoljenja"), "DDOV", "VRSTADOVOLJENJA"),
                    Column::of(QStringLiteral("Datum Izdaje"), "DDOV", "DATUMIZDAJE", Format::picture(QStringLiteral("d6.b"))),
                    Column::of(QStringLiteral("Datum Izteka"), "DDOV", "DATUMIZTEKA", Format::picture(QStringLiteral("d6.b"))),
                    Column::of(QStringLiteral("Številka Dovoljenja"), "DDOV", "STEVILKADOVOLJENJA"),
                    Column::of(QStringLiteral("Organ Izdaje"), "DDOV", "ORGANIZDAJE")}};
    return memberList<DELOVNODOVOLJENJE>(m, "DDOV");
}

// The factory makes a new form from the context it is handed, so the form edits the row in that
// context's buffer.
T_KE_PogodbeZaposlitev::T_KE_PogodbeZaposlitev(mz::Context &ctx)
    : mz::list::ListWindow(QStringLiteral("T_KE_PogodbeZaposlitev"), ctx, contractList(),
                           [](mz::Context &c) { return new F_KE_PogodbeZaposlitev(c); })
{
    // Makes the key agree with the "F10 &Zapri" caption that memberList puts on the close button.
    setCloseKey(Qt::Key_F10);
}

F_KE_PogodbeZaposlitev::F_KE_PogodbeZaposlitev(mz::Context &ctx)
    : mz::Form(QStringLiteral("F_KE_PogodbeZaposlitev"), ctx, ctx.buf<DELOVNEPOGODBE>())
{
    setWindowTitle(QStringLiteral("Pogodba o zaposlitvi"));
    formButtons(*this);
    // The worker's code is added first, so it heads the form; the other fields follow in the order
    // of the calls.
    addWorkerField(*this, QStringLiteral("SDELAVEC"));
    tipped(addField(QStringLiteral("Datum Sklenitve:"), QStringLiteral("DATUMSKLENITVE"), FieldFormat::Date),
           "Datum sklenitve pogodbe");
    tipped(addField(QStringLiteral("Datum Nastopa Dela:"), QStringLiteral("DATUMNASTOPADELA"), FieldFormat::Date),
           "Datum nastopa dela");
    tipped(addField(QStringLiteral("Vrsta Pogodbe:"), QStringLiteral("VRSTAPOGODBE")), "Vrsta pogodbe");
    tipped(addField(QStringLiteral("Razlog za določen čas:"), QStringLiteral("RAZLOGDOLOCENCAS")), "Razlog za določen čas");
    tipped(addField(QStringLiteral("Poklic:"), QStringLiteral("POKLIC")), "Poklic, ki ga opravlja delavec");
    tipped(addField(QStringLiteral("Strokovna Usposobljenost:"), QStringLiteral("STROKOVNAUSPOSOBLJENOST")),
           "Strokovna usposobljenost delovca");
    tipped(addField(QStringLiteral("Delovno Mesto:"), QStringLiteral("DELOVNOMESTO")), "Nazivdelovnega mesta");
    tipped(addField(QStringLiteral("Ur Na Teden:"), QStringLiteral("URNATEDEN"), FieldFormat::Whole),
           "Število ur na teden");
    tipped(addField(QStringLiteral("Razporeditev:"), QStringLiteral("RAZPOREDITEV")), "Razporeditev delovnega časa");
    // The end of the employment and where the work is done, beside the rest.
    addColumn();
    tipped(addField(QStringLiteral("Kraj Dela:"), QStringLiteral("KRAJDELA")), "Kraj dela");
    tipped(addField(QStringLiteral("Konkurenčna klavzula"), QStringLiteral("KONKURENCANKLAVZULA"), FieldFormat::Check),
           "Konkurenčna klavzula");
    tipped(addField(QStringLiteral("Datum Prenehanja:"), QStringLiteral("DATUMPRENEHANJA"), FieldFormat::Date),
           "Datum prenehanja zaposlitve");
    tipped(addField(QStringLiteral("Način Prenehanja:"), QStringLiteral("NACINPRENEHANJA")),
           "Način prenehanja zaposlitve");
}

void F_KE_PogodbeZaposlitev::primeRecord()
{
    // A day of the working month (today when it lies in it), not the clock's far away.
    DELOVNEPOGODBE &row = ctx().buf<DELOVNEPOGODBE>();
    row.DATUMSKLENITVE = data::proposedDayOfPeriod(data::workingPeriod(), QDate::currentDate());
    // Copied from the date just set, so this line must stay second. Both dates start equal and can
    // then be changed separately.
    row.DATUMNASTOPADELA = row.DATUMSKLENITVE;
}

T_KE_DelovnaDovoljenja::T_KE_DelovnaDovoljenja(mz::Context &ctx)
    : mz::list::ListWindow(QStringLiteral("T_KE_DelovnaDovoljenja"), ctx, permitList(),
                           [](mz::Context &c) { return new F_KE_DelovnaDovoljenja(c); })
{
    // As for contracts, the caption on the close button promises F10.
    setCloseKey(Qt::Key_F10);
}

// Unlike the contract form, this one has no primeRecord of its own, so it proposes no dates for a
// new permit.
F_KE_DelovnaDovoljenja::F_KE_DelovnaDovoljenja(mz::Context &ctx)
    : mz::Form(QStringLiteral("F_KE_DelovnaDovoljenja"), ctx, ctx.buf<DELOVNODOVOLJENJE>())
{
    setWindowTitle(QStringLiteral("Delovno dovoljenje"));
    // Replaces the title for the change request only; the other requests are not touched here.
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spremini"));
    formButtons(*this);
    addWorkerField(*this, QStringLiteral("SDELAVEC"));
    tipped(addField(QStringLiteral("Vrsta Dovoljenja:"), QStringLiteral("VRSTADOVOLJENJA")), "Vrsta dovoljenja");
    tipped(addField(QStringLiteral("Datum Izdaje:"), QStringLiteral("DATUMIZDAJE"), FieldFormat::Date),
           "Datum izdaje dovoljenja");
    tipped(addField(QStringLiteral("Datum Izteka:"), QStringLiteral("DATUMIZTEKA"), FieldFormat::Date),
           "Datum izteka delovnega dovoljenja");
    tipped(addField(QStringLiteral("Številka Dovoljenja:"), QStringLiteral("STEVILKADOVOLJENJA")),
           "Številka delovnega dovoljenja");
    tipped(addField(QStringLiteral("Organ Izdaje:"), QStringLiteral("ORGANIZDAJE")), "Organ uzdaje delovnega dovoljenja");
}

} // namespace personnel::ui
