/*
 * Refuses to start an administrator's form for anyone else, gives such forms their titles and
 * button texts from one table name, and keeps typed numbers within a byte.
 */
#include "payroll/runs/ui/listwindow.h"

#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "platform/ui/list/listwidget.h"

#include <QRegularExpressionValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace payroll::runs::ui {

bool AdministratorForm::init()
{
    if (!checkAdministrator(this)) {
        takeRequest();
        return false;
    }
    return mz::Form::init();
}

void AdministratorForm::setTableTitles(const QString &table)
{
    setRequestTitle(mz::InsertRecord, QStringLiteral("Adding a %1 Record").arg(table));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Changing a %1 Record").arg(table));
    setRequestTitle(mz::ViewRecord, QStringLiteral("View Record"));
    setButtonTexts(QStringLiteral("OK"), QStringLiteral("Cancel"));
}

void limitByteFields(mz::Form &form)
{
    const mz::TableDef &def = form.record().def();
    for (mz::FormField *f : form.fields()) {
        auto *edit = qobject_cast<QLineEdit *>(f->editor());
        // The field's index picks its column in the table definition; editors other than a line
        // edit are passed over. The pattern must match the whole text: 255 fits its first branch,
        // 249 the second, 199 the third, while 256 fits none.
        if (edit && def.fields[f->index()].type == mz::FieldType::Byte)
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9]")), edit));
    }
}

} // namespace payroll::runs::ui
