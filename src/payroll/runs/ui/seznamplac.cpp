/*
 * Describes the list of pay-run headers and builds the form its buttons open. The list is pure
 * data: columns, three tabs that filter on TIP, and a factory for the form. The form places its
 * fields once in the constructor; init() then splits on the request, checking a deletion for a
 * refusal before anything is asked and passing the rest to the base form. A save goes through two
 * checks in saveRefusal(), the second made only when the first finds nothing.
 */
#include "payroll/runs/ui/seznamplac.h"

#include "data/globals/glo.h"
#include "data/runheader.h"
#include "data/tables_payroll.h"
#include "data/ui/administratorlist.h"
#include "payroll/payrun.h"
#include "payroll/runs/header.h"
#include "payroll/runs/ui/headerfields.h"
#include "platform/core/daycount.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

namespace payroll::runs::ui {

using data::ui::limitByteFields;
using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;

mz::list::ListDef seznamPlacList()
{
    auto d = mz::list::ListDef::of<PLACA>(QStringLiteral("T_SeznamPlac"), QStringLiteral("Plače"));
    // Two columns carry the heading Olajšava: the earlier one shows the amount, the last one the
    // percentage.
    d.columns << Column::of("TIP", "PLA", "TIP", Format::whole())
              << Column::of("Leto", "PLA", "LETO", Format::digits(4))
              << Column::of("Mesec", "PLA", "MESEC", Format::digits(2))
              << Column::of(QStringLiteral("Št.ur"), "PLA", "STEVILOUR", Format::whole())
              << Column::computed(QStringLiteral("Datum plače"),
                                  [](mz::Context &c) {
                                      // REK1_5 stores the date as a day number, so a plain column
                                      // would show the bare number. The value is read from the
                                      // context's PLACA buffer, which must hold the row being
                                      // drawn.
                                      return QVariant(mz::dateFromDayNumber(c.buf<PLACA>().REK1_5));
                                  },
                                  Format::date())
              << Column::of(QStringLiteral("Povprečni BOD"), "PLA", "POVPRECNIBOD", Format::amount())
              << Column::of(QStringLiteral("Izhodiščna plača"), "PLA", "IZHODISCNAPLACA", Format::amount())
              << Column::of(QStringLiteral("Olajšava"), "PLA", "SPLOSNAOLAJSAVAZNESEK", Format::amount())
              << Column::of(QStringLiteral("Izplačil"), "PLA", "STEVILOIZPLACIL", Format::whole())
              << Column::of(QStringLiteral("Naziv izplačila"), "PLA", "REK1_3")
              << Column::of(QStringLiteral("Olajšava"), "PLA", "SPLOSNAOLAJSAVA", Format::percent());
    using mz::list::Locator;
    using mz::list::Tab;
    // The tabs share one key and differ in the TIP filter; the second takes both kinds of holiday
    // allowance. A new kind of run needs a tab here, or its headers stay out of the list.
    d.tabs << Tab{QStringLiteral("&1 Plače"), PLACA::KEY_LETOMESEC, mz::Where().eq("TIP", int(RegularRun)), Locator::Entry}
           << Tab{QStringLiteral("&2 Regres"), PLACA::KEY_LETOMESEC,
                  mz::Where().in("TIP", {int(HolidayAllowanceRun), int(HolidayAllowanceSecondPart)}), Locator::Entry}
           << Tab{QStringLiteral("&3 Poslovodenje"), PLACA::KEY_LETOMESEC, mz::Where().eq("TIP", int(ManagementRun)),
                  Locator::Entry};
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Dodaj")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("F10  &Zapri");
    d.sendTo = true;
    return d;
}

T_SeznamPlac::T_SeznamPlac(mz::Context &ctx)
    : ListWindow(QStringLiteral("T_SeznamPlac"), ctx, seznamPlacList(),
                 [](mz::Context &c) { return new F_SeznamPlac(c); })
{
}

F_SeznamPlac::F_SeznamPlac(mz::Context &ctx) : RunHeaderForm(QStringLiteral("F_SeznamPlac"), ctx)
{
    // fromLatin1() copies the name, so a caller may pass a pointer into a temporary byte array, as
    // the numbered loops below do.
    auto add = [this](const QString &label, const char *field, FieldFormat format = FieldFormat::Auto) -> mz::FormField & {
        return addField(label, QString::fromLatin1(field), format);
    };

    addEntryTab(QStringLiteral("Vrsta izplačila:"));

    addTab(QStringLiteral("&2 Splošno"));
    add(QStringLiteral("Število izplačil:"), "STEVILOIZPLACIL");

    addTab(QStringLiteral("REK 1 - stari"));
    for (const char *f : {"REK1_3", "REK1_4", "REK1_5", "REK1_8", "REK1_9", "REK1_10", "REK1_11B", "REK1_11C",
                          "REK1_11D", "REK1_12", "REK1_13", "REK1_14", "REK1_15", "REK1_16", "REK1_17", "REK1_17A",
                          "REK1_17B", "REK1_17C", "REK1_17D", "REK1_17E", "REK1_18", "REK1_19", "REK1_19C", "REK1_19D",
                          "REK1_20", "REK1_43Z", "REK1_44Z", "REK1_43S", "REK1_44S", "REK1_116", "REK1_117",
                          "REK1_118", "REK1_119", "REK1_120", "REK1_121", "REK1_122", "REK1_123"}) {
        QString label = QString::fromLatin1(f);
        // The prompt is made from the field name: REK1_17A is shown as "REK1 17A:".
        label.replace(QLatin1Char('_'), QLatin1Char(' '));
        // REK1_5 holds the payout date as a day number.
        add(label + QLatin1Char(':'), f, qstrcmp(f, "REK1_5") == 0 ? FieldFormat::DayNumber : FieldFormat::Auto);
    }

    addTab(QStringLiteral("Obrazec PL"));
    for (int i = 1; i <= 4; ++i)
        add(QStringLiteral("OBR PL %1:").arg(i), QStringLiteral("OBR_PL%1").arg(i).toLatin1().constData());

    addTab(QStringLiteral("Obrazec 1 in 3"));
    for (int i = 1; i <= 9; ++i)
        add(QStringLiteral("AOP %1:").arg(i, 2, 10, QLatin1Char('0')),
            QStringLiteral("AOP%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData());

    addTab(QStringLiteral("REK 1 (001-015)"));
    addRek1Lines001(*this, "011a Kumulativa:");

    addTab(QStringLiteral("REK 1 (101-115)"));
    addLines(*this, rek1Lines101());

    addTab(QStringLiteral("REK 1 (201-405)"));
    addLines(*this, rek1Lines201());

    addTab(QStringLiteral("Obrazec 1-ZAP/M"));
    // Padding to three digits gives AOP001 to AOP028, which are other fields than the two-digit
    // AOP01 to AOP09 above.
    for (int i = 1; i <= 28; ++i)
        add(QStringLiteral("AOP %1:").arg(i, 3, 10, QLatin1Char('0')),
            QStringLiteral("AOP%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData());

    addTab(QStringLiteral("&Kvote"));
    // The minimum wage and the number of payouts are entered on their own tabs; here
    // they are shown beside the quota they count in.
    add(QStringLiteral("&Minimalna plača:"), "MINIMALNAPLACA").readOnly();
    add(QStringLiteral("Število izplačil:"), "STEVILOIZPLACIL").readOnly();
    add(QStringLiteral("Število invalidov:"), "STEVILOINVALIDOV");
    add(QStringLiteral("Kvota invalidov:"), "KVOTAINVALIDOV");
    add(QStringLiteral("Kvota obračun:"), "KVOTAOBRACUN");
    add(QStringLiteral("Delež kvote invalidi:"), "DELEZKVOTEINVALIDI", FieldFormat::Percent);
    add(QStringLiteral("Znesek kvote invalidi:"), "ZNESEKKVOTEINVALIDI");
    // Takes the whole form, so it stands after the last field; keep new fields above it.
    limitByteFields(*this);
}

bool F_SeznamPlac::init()
{
    if (ctx().GlobalRequest == mz::DeleteRecord) {
        QString refusal;
        try {
            refusal = headerDeletionRefusal(ctx().store(), header());
        } catch (const mz::StoreError &e) {
            // Form::init() has not run on this path, so the request is taken here before the
            // window finishes as cancelled. The refusal below does the same.
            takeRequest();
            mz::errors::reportStoreError(this, threadKey(), e);
            finish(mz::RequestCancelled);
            return false;
        }
        if (!refusal.isEmpty()) {
            takeRequest();
            mz::message(this, QStringLiteral(" Opozorilo!"), refusal, mz::MessageIcon::Warning);
            finish(mz::RequestCancelled);
            return false;
        }
        // Goes straight to mz::Form, past the init() of RunHeaderForm, which serves the other
        // requests.
        return mz::Form::init();   // asks, then deleteRow()
    }
    return RunHeaderForm::init();
}

void F_SeznamPlac::deleteRow() { data::deleteRunHeader(ctx().store(), header()); }

void F_SeznamPlac::primeRecord()
{
    // The period proposed is the program-wide year and month, whatever row the list stood on.
    primeListHeader(ctx().store(), header(), GLO::LETO.get(), GLO::MESEC.get(), HeaderSettings::current());
}

QString F_SeznamPlac::saveRefusal(QString &focus)
{
    // A valid period of its own; a management return keeps the kind its contracts carry.
    QString refusal = headerRefusal(ctx().store(), header(), storedRow());
    // The contracts are looked at only once the header itself is valid, so the clerk gets one
    // reason at a time. After a refusal by the first check, focus stays as that check's caller
    // passed it.
    if (refusal.isEmpty()) {
        focus = QStringLiteral("TIP");
        refusal = data::contractsKeepRunHeaderRefusal(ctx().store(), header(), storedRow());
    }
    return refusal;
}

} // namespace payroll::runs::ui
