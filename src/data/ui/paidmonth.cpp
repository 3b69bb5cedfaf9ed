#include "data/ui/paidmonth.h"

#include "data/globals/glo.h"
#include "data/runheader.h"
#include "platform/ui/message.h"

#include <QDir>

namespace data::ui {

bool confirmPaidMonthChange(QWidget *parent, mz::Store &store, Period period, const QString &action)
{
    PaidMonth paid;
    try {
        // The export writes "REK1.XML" in the start folder until another path is typed.
        QString rek1 = GLO::DATOTEKAREK1_XML.get().trimmed();
        if (rek1.isEmpty())
            rek1 = QDir::current().absoluteFilePath(QStringLiteral("REK1.XML"));
        paid = paidMonth(store, period, QDir::fromNativeSeparators(rek1));
    } catch (const mz::StoreError &) {
        return true;
    }
    if (!paid.paid())
        return true;
    return mz::message(parent, paidMonthCaption(), paidMonthQuestion(period, paid, action), mz::MessageIcon::Question,
                       mz::YesButton | mz::NoAnswerButton, mz::NoAnswerButton, true)
           == mz::YesButton;
}

} // namespace data::ui
