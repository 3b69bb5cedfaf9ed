/*
 * Lets the clerk browse and edit the year rows of the working year and, under each, the month rows
 * it is made of. The list window opens the year form, which holds a list of month rows and opens
 * the month form from it. The forms edit the context's record buffers, and the month list takes
 * its limits from the year row's buffer, so it follows what is typed there. Both forms get their
 * fields from shared specifications through addFields and check the period before saving. Reports,
 * packet and windows are started by procedure name, so the names registered at the end must match
 * those used by callers.
 */
#include "annual/m4/ui/pregled.h"

#include "annual/m4/figures.h"

#include "annual/m4/yearrow.h"
#include "data/tables.h"
#include "data/ui/workingyear.h"
#include "data/workingperiod.h"
#include "platform/ui/errors.h"
#include "platform/ui/frame.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/scrollpage.h"
#include "platform/ui/settings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace annual::m4::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::ListDef;
using Limit = QList<std::pair<QString, QVariant>>;

namespace {

const Format kWorker = Format::picture(QStringLiteral("p### ###p"));
const Format kWhole = Format::whole();
const Format kYearOrBlank = Format::whole(false, true);
const Format kAmount = Format::amount(2);

// ---- The fields of both forms -----------------------------------------------------

// A field of the forms, with the one beside it in the same row (its prompt before it).
struct FieldSpec {
    // The prompt as shown, an ampersand marking its shortcut key. Only the pointer is kept, so the
    // text must outlive the specification; the callers pass literals.
    const char *label;
    const char *field;
    // Puts the field in the row of the one before it. The first field of a list must leave this
    // false, since addFields has no row yet to place it in.
    bool beside = false;
};

// The fields both tables have, after the worker and the year: the period, the hours and
// sums, the compensation (whose first prompt each form writes its own way).
QList<FieldSpec> periodAndSums(const char *firstCompensation)
{
    // Each field marked true shares the row of the one just above it, so the order is also the
    // layout: moving one line of a pair breaks up the row.
    return {{"Od dan:", "ODDAN"},
            {"Od mesec:", "ODMESEC", true},
            {"Do dan:", "DODAN"},
            {"Do mesec:", "DOMESEC", true},
            {"Redno Ure:", "REDNOURE"},
            {"Nadure Ure:", "NADUREURE", true},
            {"&Bruto:", "BRUTO"},
            {"Prispevki:", "PRISPEVKI", true},
            {firstCompensation, "NADOMESTILOURE"},
            {"&Leto osnove 1:", "LETOOSNOVE", true},
            {"Nadomestilo Ure 2:", "NADOMESTILOURE2"},
            {"&Leto osnove 2:", "LETOOSNOVE2", true}};
}

// Adds the fields in order, each in its form: worker codes "000 012", amounts with two
// places, the other numbers whole, the hours and years in their ranges. A field beside another has its prompt before
// it, the prompts beside lined up. With `workerLookup` a worker's code is looked up among the workers (VALDELAVEC) and
// the name shows beside it.
void addFields(mz::Form &form, const QList<FieldSpec> &specs, bool workerLookup)
{
    constexpr int kNarrow = 60, kWide = 130;
    // A first pass finds the widest prompt among the fields placed beside another, so that all of
    // them can get the same width. The ampersand is taken out before measuring because it isn't
    // drawn.
    int promptWidth = 0;
    for (const FieldSpec &s : specs)
        if (s.beside)
            promptWidth =
                std::max(promptWidth, form.fontMetrics().horizontalAdvance(QString::fromUtf8(s.label).remove(u'&')));
    // The row being filled and the width of its first editor, both kept for the field that may
    // follow beside it.
    QHBoxLayout *row = nullptr;
    int firstWidth = 0;
    for (const FieldSpec &s : specs) {
        const QString label = QString::fromUtf8(s.label), name = QString::fromLatin1(s.field);
        const bool amount = name == QLatin1String("BRUTO") || name == QLatin1String("PRISPEVKI");
        const bool worker = name == QLatin1String("ID_DELAVEC");
        const int width = amount || worker ? kWide : kNarrow;
        const FieldFormat format = amount ? FieldFormat::Amount : FieldFormat::Whole;
        mz::FormField &f = s.beside ? form.addFieldBeside(label, name, format) : form.addField(label, name, format);
        f.editor()->setFixedWidth(width);
        // The figures' table is asked first, then the period's, whose days and months start at 1.
        // A field known to neither gets no range here.
        if (const FigureRange *r = figureRange(name))
            f.range(r->lowest, r->highest);
        else if (const PeriodLimit *p = periodLimit(name))
            f.range(1, p->highest, mz::FormField::BlankChecked);
        if (worker) {
            f.grouped(6, 3, u' ');
            if (workerLookup)
                f.lookup(QStringLiteral("VALDELAVEC"), form.ctx().buf<DELAVCI>(), DELAVCI::KEY_SIFRA,
                         QStringLiteral("IME"));
        }
        if (s.beside) {
            // The prompt is made here and inserted by hand so that it can have the common width;
            // as the editor's buddy it passes its shortcut key on to the editor.
            auto *prompt = new QLabel(label, f.editor()->parentWidget());
            prompt->setBuddy(f.editor());
            prompt->setMinimumWidth(promptWidth + 8);
            // The prompt takes the editor's place and pushes it to the right; the space then takes
            // the prompt's place. The result is space, prompt, editor. This relies on the editor
            // lying in the layout that `row` points to.
            row->insertWidget(row->indexOf(f.editor()), prompt);
            // The space makes up for a narrow first editor so that the prompts start at one line:
            // after a width of 60 it is 86, after 130 it is 16, and both come to 146.
            row->insertSpacing(row->indexOf(prompt), 16 + kWide - firstWidth);
        } else {
            // The previous row is closed only now, when no more fields can join it; the stretch
            // keeps its fields to the left. The last row gets its stretch after the loop.
            if (row)
                row->addStretch(1);
            // The editor's parent must have a horizontal layout, for a field beside this one is
            // inserted into it without a further test.
            row = qobject_cast<QHBoxLayout *>(f.editor()->parentWidget()->layout());
            firstWidth = width;
        }
    }
    if (row)
        row->addStretch(1);
}

// A row's period before it is stored: a day past its month's end or an end before the
// start is refused, the cursor in the field to mend.
template <class Row> bool periodAccepted(mz::Form &form, const Row &row)
{
    // The order is fixed: start day, start month, end day, end month, the same as in
    // M4Packet::Form.
    const std::array<qint64, 4> period{row.ODDAN, row.ODMESEC, row.DODAN, row.DOMESEC};
    // The year goes along because the length of February depends on it: 29.2. exists in 2012 but
    // not in 2011.
    const std::vector<PeriodProblem> problems = periodProblems(row.LETO, period);
    if (problems.empty())
        return true;
    // All the problems are told in one message, so the clerk sees them together, while the cursor
    // can go only to the first one's field.
    QStringList texts;
    for (const PeriodProblem &p : problems)
        texts << p.text;
    mz::message(&form, QStringLiteral(" Opozorilo!"),
                QStringLiteral("Obdobje ni pravo: %1.").arg(texts.join(QStringLiteral(", "))),
                mz::MessageIcon::Warning);
    // The problem names its field as the table does, so the form must have a field of that name;
    // both forms have the four of the period.
    form.field(QString::fromLatin1(problems.front().field)).editor()->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---- The lists ---------------------------------------------------------------------

ListDef yearList()
{
    auto d = ListDef::of<M4>(QStringLiteral("T_M4_Pregled"), QStringLiteral("M4 podatki"));
    // The year row holds only the worker's code; the join of ID to ID_DELAVEC brings the name for
    // the DEL column below.
    d.joins << mz::list::Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID_DELAVEC"}});
    d.columns << Column::of(QStringLiteral("ID"), "M4", "ID_DELAVEC", kWorker)
              << Column::of(QStringLiteral("Priimek in ime"), "DEL", "IME")
              << Column::of(QStringLiteral("Od"), "M4", "ODDAN", kWhole)
              << Column::of(QStringLiteral("mesec"), "M4", "ODMESEC", kWhole)
              << Column::of(QStringLiteral("Do"), "M4", "DODAN", kWhole)
              << Column::of(QStringLiteral("mesec"), "M4", "DOMESEC", kWhole)
              << Column::of(QStringLiteral("Redno"), "M4", "REDNOURE", kWhole)
              << Column::of(QStringLiteral("Nadure"), "M4", "NADUREURE", kWhole)
              << Column::of(QStringLiteral("Bruto"), "M4", "BRUTO", kAmount)
              << Column::of(QStringLiteral("Pris. za pok. in inv."), "M4", "PRISPEVKI", kAmount)
              << Column::of(QStringLiteral("Ure Nado."), "M4", "NADOMESTILOURE", kWhole)
              << Column::of(QStringLiteral("Leto Osnove"), "M4", "LETOOSNOVE", kYearOrBlank);
    // The working year is the list's: the spin box above it changes it.
    d.tabs << mz::list::Tab{QStringLiteral("Podatki M4"),
                            M4::K_LETODELAVEC,
                            {},
                            mz::list::Locator::Entry,
                            QStringLiteral("ID_DELAVEC"),
                            [](mz::Context &) {
                                // A function and not a fixed value, so a refresh after the year
                                // has changed reads the new working year.
                                return Limit{{QStringLiteral("LETO"), data::workingPeriod().year}};
                            }};
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.sendTo = true;
    d.headerSort = true;
    d.closeText = QStringLiteral("F10 Zapri");
    return d;
}

ListDef monthRowList()
{
    auto d = ListDef::of<PM4>(QStringLiteral("F_M4_Pregled.Meseci"), QStringLiteral("Podatki po mesecih"));
    d.columns << Column::of(QStringLiteral("ID"), "PM4", "ID_DELAVEC", kWorker)
              << Column::of(QStringLiteral("Leto"), "PM4", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Od M"), "PM4", "ODMESEC", kWhole)
              << Column::of(QStringLiteral("Do M"), "PM4", "DOMESEC", kWhole)
              << Column::of(QStringLiteral("Od"), "PM4", "ODDAN", kWhole)
              << Column::of(QStringLiteral("Do"), "PM4", "DODAN", kWhole)
              << Column::of(QStringLiteral("Redno Ure"), "PM4", "REDNOURE", kWhole)
              << Column::of(QStringLiteral("Nadure Ure"), "PM4", "NADUREURE", kWhole)
              << Column::of(QStringLiteral("Bruto"), "PM4", "BRUTO", kAmount)
              << Column::of(QStringLiteral("Prispevki"), "PM4", "PRISPEVKI", kAmount);
    // The two groups of compensation, their group's name above each heading.
    for (const char *n : {"1", "2"}) {
        const QString group = QStringLiteral("Nadomestilo %1\n").arg(QLatin1String(n));
        // The first group's fields have no number in their names, the second's end in 2: "1" gives
        // NADOMESTILOURE, "2" gives NADOMESTILOURE2.
        const QString suffix = QLatin1String(n) == QLatin1String("1") ? QString() : QStringLiteral("2");
        d.columns << Column::of(group + QStringLiteral("Ure"), "PM4", QStringLiteral("NADOMESTILOURE") + suffix, kWhole)
                  << Column::of(group + QStringLiteral("Leto Osnove"), "PM4", QStringLiteral("LETOOSNOVE") + suffix,
                                kYearOrBlank);
    }
    d.tabs << mz::list::Tab{
        QStringLiteral("Podatki po mesecih"), PM4::K_LETODELAVEC, {}, mz::list::Locator::None, {}, [](mz::Context &c) {
            // Read from the buffer whenever the limits are asked for, so a year or worker not yet
            // saved already counts. The same pair fills a new month row in runMonthForm.
            const M4 &m4 = c.buf<M4>();
            return Limit{{QStringLiteral("LETO"), m4.LETO}, {QStringLiteral("ID_DELAVEC"), m4.ID_DELAVEC}};
        }};
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Brisanje")}};
    d.sendTo = true;
    return d;
}

// The list in a frame under its name, in the list's place.
QGroupBox *titled(mz::list::ListWidget *list, const QString &title)
{
    // The frame takes over the list's parent, so this has to come before the list is moved into
    // the frame. The caller still has to put the frame into a layout.
    auto *group = new QGroupBox(title, list->parentWidget());
    auto *box = new QVBoxLayout(group);
    box->setContentsMargins(4, 4, 4, 4);
    list->setParent(group);
    box->addWidget(list);
    return group;
}

} // namespace

// ---- T_M4_Pregled -------------------------------------------------------------------

T_M4_Pregled::T_M4_Pregled(mz::Context &ctx)
    : mz::list::ListWindow(QStringLiteral("T_M4_Pregled"), ctx, yearList(),
                           [](mz::Context &c) { return new F_M4_Pregled(c); })
{
    // Must agree with the "F10 Zapri" that yearList gives the closing button.
    setCloseKey(Qt::Key_F10);
    auto *head = new QHBoxLayout;
    auto *prompt = new QLabel(QStringLiteral("&Leto:"), this);
    year_ = new data::ui::WorkingYearBox(this);
    prompt->setBuddy(year_);
    head->addWidget(prompt);
    head->addWidget(year_);
    head->addStretch(1);
    // The window's layout is taken to be a vertical box, without a test. The year is added here,
    // and init appends the list's frame after it, which is what puts the year above the list.
    static_cast<QVBoxLayout *>(layout())->addLayout(head);
}

bool T_M4_Pregled::init()
{
    if (!mz::list::ListWindow::init())
        return false;
    // The list leaves the window's layout before it goes into the frame, so that it is never
    // managed by two layouts.
    layout()->removeWidget(list());
    layout()->addWidget(titled(list(), QStringLiteral("Podatki M4")));
    // These names are the ones formInfo and monthsInfo give their reports; a name changed there
    // has to change here too.
    form_ = list()->addButton(QStringLiteral("M4 &obrazec"), [this] { startReport(QStringLiteral("R_M4_Obrazec")); });
    months_ = list()->addButton(QStringLiteral("M4 pro&met"), [this] { startReport(QStringLiteral("R_M4_Promet")); });
    packet_ = list()->addButton(QStringLiteral("M4 &XML "), [this] { writePacket(); });
    // The list follows the year, chosen here or anywhere else.
    connect(year_, &QSpinBox::valueChanged, list(), &mz::list::ListWidget::refresh);
    return true;
}

void T_M4_Pregled::startReport(const QString &procedure)
{
    mz::startOwnWindow(procedure, this, ctx().store());
    // The click has moved the focus to the button; giving it back lets the clerk go on through the
    // rows with the keyboard.
    list()->view()->setFocus(Qt::OtherFocusReason);
}

void T_M4_Pregled::writePacket()
{
    // Cleared so that the packet's procedure doesn't take up a request left in the context by an
    // earlier insert, change or deletion.
    ctx().GlobalRequest = 0;
    mz::callProcedure(QStringLiteral("W_M4_XML"), *this);
    list()->view()->setFocus(Qt::OtherFocusReason);
}

// ---- F_M4_Pregled -------------------------------------------------------------------

F_M4_Pregled::F_M4_Pregled(mz::Context &ctx) : mz::Form(QStringLiteral("F_M4_Pregled"), ctx, ctx.buf<M4>())
{
    setButtonTexts(QStringLiteral("F2 OK"), QStringLiteral("F10 Preklic"));
    QList<FieldSpec> fields{{"&Leto:", "LETO"}, {"Šifra delavca:", "ID_DELAVEC"}, {"Šifra prijave:", "SIFRAPRIJAVE"}};
    fields << periodAndSums("Nadomestilo ure 1:") << FieldSpec{"Tedenski sklad ur:", "TEDENSKISKLADUR"}
           << FieldSpec{"Letni sklad ur:", "LETNISKLADUR"};
    addFields(*this, fields, true);
}

bool F_M4_Pregled::init()
{
    if (!mz::Form::init())
        return false;
    ListDef d = monthRowList();
    // The month form is opened through this form and not by the list itself, so that the request
    // can be refused or the new row filled in first.
    d.form = [this](mz::Context &, int request) { return runMonthForm(request); };
    months_ = mz::list::ListPane::open(*this, std::move(d), {{}, 0, true});
    if (!months_)
        return true; // the year row can still be corrected
    // room for several months without scrolling
    months_->view()->setMinimumHeight(months_->view()->verticalHeader()->defaultSectionSize() * 7 +
                                      months_->view()->horizontalHeader()->sizeHint().height());
    // In a form opened only for viewing, the months can't be edited either; hiding the buttons
    // shows it, and runMonthForm refuses a request that comes some other way.
    if (request() == mz::ViewRecord)
        for (int r : {mz::InsertRecord, mz::ChangeRecord, mz::DeleteRecord})
            months_->requestButton(r)->hide();
    // the months share the height with the fields, which scroll rather than squeeze in a
    // small frame
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // The layout's first item must be the widget with the fields. The months then go in before the
    // last item, with a stretch of 1 so that they take up extra height.
    mz::scrollInPlace(outer->itemAt(0)->widget());
    outer->insertWidget(outer->count() - 1, titled(months_, months_->windowTitle()), 1);
    return true;
}

int F_M4_Pregled::runMonthForm(int request)
{
    // `this->request()` is what the year form was opened for, while the parameter is what the list
    // asks for. A refusal clears the context's request and reports the call as cancelled.
    if (this->request() == mz::ViewRecord) {
        ctx().GlobalRequest = 0;
        return mz::RequestCancelled;
    }
    auto *form = new F_PM4(ctx());
    // A new month row starts with the list's limits, so it gets the year and worker of the year
    // row it stands under. For a change or deletion the row is already in the buffer.
    if (request == mz::InsertRecord)
        form->setInsertValues(months_->model().limitValues());
    return mz::runForCaller(form, this);
}

// months_ is tested first because it is null when the list couldn't be opened, and the form works
// on without it. Other fields don't affect the limits, so they cause no refresh.
void F_M4_Pregled::fieldAccepted(mz::FormField &f)
{
    // The month rows follow the year and worker as typed.
    if (months_ && (f.name() == QLatin1String("LETO") || f.name() == QLatin1String("ID_DELAVEC")))
        months_->refresh();
}

// Deletion is handed to deleteYearRow with the row in the buffer, in place of the form's own way
// of deleting.
void F_M4_Pregled::deleteRow() { deleteYearRow(ctx().store(), ctx().buf<M4>()); }

bool F_M4_Pregled::beforeSave() { return periodAccepted(*this, ctx().buf<M4>()); }

// ---- F_PM4 ----------------------------------------------------------------------------

F_PM4::F_PM4(mz::Context &ctx) : mz::Form(QStringLiteral("F_PM4"), ctx, ctx.buf<PM4>())
{
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled M4"));
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos M4"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje M4"));
    setRequestTitle(mz::DeleteRecord, QStringLiteral("Podatki M4"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
    // No lookup of the worker here: the code comes from the year row, whose form already shows the
    // name.
    addFields(*this,
              QList<FieldSpec>{{"Šifra delavca:", "ID_DELAVEC"}, {"&Leto:", "LETO"}}
                  << periodAndSums("Nadomestilo Ure 1:"),
              false);
}

// Only the month row's own period is checked; it isn't compared with the period of the year row.
bool F_PM4::beforeSave() { return periodAccepted(*this, ctx().buf<PM4>()); }

void registerPregledProcedures()
{
    // Each entry makes a new window for the context it is called with. This has to run before
    // anything calls these procedures by name.
    mz::procedures::add(QStringLiteral("T_M4_Pregled"), [](mz::Context &c) { return new T_M4_Pregled(c); });
    mz::procedures::add(QStringLiteral("F_M4_Pregled"), [](mz::Context &c) { return new F_M4_Pregled(c); });
    mz::procedures::add(QStringLiteral("F_PM4"), [](mz::Context &c) { return new F_PM4(c); });
}

} // namespace annual::m4::ui
