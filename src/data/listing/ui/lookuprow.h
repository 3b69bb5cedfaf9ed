#pragma once
// The one look-up row of the program: a code entry, "..." and the name of what the code
// names (a worker, a pay code). Accepting the entry looks the code up: a code that
// names nothing (0, or an empty text) looks nothing up; an unknown code opens the code
// list to select (request 4), and a picked row's code goes into the entry, while a
// cancel keeps the typed code and the focus and changes nothing else. "..." opens the
// code list directly. The row says `accepted` whenever its window should read its
// list again for the code shown.

#include "data/listing/ui/listingwindow.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace mz {
class Window;
}

namespace data::listing::ui {

// A look-up over codes as the entry holds them (texts: "1" is not "001").
struct CodeLookup {
    QString procedure;          // the code list opened to select
    int nameWidth = 30;         // characters of the name beside the code
    int entryWidth = 9;         // characters of the entry
    QString allowed;            // the characters the entry takes (a regular expression's set)
    // Whether the code names nothing, so nothing is looked up.
    std::function<bool(const QString &code)> none;
    // The code as the entry shows it once found or picked.
    std::function<QString(const QString &code)> shown;
    // Fetches the row into the Context's buffer; its name, or nothing when there is none.
    std::function<std::optional<QString>(mz::Context &, const QString &code)> find;
    // Puts a code into the table's buffer, for the code list to start on.
    std::function<void(mz::Context &, const QString &code)> seed;
    // The chosen row's code and name, from the table's buffer.
    std::function<std::pair<QString, QString>(mz::Context &)> chosen;

    // A look-up over numeric codes (a recipient's, a worker's), 0 naming nothing.
    static CodeLookup of(const RecipientLookup &numeric);
};

// The workers by their codes ("000 123"), through VALDELAVEC; DELAVCI holds the worker.
CodeLookup workerLookup();
// The pay codes as three-character texts, through VALKODEPLAC, the name being the
// code's text; an empty code names nothing.
CodeLookup payCodeLookup();

class LookupRow : public QWidget {
    Q_OBJECT
public:
    // `owner`: the window whose Context the look-up works in and which waits for it.
    LookupRow(const QString &prompt, CodeLookup lookup, mz::Window &owner, QWidget *parent = nullptr);

    QLabel *prompt() const { return prompt_; }
    QLineEdit *entry() const { return entry_; }
    QToolButton *button() const { return button_; }
    QLabel *nameLabel() const { return name_; }

    // The code as typed (blanks around it dropped) and as a number (blanks inside too).
    QString code() const;
    qint32 number() const;
    // Shows a code (as found) and looks up its name, without saying `accepted`.
    void setCode(const QString &code);

    // The entry accepted (Enter or leaving a changed entry).
    void accept();
    // "...".
    void lookUp();

signals:
    void accepted();

private:
    bool openList(const QString &seed);
    void showName(const std::optional<QString> &name);

    CodeLookup lookup_;
    mz::Window &owner_;
    QLabel *prompt_ = nullptr;
    QLineEdit *entry_ = nullptr;
    QToolButton *button_ = nullptr;
    QLabel *name_ = nullptr;
    bool inLookup_ = false;
};

} // namespace data::listing::ui
