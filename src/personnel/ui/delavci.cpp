/*
 * Lists the workers on three tabs and edits one of them in a form. The columns, tabs and buttons
 * are plain data put together by workerList, and the list makes the form on demand. The form
 * borrows the rules of the "VALDELAVEC" code list: the constructor attaches the checks of the
 * identifiers and the guard of a code in use, primeRecord lets the rules preset the record, and
 * beforeSave tests required fields and ranges. Without those rules these steps are skipped and the
 * form still works.
 */
#include "personnel/ui/delavci.h"

#include "codelists/identifiers.h"
#include "codelists/ranges.h"
#include "codelists/ui/codelists.h"
#include "data/tables.h"
#include "personnel/ui/pogodbe.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QLabel>
#include <QLineEdit>

namespace personnel::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::Locator;
using mz::list::Tab;

namespace {

const QString kWarning = QStringLiteral(" Opozorilo!");

bool blank(const QVariant &v)
{
    // Text is blank when only white space is left, any other type when it is 0. A required number
    // therefore has to differ from 0, and an unset value counts as blank too.
    return v.typeId() == QMetaType::QString ? v.toString().trimmed().isEmpty() : v.toLongLong() == 0;
}

} // namespace

mz::list::ListDef workerList()
{
    auto d = mz::list::ListDef::of<DELAVCI>(QStringLiteral("T_KE_Delavci"),
                                           QStringLiteral("Kadrovska evidenca Delavci"));
    // Finds the postal row by the worker's code. The computed column with the name of the post
    // takes it from that buffer, cut to 40 characters, and depends on this join.
    d.joins << Join::of<POSTA>(POSTA::KSIFRA, {{"SIFRA", "POSTA"}});
    d.columns << Column::of(QStringLiteral("ID"), "DEL", "ID", Format::picture(QStringLiteral("p### ###p")))
              << Column::of(QStringLiteral("Ime in priimek"), "DEL", "IME")
              << Column::of(QStringLiteral("Naslov"), "DEL", "NASLOV")
              << Column::of(QStringLiteral("Pošta"), "DEL", "POSTA", Format::picture(QStringLiteral("p<####p")))
              << Column::computed(QStringLiteral("Ime pošte"),
                                  [](mz::Context &c) { return QVariant(c.buf<POSTA>().NAZIV.left(40)); })
              << Column::of(QStringLiteral("EMŠO"), "DEL", "EMSO");
    // The first tab is limited to active workers. The other two have no condition, so an inactive
    // worker is found there, by code or by name.
    d.tabs << Tab{QStringLiteral("&1) Pregled aktivnih delavcev"), DELAVCI::KEY_AKTIVNI, mz::Where().eq("STATUS", 1),
                  Locator::Step, QStringLiteral("IME")}
           << Tab{QStringLiteral("&2) Iskanje po šifri"), DELAVCI::KEY_SIFRA, {}, Locator::Step}
           << Tab{QStringLiteral("&3) Iskanje po imenu"), DELAVCI::KEY_NAZIV, {}, Locator::Step};
    d.buttons = {{mz::ViewRecord, QStringLiteral("&Poglej")},
                 {mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("F10 &Zapri");
    return d;
}

// Each call of the function makes a new form on the context it is given. The last name is that of
// the report built by staffReport.
T_KE_Delavci::T_KE_Delavci(mz::Context &ctx)
    : ReportList(QStringLiteral("T_KE_Delavci"), ctx, workerList(),
                 [](mz::Context &c) { return new F_KE_Delavci(c); }, QStringLiteral("R_KE_Delavci"))
{
}

// The rules may be missing, which is why each use of rules_ in this class tests it first.
F_KE_Delavci::F_KE_Delavci(mz::Context &ctx)
    : mz::Form(QStringLiteral("F_KE_Delavci"), ctx, ctx.buf<DELAVCI>()), rules_(codelists::find(QStringLiteral("VALDELAVEC")))
{
    setWindowTitle(QStringLiteral("Delavec"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
    // The rest of the row belongs to the payroll: only what this form shows is written.
    setWriteBackChangedOnly(true);

    addField(QStringLiteral("Šifra delavca:"), QStringLiteral("ID"), FieldFormat::Whole).grouped(6, 3, u' ');
    // The value 1 is what the first tab of the list and the staff report select, so a worker set
    // to 0 disappears from both.
    addField(QStringLiteral("Status delavca"), QStringLiteral("STATUS"), FieldFormat::Radio,
             {{1, QStringLiteral("Aktiven")}, {0, QStringLiteral("Neaktiven")}});
    addField(QStringLiteral("Ime in priimek:"), QStringLiteral("IME"));
    addField(QStringLiteral("EMŠO:"), QStringLiteral("EMSO"));
    addField(QStringLiteral("Naslov:"), QStringLiteral("NASLOV"));
    // Ties the code to the POSTA row found through KSIFRA, with NAZIV as the name that belongs to
    // it. The other coded fields follow the same pattern with their own table, key and column.
    addField(QStringLiteral("Poš&ta:"), QStringLiteral("POSTA"))
        .lookup(QStringLiteral("VALPOSTA"), ctx.buf<POSTA>(), POSTA::KSIFRA, QStringLiteral("NAZIV"));
    addField(QStringLiteral("&Delovno mesto:"), QStringLiteral("DELOVNOMESTO"), FieldFormat::Whole)
        .lookup(QStringLiteral("VALDELOVNOMESTO"), ctx.buf<DELOVNOMESTO>(), DELOVNOMESTO::KEY_SIFRA,
                QStringLiteral("NAZIV"));
    addField(QStringLiteral("Občina:"), QStringLiteral("SIFRAOBCINA"), FieldFormat::Whole)
        .lookup(QStringLiteral("VALOBCINA"), ctx.buf<OBCINA>(), OBCINA::KEY_SIFRA, QStringLiteral("NAZIV"));
    addField(QStringLiteral("&Transakcijski račun"), QStringLiteral("TRANSAKCIJSKIRACUN"));
    addField(QStringLiteral("Datum nastopa na delo:"), QStringLiteral("DATUMPRIHODA"), FieldFormat::DayNumber);
    // The leave closing goes by this date: a worker whose employment ended in the closed year or
    // before gets no days carried over.
    addField(QStringLiteral("Datum prekinitve delov. raz.:"), QStringLiteral("DATUMODHODA"), FieldFormat::DayNumber);
    // checked as the worker's code-list form and the income-tax files check it
    addField(QStringLiteral("Davčna številka:"), QStringLiteral("DAVCNA")).check([](QString &value) {
        // A valid number is replaced by the form the check returns, so that form is what the field
        // holds afterwards; an invalid one stays as typed, so it can be corrected.
        const codelists::IdentifierCheck c = codelists::checkTaxNumber(value, false);
        if (c.valid)
            value = c.value;
        return c.message;
    });
    addField(QStringLiteral("&Izobrazba:"), QStringLiteral("SIFRAIZOBRAZBE"), FieldFormat::Whole)
        .lookup(QStringLiteral("VALIZOBRAZBA"), ctx.buf<IZOBRAZBA>(), IZOBRAZBA::KEY_SIFRA, QStringLiteral("OPIS"));
    // The fields added from here on stand in the second column. The order of the addField calls is
    // also the order in which beforeSave looks for problems.
    addColumn();
    addField(QStringLiteral("Datum &Rojstva:"), QStringLiteral("DATUMROJSTVA"), FieldFormat::DayNumber);
    addField(QStringLiteral("&Kraj Rojstva:"), QStringLiteral("KRAJROJSTVA"));
    addField(QStringLiteral("&Država Rojstva:"), QStringLiteral("DRZAVAROJSTVA"));
    addField(QStringLiteral("&Državljanstvo:"), QStringLiteral("DRZAVLJANSTVO"));
    addField(QStringLiteral("Šifra države:"), QStringLiteral("SIFRADRZAVA"), FieldFormat::Whole)
        .lookup(QStringLiteral("VALDRZAVA"), ctx.buf<DRZAVA>(), DRZAVA::KEY_SIFRADRZ, QStringLiteral("NAZIV"));
    addField(QStringLiteral("Naslov Začasno:"), QStringLiteral("NASLOVZACASNO"));
    // This check and the two below it feed the marks of the staff report, which puts an X where
    // the value is 1.
    addField(QStringLiteral("&Invalid"), QStringLiteral("INVALID"), FieldFormat::Check);
    addField(QStringLiteral("Kategorija Invalidnosti:"), QStringLiteral("KATEGORIJAINVALIDNOSTI"));
    addField(QStringLiteral("Delno Upokojen"), QStringLiteral("DELNOUPOKOJEN"), FieldFormat::Check);
    addField(QStringLiteral("Dopolnilno Delo"), QStringLiteral("DOPOLNILNODELO"), FieldFormat::Check)
        .editor()
        ->setToolTip(QStringLiteral("Dopolnilno delo pri drugem delodajalcu"));
    addField(QStringLiteral("Drugi Delodajalec:"), QStringLiteral("DRUGIDELODAJALEC"));
    addField(QStringLiteral("Naslov Drugi Delodajalec:"), QStringLiteral("NASLOVDRUGIDELODAJALEC"));

    // Runs after the last addField, since it sees only the fields that exist by now. A field added
    // below this point would miss this loop and the identifier checks.
    for (mz::FormField *f : fields())
        if (f->lookupButton())
            keepUnknownCode(*f);
    // A worker other rows still name keeps his code and is not deleted (the question is
    // not even asked), as in the worker window.
    if (rules_)
        holdsCode(QStringLiteral("ID"), rules_->references);

    // The identifiers are checked where typed, as the worker window checks them.
    if (rules_)
        for (mz::FormField *f : fields())
            if (const codelists::FormItem *item = rules_->item(f->name())) {
                // Items of other kinds get no check while typing; required values and ranges are
                // left to beforeSave.
                if (item->kind != codelists::FormItem::Emso && item->kind != codelists::FormItem::TaxNumber &&
                    item->kind != codelists::FormItem::Account)
                    continue;
                // A copy, because the item belongs to the rules. It takes the label of this form,
                // so that a message names the field as the user sees it, and the check below keeps
                // it by value beyond the constructor.
                codelists::FormItem mine = *item;
                mine.label = f->label();
                // The width comes from the table definition, where the index of the form field
                // gives the position of its column.
                const int width = record().def().fields[f->index()].textLength();
                f->check([mine, width](QString &value) { return codelists::checkItemText(mine, value, width); });
            }
}

void F_KE_Delavci::primeRecord()
{
    // Two tests are needed: the rules may be missing, and rules that exist may have nothing to
    // preset.
    if (rules_ && rules_->prime)
        rules_->prime(record());
}

// Stops at the first problem in the order of the fields: one message, the cursor in that field,
// and false, which refuses the save. Without rules nothing is tested and the save goes on.
bool F_KE_Delavci::beforeSave()
{
    if (!rules_)
        return true;
    // Returns false in every case, so a caller can report a problem and leave in one statement.
    auto refuse = [this](mz::FormField &f, const QString &text) {
        mz::message(this, kWarning, text, mz::MessageIcon::Warning);
        f.editor()->setFocus(Qt::OtherFocusReason);
        return false;
    };
    for (mz::FormField *f : fields()) {
        // Taken from the record and not from the editor, so the typed values have to be in the
        // record before this runs.
        const QVariant v = record().value(f->index());
        // Comes before the range, so an empty required field is reported as missing and not as out
        // of range. Letter case in the names of the rules does not matter.
        if (rules_->required.contains(f->name(), Qt::CaseInsensitive) && blank(v))
            return refuse(*f, QStringLiteral("Polje \"%1\" mora biti izpolnjeno.").arg(f->label()));
        // A field without bounds skips the test; otherwise an empty text from fitError means that
        // the value fits.
        if (const auto bounds = rules_->boundsOf(f->name())) {
            const QString problem =
                codelists::fitError(record().def().fields[f->index()], f->label(), v.toString(), bounds);
            if (!problem.isEmpty())
                return refuse(*f, problem);
        }
    }
    return true;
}

} // namespace personnel::ui
