/*
 * Lets the clerk list the working year's totals, open one with its items, and edit a single item.
 * The windows share the context's record buffers: the total's form edits the DOHODNINA buffer, and
 * the item list takes its limits from that same buffer. An item edit passes through
 * F_Dohodnina::runItem, which accepts the typed key, runs the item's form and then has followItems
 * read the sums again and set the locks. Storing and deleting are left to the functions of
 * annual::incometax, which the forms call from writeRecord, deleteRow and deleteTotal.
 */
#include "annual/incometax/ui/seznam.h"

#include "annual/incometax/items.h"
#include "codelists/identifiers.h"
#include "data/tables.h"
#include "data/ui/workingyear.h"
#include "data/workingperiod.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/frame.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace annual::incometax::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;
using Limit = QList<std::pair<QString, QVariant>>;

namespace {

const Format kAmount = Format::amount(2, true);
// Two groups of three digits, as the forms show the same number with grouped(6, 3).
const Format kWorker = Format::picture(QStringLiteral("p### ###p"));
const Format kCode = Format::digits(4);

// These names must match those given to addField in F_Dohodnina, since field() looks them up by
// name. followItems locks both groups; runItem accepts the key fields alone.
const char *const kKeyFields[] = {"LETO", "ID_DELAVEC", "ID_PREJEMEK"};
const char *const kAmountFields[] = {"BRUTO", "STROSKI", "AKONTACIJA", "AKONTACIJATUJINA", "PRISPEVKI",
                                     "SAMOPRISPEVKI", "SINDIKATCLANARINA"};

// Built from the shared buffer at each call and never kept, so it gives the year, worker and code
// as last accepted on the form.
IncomeTotalKey keyOf(mz::Context &c) { return IncomeTotalKey::of(c.buf<DOHODNINA>()); }

// One row for each total, with the worker's name, the income's description and the tax office's
// name brought in by the joins. The year limit is a function, so it is read when called and not
// fixed when the list is defined.
ListDef totalsList()
{
    auto d = ListDef::of<DOHODNINA>(QStringLiteral("T_Dohodnina"), QStringLiteral("Seznam dohodnine"));
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID_DELAVEC"}})
            << Join::of<PREJEMEK>(PREJEMEK::KEY_SIFRA, {{"SIFRA", "ID_PREJEMEK"}})
            << Join::of<DAVCNAIZPOSTAVA>(DAVCNAIZPOSTAVA::KEY_ID, {{"ID", "ID_DAVCNAIZPOSTAVA"}});
    // The office's name is a computed column only because it is cut to 18 characters; the others
    // show their field directly.
    d.columns << Column::of(QStringLiteral("Delavec"), "DOH", "ID_DELAVEC", kWorker)
              << Column::of(QStringLiteral("Priimek in ime"), "DEL", "IME")
              << Column::of(QStringLiteral("Šif."), "DOH", "ID_PREJEMEK", kCode)
              << Column::of(QStringLiteral("Prejemek"), "PRE", "OPIS")
              << Column::of(QStringLiteral("Dohod"), "DOH", "BRUTO", kAmount)
              << Column::of(QStringLiteral("Stroški"), "DOH", "STROSKI", kAmount)
              << Column::of(QStringLiteral("Akontacija"), "DOH", "AKONTACIJA", kAmount)
              << Column::of(QStringLiteral("Prispevki"), "DOH", "PRISPEVKI", kAmount)
              << Column::of(QStringLiteral("Akontacija tujina"), "DOH", "AKONTACIJATUJINA", kAmount)
              << Column::of(QStringLiteral("Samoprispevki"), "DOH", "SAMOPRISPEVKI", kAmount)
              << Column::of(QStringLiteral("Članarina sindikata"), "DOH", "SINDIKATCLANARINA", kAmount)
              << Column::of(QStringLiteral("Izpos."), "DOH", "ID_DAVCNAIZPOSTAVA", kCode)
              << Column::computed(QStringLiteral("Davčna izpostava"),
                                  [](mz::Context &c) { return QVariant(QString(c.buf<DAVCNAIZPOSTAVA>().NAZIV).left(18)); })
              << Column::of(QStringLiteral("Davčna številka"), "DOH", "DAVCNASTEVILKA")
              << Column::of(QStringLiteral("Leto"), "DOH", "LETO", Format::whole());
    // the working year's totals; the locator finds a worker
    d.tabs << Tab{QStringLiteral("Seznam dohodnine"), DOHODNINA::K_LETODELAVECPREJEMEK, {}, Locator::Entry,
                  QStringLiteral("ID_DELAVEC"),
                  [](mz::Context &) { return Limit{{"LETO", data::workingPeriod().year}}; }};
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("F10 Zapri");
    d.sendTo = true;
    d.headerSort = true;
    return d;
}

// Needs no join, as its columns all come from the item itself. The three limits name the total the
// items belong to, and runItem hands the same values to a new item.
ListDef itemsList()
{
    auto d = ListDef::of<DOHODNINAPOSTAVKA>(QStringLiteral("F_Dohodnina.Postavke"), QStringLiteral("Postavke dohodnine"));
    d.columns << Column::of(QStringLiteral("ME"), "DOP", "MESEC", Format::digits(2, true))
              << Column::of(QStringLiteral("Nakazilo"), "DOP", "DATUM", Format::date())
              << Column::of(QStringLiteral("Šifra"), "DOP", "ID_PREJEMEK", kCode)
              << Column::of(QStringLiteral("Bruto"), "DOP", "BRUTO", kAmount)
              << Column::of(QStringLiteral("Stroški"), "DOP", "STROSKI", kAmount)
              << Column::of(QStringLiteral("Akontacija"), "DOP", "AKONTACIJA", kAmount)
              << Column::of(QStringLiteral("Prispevki"), "DOP", "PRISPEVKI", kAmount)
              << Column::of(QStringLiteral("Akontacija tujina"), "DOP", "AKONTACIJATUJINA", kAmount)
              << Column::of(QStringLiteral("Samoprispevki"), "DOP", "SAMOPRISPEVKI", kAmount)
              << Column::of(QStringLiteral("Članarina sindikata"), "DOP", "SINDIKATCLANARINA", kAmount);
    // the items of the total on the form, as its year, worker and code stand
    d.tabs << Tab{QStringLiteral("Postavke"), DOHODNINAPOSTAVKA::K_LETODELAVECPREJEMEK, {}, Locator::None, {},
                  [](mz::Context &c) {
                      const IncomeTotalKey k = keyOf(c);
                      return Limit{{"LETO", k.taxYear}, {"ID_DELAVEC", k.worker}, {"ID_PREJEMEK", k.code}};
                  }};
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.sendTo = true;
    return d;
}

void setAmounts(DOHODNINA &total, const IncomeAmounts &a)
{
    // Zeroed first so that the record ends with the sums alone: with 100.00 already in BRUTO and
    // items of 250.00, adding without this would show 350.00.
    total.BRUTO = total.STROSKI = total.AKONTACIJA = total.AKONTACIJATUJINA = total.PRISPEVKI =
        total.SAMOPRISPEVKI = total.SINDIKATCLANARINA = mz::Decimal();
    a.addTo(total);
}

} // namespace

// ---- T_Dohodnina ----------------------------------------------------------------------

T_Dohodnina::T_Dohodnina(mz::Context &ctx)
    : ListWindow(QStringLiteral("T_Dohodnina"), ctx, totalsList(), [](mz::Context &c) { return new F_Dohodnina(c); })
{
    setCloseKey(Qt::Key_F10);
}

bool T_Dohodnina::init()
{
    // The base goes first because the lines below need its layout and its list. When it fails,
    // none of the added widgets is made.
    if (!ListWindow::init())
        return false;
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Leto:"), this);
    year_ = new data::ui::WorkingYearBox(this);
    label->setBuddy(year_);
    row->addWidget(label);
    row->addWidget(year_);
    row->addStretch(1);
    // The cast relies on the base having set a box layout; index 0 puts the year row above the
    // list.
    static_cast<QBoxLayout *>(layout())->insertLayout(0, row);
    // The new value is not passed on: the refresh is enough, because the list's limit reads the
    // working year itself.
    connect(year_, &QSpinBox::valueChanged, this, [this] { list()->refresh(); });
    workersReport_ = list()->addButton(QStringLiteral("Izpis dohodnina delavci"),
                                       [this] { startReport(QStringLiteral("R_Dohodnina_Delavci")); });
    companyReport_ = list()->addButton(QStringLiteral("Izpis dohodnine podjetje"),
                                       [this] { startReport(QStringLiteral("R_Dohodnina_Podjetje")); });
    return true;
}

void T_Dohodnina::startReport(const QString &procedure)
{
    // The reports print the working year: a year still being typed counts.
    year_->interpretText();
    // The procedure is found by the name registered for it, so the text given here must equal the
    // one in registerProcedures. The list is then read again and takes the focus back from the
    // button.
    mz::startOwnWindow(procedure, this, ctx().store());
    list()->refresh();
    list()->view()->setFocus(Qt::OtherFocusReason);
}

// ---- F_Dohodnina ----------------------------------------------------------------------

F_Dohodnina::F_Dohodnina(mz::Context &ctx) : Form(QStringLiteral("F_Dohodnina"), ctx, ctx.buf<DOHODNINA>())
{
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled"));
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos Dohodnine"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje Dohodnine"));
    setButtonTexts(QStringLiteral("F2 OK"), QStringLiteral("F10 Preklic"));
    // The fields are bound by name to the DOHODNINA buffer handed to the base, the same one keyOf
    // and followItems read.
    addField(QStringLiteral("Šifra delavca:"), QStringLiteral("ID_DELAVEC"), FieldFormat::Whole)
        .grouped(6, 3, u' ')
        .lookup(QStringLiteral("VALDELAVEC"), ctx.buf<DELAVCI>(), DELAVCI::KEY_SIFRA, QStringLiteral("IME"), false);
    addField(QStringLiteral("&Leto:"), QStringLiteral("LETO"), FieldFormat::Whole).range(0, 9999);
    // The payer's tax number goes into every line of VIR.DAT: checked as a worker's is,
    // its "SI" taken off (the file holds the eight digits).
    addField(QStringLiteral("&Davčna številka izplačevalca:"), QStringLiteral("DAVCNASTEVILKA"))
        .check([](QString &value) {
            const codelists::IdentifierCheck c =
                codelists::checkTaxNumber(value, true, QStringLiteral("Davčna številka izplačevalca"));
            // A returned text refuses the value and an empty one accepts it. The parameter is a
            // reference, so the assignment below replaces what was typed: "SI12345678" stays in
            // the field as "12345678".
            if (!c.valid)
                return c.message;
            value = codelists::taxNumberDigits(c.value);
            return QString();
        });
    addField(QStringLiteral("&Davčna izpostava:"), QStringLiteral("ID_DAVCNAIZPOSTAVA"), FieldFormat::Whole)
        .grouped(4, 4, QChar())
        .lookup(QStringLiteral("VALDAVCNAIZPOSTAVA"), ctx.buf<DAVCNAIZPOSTAVA>(), DAVCNAIZPOSTAVA::KEY_ID,
                QStringLiteral("NAZIV"));
    addField(QStringLiteral("&Prejemek:"), QStringLiteral("ID_PREJEMEK"), FieldFormat::Whole)
        .grouped(4, 4, QChar())
        .lookup(QStringLiteral("VALPREJEMEK"), ctx.buf<PREJEMEK>(), PREJEMEK::KEY_SIFRA, QStringLiteral("OPIS"), false);
    // The second column holds the seven amounts of kAmountFields. They can be typed only while the
    // total has no items; after that followItems fills and locks them.
    addColumn();
    addField(QStringLiteral("&Bruto:"), QStringLiteral("BRUTO"));
    addField(QStringLiteral("Normirani stroški:"), QStringLiteral("STROSKI"));
    addField(QStringLiteral("&Akontacija dohodnine:"), QStringLiteral("AKONTACIJA"));
    addField(QStringLiteral("Akontacija dohodnine tujina:"), QStringLiteral("AKONTACIJATUJINA"));
    addField(QStringLiteral("Prispevki:"), QStringLiteral("PRISPEVKI"));
    addField(QStringLiteral("Samoprispevki:"), QStringLiteral("SAMOPRISPEVKI"));
    addField(QStringLiteral("Članarina sindikata"), QStringLiteral("SINDIKATCLANARINA"));
}

// A total without items gets the form's ordinary question. Otherwise the clerk is told how many
// items go with it, for instance (3), since they are deleted by the same answer.
QString F_Dohodnina::deleteQuestion(qint64 items)
{
    if (items == 0)
        return mz::Form::deleteQuestion();
    return QStringLiteral("Ali res želite izbrisati izbrano dohodnino?|Z njo se izbrišejo tudi njene postavke (%1).")
        .arg(items);
}

QString F_Dohodnina::totalGoneText()
{
    return QStringLiteral("Dohodnina nima več postavk: izbrisana je bila z zadnjo postavko.");
}

bool F_Dohodnina::init()
{
    // A delete never shows the form. The request is taken, deleteTotal asks and deletes, and it
    // calls finish on each of its paths; returning false then stops the opening.
    if (ctx().GlobalRequest == mz::DeleteRecord) {
        takeRequest();
        deleteTotal();
        return false;
    }
    if (!mz::Form::init())
        return false;
    ListDef d = itemsList();
    // Routes every insert, change and delete of an item through runItem, so that the key on the
    // form is accepted first and the sums are read again afterwards.
    d.form = [this](mz::Context &c, int request) { return runItem(c, request); };
    items_ = mz::list::ListPane::open(*this, std::move(d), {{}, 0, true});
    // Without its item list the form is not shown: the request is taken and ended as cancelled, so
    // the caller sees no change.
    if (!items_) {
        takeRequest();
        finish(mz::RequestCancelled);
        return false;
    }
    auto *outer = static_cast<QBoxLayout *>(layout());
    // Placed before the layout's last entry, with a stretch of 1 so that the list takes the spare
    // height.
    outer->insertWidget(outer->count() - 1, items_, 1);
    // Must be false before the first followItems: a total entered by hand without items then keeps
    // its stored amounts, where a leftover true would set them to zero.
    hadItems_ = false;
    followItems();
    for (mz::FormField *f : fields())   // a total with items: its key and amounts are locked
        if (!f->isReadOnly()) {
            // Goes to the first field that can still be edited. With the key locked by items, that
            // is the payer's tax number, the worker and year before it being read-only.
            f->editor()->setFocus(Qt::OtherFocusReason);
            break;
        }
    return true;
}

void F_Dohodnina::primeRecord()
{
    // A new total: the working year and company 1's tax number.
    DOHODNINA &doh = ctx().buf<DOHODNINA>();
    doh.LETO = data::workingPeriod().year;
    // A failed read is reported but does not stop the entry: the year is already set, and the tax
    // number can be typed.
    try {
        doh.DAVCNASTEVILKA = payerTaxNumber(ctx().store());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
    }
}

// Brings the form in line with the stored items. It runs when the form opens, after a key field is
// accepted and after each item edit, and works from the key now in the buffer.
void F_Dohodnina::followItems()
{
    IncomeAmounts sums;
    qint64 n = 0;
    try {
        n = itemSums(ctx().store(), keyOf(ctx()), sums);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);   // the fields stay as they are
        return;
    }
    DOHODNINA &doh = ctx().buf<DOHODNINA>();
    // Three cases. With items, their sums replace the amounts. With none now but some before, the
    // amounts become zero. With none now and none before, the amounts are the clerk's own and
    // stay: 500.00 typed into BRUTO survives a change of year to one without items.
    if (n > 0 || hadItems_)   // a total that just lost its last item shows the sums of none
        setAmounts(doh, sums);
    hadItems_ = n > 0;
    // readOnly(false) would unlock the fields as well, so a total opened for viewing is left out.
    // In the other requests the lock works both ways, and deleting the last item opens the fields
    // again.
    if (request() != mz::ViewRecord) {
        for (const char *name : kKeyFields)
            setSkipped(field(QString::fromLatin1(name)).readOnly(n > 0).editor(), n > 0);
        for (const char *name : kAmountFields)
            setSkipped(field(QString::fromLatin1(name)).readOnly(n > 0).editor(), n > 0);
    }
    refresh();
}

void F_Dohodnina::fieldAccepted(mz::FormField &f)
{
    // The list shows the items of the year, worker and code as typed.
    if (items_ && !inItemRun_ && (f.name() == QLatin1String("LETO") || f.name() == QLatin1String("ID_DELAVEC")
                   || f.name() == QLatin1String("ID_PREJEMEK"))) {
        // Skipped until init has opened the list, and while runItem accepts the key fields one
        // after another, when the list would otherwise be read again in the middle of its own
        // request. followItems comes second and sets the sums and locks for the new key.
        items_->refresh();
        followItems();
    }
}

// Runs one request of the item list: accept the key on the form, note whether its total is stored,
// run the item's form, then read the sums again. Each early return clears GlobalRequest, so that
// the request is not left standing for a procedure started later, and answers as cancelled.
int F_Dohodnina::runItem(mz::Context &c, int request)
{
    if (this->request() == mz::ViewRecord) {   // a total opened to view: its items open nothing
        c.GlobalRequest = 0;
        return mz::RequestCancelled;
    }
    // The items go under the year, worker and code on the form: take what is typed there
    // (the list follows them once this request is over).
    const IncomeTotalKey shown = keyOf(c);
    // acceptField leads back to fieldAccepted, which must not refresh the list now. The flag has
    // to be cleared on the failing path too, or the list would stop following the key for as long
    // as the form is open.
    inItemRun_ = true;
    for (const char *name : kKeyFields)
        if (!acceptField(field(QString::fromLatin1(name)))) {
            inItemRun_ = false;
            c.GlobalRequest = 0;
            return mz::RequestCancelled;
        }
    inItemRun_ = false;
    const IncomeTotalKey key = keyOf(c);
    // Needed only when accepting changed the key, say worker 5 typed over as 7. The call is queued
    // because the list is still inside the request that led here.
    if (!(key == shown))
        QMetaObject::invokeMethod(items_, [this] { items_->refresh(); }, Qt::QueuedConnection);
    // A separate record is used for the lookup, since fetching into the shared buffer would
    // overwrite what is typed on the form but not yet stored.
    DOHODNINA total;
    total.LETO = key.taxYear;
    total.ID_DELAVEC = key.worker;
    total.ID_PREJEMEK = key.code;
    bool existed = false;
    try {
        // Asked before the item's form runs; afterwards it could no longer be told whether the
        // total was there already or came with the item.
        existed = c.store().fetch(DOHODNINA::K_LETODELAVECPREJEMEK, total);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        c.GlobalRequest = 0;
        return mz::RequestCancelled;
    }
    auto *form = new F_DohodninaPostavka(c);
    // A new item starts with the year, worker and code the list is limited to, so the clerk need
    // not type them again.
    if (request == mz::InsertRecord)
        form->setInsertValues(items_->model().limitValues());
    const int response = mz::runForCaller(form, this);
    try {
        // When the total was missing before and is found now, the item edit made it. Its row id is
        // kept for writeRecord. If it existed already, the second fetch is skipped.
        if (!existed && c.store().fetch(DOHODNINA::K_LETODELAVECPREJEMEK, total))
            madeByItems_.insert(total.rowId);
    } catch (const mz::StoreError &) {
    }
    // Called whatever the response, so the amounts and locks follow the store even when the item's
    // form was cancelled.
    followItems();
    return response;
}

void F_Dohodnina::writeRecord()
{
    // A changed total passes its own row id, a new one passes 0. On an insert the total may
    // already be stored, made by an item added from this form, so the ids gathered in runItem go
    // along. If the row has gone meanwhile, the save is refused with an explanation instead of
    // being reported as done.
    const qint64 own = request() == mz::ChangeRecord ? ctx().buf<DOHODNINA>().rowId : 0;
    if (storeTotal(ctx().store(), ctx().buf<DOHODNINA>(), own, madeByItems_) == TotalWrite::Gone)
        throw mz::SaveRefused(totalGoneText(), true);
}

// Each path ends in finish, because init returns false right after this call and nothing else
// would give the caller a result.
void F_Dohodnina::deleteTotal()
{
    DOHODNINA &doh = ctx().buf<DOHODNINA>();
    try {
        IncomeAmounts sums;
        // The sums are not used here; only the count matters, as it chooses the question.
        const qint64 n = itemSums(ctx().store(), IncomeTotalKey::of(doh), sums);
        if (!mz::ask(this, QStringLiteral(" Potrditev"), deleteQuestion(n))) {
            finish(mz::RequestCancelled);
            return;
        }
        // The full name is required: inside the class, deleteTotal alone means this method, which
        // takes no arguments.
        annual::incometax::deleteTotal(ctx().store(), doh);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        finish(mz::RequestCancelled);
        return;
    }
    finish(mz::RequestCompleted);
}

// ---- F_DohodninaPostavka ----------------------------------------------------------------

F_DohodninaPostavka::F_DohodninaPostavka(mz::Context &ctx)
    : Form(QStringLiteral("F_DohodninaPostavka"), ctx, ctx.buf<DOHODNINAPOSTAVKA>())
{
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled Dohodnine"));
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos Dohodnine"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje Dohodnine"));
    setButtonTexts(QStringLiteral("F2 OK"), QStringLiteral("F10 Prekini"));
    // The item has its own year, month and date of payment. The payer's tax number and the tax
    // office are not asked here, as they belong to the total.
    addField(QStringLiteral("&Leto:"), QStringLiteral("LETO"), FieldFormat::Whole).range(0, 9999);
    addField(QStringLiteral("Mesec:"), QStringLiteral("MESEC"), FieldFormat::Whole).grouped(2, 2, QChar()).range(1, 12);
    addField(QStringLiteral("Šifra delavca:"), QStringLiteral("ID_DELAVEC"), FieldFormat::Whole)
        .grouped(6, 3, u' ')
        .lookup(QStringLiteral("VALDELAVEC"), ctx.buf<DELAVCI>(), DELAVCI::KEY_SIFRA, QStringLiteral("IME"), false);
    addField(QStringLiteral("&Prejemek:"), QStringLiteral("ID_PREJEMEK"), FieldFormat::Whole)
        .grouped(4, 4, QChar())
        .lookup(QStringLiteral("VALPREJEMEK"), ctx.buf<PREJEMEK>(), PREJEMEK::KEY_SIFRA, QStringLiteral("OPIS"), false);
    addField(QStringLiteral("Datum:"), QStringLiteral("DATUM"), FieldFormat::Date);
    addField(QStringLiteral("&Bruto dohodek:"), QStringLiteral("BRUTO"));
    addField(QStringLiteral("Normirani stroški:"), QStringLiteral("STROSKI"));
    addField(QStringLiteral("Prispevki za socialno varnost:"), QStringLiteral("PRISPEVKI"));
    addField(QStringLiteral("&Akontacija dohodnine:"), QStringLiteral("AKONTACIJA"));
    addField(QStringLiteral("Akontacija dohodnine &tujina:"), QStringLiteral("AKONTACIJATUJINA"));
    addField(QStringLiteral("Samoprispevki:"), QStringLiteral("SAMOPRISPEVKI"));
    addField(QStringLiteral("Članarina sindikata"), QStringLiteral("SINDIKATCLANARINA"));
}

// The working year is the starting value. A form opened from runItem is also given the total's key
// through setInsertValues.
void F_DohodninaPostavka::primeRecord() { ctx().buf<DOHODNINAPOSTAVKA>().LETO = data::workingPeriod().year; }

void F_DohodninaPostavka::writeRecord()
{
    // The flag tells storeItem whether to add a row or change the one in the buffer. Writing
    // through it, and not through the form's own save, is what keeps the total in step.
    storeItem(ctx().store(), ctx().buf<DOHODNINAPOSTAVKA>(), request() == mz::InsertRecord);
}

// Replaces the form's plain row delete for the same reason: the total has to follow, and it goes
// too when this was its last item.
void F_DohodninaPostavka::deleteRow() { deleteItem(ctx().store(), ctx().buf<DOHODNINAPOSTAVKA>()); }

void registerListProcedures()
{
    // The names are for callers that start a window by name. Among themselves these windows use
    // the constructors: the list builds F_Dohodnina, and runItem builds F_DohodninaPostavka.
    mz::procedures::add(QStringLiteral("T_Dohodnina"), [](mz::Context &c) { return new T_Dohodnina(c); });
    mz::procedures::add(QStringLiteral("F_Dohodnina"), [](mz::Context &c) { return new F_Dohodnina(c); });
    mz::procedures::add(QStringLiteral("F_DohodninaPostavka"),
                        [](mz::Context &c) { return new F_DohodninaPostavka(c); });
}

} // namespace annual::incometax::ui
