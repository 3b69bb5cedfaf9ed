/*
 * Builds a return's entry form on the period window and copies what is entered into LOC. The
 * constructor creates the widgets that init() then fills with the working period and today. A
 * derived window passes takeFields() its own rule for the period and goes on by the result.
 */
#include "data/ui/returnbuild.h"

#include "platform/ui/message.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace data::ui {

ReturnBuildWindow::ReturnBuildWindow(const QString &procedure, const QString &title, mz::Context &ctx, quint8 kind,
                                     QWidget *parent)
    : PeriodBatchWindow(procedure, ctx, parent)
{
    LOC.REK2_TIP = kind;
    setWindowTitle(title);
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));
    progressBar()->hide();
    progressLabel()->hide();

    addPeriodFields(2);
    kind_ = new QLabel(QString::number(kind), fieldsArea());
    kind_->setObjectName(QStringLiteral("REK2_TIP"));
    // Row 1 lies between the year and the month that addPeriodFields() has just added.
    fieldsLayout()->insertRow(1, QStringLiteral("Tip dokumenta:"), kind_);
    date_ = new QDateEdit(fieldsArea());
    date_->setObjectName(QStringLiteral("DATUMIZPLACILA"));
    date_->setToolTip(QStringLiteral("Datum izplačila plače"));
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setCalendarPopup(true);
    fieldsLayout()->addRow(QStringLiteral("&Datum izplačila:"), date_);
}

bool ReturnBuildWindow::init()
{
    showWorkingPeriod(LOC.LETO, LOC.MESEC);
    LOC.DATUMIZPLACILA = QDate::currentDate();
    date_->setDate(LOC.DATUMIZPLACILA);
    return true;
}

bool ReturnBuildWindow::takeFields(const std::function<QString(const Period &)> &refusal)
{
    // Fields that give no period reach refusal as a default Period. LOC is filled before the
    // check, so it holds the refused values after a false return.
    const Period typed = typedPeriod().value_or(Period{});
    LOC.LETO = typed.year;
    LOC.MESEC = typed.month;
    LOC.DATUMIZPLACILA = date_->date();
    // With year 2012 and month 0 refused, the cursor goes to the month.
    if (const QString why = refusal(typed); !why.isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), why, mz::MessageIcon::Warning);
        (typed.year < 1 ? yearEdit() : monthEdit())->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

} // namespace data::ui
