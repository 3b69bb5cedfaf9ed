// Every form the program registers, every text field of it: a paste with line breaks,
// tabs and other control characters shows at once as the one line the field keeps.

#include "app/registry/registry.h"
#include "fixtures/company_database.h"
#include "platform/core/controlcharacters.h"
#include "platform/ui/form.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

// Makes a window for each registered procedure and, where it is a form, pastes three texts from
// the clipboard into each line edit that belongs to a text field, then looks for a control
// character in what the edit shows. Hits are gathered and reported together at the end, so one run
// names them all.
class FormTextsTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextFieldKeepsAPasteAsOneLine()
    {
        app::registerProcedures();
        fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh();
        db.users(); // an administrator signed in: the administrators' forms too
        mz::MessageRecorder messages;
        const struct {
            const char *what, *pasted;
        } pastes[] = {{"CR LF", "Novak\r\nJanez"},
                      {"TAB", "Novak\tJanez"},
                      {"ESC", "Novak\x1b"
                              "Janez"}};
        int forms = 0, fields = 0;
        QStringList kept;
        for (const QString &name : mz::procedures::names()) {
            mz::Context ctx(db.store());
            mz::Window *w = mz::procedures::create(name, ctx);
            auto *form = qobject_cast<mz::Form *>(w);
            if (!form) {
                delete w;
                continue;
            }
            ++forms;
            for (mz::FormField *f : form->fields()) {
                auto *edit = qobject_cast<QLineEdit *>(f->editor());
                // Fields edited by something other than a line edit, and numbers or dates, are
                // passed over and not counted.
                if (!edit || !form->record().def().fields[f->index()].isText())
                    continue;
                ++fields;
                for (const auto &p : pastes) {
                    // Emptied first, so that a character found comes from this paste and not from
                    // the one before.
                    edit->clear();
                    QGuiApplication::clipboard()->setText(QString::fromLatin1(p.pasted));
                    edit->paste();
                    // The result is a position, so 0, a control character at the very start,
                    // counts as found.
                    if (mz::firstControlCharacter(edit->text()) >= 0)
                        kept << QStringLiteral("%1 %2 %3").arg(name, f->name(), p.what);
                }
            }
            // The window goes before the context it was made on, which ends with this turn of the
            // loop.
            delete w;
        }
        QVERIFY2(kept.isEmpty(), qPrintable(kept.join(u'\n')));
        // Guards against passing with little or nothing tried: at least 31 forms and 51 fields
        // must have been reached.
        QVERIFY2(forms > 30 && fields > 50, qPrintable(QStringLiteral("%1 forms, %2 fields").arg(forms).arg(fields)));
    }
};

QTEST_MAIN(FormTextsTest)
#include "formtexts_test.moc"
