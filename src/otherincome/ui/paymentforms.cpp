/*
 * The entry forms for the six kinds of payment, all working on the context's DRUGIPREJEMKI buffer.
 * PaymentForm holds what they share: init() decides from the stored row whether it may still be
 * changed, primeRecord() fills a new one, fieldAccepted() leaves a flag that the next
 * recalculate() reads, and beforeSave() checks before writeRecord() hands the row to the store
 * functions. The derived forms mainly lay out their fields; F_PogodbaPoslovodenje also switches
 * its layout and copies the recipient's relief. paymentForm() picks the class by kind.
 */
#include "otherincome/ui/paymentforms.h"

#include "data/ui/periodbatch.h"
#include "data/workingperiod.h"
#include "otherincome/payment.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "platform/ui/scrollpage.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace otherincome::ui {

using mz::FieldFormat;
using mz::FormField;

namespace {

// The label belongs to its parent, which deletes it, so the callers keep plain pointers.
QLabel *boldLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The form edits the context's own buffer and not a copy, so the caller finds the row's values
// there afterwards.
PaymentForm::PaymentForm(const QString &procedure, mz::Context &ctx, quint8 kind, const QString &heading)
    : mz::Form(procedure, ctx, ctx.buf<DRUGIPREJEMKI>()), kind_(kind)
{
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
    okButton()->setToolTip(QStringLiteral("Shrani podatke in zapri okno"));

    heading_ = boldLabel(this);
    heading_->setText(heading);
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setFrameShape(QFrame::Box);
    heading_->setMargin(6);
    currentFieldLayout()->addRow(heading_);
    number_ = boldLabel(this);
    number_->setAlignment(Qt::AlignRight);
    number_->setObjectName(QStringLiteral("ID"));
    currentFieldLayout()->addRow(number_);
    // The fields of a contract are more than a small frame has room for: they scroll
    // rather than squeeze the heading and the fields below their height.
    mz::scrollInPlace(static_cast<QVBoxLayout *>(layout())->itemAt(0)->widget());
}

// The cast holds because the constructor hands mz::Form a DRUGIPREJEMKI buffer. The reference
// allows changes even though the method is const.
DRUGIPREJEMKI &PaymentForm::row() const { return static_cast<DRUGIPREJEMKI &>(record()); }

// Derived constructors call this before adding their own fields, as rows appear in the order they
// are added. The argument settles which return number the form shows: REK 1 when true, REK 2 when
// false.
void PaymentForm::addTopFields(bool managementReturn)
{
    managementReturn_ = managementReturn;
    // Puts a caption and a bold value into the same line as an editor, for figures that are shown
    // and not typed. It needs the editor's parent widget to have a horizontal layout. The label
    // returned is filled later by showInfo().
    auto beside = [this](FormField &f, const QString &label) {
        auto *rowLayout = qobject_cast<QHBoxLayout *>(f.editor()->parentWidget()->layout());
        rowLayout->addSpacing(24);
        rowLayout->addWidget(new QLabel(label, f.editor()->parentWidget()));
        QLabel *value = boldLabel(f.editor()->parentWidget());
        value->setMinimumWidth(60);
        rowLayout->addWidget(value);
        rowLayout->addStretch(1);
        return value;
    };
    FormField &year = entry(QStringLiteral("&Leto:"), "LETO", QStringLiteral("Leto"), FieldFormat::Whole).range(0, 9999);
    year.editor()->setMaximumWidth(70);
    kindValue_ = beside(year, QStringLiteral("Tip dokumenta:"));
    FormField &month = entry(QStringLiteral("&Mesec:"), "MESEC", QStringLiteral("Mesec"), FieldFormat::Whole).range(1, 12);
    month.editor()->setMaximumWidth(70);
    returnValue_ = beside(month, managementReturn ? QStringLiteral("REK1:") : QStringLiteral("REK2:"));
    FormField &worker = entry(QString::fromUtf8("Šifra de&lavca:"), "SDELAVEC", QString::fromUtf8("Šifra delavca"),
                              FieldFormat::Whole);
    worker.grouped(6, 3, QLatin1Char(' '));
    worker.editor()->setMaximumWidth(90);
    // Ties the code to a row of DELAVCI. F_PogodbaPoslovodenje later hooks into this field's
    // lookup button, so the lookup has to be set here first.
    worker.lookup(QStringLiteral("VALDELAVEC"), ctx().buf<DELAVCI>(), DELAVCI::KEY_SIFRA, QStringLiteral("IME"));
    QFont bold = worker.nameLabel()->font();
    bold.setBold(true);
    worker.nameLabel()->setFont(bold);
    entry(QStringLiteral("&Datum:"), "DATUM", QString::fromUtf8("Datum izplačila"), FieldFormat::Date)
        .editor()
        ->setMaximumWidth(110);
    addSeparator();
}

void PaymentForm::addSeparator()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    currentFieldLayout()->addRow(line);
}

// The field name must be a column of DRUGIPREJEMKI. An empty tip leaves the editor without one,
// and the reference returned lets the caller chain further settings.
FormField &PaymentForm::entry(const QString &label, const char *field, const QString &tip, FieldFormat format)
{
    FormField &f = addField(label, QString::fromLatin1(field), format);
    if (!tip.isEmpty())
        f.editor()->setToolTip(tip);
    return f;
}

// For results: the user can neither type into the field nor stop at it, as calculate() would write
// over an entry.
FormField &PaymentForm::calculated(const QString &label, const char *field, const QString &tip)
{
    return entry(label, field, tip).readOnly().skip();
}

bool PaymentForm::init()
{
    // Read again at each opening, so primeRecord() takes the rates as they are now.
    settings_ = data::settings::otherIncomeSettings();
    skipCalculation_ = false;
    const int request = ctx().GlobalRequest;
    // Only a change or a deletion can clash with a filed return; the other requests skip the extra
    // read.
    if (request == mz::ChangeRecord || request == mz::DeleteRecord) {
        // The stored row decides, not the caller's copy of it.
        DRUGIPREJEMKI stored;
        QString refusal;
        try {
            if (row().rowId && ctx().store().fetchRow(stored, row().rowId))
                refusal = reportedRefusal(stored);
        } catch (const mz::StoreError &e) {
            mz::errors::reportStoreError(this, threadKey(), e);
            // Without an answer from the store it cannot be told whether the row has been
            // reported, so the form is closed as cancelled instead of being opened.
            takeRequest();
            finish(mz::RequestCancelled);
            return false;
        }
        if (!refusal.isEmpty()) {
            mz::message(this, QStringLiteral(" Opozorilo!"), refusal, mz::MessageIcon::Warning);
            // A reported row can still be looked at, so a change goes on as a view, but a deletion
            // has nothing left to do and ends here.
            if (request == mz::DeleteRecord) {
                takeRequest();
                finish(mz::RequestCancelled);
                return false;
            }
            // Set before mz::Form::init() below, so that the form opens for viewing from the
            // start.
            ctx().GlobalRequest = mz::ViewRecord;
        }
    }
    return mz::Form::init();
}

void PaymentForm::primeRecord()
{
    // Has to run before the number is set, because primeRow() clears the whole row.
    primeRow(row(), kind_, data::workingPeriod(), QDate::currentDate(), settings_);
    try {
        // Only a number to show: addPayment() draws the final one when the row is saved. That is
        // why a failed read is passed over with 0 and does not stop the entry.
        row().ID = peekRowNumber(ctx().store());
    } catch (const mz::StoreError &) {
        row().ID = 0;
    }
}

// Leaving the year, month or date does not start a calculation, so the figures in the row stand
// until another field is accepted.
bool PaymentForm::recalculatesAfter(const FormField &f) const
{
    return f.name() != QLatin1String("LETO") && f.name() != QLatin1String("MESEC")
        && f.name() != QLatin1String("DATUM");
}

// Written anew for each accepted field, so only the last one before a recalculation counts.
void PaymentForm::fieldAccepted(FormField &f) { skipCalculation_ = !recalculatesAfter(f); }

// Read from the store by the code in the row. No recipient, an unknown one and a failed read all
// give 0, and the tax is then reckoned without the flag.
quint8 PaymentForm::recipientFlatRate()
{
    if (row().SDELAVEC == 0)
        return 0;
    DELAVCI worker;
    worker.ID = row().SDELAVEC;
    try {
        return ctx().store().fetch(DELAVCI::KEY_SIFRA, worker) ? worker.DOHODNINAPAVSAL : 0;
    } catch (const mz::StoreError &) {
        return 0;
    }
}

// The flag is read and cleared in one step, so it holds back a single calculation and the next
// call works again. It is cleared for a viewed row too. The labels are brought up to date in every
// case, calculated or not.
void PaymentForm::recalculate()
{
    // A row shown for viewing keeps the figures it was filed with.
    if (!std::exchange(skipCalculation_, false) && request() != mz::ViewRecord) {
        try {
            // Only the Management calculation uses the flat-rate flag, so the other kinds are
            // spared the read of the worker.
            calculate(ctx(), row(), row().TIPPREJEMEK == Management ? recipientFlatRate() : 0);
        } catch (const mz::StoreError &e) {
            mz::errors::reportStoreError(this, threadKey(), e);
        }
    }
    showInfo();
}

// Fills the labels that are not form fields. numberText() lets a form write its number in its own
// way.
void PaymentForm::showInfo()
{
    number_->setText(numberText(row().ID));
    kindValue_->setText(QString::number(row().TIPPREJEMEK));
    // Management payments are reported in a REK 1, the others in a REK 2; 0 means not reported yet
    // and shows as blank.
    const qint32 reported = managementReturn_ ? row().ID_REK1 : row().ID_REK2;
    returnValue_->setText(reported ? QString::number(reported) : QString());
}

// The recipient is checked first, so the question about the date is not put for a row that would
// be turned back anyway. Each failed check moves the focus to its field before answering false.
bool PaymentForm::beforeSave()
{
    // A payment without a recipient would reach the return and its e-filing file with
    // no tax number and no name.
    if (row().SDELAVEC == 0) {
        mz::message(this, QStringLiteral(" Opozorilo!"),
                    QString::fromUtf8("Vnesite šifro delavca, ki mu je izplačilo namenjeno."),
                    mz::MessageIcon::Warning);
        field(QStringLiteral("SDELAVEC")).editor()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The date goes into the year's income-tax data: one far from the payment's month
    // is asked about.
    const data::Period period{row().LETO, row().MESEC};
    if (!data::ui::dateAcceptedFor(this, QStringLiteral("Datum izplačila"), row().DATUM, period)) {
        field(QStringLiteral("DATUM")).editor()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void PaymentForm::writeRecord()
{
    if (request() == mz::InsertRecord) {
        addPayment(ctx().store(), row());
        // The number drawn at saving may differ from the one shown since priming, so the label is
        // set again.
        showInfo();
        return;
    }
    // The check in init() may be out of date by now: a return can have taken up the payment while
    // the form was open. writePayment() looks again within its transaction, and its refusal leaves
    // here as an exception.
    if (const QString refusal = writePayment(ctx().store(), row()); !refusal.isEmpty())
        throw mz::SaveRefused(refusal, true);
}

void PaymentForm::deleteRow()
{
    // The stored row is checked once more at the moment of deletion, for the same reason as in
    // writeRecord().
    if (const QString refusal = deletePayment(ctx().store(), row()); !refusal.isEmpty())
        throw mz::SaveRefused(refusal);
}

// ---- kinds 1, 2, 3 and 6 ----------------------------------------------------------

StandardPaymentForm::StandardPaymentForm(const QString &procedure, mz::Context &ctx, quint8 kind,
                                         const QString &heading, const QString &taxPrompt)
    : PaymentForm(procedure, ctx, kind, heading)
{
    // The fields follow the order of calculateStandard(): income, costs, base, tax, net. The
    // percentages can be typed, and the amounts got from them are read-only.
    addTopFields(false);
    entry(QStringLiteral("Do&hodek:"), "DOHODEK", QStringLiteral("Dohodek"));
    entry(QString::fromUtf8("&Normirani stroški %:"), "NORMIRANISTROSKIPROCENT", QString::fromUtf8("Normirani stroški %"),
          FieldFormat::Percent);
    calculated(QString::fromUtf8("Normirani stroški:"), "NORMIRANISTROSKI", QString::fromUtf8("Normirani stroški"));
    calculated(QString::fromUtf8("&Davčna osnova:"), "DAVCNAOSNOVA", QString::fromUtf8("Davčna osnova"));
    entry(taxPrompt, "DAVEKSPLOSNOPROCENT", QString::fromUtf8("Davčni odtegljaj po splošni stopnji %"),
          FieldFormat::Percent);
    calculated(QString::fromUtf8("Davek splošno:"), "DAVEKSPLOSNO", QString::fromUtf8("Davčni odtegljaj po splošni stopnji"));
    calculated(QStringLiteral("&Neto:"), "NETO", QStringLiteral("Neto vrednost"));
    // The payer's obligations exist for contract work only; the other three kinds end with the
    // net.
    if (kind != ContractWork)
        return;
    addSeparator();
    entry(QString::fromUtf8("Prispevek za ne&sreče pri delu %:"), "PODJPRISPEVEKNESRECE",
          QString::fromUtf8("Podjemna pogodba - % prispevka za nesreče"), FieldFormat::Percent);
    calculated(QString::fromUtf8("Znesek prispevka za nesreče pri delu:"), "PODJZNESEKPRISPEVEKNESRECE",
               QString::fromUtf8("Podjemna pogdba - znesek prispevka za nesreče"));
    // Typed in, unlike the amounts around it: calculateStandard() adds it to the obligations
    // without working it out from a percentage.
    entry(QString::fromUtf8("Prispevek za nesreče pri delu za &zdravstvo:"), "PODJZNESEKPRISPEVEKZDRAVSTVO",
          QString::fromUtf8("Podjemna pogodba - znesek prispevka za zdravstvo"));
    entry(QString::fromUtf8("Posebni &davek na prejemke:"), "PODJDAVEKPROCENT",
          QString::fromUtf8("Podjemna pogodba - procent posebenega davka"), FieldFormat::Percent);
    calculated(QString::fromUtf8("Znesek posebnega davka:"), "PODJDAVEKZNESEK",
               QString::fromUtf8("Podjemna pogodba - znesek posebnega davka"));
    calculated(QString::fromUtf8("Skupaj obveznosti:"), "PODJOBVEZNOSTI",
               QString::fromUtf8("Podjemna pogodba - obveznosti skupaj"));
}

namespace {
// The tax prompt shared by three of the four standard forms; kept as UTF-8 bytes and converted
// where it is used.
const char *const kGeneralTax = "Davek splošno (%):";
}

// This form and the three after it add no behaviour: they differ only in the name, kind, heading
// and tax prompt passed to StandardPaymentForm.
F_Najemnina::F_Najemnina(mz::Context &ctx)
    : StandardPaymentForm(QStringLiteral("F_Najemnina"), ctx, Rent, QString::fromUtf8("OBRAČUN NAJEMNINE"),
                          QString::fromUtf8(kGeneralTax))
{
}

F_AvtorskiHonorar::F_AvtorskiHonorar(mz::Context &ctx)
    : StandardPaymentForm(QStringLiteral("F_AvtorskiHonorar"), ctx, AuthorsFee, QStringLiteral("AVTORSKI HONORAR"),
                          QString::fromUtf8("Splošni davek %:"))
{
}

F_PodjemnaPogodba::F_PodjemnaPogodba(mz::Context &ctx)
    : StandardPaymentForm(QStringLiteral("F_PodjemnaPogodba"), ctx, ContractWork, QStringLiteral("PODJEMNA POGODBA"),
                          QString::fromUtf8(kGeneralTax))
{
}

F_Normiranci::F_Normiranci(mz::Context &ctx)
    : StandardPaymentForm(QStringLiteral("F_Normiranci"), ctx, FlatRate, QString::fromUtf8("OBRAČUN NORMIRANCEV"),
                          QString::fromUtf8(kGeneralTax))
{
}

// ---- kind 4 ------------------------------------------------------------------------

F_IzplaciloDobicka::F_IzplaciloDobicka(mz::Context &ctx)
    : PaymentForm(QStringLiteral("F_IzplaciloDobicka"), ctx, ProfitPayout, QString::fromUtf8("IZPLAČILO DOBIČKA"))
{
    addTopFields(false);
    entry(QStringLiteral("Do&hodek:"), "DOHODEK", QStringLiteral("Dohodek"));
    // Always equal to the income here, since calculateProfit() takes nothing off before the tax.
    calculated(QString::fromUtf8("&Davčna osnova:"), "DAVCNAOSNOVA", QString::fromUtf8("Davčna osnova"));
    entry(QStringLiteral("Stopnja davka:"), "DAVEKSPLOSNOPROCENT",
          QString::fromUtf8("Davčni odtegljaj po splošni stopnji %"), FieldFormat::Percent);
    calculated(QStringLiteral("Znesek davka:"), "DAVEKSPLOSNO", QString::fromUtf8("Davčni odtegljaj po splošni stopnji"));
    FormField &net = calculated(QStringLiteral("&Neto znesek:"), "NETO", QStringLiteral("Neto vrednost"));
    QFont bold = net.editor()->font();
    bold.setBold(true);
    net.editor()->setFont(bold);
}

// ---- kind 5 ------------------------------------------------------------------------

namespace {

// The names stand in the order of the benefits' numbers, because the constructor makes each label
// from the index: index 0 becomes benefit 1. applyLayout() shows and hides the same list.
const char *const kBenefits[] = {"BONITETAZNESEK_1", "BONITETAZNESEK_2", "BONITETAZNESEK_3", "BONITETAZNESEK_4",
                                 "BONITETAZNESEK_5"};
// The two reliefs that lower the base for a main income; applyLayout() shows them only then.
const char *const kReliefs[] = {"OLAJSAVASPLOSNA", "OLAJSAVAVZDRZEVANICLANI"};

void makeBold(FormField &f)
{
    QFont bold = f.editor()->font();
    bold.setBold(true);
    f.editor()->setFont(bold);
}

} // namespace

F_PogodbaPoslovodenje::F_PogodbaPoslovodenje(mz::Context &ctx)
    : PaymentForm(QStringLiteral("F_PogodbaPoslovodenje"), ctx, Management, QStringLiteral("POGODBA O POSLOVODENJU"))
{
    addTopFields(true);
    // A button sends pressed before clicked, so the mark is already set when a lookup opened by
    // the click ends. lookupCancelled() uses it to tell the button from a typed code.
    connect(field(QStringLiteral("SDELAVEC")).lookupButton(), &QToolButton::pressed, this, [this] { byButton_ = true; });
    entry(QString::fromUtf8("Poslovodenje je pretežni dohodek"), "POSLOVODENJEPRETEZNIDOHODEK",
          QString::fromUtf8("Označite, če je plačilo za poslovodenje prejemnikov pretežni dohodek"), FieldFormat::Check);
    entry(QStringLiteral("Do&hodek:"), "DOHODEK", QStringLiteral("Dohodek"));
    // The bound has to match the length of kBenefits. The number also serves as the access key,
    // "&1" to "&5".
    for (int i = 0; i < 5; ++i)
        entry(QStringLiteral("Znesek boniteta &%1:").arg(i + 1), kBenefits[i], QStringLiteral("Znesek bonitete"));
    addSeparator();
    makeBold(calculated(QStringLiteral("Bruto osnova:"), "BRUTOOSNOVA", QString()));
    entry(QString::fromUtf8("Splošna olajšava:"), "OLAJSAVASPLOSNA", QString());
    entry(QString::fromUtf8("Olajšava vzdrževani člani:"), "OLAJSAVAVZDRZEVANICLANI",
          QString::fromUtf8("Olajšava za vzdrževane člane"));
    calculated(QString::fromUtf8("&Davčna osnova:"), "DAVCNAOSNOVA", QString());
    // Shown but not typed: the rate is the one primed from the settings, or the one stored with
    // the row.
    entry(QStringLiteral("Stopnja davka:"), "DAVEKSPLOSNOPROCENT",
          QString::fromUtf8("Davčni odtegljaj po splošni stopnji %"), FieldFormat::Percent)
        .readOnly()
        .skip();
    // Left as an ordinary entry, because applyLayout() decides each time whether it can be edited.
    entry(QStringLiteral("Znesek davka:"), "DAVEKSPLOSNO", QString::fromUtf8("Davčni odtegljaj po splošni stopnji"));
    makeBold(calculated(QStringLiteral("&Neto znesek:"), "NETO", QStringLiteral("Neto vrednost")));
    entry(QStringLiteral("Stopnja prispevka:"), "POSLOVODENJE_406_STOPNJA", QStringLiteral("Poslovodenje - procent prispevka"),
          FieldFormat::Percent);
    entry(QStringLiteral("Znesek prispevka:"), "POSLOVODENJE_406_ZNESEK", QStringLiteral("Poslovodenje - znesek prispevka"));
}

// Nine digits in threes, 1234567 giving "001-234-567"; the printed statement has blanks where this
// has dashes.
QString F_PogodbaPoslovodenje::numberText(qint32 number) const
{
    const QString digits = QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0'));
    return digits.left(3) + u'-' + digits.mid(3, 3) + u'-' + digits.mid(6);
}

// The layout depends on the row and on the request, and both are settled only once the base init()
// has run. When that answers false the form is already finished and is left alone.
bool F_PogodbaPoslovodenje::init()
{
    if (!PaymentForm::init())
        return false;
    applyLayout();
    return true;
}

void F_PogodbaPoslovodenje::applyLayout()
{
    // The flag in the row chooses between two sets of fields: benefits and reliefs for a main
    // income, the tax rate otherwise. Hiding a field clears nothing; its value stays in the row.
    const bool main = row().POSLOVODENJEPRETEZNIDOHODEK != 0;
    const bool viewing = request() == mz::ViewRecord;
    for (const char *name : kBenefits)
        field(QString::fromLatin1(name)).setVisible(main);
    for (const char *name : kReliefs)
        field(QString::fromLatin1(name)).setVisible(main);
    field(QStringLiteral("DAVEKSPLOSNOPROCENT")).setVisible(!main);
    FormField &tax = field(QStringLiteral("DAVEKSPLOSNO"));
    // Both settings are given outright as true or false, so switching the check box back undoes
    // what the earlier call set.
    tax.readOnly(viewing || !main).skip(viewing || !main);
}

// The base version goes first to set the flag for the next calculation. An accepted field also
// ends any lookup begun with the button, so its mark is dropped; otherwise a later cancelled
// lookup would be taken for one from the button.
void F_PogodbaPoslovodenje::fieldAccepted(FormField &f)
{
    PaymentForm::fieldAccepted(f);
    byButton_ = false;
    if (f.name() == QLatin1String("POSLOVODENJEPRETEZNIDOHODEK"))
        applyLayout();
    else if (f.name() == QLatin1String("SDELAVEC"))
        copyRecipientRelief();
}

// Takes the relief for dependants from the worker's stored row. With no recipient, an unknown one
// or a failed read, the relief in the row stays as it was; clearing it is left to
// lookupCancelled().
bool F_PogodbaPoslovodenje::copyRecipientRelief()
{
    DELAVCI worker;
    worker.ID = row().SDELAVEC;
    bool found = false;
    try {
        found = row().SDELAVEC != 0 && ctx().store().fetch(DELAVCI::KEY_SIFRA, worker);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
    }
    if (found)
        row().OLAJSAVAVZDRZEVANICLANI = worker.ZNESEKOLAJSAVEOTROK;
    return found;
}

// The mark is cleared as it is read, so it excuses one cancelled lookup only, and a wrong code
// typed afterwards does set the relief to 0.
void F_PogodbaPoslovodenje::lookupCancelled(FormField &f)
{
    if (f.name() != QLatin1String("SDELAVEC"))
        return;
    // A code that names no worker and no worker chosen: no relief for dependants. The
    // "..." cancelled changes nothing.
    if (std::exchange(byButton_, false))
        return;
    row().OLAJSAVAVZDRZEVANICLANI = 0;
    // The row was changed behind the form's back, so the fields have to be shown again.
    refresh();
}

bool F_PogodbaPoslovodenje::beforeSave()
{
    // The shared checks come first: past them the recipient's code is not 0, so the copying below
    // has a worker to look for.
    if (!PaymentForm::beforeSave())
        return false;
    // The check of every field at OK takes the recipient's relief again, over one typed
    // by hand; the row written holds the base, tax and net of the relief it holds.
    copyRecipientRelief();
    // Has to follow the copying, since the relief lowers the tax base; the refresh after it then
    // shows the figures that will be written.
    recalculate();
    refresh();
    return true;
}

// Each name has to equal the one the form's constructor passes to its base. A kind outside the six
// gives an empty name.
QString paymentFormName(quint8 kind)
{
    switch (kind) {
    case Rent: return QStringLiteral("F_Najemnina");
    case AuthorsFee: return QStringLiteral("F_AvtorskiHonorar");
    case ContractWork: return QStringLiteral("F_PodjemnaPogodba");
    case ProfitPayout: return QStringLiteral("F_IzplaciloDobicka");
    case Management: return QStringLiteral("F_PogodbaPoslovodenje");
    case FlatRate: return QStringLiteral("F_Normiranci");
    default: return {};
    }
}

// Makes a new form at each call, on the context's shared payment buffer. The answer is null for a
// kind outside the six, so the caller has to test it; a new kind needs a case both here and in
// paymentFormName().
mz::Form *paymentForm(mz::Context &ctx, quint8 kind)
{
    switch (kind) {
    case Rent: return new F_Najemnina(ctx);
    case AuthorsFee: return new F_AvtorskiHonorar(ctx);
    case ContractWork: return new F_PodjemnaPogodba(ctx);
    case FlatRate: return new F_Normiranci(ctx);
    case ProfitPayout: return new F_IzplaciloDobicka(ctx);
    case Management: return new F_PogodbaPoslovodenje(ctx);
    default: return nullptr;
    }
}

} // namespace otherincome::ui
