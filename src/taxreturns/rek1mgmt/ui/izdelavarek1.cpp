#include "taxreturns/rek1mgmt/ui/izdelavarek1.h"

#include "data/globals/glo.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "taxreturns/rek1mgmt/builder.h"
#include "taxreturns/rek1mgmt/managementreturn.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace taxreturns::rek1mgmt::ui {

namespace {

const QString kCaption = QStringLiteral("Izdelava REK 1");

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

} // namespace

W_Izdelava_REK1::W_Izdelava_REK1(mz::Context &ctx, qint32 kind, QWidget *parent)
    : mz::Window(QStringLiteral("W_Izdelava_REK1"), ctx, parent)
{
    LOC.REK2_TIP = quint8(kind);
    setWindowTitle(kCaption);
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
    connect(ok_, &QPushButton::clicked, this, &W_Izdelava_REK1::accept);
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(mz::RequestCancelled); });
}

bool W_Izdelava_REK1::init()
{
    year_->setText(QString::number(GLO::LETO.get()));
    month_->setText(QString::number(GLO::MESEC.get()));
    date_->setDate(QDate::currentDate());
    return true;
}

bool W_Izdelava_REK1::takeFields()
{
    LOC.LETO = year_->text().toInt();
    LOC.MESEC = month_->text().toInt();
    LOC.DATUMIZPLACILA = date_->date();
    if (const QString refusal = paidPeriodRefusal({LOC.LETO, LOC.MESEC}); !refusal.isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), refusal, mz::MessageIcon::Warning);
        (LOC.LETO > 0 ? month_ : year_)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void W_Izdelava_REK1::accept()
{
    if (LOC.REK2_TIP != kManagementKind) {
        finish(mz::RequestCancelled);
        return;
    }
    if (!takeFields())
        return;
    const data::Period period{LOC.LETO, LOC.MESEC};
    mz::Store &store = ctx().store();
    try {
        const UnreportedContracts found = unreportedContracts(store);
        if (!mz::ask(this, kCaption, buildQuestion(found, period), true)) {
            mz::message(this, kCaption, declinedText());
            finish(mz::RequestCancelled);
            return;
        }
        // The build reads the contracts afresh: the count may have changed meanwhile.
        const BuiltReturn built = buildManagementReturn(store, BuildInput{period, LOC.DATUMIZPLACILA, GLO::SIFRAPODJETJE.get()});
        if (built.number == 0) {
            mz::message(this, kCaption, nothingFoundText());
            finish(mz::RequestCancelled);
            return;
        }
    } catch (const BuildError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromStdString(e.what()), mz::MessageIcon::Error);
        finish(mz::RequestCancelled);
        return;
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        finish(mz::RequestCancelled);
        return;
    }
    mz::message(this, kCaption, builtText());
    finish(mz::RequestCompleted);
}

bool W_Izdelava_REK1::keyCommand(QWidget *w, QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        ok_->click();
        return true;
    }
    if (e->key() == Qt::Key_F10) {
        cancel_->click();
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

} // namespace taxreturns::rek1mgmt::ui
