/*
 * Builds the tabbed window that edits the program settings and moves values between its controls
 * and a copy of the settings. The constructor makes the controls from section and key names and
 * records them in maps by setting and by widget; init() then loads the copy and fills them. Check
 * boxes and radio buttons write to the copy on a click, while a line edit's text is parsed first
 * and may be refused. OK takes the edits still pending, checks the whole copy and saves it. The
 * printer for payment orders is apart from this: it is written as soon as it is chosen.
 */
#include "app/settings/ui/nastavitve.h"

#include "app/settings/ui/nastavitvesp.h"
#include "platform/core/inifile.h"
#include "platform/ui/frame.h"
#include "platform/ui/message.h"
#include "platform/ui/modal.h"
#include "platform/ui/scrollpage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app::settings::ui {

namespace {

const QString kCaption = QStringLiteral(" Opozorilo!");

std::optional<PrinterChoice> systemPrinterDialog(QWidget *owner)
{
    QPrinter printer;
    // only the settings window waits for it, and it holds the keyboard
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Izberi tiskalnik"));
    if (mz::waitForDialog(dialog, owner) != QDialog::Accepted)
        return std::nullopt;
    // A print queue is where the printer's jobs go: it serves as the printer's port.
    PrinterChoice c;
    c.device = printer.printerName();
    // When the user has chosen printing to a file, that file's name is the port instead.
    c.port = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    c.copies = printer.copyCount();
    c.paperBin = int(printer.paperSource());
    return c;
}

// The one dialog function shared by all windows of this class, built on first use. It is returned
// by reference so that setPrinterDialog() can replace it.
W_Nastavitev_Programa_Vudar::PrinterDialog &printerDialog()
{
    static W_Nastavitev_Programa_Vudar::PrinterDialog d = systemPrinterDialog;
    return d;
}

} // namespace

void W_Nastavitev_Programa_Vudar::setPrinterDialog(PrinterDialog dialog)
{
    // An empty argument puts the system dialog back, so choosePrinter() is not left with nothing
    // to call.
    printerDialog() = dialog ? std::move(dialog) : PrinterDialog(systemPrinterDialog);
}

// Pages get their tabs in the order they are made here, which has to match the numbers in their
// titles. Each check(), entry() and option() looks its key up with ProgramSettings::field(), which
// throws std::out_of_range for a setting the window does not edit, so a mistyped key shows as soon
// as the window is made. The controls stay without values until init().
W_Nastavitev_Programa_Vudar::W_Nastavitev_Programa_Vudar(mz::Context &ctx, QWidget *parent)
    : mz::Window(QStringLiteral("W_Nastavitev_Programa_Vudar"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Nastavitve plač"));
    setEnterMovesToNextField(true);
    auto *outer = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    // every tab shows at once: the window is at least as wide as its tab bar
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    outer->addWidget(tabs_);

    // The cast is not checked at run time: it holds because page() gives its widget a QVBoxLayout.
    auto layoutOf = [](QWidget *w) { return static_cast<QVBoxLayout *>(w->layout()); };

    // 1: general
    QVBoxLayout *l = layoutOf(page(QStringLiteral("&1 Splošno")));
    check(l, "Splosno", "Vnos BOD",
          QStringLiteral("Obkljukano: zneski ur se vzamejo, kot so vpisani pri obračunu (iz urne postavke ali "
                         "pogodbene plače delavca); točke in vrednost točke se ne upoštevajo. Neobkljukano: "
                         "zneski ur = ure × točke (ali izhodiščna plača) × vrednost točke."));
    check(l, "Splosno", "Izracun NETO");
    check(l, "Splosno", "Vnos Malice");
    check(l, "Splosno", "Vnos Prevoza");
    check(l, "Splosno", "Fiksno stevilo ur");
    entry(l, "Splosno", "VrednostTocke");
    entry(l, "Splosno", "Faktor neto bruto");
    entry(l, "Splosno", "Ur na dan");
    entry(l, "Splosno", "Dni na teden");
    check(l, "Olajsava", "NeDodatnaSplosnaOlajsava");
    {
        // The calculation (every kind of run) takes the bands of the year that taxes it
        // from the reliefs by tax year; these keys stay in the file as the upgrades wrote
        // them, shown but not edited.
        QVBoxLayout *b = box(l, QStringLiteral("Dodatna splošna olajšava iz starejših nadgradenj"));
        // One line, kept whole: the page is as tall as the screen lets it be.
        auto *note = new QLabel(QStringLiteral("Na obračun ne vpliva: ta vzame »Olajšave po letih«."), this);
        note->setToolTip(QStringLiteral("Obračun plač in regresa vzame olajšave leta, ki ga obdavči, iz Šifranti › "
                                        "Plače › Dohodnina › Olajšave po letih."));
        note->setObjectName(QStringLiteral("note Olajsava"));
        note->setMinimumHeight(note->sizeHint().height());
        b->addWidget(note);
        // Band 1 gives the keys "DodatnaSplosnaOd 1", "DodatnaSplosnaDo 1" and
        // "DodatnaSplosnaZnesek 1", and band 2 the same three ending in 2: six fields in all.
        for (int band = 1; band <= 2; ++band) {
            const QByteArray n = QByteArray::number(band);
            for (const QByteArray &key : {"DodatnaSplosnaOd " + n, "DodatnaSplosnaDo " + n, "DodatnaSplosnaZnesek " + n}) {
                entry(b, "Olajsava", key.constData());
                // control() finds the line edit that entry() has just registered, so this has to
                // follow it. showField() may enable the field again.
                control(QStringLiteral("Olajsava"), QString::fromLatin1(key))->setEnabled(false);
            }
        }
    }
    option(l, "Splosno", "Izracun", {QStringLiteral("Točke"), QStringLiteral("Izhodiščna plača")});
    option(l, "Splosno", "Izracun dodatkov", {QStringLiteral("Zadnji"), QStringLiteral("Povprečni")});
    entry(l, "EURO", "Tecaj EURO");
    l->addStretch();

    // 2: sick leave
    l = layoutOf(page(QStringLiteral("&2 Bolniške")));
    for (const char *key : {"Bolniska do (1)", "Bolniska do (2)", "Bolniska do (3)", "Bolniska nad (1)",
                            "Bolniska nad (2)", "Bolniska nad (3)"})
        entry(l, "Bolniska", key, QStringLiteral("%"));
    l->addStretch();

    // 3: payment orders
    l = layoutOf(page(QStringLiteral("&3 Plačilni nalogi")));
    for (const char *key : {"Dodatki", "Banka", "Kreditor", "VudarSP"})
        check(l, "Virman", key);
    option(l, "Splosno", "Izvoz v banko", {QStringLiteral("S.P. Banke"), QStringLiteral("D.O.O Banke")});
    // The setting holds the place of the choice counted from 1, not its caption: "437" is stored
    // as 1, "852" as 2 and "1250" as 3. Changing the order of such a list would change what
    // existing files mean.
    option(l, "Splosno", "Kodna tabela virman", {QStringLiteral("437"), QStringLiteral("852"), QStringLiteral("1250")});
    {
        auto *row = new QHBoxLayout;
        printer_ = new QPushButton(QStringLiteral("Tiskalnik za virmane"), this);
        printerName_ = new QLabel(this);
        printerName_->setFrameShape(QFrame::StyledPanel);
        printerName_->setMinimumWidth(200);
        row->addWidget(printer_);
        row->addWidget(printerName_, 1);
        l->addLayout(row);
        connect(printer_, &QPushButton::clicked, this, &W_Nastavitev_Programa_Vudar::choosePrinter);
    }
    l->addStretch();

    // 4: other income
    l = layoutOf(page(QStringLiteral("&4 Drugi prejemki")));
    const struct { const char *title; QList<const char *> keys; } incomes[] = {
        {"1. NAJEMNINE", {"Normirani stroski najemnina", "Davek najemnina"}},
        {"2. AVTORSKI HONORAR", {"Normirani stroski AH", "Davek AH"}},
        {"3. PODJEMNA POGODBA", {"Normirani stroski podjemne", "Davek podjemne", "Podjemne nesrece",
                                 "Podjemne nesrece znesek", "Podjemne posebni davek", "Podjemne neto v bruto"}},
        {"4. IZPLAČILO DOBIČKA", {"Davek dobiček"}},
        {"5. POGODBA O POSLOVODENJU", {"Davek poslovodenje", "Prispevek ZPIZ poslovodenje"}},
        {"6. NORMIRANCI", {"Normirani stroski normiranci", "Davek normiranci"}},
    };
    for (const auto &group : incomes) {
        // The titles are plain char literals with letters such as "Č" in them, so they have to be
        // decoded as UTF-8.
        QVBoxLayout *b = box(l, QString::fromUtf8(group.title));
        for (const char *key : group.keys)
            entry(b, "Prejemki", key);
    }
    l->addStretch();

    // 5: overtime and supplements
    l = layoutOf(page(QStringLiteral("&5 Nadure in dodatki")));
    for (const char *key : {"Nadure", "Nadure nocno", "Nadure nedeljsko", "Nadure praznik"})
        entry(l, "Nadure", key);
    for (const char *key : {"Dodatek nedelja", "Dodatek praznik", "Dodatek nocno", "Dodatek popoldne"})
        entry(l, "Dodatek", key);
    entry(l, "Splosno", "Cakanje Procent");
    entry(l, "Spolosno", "Koda 021");
    for (const char *key : {"Nagrada 10 let", "Nagrada 20 let", "Nagrada 30 let", "Solidarnost"})
        entry(l, "Uredba", key);
    l->addStretch();

    // 6: seniority
    l = layoutOf(page(QStringLiteral("&6 Minulo delo")));
    for (const char *key : {"Minulo delo bolniska do", "Minulo delo bolniska nad", "Minulo delo nadure"})
        check(l, "Splosno", key);
    l->addStretch();

    // 7: quota
    l = layoutOf(page(QStringLiteral("&7 Kvote")));
    // The spaces at the end of two of these keys are part of the text that is looked up, so they
    // must not be trimmed.
    for (const char *key : {"Delez spodnje meje", "Delez zgornje meje", "Minimalno stevilo ", "Znizano stevilo   ",
                            "Delez znizano", "Delez minimalne place"})
        entry(l, "Kvota", key);
    l->addStretch();

    // 8: printouts
    l = layoutOf(page(QStringLiteral("&8 Izpisi")));
    check(l, "PlacilnaLista", "Ne tiskaj BOD RS");
    l->addStretch();

    // 9: payment-order margins
    l = layoutOf(page(QStringLiteral("&9 UPN")));
    entry(l, "UPN", "LeviOdmik", QStringLiteral("mm"));
    entry(l, "UPN", "ZgornjiOdmik", QStringLiteral("mm"));
    l->addStretch();

    auto *buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("F2 &OK"), this);
    cancel_ = new QPushButton(QStringLiteral("F10 &Prekini"), this);
    soleProprietor_ = new QPushButton(QStringLiteral("Nosilec dejavnosti (s.p.)"), this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    buttons->addWidget(soleProprietor_);
    outer->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &W_Nastavitev_Programa_Vudar::confirm);
    connect(cancel_, &QPushButton::clicked, this, &W_Nastavitev_Programa_Vudar::cancel);
    connect(soleProprietor_, &QPushButton::clicked, this, &W_Nastavitev_Programa_Vudar::openSoleProprietor);
    // A refused value is refused again each time the keyboard leaves it for another field
    // of the window, never passed by with Tab; OK and Prekini see to it themselves.
    leaving_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        QLineEdit *e = refused_;
        // Nothing is refused again when the keyboard leaves the program (now is null) or goes to
        // another window, nor while a dialog blocks this one.
        if (!e || old != e || !now || now == e || !isAncestorOf(now) || now == ok_ || now == cancel_ ||
            mz::isBlocked(this) || !e->isModified())
            return;
        // Cleared before the call, so that the focus changes caused by its message do not come
        // back in here. takeEntry() sets it again if the text is still refused.
        refused_ = nullptr;
        takeEntry(e);
    });
}

// Its widgets go after this, and the keyboard they give up is no longer its business.
W_Nastavitev_Programa_Vudar::~W_Nastavitev_Programa_Vudar() { disconnect(leaving_); }

QWidget *W_Nastavitev_Programa_Vudar::page(const QString &title)
{
    // A page taller than a small frame leaves the window (the first) scrolls: its fields,
    // boxes and choices keep their size.
    auto *w = new QWidget;
    new QVBoxLayout(w);
    // The tab holds the scrolling wrapper and not the page itself, which is why focusControl()
    // searches the tabs with isAncestorOf(). The caller gets the inner widget, whose layout takes
    // the controls.
    tabs_->addTab(new mz::ScrollPage(w, tabs_), title);
    return w;
}

QVBoxLayout *W_Nastavitev_Programa_Vudar::box(QVBoxLayout *to, const QString &title)
{
    auto *g = new QGroupBox(title, this);
    auto *l = new QVBoxLayout(g);
    to->addWidget(g);
    return l;
}

// Adds a check box, with the note beside it if there is one. It listens to clicked, which
// setChecked() does not emit, so showField() can fill the box without writing to the copy.
void W_Nastavitev_Programa_Vudar::check(QVBoxLayout *to, const char *section, const char *key, const QString &note)
{
    // The handler below keeps a reference to this field and fieldOf_ its address, so the field has
    // to outlive the window; a local copy of it would not do.
    const SettingField &f = ProgramSettings::field(QString::fromUtf8(section), QString::fromUtf8(key));
    auto *c = new QCheckBox(f.label, this);
    if (note.isEmpty()) {
        to->addWidget(c);
    } else {
        auto *row = new QHBoxLayout;
        auto *text = new QLabel(note, this);
        text->setWordWrap(true);
        text->setObjectName(QStringLiteral("note ") + QString::fromUtf8(key));
        row->addWidget(c, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        to->addLayout(row);
    }
    controls_.insert(f.setting, c);
    fieldOf_.insert(c, &f);
    // Only a change by the user replaces the stored value (a code other than 0 and 1
    // stays as it is until the box is clicked).
    connect(c, &QCheckBox::clicked, this, [this, &f](bool on) { values_.setText(f, on ? "1" : "0"); });
}

void W_Nastavitev_Programa_Vudar::entry(QVBoxLayout *to, const char *section, const char *key, const QString &suffix)
{
    const SettingField &f = ProgramSettings::field(QString::fromUtf8(section), QString::fromUtf8(key));
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(f.label, this);
    auto *e = new QLineEdit(this);
    label->setBuddy(e);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(140);
    row->addWidget(label, 1);
    row->addWidget(e);
    if (!suffix.isEmpty())
        row->addWidget(new QLabel(suffix, this));
    to->addLayout(row);
    controls_.insert(f.setting, e);
    fieldOf_.insert(e, &f);
    // editingFinished also comes when a field is merely passed through. The modified flag is set
    // by typing and cleared by showField(), so an untouched value is not parsed and stored anew.
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
        if (e->isModified())
            takeEntry(e);
    });
}

// Adds a group of radio buttons whose ids are the values stored in the setting. The group takes
// part in showField() through groups_, and a click writes its id to the copy as text.
void W_Nastavitev_Programa_Vudar::option(QVBoxLayout *to, const char *section, const char *key, const QStringList &choices)
{
    const SettingField &f = ProgramSettings::field(QString::fromUtf8(section), QString::fromUtf8(key));
    auto *g = new QGroupBox(f.label, this);
    auto *l = new QHBoxLayout(g);
    auto *group = new QButtonGroup(this);
    group->setExclusive(false);   // a stored code outside the choices shows none chosen
    for (int i = 0; i < choices.size(); ++i) {
        auto *b = new QRadioButton(choices[i], g);
        // Ids start at 1, which leaves 0 free to mean that none is chosen.
        group->addButton(b, i + 1);
        l->addWidget(b);
        // The first button alone stands for the setting in controls_, so focusControl() puts the
        // keyboard there whichever choice is checked.
        if (i == 0) {
            controls_.insert(f.setting, b);
            fieldOf_.insert(b, &f);
        }
    }
    to->addWidget(g);
    groups_.insert(f.setting, group);
    // As the group is not exclusive, a click leaves the earlier choice checked, and a click on the
    // checked button switches it off. showField() puts both right by setting each button from the
    // id just stored.
    connect(group, &QButtonGroup::idClicked, this, [this, &f](int id) {
        values_.setText(f, QString::number(id));
        showField(f);
    });
}

// Throws for a setting the window does not edit, as ProgramSettings::field() does; a field for
// which no control was made gives null.
QWidget *W_Nastavitev_Programa_Vudar::control(const QString &section, const QString &key) const
{
    return controls_.value(ProgramSettings::field(section, key).setting);
}

// The copy has to be loaded before showAll() and before the unreadable fields are asked for, since
// both read from it.
bool W_Nastavitev_Programa_Vudar::init()
{
    takeRequest();
    values_.load();
    showPrinter();
    showAll();
    moveIntoView();
    // A value another tool or a hand edit left in the file that its field cannot hold:
    // the window opens on the first such field, and says which as soon as it shows.
    if (const QList<const SettingField *> unread = values_.unreadableFields(); !unread.isEmpty()) {
        focusControl(*unread.first());
        setOpeningField(controls_.value(unread.first()->setting));
    }
    return true;
}

void W_Nastavitev_Programa_Vudar::shown()
{
    // Said over the window, whose fields the clerk reads it against; the keyboard waits
    // on the first of them after.
    if (const QList<const SettingField *> unread = values_.unreadableFields(); !unread.isEmpty()) {
        mz::message(this, kCaption, values_.unreadableNotice(), mz::MessageIcon::Warning);
        // The window may have ended while the message was open; the keyboard is moved only if it
        // has not.
        if (!hasEnded())
            focusControl(*unread.first());
    }
}

void W_Nastavitev_Programa_Vudar::showField(const SettingField &f)
{
    const QString v = values_.text(f);
    // Groups are looked up first: for them controls_ holds just a radio button, which neither of
    // the casts further down would match.
    if (QButtonGroup *g = groups_.value(f.setting)) {
        // No button has the id 0, so an unreadable value, or a text that toInt() turns into 0,
        // leaves them all unchecked. A stored "2" checks the second button and unchecks the
        // others.
        const int id = values_.isUnreadable(f) ? 0 : v.toInt();
        for (QAbstractButton *b : g->buttons())
            b->setChecked(g->id(b) == id);
        return;
    }
    QWidget *w = controls_.value(f.setting);
    if (auto *c = qobject_cast<QCheckBox *>(w))
        c->setChecked(!values_.isUnreadable(f) && v.trimmed() == QLatin1String("1"));
    else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // what could not be read shows as it is stored
        e->setText(values_.isUnreadable(f) ? v : displayFieldValue(f, v));
        // takeEntries(), leaveField() and the editingFinished handler go by this flag, so a value
        // just shown must not count as typed.
        e->setModified(false);
        // A field shown greyed (the relief's bands) is typed over here all the same when
        // the file holds no number in it: OK waits for it to be mended, and this window
        // is where the clerk is sent to mend it.
        if (values_.isUnreadable(f))
            e->setEnabled(true);
    }
}

void W_Nastavitev_Programa_Vudar::showAll()
{
    for (const SettingField &f : ProgramSettings::fields())
        showField(f);
}

// Asks for the selected printer anew each time instead of trusting what the dialog returned, and
// keeps the answer in printerChoice_.
void W_Nastavitev_Programa_Vudar::showPrinter()
{
    printerChoice_ = selectPaymentOrderPrinter();
    printerName_->setText(printerChoice_.device);
}

// Moves the text of a line edit into the copy, or says why it cannot and answers false. A refused
// text stays in the field with its modified flag set, so takeEntries() meets it again on OK, and
// refused_ lets the focus handler do the same. A line edit that belongs to no setting has nothing
// to take and counts as accepted.
bool W_Nastavitev_Programa_Vudar::takeEntry(QLineEdit *e)
{
    const SettingField *f = fieldOf_.value(e);
    if (!f)
        return true;
    QString problem;
    const std::optional<QString> v = parseFieldInput(*f, e->text(), &problem);
    if (!v) {
        mz::message(this, kCaption, problem, mz::MessageIcon::Warning);
        focusControl(*f);
        // Set after the message and the move of the keyboard, so that on a first refusal the focus
        // changes these cause are not mistaken for the user leaving the field.
        refused_ = e;
        return false;
    }
    if (refused_ == e)
        refused_ = nullptr;
    values_.setText(*f, *v);
    // Puts the accepted value into its display form, so "239.640" in the copy reads "239,640" in
    // the field, and clears the modified flag.
    showField(*f);
    return true;
}

// Takes what was typed but not yet handed over: F2 can arrive while the keyboard is still in the
// field, before editingFinished. It follows the order of fields(), not that of the tabs, and stops
// at the first refusal, so the user gets one message at a time and later edits stay pending.
bool W_Nastavitev_Programa_Vudar::takeEntries()
{
    for (const SettingField &f : ProgramSettings::fields())
        if (auto *e = qobject_cast<QLineEdit *>(controls_.value(f.setting)); e && e->isModified())
            if (!takeEntry(e))
                return false;
    return true;
}

void W_Nastavitev_Programa_Vudar::focusControl(const SettingField &f)
{
    QWidget *w = controls_.value(f.setting);
    if (!w)
        return;
    // The tab is turned first, so that the control is visible by the time it gets the keyboard.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->widget(i)->isAncestorOf(w))
            tabs_->setCurrentIndex(i);
    w->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, typing replaces the value.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
}

// The order matters: pending edits first, so that check() sees what is on the screen, then check()
// over the whole copy, which also finds stored values nobody has touched, and only then the write.
// When one of these fails the window stays open with its copy as it was, so the user can mend the
// value and press OK again.
void W_Nastavitev_Programa_Vudar::confirm()
{
    if (!takeEntries())
        return;
    if (const auto problem = values_.check()) {
        mz::message(this, kCaption, problem->text, mz::MessageIcon::Warning);
        focusControl(*problem->field);
        return;
    }
    try {
        values_.save();
    } catch (const mz::IniFileError &e) {
        mz::message(this, QStringLiteral(" Napaka!"),
                    QStringLiteral("Nastavitev ni bilo mogoče shraniti.|%1").arg(QString::fromUtf8(e.what())),
                    mz::MessageIcon::Error);
        return;
    }
    finish(mz::RequestCompleted);
}

// The edited copy goes with the window, so neither the files nor the globals learn of it. A
// printer already written by choosePrinter() is not taken back.
void W_Nastavitev_Programa_Vudar::cancel() { finish(mz::RequestCancelled); }

void W_Nastavitev_Programa_Vudar::choosePrinter()
{
    takeEntries();
    if (const std::optional<PrinterChoice> chosen = printerDialog()(this)) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        try {
            writePaymentOrderPrinter(*chosen);
        } catch (const mz::IniFileError &e) {
            // Qt keeps override cursors on a stack, so each one set needs one restore. The busy
            // cursor is lifted while the message is up and set again to give the restore after the
            // block its partner.
            QApplication::restoreOverrideCursor();
            mz::message(this, QStringLiteral(" Napaka!"),
                        QStringLiteral("Tiskalnika ni bilo mogoče shraniti.|%1").arg(QString::fromUtf8(e.what())),
                        mz::MessageIcon::Error);
            QApplication::setOverrideCursor(Qt::BusyCursor);
        }
        QApplication::restoreOverrideCursor();
    }
    // Runs after a cancelled dialog or a failed write as well, so the label shows the printer that
    // is really selected.
    showPrinter();
}

// That window edits Moznost.ini, which save() here does not write, so the two can stand open
// together without overwriting each other's settings.
void W_Nastavitev_Programa_Vudar::openSoleProprietor()
{
    takeEntries();
    // A window of its own, beside this one, which stays open.
    mz::startOwnWindow(QStringLiteral("W_Nastavitve_sp"), this, ctx().store());
}

bool W_Nastavitev_Programa_Vudar::keyCommand(QWidget *w, QKeyEvent *e)
{
    // Qt may add the keypad flag to a key, so it is masked out; with Shift, Ctrl, Alt or Meta
    // held, F2 and F10 are left to the base class like the other keys.
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (e->key() == Qt::Key_F2) {
            confirm();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            cancel();
            return true;
        }
    }
    return mz::Window::keyCommand(w, e);
}

// Answers false only when a typed text was refused. A line edit without changes, or a control of
// another kind, has nothing pending and may be left.
bool W_Nastavitev_Programa_Vudar::leaveField(QWidget *from)
{
    if (auto *e = qobject_cast<QLineEdit *>(from); e && e->isModified())
        return takeEntry(e);
    return true;
}

} // namespace app::settings::ui
