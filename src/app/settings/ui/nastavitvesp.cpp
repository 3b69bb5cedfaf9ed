/*
 * Shows a sole proprietor's data and payment references in one window and writes them on F2. LOC
 * holds the values: refresh() carries them to the entries and takeScreen() carries them back, both
 * walking entries_, which pairs each key with its line edit. The tax office code takes a path of
 * its own, since it is checked against DAVCNAIZPOSTAVA when its field is left. A stored code that
 * could not be read is shown as stored, announced by shown(), and stops saveAndLeave() until a
 * usable code replaces it.
 */
#include "app/settings/ui/nastavitvesp.h"

#include "codelists/reference.h"
#include "data/tables.h"
#include "platform/core/inifile.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace app::settings::ui {

using data::settings::unreadableSettingText;

namespace {
// One row ties a label and a key to a member of NastavitveSp, so the same table serves to build an
// entry and to move its text in and out of LOC. The length is the entry's limit in characters,
// except for MODEL.
struct EntryDef {
    const char *label;
    const char *key;
    QString NastavitveSp::*field;
    int length;
};
const EntryDef kPersonal[] = {
    {"&Ime in priimek zavezanca:", "OPI", &NastavitveSp::PRIIMEKIME, 50},
    {"&Sedež  zavezanca:", "SED", &NastavitveSp::SEDEZPODJETJA, 70},
    {"&Naslov zavezanca:", "ONA", &NastavitveSp::NASLOVOSEBNI, 70},
    {"&Matična številka:", "OMO", &NastavitveSp::MATICNASTEVILKA, 20},
    {"&Davčna številka:", "DAV", &NastavitveSp::DAVCNA, 20},
    {"D&ejavnost:", "VDE", &NastavitveSp::DEJAVNOST, 20},
    {"&Telefon:", "Telefon", &NastavitveSp::TELEFONSP, 20},
};
const EntryDef kChamber = {"&Območna zbornica:", "ObmocnaZbornica", &NastavitveSp::OBMOCNAZBORNICA, 50};
const EntryDef kReferences[] = {
    {"Model sklica:", "DZS", &NastavitveSp::MODEL, 2},
    {"Sklic PIZ:", "ZSP", &NastavitveSp::PIZ, 5},
    {"Sklic zdravst. zav.:", "ZSZ", &NastavitveSp::ZDRAV, 5},
    {"Sklic ostalo:", "ZSO", &NastavitveSp::OSTALO, 5},
    {"Sklic članarine:", "ZSR", &NastavitveSp::RAZNO, 5},
};

// Searches the three tables in turn. "DAI" is in none of them and gives nullptr, so refresh() and
// takeScreen(), which use the result unchecked, must single out izpostava_ first. An entry added
// to entries_ without a table row needs the same care.
QString NastavitveSp::*fieldOf(const QString &key)
{
    for (const EntryDef &d : kPersonal)
        if (key == QLatin1String(d.key))
            return d.field;
    if (key == QLatin1String(kChamber.key))
        return kChamber.field;
    for (const EntryDef &d : kReferences)
        if (key == QLatin1String(d.key))
            return d.field;
    return nullptr;
}
} // namespace

W_Nastavitve_sp::W_Nastavitve_sp(mz::Context &ctx, QWidget *parent)
    : mz::Window(QStringLiteral("W_Nastavitve_sp"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Nastavitve - Nosilec dejavnosti"));
    setEnterMovesToNextField(true);
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    auto add = [&](QFormLayout *to, const EntryDef &d) {
        auto *e = new QLineEdit(this);
        // The model may be typed longer than the two digits kept, as "SI19", so its entry takes
        // the typed length; saveAndLeave() shortens the text before it reaches LOC.
        e->setMaxLength(d.field == &NastavitveSp::MODEL ? codelists::kTypedModelLength : d.length);
        auto *label = new QLabel(QString::fromUtf8(d.label), this);
        // The buddy makes the letter after "&" in the label move the keyboard to this entry.
        label->setBuddy(e);
        to->addRow(label, e);
        entries_.append({QString::fromUtf8(d.key), e});
    };
    for (const EntryDef &d : kPersonal)
        add(form, d);
    {
        izpostava_ = new QLineEdit(this);
        // Kept in a member because refresh() takes the validator off the field for an unreadable
        // code and showOfficeAsTyped() puts the same one back.
        officeValidator_ = new QIntValidator(0, 9999, izpostava_);
        showOfficeAsTyped();
        izpostava_->setMaximumWidth(80);
        lookup_ = new QToolButton(this);
        lookup_->setText(QStringLiteral("..."));
        auto *row = new QHBoxLayout;
        row->addWidget(izpostava_);
        row->addWidget(lookup_);
        row->addStretch();
        auto *label = new QLabel(QStringLiteral("D&avčna izpostava:"), this);
        label->setBuddy(izpostava_);
        form->addRow(label, row);
        // Added by hand, as this entry has no EntryDef row; that is why the loops over entries_
        // compare with izpostava_.
        entries_.append({QStringLiteral("DAI"), izpostava_});
        connect(lookup_, &QToolButton::clicked, this, &W_Nastavitve_sp::lookUpTaxOffice);
        // editingFinished also comes when the user merely passes through the field, so only a code
        // changed by typing is checked.
        connect(izpostava_, &QLineEdit::editingFinished, this, [this] {
            if (izpostava_->isModified())
                acceptTaxOffice();
        });
        // a code typed over what could not be read is typed as any code
        connect(izpostava_, &QLineEdit::textEdited, this, [this](const QString &text) {
            // textEdited comes from typing and not from setText(), so refresh() does not set this
            // off. The whole text must be at most four digits: "12a" leaves the field
            // unrestricted, and deleting the "a" brings the validator and the limit back.
            static const QRegularExpression typed(QStringLiteral("^[0-9]{0,4}$"));
            if (izpostava_->validator() == nullptr && typed.match(text).hasMatch())
                showOfficeAsTyped();
        });
    }
    add(form, kChamber);
    auto *group = new QGroupBox(QStringLiteral("S&klici nakazil"), this);
    auto *refs = new QFormLayout(group);
    for (const EntryDef &d : kReferences)
        add(refs, d);
    outer->addWidget(group);
    save_ = new QPushButton(QStringLiteral("F2 &Shrani  izhod"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    outer->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, &W_Nastavitve_sp::saveAndLeave);
}

QLineEdit *W_Nastavitve_sp::entry(const QString &key) const
{
    for (const auto &[k, e] : entries_)
        if (k == key)
            return e;
    return nullptr;
}

bool W_Nastavitve_sp::init()
{
    takeRequest();
    // Loading comes first: refresh() copies LOC to the entries, and the choice of the opening
    // field depends on what load() could not read.
    LOC.load();
    refresh();
    moveIntoView();
    // A code another tool or a hand edit left in the file that the field cannot hold: the
    // window opens in the field, and says so as soon as it shows.
    if (!LOC.unreadable.isEmpty()) {
        setOpeningField(izpostava_);
        izpostava_->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void W_Nastavitve_sp::shown()
{
    // Said over the window, the field it names in sight; the keyboard waits in it after.
    if (!LOC.unreadable.isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), LOC.unreadableNotice(), mz::MessageIcon::Warning);
        // The window may have ended by the time the message returns, and then the focus is left
        // alone.
        if (!hasEnded())
            izpostava_->setFocus(Qt::OtherFocusReason);
    }
}

// setMaxLength() cuts a longer text already in the field, so the text wanted must be set after
// this call, as refresh() does.
void W_Nastavitve_sp::showOfficeAsTyped()
{
    izpostava_->setMaxLength(4);
    izpostava_->setValidator(officeValidator_);
}

void W_Nastavitve_sp::refresh()
{
    for (const auto &[key, e] : entries_) {
        if (e != izpostava_) {
            e->setText(LOC.*fieldOf(key));
        } else if (const std::optional<QString> stored = LOC.unreadableTaxOffice()) {
            // shown as it is stored, whole, until the clerk types over it
            e->setValidator(nullptr);
            // The limit is raised before setText(), which would otherwise cut the stored text at
            // four characters.
            e->setMaxLength(32767);
            e->setText(*stored);
        } else {
            showOfficeAsTyped();
            // Code 0 stands for no office and is shown as an empty field; takeScreen() turns the
            // empty text back into 0.
            e->setText(LOC.IZPOSTAVA ? QString::number(LOC.IZPOSTAVA) : QString());
        }
        // Text put in by the window does not count as typed, so leaving the field afterwards
        // starts no new check.
        e->setModified(false);
    }
}

void W_Nastavitve_sp::takeScreen()
{
    for (const auto &[key, e] : entries_) {
        if (e != izpostava_)
            LOC.*fieldOf(key) = e->text();
        else if (!LOC.unreadableTaxOffice())
            LOC.IZPOSTAVA = qint16(e->text().trimmed().toInt());
        else if (const std::optional<qint16> code = NastavitveSp::taxOfficeCode(e->text()))
            mendTaxOffice(*code);
        // anything else leaves the code unread: it is not taken as 0
    }
}

// The code and the list of unreadable settings change together, so the old complaint does not
// outlive the new code. The text in the field may still be the old one until refresh() runs.
void W_Nastavitve_sp::mendTaxOffice(qint16 code)
{
    LOC.unreadable.clear();
    LOC.IZPOSTAVA = code;
    showOfficeAsTyped();
}

// Offers the list of offices, starting from the code in LOC, and takes the one chosen. On false
// LOC is as it was. The screen is not updated here; the callers run refresh().
bool W_Nastavitve_sp::runLookup()
{
    // A window opened only to be viewed answers cancelled without a look-up.
    if (request() == mz::ViewRecord)
        return false;
    DAVCNAIZPOSTAVA &dai = ctx().buf<DAVCNAIZPOSTAVA>();
    dai.ID = LOC.IZPOSTAVA;
    // Set directly before the call, because the called window is to run as a selection.
    ctx().GlobalRequest = mz::SelectRecord;
    if (mz::callProcedure(QStringLiteral("VALDAVCNAIZPOSTAVA"), *this) != mz::RequestCompleted)
        return false;
    mendTaxOffice(qint16(dai.ID));
    return true;
}

// Reached both from editingFinished and from leaveField(). The look-up window takes the focus from
// the field, which can raise editingFinished again while the first check is still running; the
// flag makes that inner call return false at once instead of opening a second look-up.
bool W_Nastavitve_sp::acceptTaxOffice()
{
    if (checkingOffice_)
        return false;
    checkingOffice_ = true;
    const bool ok = checkTaxOffice();
    checkingOffice_ = false;
    return ok;
}

bool W_Nastavitve_sp::checkTaxOffice()
{
    takeScreen();
    // what is not yet a code names no office to look up; F2 names it
    if (LOC.unreadableTaxOffice())
        return true;
    // An empty field or "0" is accepted as no office, without a look-up.
    if (LOC.IZPOSTAVA == 0) {
        refresh();
        return true;
    }
    DAVCNAIZPOSTAVA &dai = ctx().buf<DAVCNAIZPOSTAVA>();
    dai.ID = LOC.IZPOSTAVA;
    // A code found in the table is accepted as it is. refresh() then clears the typed mark, so the
    // same code is not fetched again at the next leaving.
    if (ctx().store().fetch(DAVCNAIZPOSTAVA::KEY_ID, dai)) {
        refresh();
        return true;
    }
    if (runLookup()) {
        refresh();
        return true;
    }
    // The typed code stays, and so does the focus.
    izpostava_->setFocus(Qt::OtherFocusReason);
    return false;
}

void W_Nastavitve_sp::lookUpTaxOffice()
{
    // The screen is taken first, since refresh() rewrites every entry from LOC and would otherwise
    // undo what was typed in the others.
    takeScreen();
    runLookup();
    refresh();
}

// Checks first and writes last: a bad model, an unreadable tax office or a failed save each show a
// message and return with the window open, so the typed values can be corrected or saved again.
void W_Nastavitve_sp::saveAndLeave()
{
    // the model is typed as "SI19" or "19" and kept as its two digits
    if (QLineEdit *model = entry(QStringLiteral("DZS"))) {
        const codelists::ModelCheck c = codelists::checkModel(model->text(), QStringLiteral("Model sklica"));
        if (!c.valid) {
            mz::message(this, QStringLiteral(" Opozorilo!"), c.message, mz::MessageIcon::Warning);
            model->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Put back into the entry, because takeScreen() reads the model from there: "SI19" becomes
        // "19" on the screen and then in LOC.
        model->setText(c.model);
    }
    takeScreen();
    // A code that could not be read is never saved as a number it is not.
    if (LOC.unreadableTaxOffice()) {
        mz::message(this, QStringLiteral(" Opozorilo!"),
                    unreadableSettingText(LOC.unreadable.first()) +
                        QStringLiteral(" Popravite ga, preden podatke shranite."),
                    mz::MessageIcon::Warning);
        izpostava_->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        LOC.save();
    } catch (const mz::IniFileError &e) {
        mz::message(this, QStringLiteral(" Napaka!"),
                    QStringLiteral("Podatkov nosilca dejavnosti ni bilo mogoče shraniti.|%1").arg(QString::fromUtf8(e.what())),
                    mz::MessageIcon::Error);
        return;
    }
    finish(mz::RequestCompleted);
}

bool W_Nastavitve_sp::keyCommand(QWidget *w, QKeyEvent *e)
{
    // The keypad flag is ignored, but F2 with Shift, Ctrl or Alt goes on to the base window.
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && e->key() == Qt::Key_F2) {
        saveAndLeave();
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

// Only a changed tax office can hold the keyboard back; the other entries are left freely.
bool W_Nastavitve_sp::leaveField(QWidget *from)
{
    if (from == izpostava_ && izpostava_->isModified())
        return acceptTaxOffice();
    return true;
}

} // namespace app::settings::ui
