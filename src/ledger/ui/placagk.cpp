#include "ledger/ui/placagk.h"

#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Tab;
using mz::list::Total;

const QString T_PlacaGK::kDefaults = QStringLiteral("Privzete nastavitve");
const QString T_PlacaGK::kPrepare = QStringLiteral("Pripravi podatke");
const QString T_PlacaGK::kTransfer = QStringLiteral("Prenos podatkov v GK");
const QString T_PlacaGK::kSplit = QStringLiteral("Pregled po SM");

namespace {

const QString kCaption = QStringLiteral(" Obračun plač!");

bool isSplit(mz::Context &c) { return c.buf<PLACAKNJIZENJE>().SM == 1; }

} // namespace

ListDef placaGkList()
{
    auto d = ListDef::of<PLACAKNJIZENJE>(QStringLiteral("T_PlacaGK"), QStringLiteral("Knjiženje plače v GK"));
    d.joins << Join::of<KONTNIPLAN>(KONTNIPLAN::KEY_KONTO, {{"KONTO", "KONTO"}});
    d.columns << Column::of(QStringLiteral("Koda"), "PLAK", "KODA")
              << Column::of(QStringLiteral("Opis"), "PLAK", "OPIS")
              << Column::computed(QStringLiteral("Knjižim"),
                                  [](mz::Context &c) { return sideText(c.buf<PLACAKNJIZENJE>().DEBET_KREDIT); })
              << Column::of(QStringLiteral("Debet"), "PLAK", "DEBET", Format::amount(2, true))
              << Column::of(QStringLiteral("Kredit"), "PLAK", "KREDIT", Format::amount(2, true))
              << Column::of(QStringLiteral("Konto"), "PLAK", "KONTO")
              << Column::of(QStringLiteral("Naziv"), "KOP", "NAZIV");
    // A line split by cost place stands out on light cyan, highlighted or not.
    d.rowBackground = [](mz::Context &c) { return isSplit(c) ? QColor(219, 255, 255) : QColor(); };
    for (Column &col : d.columns)
        col.withSelectedBackground([](mz::Context &c) { return isSplit(c) ? QColor(91, 153, 164) : QColor(); });
    d.tabs << Tab{QStringLiteral("&1 Plače"), PLACAKNJIZENJE::KEY_TIP, mz::Where().eq(QStringLiteral("TIP"), 1)}
           << Tab{QStringLiteral("&2 Regres"), PLACAKNJIZENJE::KEY_TIP, mz::Where().eq(QStringLiteral("TIP"), 2)}
           << Tab{QStringLiteral("&3 Ostalo"), PLACAKNJIZENJE::KEY_TIP, mz::Where().eq(QStringLiteral("TIP"), 3)};
    d.totals << Total::sum(QStringLiteral("Debet:"), QStringLiteral("PLAK"), QStringLiteral("DEBET"))
             << Total::sum(QStringLiteral("Kredit:"), QStringLiteral("PLAK"), QStringLiteral("KREDIT"))
             << Total::sumOf(QStringLiteral("Razlika:"), QStringLiteral("\"DEBET\" - \"KREDIT\""), 2,
                             [](mz::Context &c) {
                                 const PLACAKNJIZENJE &l = c.buf<PLACAKNJIZENJE>();
                                 return mz::Decimal(l.DEBET) - l.KREDIT;
                             });
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Dodaj")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("F10 &Zapri");
    d.sendTo = true;
    d.headerSort = true;
    return d;
}

// ---- T_PlacaGK -------------------------------------------------------------------

T_PlacaGK::T_PlacaGK(mz::Context &ctx)
    : ListWindow(QStringLiteral("T_PlacaGK"), ctx, placaGkList(), [](mz::Context &c) { return new F_PlacaGK(c); })
{
    setCloseKey(Qt::Key_F10);
}

bool T_PlacaGK::init()
{
    const bool viewing = ctx().GlobalRequest == mz::ViewRecord;
    if (!ListWindow::init())
        return false;
    if (viewing)
        for (int r : {mz::InsertRecord, mz::ChangeRecord, mz::DeleteRecord})
            if (QPushButton *b = list()->requestButton(r))
                b->hide();
    list()->addButton(kDefaults, [this] { addDefaults(); });
    list()->addButton(kPrepare, [this] { prepare(); });
    list()->addButton(kTransfer, [this] { transfer(); });
    list()->addButton(kSplit, [this] { callOnHighlighted(QStringLiteral("T_PlacaKnjizenjeSM")); });
    prepared_ = new QLabel(this);
    prepared_->setObjectName(QStringLiteral("PRIPRAVLJENO"));
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(0, prepared_);
    showPrepared();
    return true;
}

void T_PlacaGK::showPrepared()
{
    try {
        prepared_->setText(preparedText(ctx().store()));
    } catch (const mz::StoreError &) {
        prepared_->clear(); // the list reports the store's failure itself
    }
}

QPushButton *T_PlacaGK::button(const QString &text) const { return list() ? list()->button(text) : nullptr; }

int T_PlacaGK::openType() const { return list()->model().tab() + 1; }

void T_PlacaGK::addDefaults()
{
    try {
        addDefaultLines(ctx().store(), openType());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return;
    }
    mz::message(this, kCaption, defaultLinesDoneText(), mz::MessageIcon::Information, mz::OkButton, mz::NoButton, true);
    list()->refresh();
    list()->view()->setFocus(Qt::OtherFocusReason);
}

void T_PlacaGK::prepare()
{
    // The preparation reads the posting type from the list's buffer.
    auto &line = static_cast<PLACAKNJIZENJE &>(list()->model().buffer());
    line.clear();
    line.TIP = quint8(openType());
    ctx().GlobalRequest = 0;
    mz::callProcedure(QStringLiteral("W_VudarGKPripravi"), *this);
    showPrepared();
    list()->refresh();
    list()->view()->setFocus(Qt::OtherFocusReason);
}

void T_PlacaGK::transfer()
{
    ctx().GlobalRequest = 0;
    mz::callProcedure(QStringLiteral("W_VudarGKPrenos"), *this);
    list()->refresh();
}

// ---- F_PlacaGK -------------------------------------------------------------------

F_PlacaGK::F_PlacaGK(mz::Context &ctx) : mz::Form(QStringLiteral("F_PlacaGK"), ctx, ctx.buf<PLACAKNJIZENJE>())
{
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled"));
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));

    addField(QStringLiteral("TIP"), QStringLiteral("TIP"), FieldFormat::Radio,
             {{1, QStringLiteral("Redno izplačilo")}, {2, QStringLiteral("Regres")}, {3, QStringLiteral("Doplačilo")}})
        .editor()
        ->setToolTip(QStringLiteral("Tip plače ( 1- Redno, 2 - Regres, 3 - Doplačila )"));
    addField(QStringLiteral("Koda:"), QStringLiteral("KODA"), FieldFormat::Text);
    addField(QStringLiteral("&Opis:"), QStringLiteral("OPIS"), FieldFormat::Text)
        .editor()
        ->setToolTip(QStringLiteral("Opis knjižbe"));
    addField(QStringLiteral("&Konto:"), QStringLiteral("KONTO"), FieldFormat::Text)
        .lookup(QStringLiteral("T_KONTNI_PLAN"), ctx.buf<KONTNIPLAN>(), KONTNIPLAN::KEY_KONTO, QStringLiteral("NAZIV"))
        .editor()
        ->setToolTip(QStringLiteral("Konto knjiženja"));
    addField(QStringLiteral("&Debet:"), QStringLiteral("DEBET"), FieldFormat::Amount);
    addField(QStringLiteral("Kredit:"), QStringLiteral("KREDIT"), FieldFormat::Amount);
    addField(QStringLiteral("Po Stroškovnih Mestih"), QStringLiteral("SM"), FieldFormat::Check)
        .editor()
        ->setToolTip(QStringLiteral("Rekapitulacija po SM"));
    addField(QStringLiteral("Kam knjižim"), QStringLiteral("DEBET_KREDIT"), FieldFormat::Radio,
             {{1, QStringLiteral("Debet")}, {2, QStringLiteral("Kredit")}})
        .editor()
        ->setToolTip(QStringLiteral("Način knjiženja debet / kredit"));
}

bool F_PlacaGK::beforeSave()
{
    // Type and code identify a line: a second one would take amounts of its own and be
    // transferred beside the first.
    const PLACAKNJIZENJE &line = ctx().buf<PLACAKNJIZENJE>();
    try {
        const qint64 self = request() == mz::InsertRecord ? 0 : line.rowId;
        if (!lineExists(ctx().store(), line.TIP, line.KODA, self))
            return true;
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    mz::message(this, QStringLiteral(" Opozorilo!"),
                QStringLiteral("Knjižba s tem tipom in kodo %1 že obstaja.").arg(QString(line.KODA)),
                mz::MessageIcon::Warning);
    field(QStringLiteral("KODA")).editor()->setFocus(Qt::OtherFocusReason);
    return false;
}

void F_PlacaGK::deleteRow() { deleteLine(ctx().store(), ctx().buf<PLACAKNJIZENJE>()); }

bool F_PlacaGK::keyCommand(QWidget *w, QKeyEvent *e)
{
    // Besides Ctrl+H, the history comes back with Ctrl and the key right of Č (Ć on a
    // Slovenian keyboard, the apostrophe on others).
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && (e->key() == 0x106 || e->key() == Qt::Key_Apostrophe)) {
        for (mz::FormField *f : fields())
            for (QWidget *p = w; p && p != this; p = p->parentWidget())
                if (f->editor() == p)
                    return recallHistory(*f), true;
        return false;
    }
    return mz::Form::keyCommand(w, e);
}

// ---- registration ------------------------------------------------------------------

void registerPostingWindows()
{
    mz::procedures::add(QStringLiteral("T_PlacaGK"), [](mz::Context &c) { return new T_PlacaGK(c); });
    mz::procedures::add(QStringLiteral("F_PlacaGK"), [](mz::Context &c) { return new F_PlacaGK(c); });
}

} // namespace ledger::ui
