/*
 * Restricts the service forms to administrators, words their titles and buttons, and guards their
 * one-byte inputs. The access check runs before the base form's initialization, while the byte
 * guard works on a form whose fields and editors already exist.
 */
#include "data/ui/administratorlist.h"

#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "platform/ui/list/listwidget.h"

#include <QRegularExpressionValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace data::ui {

bool AdministratorForm::init()
{
    // A refused user never reaches the base initialization; the pending request is taken here and
    // its result dropped.
    if (!checkAdministrator(this)) {
        takeRequest();
        return false;
    }
    return mz::Form::init();
}

void AdministratorForm::setTableTitles(const QString &what)
{
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos: %1").arg(what));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje: %1").arg(what));
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled zapisa"));
    setButtonTexts(QStringLiteral("OK"), QStringLiteral("Prekliči"));
}

void limitByteFields(mz::Form &form)
{
    const mz::TableDef &def = form.record().def();
    for (mz::FormField *f : form.fields()) {
        auto *edit = qobject_cast<QLineEdit *>(f->editor());
        // The column type comes from the table definition through the field's index, and editors
        // other than line edits are passed over. The pattern must match the whole text, so 255 is
        // accepted and 256 is not.
        if (edit && def.fields[f->index()].type == mz::FieldType::Byte)
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9]")), edit));
    }
}

} // namespace data::ui
