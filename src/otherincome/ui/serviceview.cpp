/*
 * Shows the payments of all kinds in one list and edits them in a plain form, where the amounts
 * are typed and no calculation is done here. Entering a payment runs in steps: init takes the
 * settings, primeRecord fills in the period, date and expected number, fieldAccepted brings the
 * rates once a kind is chosen, beforeSave insists on a kind and writeRecord settles the number.
 * The settings snapshot and shownNumber_ carry what the early steps found to the later ones.
 */
#include "otherincome/ui/serviceview.h"

#include "data/tables.h"
#include "data/workingperiod.h"
#include "otherincome/payment.h"
#include "payslips/ui/select.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace otherincome::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Locator;
using mz::list::Tab;

// There is no filter on TIPPREJEMEK, unlike in the lists per kind, so a row whose kind fits none
// of those lists can still be found here; the kind appears as its stored number.
mz::list::ListDef serviceListDef()
{
    auto d =
        mz::list::ListDef::of<DRUGIPREJEMKI>(QStringLiteral("T_DrugiPrihPregled"), QStringLiteral("Drugi prejemki"));
    d.columns << Column::of(QStringLiteral("ID"), "DRU", "ID", Format::whole())
              << Column::of(QStringLiteral("Leto"), "DRU", "LETO", Format::whole())
              << Column::of(QStringLiteral("Mesec"), "DRU", "MESEC", Format::whole())
              << Column::of(QStringLiteral("Tip Prejemek"), "DRU", "TIPPREJEMEK", Format::whole())
              << Column::of(QStringLiteral("s Delavec"), "DRU", "SDELAVEC",
                            Format::picture(QStringLiteral("p### ###p")))
              << Column::of(QStringLiteral("Datum"), "DRU", "DATUM", Format::date())
              << Column::of(QStringLiteral("Neto"), "DRU", "NETO", Format::amount())
              << Column::of(QStringLiteral("Dohodek"), "DRU", "DOHODEK", Format::amount())
              << Column::of(QStringLiteral("Normirani Stroški"), "DRU", "NORMIRANISTROSKI", Format::amount());
    // Each tab reads the same rows by another key: by number, by year and month, or by ID_REK2,
    // which puts the payments of one return next to each other.
    d.tabs << Tab{QStringLiteral("&1) ID"), DRUGIPREJEMKI::KEYID, {}, Locator::Step}
           << Tab{QStringLiteral("&2) Leto in mesec"), DRUGIPREJEMKI::KEYLETOMESEC, {}, Locator::Step}
           << Tab{QStringLiteral("&3) ID_REK2"), DRUGIPREJEMKI::KEY_ID_REK2, {}, Locator::Step};
    d.buttons = {{mz::ViewRecord, QStringLiteral("&Pogled")},
                 {mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("&Zapri");
    return d;
}

T_DrugiPrihPregled::T_DrugiPrihPregled(mz::Context &ctx)
    : AdministratorList(QStringLiteral("T_DrugiPrihPregled"), ctx, serviceListDef(),
                        [](mz::Context &c) { return new F_DrugiPrihPregled(c); })
{
}

bool T_DrugiPrihPregled::init()
{
    if (!ListWindow::init())
        return false;
    list()->view()->setToolTip(QStringLiteral("Drugi prejemki"));
    list()->view()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // These tips are converted with fromLatin1, which is enough for plain ASCII; a tip with a
    // letter such as č would need fromUtf8.
    const std::pair<int, const char *> tips[] = {{mz::ViewRecord, "Pregled zapisa"},
                                                 {mz::InsertRecord, "Vnos zapisa"},
                                                 {mz::ChangeRecord, "Spreminjanje zapisa"},
                                                 {mz::DeleteRecord, "Brisanje zapisa"}};
    // A request without a button on this list is passed over.
    for (const auto &[request, tip] : tips)
        if (QPushButton *b = list()->requestButton(request))
            b->setToolTip(QString::fromLatin1(tip));
    if (QPushButton *close = list()->closeButton())
        close->setToolTip(QStringLiteral("Zapri okno"));
    list()
        ->addButton(QStringLiteral("&Pomoč"), [this] { payslips::ui::showNoHelp(this); })
        ->setToolTip(QStringLiteral("Pomoč"));
    return true;
}

// The form works on the context's own DRUGIPREJEMKI buffer, which is why the methods below may
// cast record() to that type.
F_DrugiPrihPregled::F_DrugiPrihPregled(mz::Context &ctx)
    : AdministratorForm(QStringLiteral("F_DrugiPrihPregled"), ctx, ctx.buf<DRUGIPREJEMKI>())
{
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos zapisa"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje zapisa"));
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled zapisa"));
    setButtonTexts(QStringLiteral("&OK"), QStringLiteral("&Prekliči"));
    okButton()->setToolTip(QStringLiteral("Shrani podatke in zapri okno"));
    cancelButton()->setToolTip(QStringLiteral("Prekliči"));
    setWriteBackChangedOnly(true);

    // Adds a field bound to a column by name and gives its editor a tip. The name is a run-time
    // string, so the compiler does not catch a misspelt column. Percentages pass their format
    // explicitly; the rest leave it to Auto.
    auto put = [this](const QString &label, const char *field, const QString &tip,
                      FieldFormat format = FieldFormat::Auto) -> mz::FormField & {
        mz::FormField &f = addField(label, QString::fromLatin1(field), format);
        f.editor()->setToolTip(tip);
        return f;
    };
    auto percent = FieldFormat::Percent;
    addTab(QStringLiteral("&1) Splošno"));
    put(QStringLiteral("ID:"), "ID", QString::fromUtf8("ID obračuna"));
    put(QStringLiteral("Leto:"), "LETO", QStringLiteral("Leto"));
    put(QStringLiteral("Mesec:"), "MESEC", QStringLiteral("Mesec"));
    // Only the values 1 to 3 are offered, though the list also shows rows of kinds 4 to 6.
    // Accepting a choice here is what makes fieldAccepted load the rates for a new row.
    addField(QStringLiteral("Tip Prejemek"), QStringLiteral("TIPPREJEMEK"), FieldFormat::Radio,
             {{1, QStringLiteral("Najemnina")},
              {2, QStringLiteral("Avtorski honorar")},
              {3, QStringLiteral("Podjemna pogodba")}})
        .editor()
        ->setToolTip(QStringLiteral("TIP Prejemka"));
    put(QString::fromUtf8("Šifra delavca:"), "SDELAVEC", QString::fromUtf8("Šifra delavca"));
    put(QStringLiteral("&Datum:"), "DATUM", QString::fromUtf8("Datum izplačila"));
    put(QStringLiteral("&Neto:"), "NETO", QStringLiteral("Neto vrednost"));
    addTab(QStringLiteral("&2) General (cont.)"));
    put(QStringLiteral("&Dohodek:"), "DOHODEK", QStringLiteral("Dohodek"));
    put(QString::fromUtf8("Normirani stroški:"), "NORMIRANISTROSKI", QString::fromUtf8("Normirani stroški"));
    put(QStringLiteral("Normirani Stroški Procent:"), "NORMIRANISTROSKIPROCENT",
        QString::fromUtf8("Normirani stroški %"), percent);
    put(QString::fromUtf8("&Davčna osnova:"), "DAVCNAOSNOVA", QString::fromUtf8("Davčna osnova"));
    put(QString::fromUtf8("Davek splošno:"), "DAVEKSPLOSNO", QString::fromUtf8("Davčni odtegljaj po splošni stopnji"));
    put(QStringLiteral("Davek splošno (%):"), "DAVEKSPLOSNOPROCENT",
        QString::fromUtf8("Davčni odtegljaj po splošni stopnji %"), percent);
    put(QStringLiteral("Podj Kolicnik Neto Bruto:"), "PODJKOLICNIKNETOBRUTO",
        QString::fromUtf8("Podjemna pogodba Količnik neto v Bruto"));
    put(QStringLiteral("Podj Prispevek Nesrece:"), "PODJPRISPEVEKNESRECE",
        QString::fromUtf8("Podjemna pogodba - % prispevka za nesreče"), percent);
    put(QStringLiteral("Podj Znesek Prispevek Nesrece:"), "PODJZNESEKPRISPEVEKNESRECE",
        QString::fromUtf8("Podjemna pogdba - znesek prispevka za nesreče"));
    put(QStringLiteral("Podj Znesek Prispevek Zdravstvo:"), "PODJZNESEKPRISPEVEKZDRAVSTVO",
        QString::fromUtf8("Podjemna pogodba - znesek prispevka za zdravstvo"));
    addTab(QStringLiteral("&3) General (cont. 2)"));
    put(QStringLiteral("Podj Davek Procent:"), "PODJDAVEKPROCENT",
        QString::fromUtf8("Podjemna pogodba - procent posebenega davka"), percent);
    put(QStringLiteral("Podj Davek Znesek:"), "PODJDAVEKZNESEK",
        QString::fromUtf8("Podjemna pogodba - znesek posebnega davka"));
    put(QStringLiteral("Podj Obveznosti:"), "PODJOBVEZNOSTI",
        QString::fromUtf8("Podjemna pogodba - obveznosti skupaj"));
    put(QStringLiteral("ID REK 2:"), "ID_REK2", QStringLiteral("ID obrazca"));

    // "&Help" beside OK and Cancel
    for (int i = 0; layout() && i < layout()->count(); ++i)
        if (auto *row = qobject_cast<QBoxLayout *>(layout()->itemAt(i)->layout());
            row && row->indexOf(cancelButton()) >= 0) {
            // Reached only if a direct child row of the form's layout holds the Cancel button;
            // otherwise no help button is made. The form is its parent and deletes it.
            auto *help = new QPushButton(QStringLiteral("&Pomoč"), this);
            help->setToolTip(QStringLiteral("Pomoč"));
            connect(help, &QPushButton::clicked, this, [this] { payslips::ui::showNoHelp(this); });
            row->addWidget(help);
            QWidget::setTabOrder(cancelButton(), help);
        }
}

bool F_DrugiPrihPregled::init()
{
    // Read before the base starts, so that primeRecord and fieldAccepted find it filled and both
    // work from the same snapshot even if the settings change while the form is open.
    settings_ = data::settings::otherIncomeSettings();
    return AdministratorForm::init();
}

void F_DrugiPrihPregled::primeRecord()
{
    // The period and date; the kind's rates follow when the kind is chosen.
    primeRow(static_cast<DRUGIPREJEMKI &>(record()), 0, data::workingPeriod(), QDate::currentDate(), settings_);
    // Peeking only looks at the next number and does not reserve it. If the store fails, the form
    // still opens and shows 0, and writeRecord then still takes a number, because the row's ID
    // equals shownNumber_.
    try {
        shownNumber_ = peekRowNumber(ctx().store());
    } catch (const mz::StoreError &) {
        shownNumber_ = 0;
    }
    // Set after primeRow, which fills the same row, so the number shown is the one remembered in
    // shownNumber_.
    static_cast<DRUGIPREJEMKI &>(record()).ID = shownNumber_;
}

void F_DrugiPrihPregled::fieldAccepted(mz::FormField &f)
{
    // On a change the stored rates stay as they were, even if the kind is altered.
    if (request() != mz::InsertRecord || f.name() != QLatin1String("TIPPREJEMEK"))
        return;
    DRUGIPREJEMKI &row = static_cast<DRUGIPREJEMKI &>(record());
    // A scratch row is primed and only the six values that depend on the kind are copied over.
    // Priming the form's own row would also reset the period and date the user may have typed.
    // Choosing a kind again overwrites rates typed by hand.
    DRUGIPREJEMKI primed;
    primeRow(primed, row.TIPPREJEMEK, data::workingPeriod(), QDate::currentDate(), settings_);
    row.NORMIRANISTROSKIPROCENT = primed.NORMIRANISTROSKIPROCENT;
    row.DAVEKSPLOSNOPROCENT = primed.DAVEKSPLOSNOPROCENT;
    row.PODJPRISPEVEKNESRECE = primed.PODJPRISPEVEKNESRECE;
    row.PODJDAVEKPROCENT = primed.PODJDAVEKPROCENT;
    row.PODJZNESEKPRISPEVEKZDRAVSTVO = primed.PODJZNESEKPRISPEVEKZDRAVSTVO;
    row.PODJKOLICNIKNETOBRUTO = primed.PODJKOLICNIKNETOBRUTO;
}

// Returning false stops the save. The kind is checked on entry only, so a change is saved whatever
// kind the row holds.
bool F_DrugiPrihPregled::beforeSave()
{
    // A payment of no kind would show in no list and go into no return.
    if (request() == mz::InsertRecord && !isKind(static_cast<DRUGIPREJEMKI &>(record()).TIPPREJEMEK)) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QStringLiteral("Izberite tip prejemka."),
                    mz::MessageIcon::Warning);
        return false;
    }
    return true;
}

// Chooses between two ways of writing by comparing the row's ID with the number shown at the
// start. If 41 was shown and left alone, addPayment takes the number at this moment, which may be
// 42 if another payment was added meanwhile. If 100 was typed instead, the base writes the row
// under 100. Typing 41 again counts as leaving it alone.
void F_DrugiPrihPregled::writeRecord()
{
    DRUGIPREJEMKI &row = static_cast<DRUGIPREJEMKI &>(record());
    // The number shown is taken now, unless another was typed.
    if (request() == mz::InsertRecord && row.ID == shownNumber_) {
        addPayment(ctx().store(), row);
        // Without this return the base would write the row a second time.
        return;
    }
    AdministratorForm::writeRecord();
}

} // namespace otherincome::ui
