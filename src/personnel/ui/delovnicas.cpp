/*
 * Defines the list, window and entry form for working-time rows typed in by hand. The window
 * passes its list definition, a factory for the form and the name of its report to ReportList,
 * which supplies the F9 printing. The form edits the DELOVNICAS buffer of its context, the same
 * buffer primeRecord fills with the defaults of a new row. The worker field comes from
 * addWorkerField, so it behaves as it does on contracts and permits.
 */
#include "personnel/ui/delovnicas.h"

#include "data/perioddates.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "personnel/ui/pogodbe.h"
#include "platform/core/daycount.h"

#include <QDate>
#include <QWidget>

namespace personnel::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::Locator;
using mz::list::Tab;

mz::list::ListDef workTimeList()
{
    auto d = mz::list::ListDef::of<DELOVNICAS>(QStringLiteral("T_KE_DelovniCas"), QStringLiteral("Poraba delovnega časa"));
    // Matches the worker's ID to the row's SDELAVEC; the name column below reads IME through this
    // join.
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "SDELAVEC"}});
    const Format hours = Format::picture(QStringLiteral("n2"));
    d.columns << Column::of(QStringLiteral("Leto"), "DELC", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Me"), "DELC", "MESEC", Format::digits(2))
              << Column::of(QStringLiteral("Datum"), "DELC", "DATUM", Format::picture(QStringLiteral("d6.b")))
              << Column::of(QStringLiteral("Delavec"), "DELC", "SDELAVEC", Format::picture(QStringLiteral("p### ###p")))
              << Column::of(QStringLiteral("Ime in priimek"), "DEL", "IME")
              << Column::of(QStringLiteral(" Obv."), "DELC", "UREOBVEZNOST", hours)
              << Column::of(QStringLiteral("Redno"), "DELC", "UREREDNO", hours)
              << Column::of(QStringLiteral("Krajše"), "DELC", "UREKRAJSE", hours)
              << Column::of(QStringLiteral("Nadure"), "DELC", "NADURE", hours)
              << Column::of(QStringLiteral("Neop."), "DELC", "NEOPRAVLJENEUREDELODAJALEC", hours)
              << Column::of(QStringLiteral("Ostalo"), "DELC", "NEOPRAVLJENEUREOSTALO", hours);
    // Each caption spells out the field order of its key, so a tab moved to another key needs a
    // new caption too.
    d.tabs << Tab{QStringLiteral("&1) Leto, Mesec, Delavec"), DELOVNICAS::KEY_LETOMESECDELAVEC, {}, Locator::Step}
           << Tab{QStringLiteral("&2) Delavec, Leto, Mesec"), DELOVNICAS::KEY_DELAVECLETOMESEC, {}, Locator::Step};
    d.buttons = {{mz::ViewRecord, QStringLiteral("&Pregled")},
                 {mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("F10 &Zapri");
    return d;
}

T_KE_DelovniCas::T_KE_DelovniCas(mz::Context &ctx)
    : ReportList(QStringLiteral("T_KE_DelovniCas"), ctx, workTimeList(),
                 [](mz::Context &c) { return new F_KE_DelovniCas(c); }, QStringLiteral("R_KE_IzrabaDelovnegaCasa"))
{
}

// Binding the form to the context's own buffer is what lets the values set in primeRecord appear
// in the fields.
F_KE_DelovniCas::F_KE_DelovniCas(mz::Context &ctx)
    : mz::Form(QStringLiteral("F_KE_DelovniCas"), ctx, ctx.buf<DELOVNICAS>())
{
    setWindowTitle(QStringLiteral("Delovni čas"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
    // The year in four digits, the month of a year, the hours of a day in two digits.
    addField(QStringLiteral("Leto:"), QStringLiteral("LETO"), FieldFormat::Whole).range(0, 9999);
    addField(QStringLiteral("Mesec:"), QStringLiteral("MESEC"), FieldFormat::Whole).range(1, 12);
    addField(QStringLiteral("&Datum:"), QStringLiteral("DATUM"), FieldFormat::DayNumber);
    addWorkerField(*this, QStringLiteral("SDELAVEC"));
    // One entry makes one field, so a further kind of hours needs only a line here. The unpaid
    // hours, the last entry, have a field on the form but no column in the list.
    const struct {
        const char *label, *field;
    } hours[] = {
        {"Ure Obveznost:", "UREOBVEZNOST"},
        {"Ure Redno:", "UREREDNO"},
        {"Ure Krajse:", "UREKRAJSE"},
        {"Nadure:", "NADURE"},
        {"Neopravljene Ure Delodajalec:", "NEOPRAVLJENEUREDELODAJALEC"},
        {"Neopravljene Ure Ostalo:", "NEOPRAVLJENEUREOSTALO"},
        {"Neopravljene Ure Brezplacno:", "NEOPRAVLJENEUREBREZPLACNO"},
    };
    // Labels are read as UTF-8 and column names as Latin-1; each field accepts 0 to 99 and shares
    // one tip.
    for (const auto &h : hours)
        addField(QString::fromUtf8(h.label), QString::fromLatin1(h.field), FieldFormat::Whole)
            .range(0, 99)
            .editor()
            ->setToolTip(QStringLiteral("Število ur"));
}

void F_KE_DelovniCas::primeRecord()
{
    // The working period as it is when the row is added.
    const data::Period p = data::workingPeriod();
    DELOVNICAS &row = ctx().buf<DELOVNICAS>();
    // Year, month and date all come from the single period read above, so they cannot disagree if
    // the working period changes meanwhile.
    row.LETO = p.year;
    row.MESEC = p.month;
    row.UREOBVEZNOST = 8;
    // DATUM holds a day number, not a QDate, hence the conversion; the form shows it with
    // FieldFormat::DayNumber.
    row.DATUM = mz::dayNumber(data::proposedDayOfPeriod(p, QDate::currentDate()));
}

} // namespace personnel::ui
