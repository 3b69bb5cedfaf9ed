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
        // The export proposes the month's own file in the start folder (REK1-2012-10.XML);
        // the clerk may have written it elsewhere, at the path typed last.
        const QString named = QDir::current().absoluteFilePath(rek1FileName(period));
        const QString last = GLO::DATOTEKAREK1_XML.get().trimmed();
        paid = paidMonth(store, period, last.isEmpty() ? named : QDir::fromNativeSeparators(last));
        if (!paid.rek1File.isValid() && !last.isEmpty())
            paid.rek1File = rek1FileOf(named, period);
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
