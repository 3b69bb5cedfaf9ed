#include "taxreturns/rek2/ui/izdelavarek2.h"

#include "data/globals/glo.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "taxreturns/rek2/build.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace taxreturns::rek2::ui {

namespace {

QLineEdit *numberEdit(const QString &name, const QString &tip, int digits, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(tip);
    e->setMaxLength(digits);
    e->setValidator(new QIntValidator(0, digits == 4 ? 9999 : 99, e));
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(digits + 3, u'0')));
    return e;
}

// The rates of the settings file's "Prejemki" as they stand now.
Rek2Rates ratesInForce()
{
    Rek2Rates r;
    r.rentCosts = GLO::NAJEMNINANORMIRANISTROSKIPROCENT.get();
    r.rentTax = GLO::NAJEMNINADAVEKSPLOSNOPROCENT.get();
    r.authorCosts = GLO::AHNORMIRANISTROSKIPROCENT.get();
    r.authorTax = GLO::AHDAVEKSPLOSNOPROCENT.get();
    r.contractCosts = GLO::PODJNORMIRANISTROSKIPROCENT.get();
    r.contractTax = GLO::PODJDAVEKSPLOSNOPROCENT.get();
    r.contractPension = GLO::PODJPRISPEVEKNESRECE.get();
    r.contractHealthAmount = GLO::PODJZNESEKPRISPEVEKNESRECE.get();
    r.contractSpecialTax = GLO::PODJPOSEBNIDAVEK.get();
    r.dividendTax = GLO::DAVEKDIVIDENDE.get();
    r.flatRateCosts = GLO::NORMIRANCINORMIRANISTROSKIPROCENT.get();
    r.flatRateTax = GLO::NORMIRANCIDAVEKSPLOSNOPROCENT.get();
    return r;
}

} // namespace

W_Izdelava_REK2::W_Izdelava_REK2(mz::Context &ctx, quint8 kind, QWidget *parent)
    : mz::Window(QStringLiteral("W_Izdelava_REK2"), ctx, parent)
{
    LOC.REK2_TIP = kind;
    setWindowTitle(QStringLiteral("Izdelava REK 2"));
    setEnterMovesToNextField(true);
    auto *form = new QFormLayout;
    year_ = numberEdit(QStringLiteral("LETO"), QStringLiteral("Leto obračuna"), 4, this);
    form->addRow(QStringLiteral("&Leto:"), year_);
    kind_ = new QLabel(QString::number(kind), this);
    kind_->setObjectName(QStringLiteral("REK2_TIP"));
    form->addRow(QStringLiteral("Tip dokumenta:"), kind_);
    month_ = numberEdit(QStringLiteral("MESEC"), QStringLiteral("Mesec obračuna"), 2, this);
    form->addRow(QStringLiteral("&Mesec:"), month_);
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("DATUMIZPLACILA"));
    date_->setToolTip(QStringLiteral("Datum izplačila plače"));
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setCalendarPopup(true);
    form->addRow(QStringLiteral("&Datum izplačila:"), date_);

    ok_ = new QPushButton(QStringLiteral("F2 &OK"), this);
    cancel_ = new QPushButton(QStringLiteral("F10 &Prekini"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &W_Izdelava_REK2::accept);
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(mz::RequestCancelled); });
}

bool W_Izdelava_REK2::init()
{
    // A kind no REK-2 reports: the window ends at once, asking nothing.
    if (!isIncomeKind(LOC.REK2_TIP))
        return false;
    LOC.LETO = GLO::LETO.get();
    LOC.MESEC = GLO::MESEC.get();
    LOC.DATUMIZPLACILA = QDate::currentDate();
    year_->setText(QString::number(LOC.LETO));
    month_->setText(QString::number(LOC.MESEC));
    date_->setDate(LOC.DATUMIZPLACILA);
    return true;
}

bool W_Izdelava_REK2::takeFields()
{
    LOC.LETO = year_->text().toInt();
    LOC.MESEC = month_->text().toInt();
    LOC.DATUMIZPLACILA = date_->date();
    if (!isReturnPeriod(LOC.LETO, LOC.MESEC)) {
        mz::message(this, QStringLiteral(" Opozorilo!"), invalidReturnPeriodText(), mz::MessageIcon::Warning);
        (LOC.LETO < 1 ? year_ : month_)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void W_Izdelava_REK2::accept()
{
    if (!takeFields())
        return;
    mz::Store &store = ctx().store();
    const QString caption = buildCaption();
    try {
        const UnreportedCount found = countUnreported(store, LOC.REK2_TIP);
        const bool yes = mz::message(this, caption, questionText(LOC.REK2_TIP, found, LOC.LETO, LOC.MESEC),
                                     mz::MessageIcon::Question, mz::YesButton | mz::NoAnswerButton,
                                     mz::NoAnswerButton, true)
                         == mz::YesButton;
        if (!yes) {
            mz::message(this, caption, declinedText());
            finish(mz::RequestCancelled);
            return;
        }
        // The build reads the records afresh: another user may have reported them meanwhile.
        const Rek2BuildResult built =
            found.total == 0 ? Rek2BuildResult{}
                             : buildRek2(store, Rek2BuildInput{LOC.REK2_TIP, LOC.LETO, LOC.MESEC, LOC.DATUMIZPLACILA,
                                                               ratesInForce(), GLO::SIFRAPODJETJE.get()});
        if (built.number == 0) {
            mz::message(this, caption, nothingFoundText(LOC.REK2_TIP));
            finish(mz::RequestCancelled);
            return;
        }
    } catch (const Rek2BuildError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        finish(mz::RequestCancelled);
        return;
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        finish(mz::RequestCancelled);
        return;
    }
    mz::message(this, caption, doneText());
    finish(mz::RequestCompleted);
}

bool W_Izdelava_REK2::keyCommand(QWidget *w, QKeyEvent *e)
{
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (e->key() == Qt::Key_F2) {
            ok_->click();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            cancel_->click();
            return true;
        }
    }
    return mz::Window::keyCommand(w, e);
}

} // namespace taxreturns::rek2::ui
