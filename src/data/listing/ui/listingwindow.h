#pragma once
// The window every listing of a period shares: the period's spin boxes bound to the
// selection globals, in one-recipient listings the recipient's code with "..." and its
// name, the list (which follows every change of the selection), the report buttons
// (F9, and F8 where there is one), "Pošlji ..." and F10. A listing is only its
// ListingSpec: its list, prompts, look-up and reports.

#include "data/listing/printing.h"
#include "data/listing/selection.h"
#include "platform/store/context.h"
#include "platform/ui/list/listdef.h"
#include "platform/ui/window.h"

#include <QSpinBox>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace mz::list {
class ListWidget;
}

namespace data::listing::ui {

// The recipient of a one-recipient listing and its code list.
struct RecipientLookup {
    QString prompt;     // "Za sindikat:"
    QString procedure;  // "VALSINDIKAT"
    int nameWidth = 20; // characters of the name shown beside the code
    int digits = 0;     // the code shown with this many digits (leading zeros); 0: as it is
    QString tip = {};   // the code entry's tip
    // Fetches the recipient into the Context's buffer of its table; its name, or
    // nothing when there is no such row.
    std::function<std::optional<QString>(mz::Context &, qint32 code)> find;
    // Puts a code into the table's buffer, for the code list to start on.
    std::function<void(mz::Context &, qint32 code)> seed;
    // The chosen row's code and name, from the table's buffer.
    std::function<std::pair<qint32, QString>(mz::Context &)> chosen;
};

// A lookup over table T by its code field and key (the name field is NAZIV).
template <class T>
RecipientLookup recipientLookup(QString prompt, QString procedure, int nameWidth, const QString &codeField,
                                mz::KeyRef key, int digits = 0)
{
    RecipientLookup l;
    l.prompt = std::move(prompt);
    l.procedure = std::move(procedure);
    l.nameWidth = nameWidth;
    l.digits = digits;
    l.seed = [codeField](mz::Context &c, qint32 code) {
        T &b = c.buf<T>();
        b.clear();
        b.setValue(b.def().fieldIndex(codeField), code);
    };
    l.find = [codeField, key, seed = l.seed](mz::Context &c, qint32 code) -> std::optional<QString> {
        seed(c, code);
        T &b = c.buf<T>();
        if (!c.store().fetch(key, b))
            return std::nullopt;
        return b.value(b.def().fieldIndex(QStringLiteral("NAZIV"))).toString().trimmed();
    };
    l.chosen = [codeField](mz::Context &c) {
        const T &b = c.buf<T>();
        return std::pair<qint32, QString>(b.value(b.def().fieldIndex(codeField)).toInt(),
                                          b.value(b.def().fieldIndex(QStringLiteral("NAZIV"))).toString().trimmed());
    };
    return l;
}

// A range of codes typed as numbers, the first in the selection's recipient and the last
// in its toRecipient, shown with `digits` digits (leading zeros); nothing is looked up.
struct CodeRange {
    QString fromPrompt; // "Od kode:"
    QString toPrompt;   // "do kode:"
    int digits = 3;
};

using ReportFactory = std::function<std::unique_ptr<ListingReport>(const QString &databasePath, const Selection &)>;

struct ReportButton {
    ReportButton() = default;
    ReportButton(QString text, int key, ReportFactory make, QString rangeNotice = {})
        : text(std::move(text)), key(key), make(std::move(make)), rangeNotice(std::move(rangeNotice))
    {
    }
    QString text; // "F9 Iz&pis"
    int key = 0;  // Qt::Key_F9
    ReportFactory make;
    QString rangeNotice; // told before the report runs when a range of months is chosen
};

struct ListingSpec {
    QString procedure;
    QString caption;
    bool oneMonth = false;     // a year and a month instead of a range
    QStringList periodPrompts; // four prompts (from-year, from-month, to-year, to-month), or two
    std::optional<RecipientLookup> recipient;
    std::optional<CodeRange> codeRange;      // instead of a recipient
    std::function<mz::list::ListDef()> list; // its dynamic filter reads Selection::current()
    QList<int> hiddenColumns;                // columns carried but not seen
    // The width each column opens with, in dialog units (a quarter of the font's average
    // character); 0 or missing: fitted to its heading and values, which also widen a
    // narrower one. A layout the clerk kept wins.
    QList<int> columnWidths = {};
    QList<ReportButton> reports;
    QString closeText = QStringLiteral("F10 &Zapri");
    // The years' row ("Od leta:", "do leta:") above the months' row, in the tab order
    // too; otherwise the from-row above the to-row.
    bool yearsFirst = false;
    // Sets the selection's period when the window opens; empty: the working period's
    // month (openOnMonth).
    std::function<void()> opening = {};
    // With a recipient: its code is this window's own, opening at 0 and told here at
    // every change (the list's filter reads it); the selection's recipient, which the
    // other listings share, is left as it is. Reports get it as the copy's recipient.
    std::function<void(qint32 code)> ownCode = {};
};

// Runs a listing report through the report chain (or the runner a test put in place
// with ListingWindow::setReportRunner) and shows what stopped its reading.
void runListingReport(ListingReport &report, QWidget *parent);

class ListingWindow : public mz::Window {
    Q_OBJECT
public:
    ListingWindow(ListingSpec spec, mz::Context &ctx);

    // How a report runs; the default runs it through the report chain with its windows
    // and shows what stopped it. Tests lay the pages out themselves.
    using ReportRunner = std::function<void(ListingReport &, QWidget *)>;
    static void setReportRunner(ReportRunner runner);

    const ListingSpec &spec() const { return spec_; }
    mz::list::ListWidget *list() const { return list_; }
    QSpinBox *fromYear() const { return fromYear_; }
    QSpinBox *fromMonth() const { return fromMonth_; }
    QSpinBox *toYear() const { return toYear_; }
    QSpinBox *toMonth() const { return toMonth_; }
    QLineEdit *codeField() const { return code_; } // the recipient, or the first code of a range
    QLineEdit *codeToField() const { return codeTo_; }
    QToolButton *lookupButton() const { return lookup_; }
    QLabel *nameField() const { return name_; }
    QPushButton *reportButton(int i) const { return reportButtons_.value(i); }

    // Takes the shown values into the selection and runs report `i` for a copy of it.
    void startReport(int i);
    // The recipient's code was accepted (Enter or leaving the field).
    void codeAccepted();
    // The "..." button.
    void lookupPressed();

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    void takeShownValues();
    // The selection as shown, the window's own code as its recipient.
    Selection shownSelection() const;
    void setRecipient(qint32 code);
    void showCode(qint32 code);
    void showRange(const Selection &s);
    void showName(const QString &name);
    void reread();
    bool openLookup(qint32 seed);

    ListingSpec spec_;
    mz::list::ListWidget *list_ = nullptr;
    QSpinBox *fromYear_ = nullptr;
    QSpinBox *fromMonth_ = nullptr;
    QSpinBox *toYear_ = nullptr;
    QSpinBox *toMonth_ = nullptr;
    QLineEdit *code_ = nullptr;
    QLineEdit *codeTo_ = nullptr;
    QToolButton *lookup_ = nullptr;
    QLabel *name_ = nullptr;
    QList<QPushButton *> reportButtons_;
    bool inLookup_ = false;
    qint32 ownCode_ = 0;
};

} // namespace data::listing::ui
