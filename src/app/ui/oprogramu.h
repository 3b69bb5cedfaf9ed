#pragma once
// W_O_Programu_Vudar, the About window "O programu...": the data's and the program's
// version, the company, the data folder and, when asked, the users signed in.

#include "platform/ui/window.h"

class QLabel;
class QPushButton;

namespace app {

class W_O_Programu_Vudar : public mz::Window {
    Q_OBJECT
public:
    explicit W_O_Programu_Vudar(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        QString POT;                      // the data folder, up to 100 characters
        QString SEZNAMUPORABNIKOV;        // the users signed in, up to 255 characters
    };
    const Local &local() const { return LOC; }

    // The value shown beside a label ("Verzija podatkov:" ...), or a company line
    // ("company0" .. "company3"); the test reads the window through these.
    QString shown(const QString &name) const;

    // "Seznam prijavljenih": the list read afresh.
    void listSignedIn();

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    Local LOC;
    QLabel *users_ = nullptr;
};

// Registers the frame's own windows by name (W_O_Programu_Vudar).
void registerFrameProcedures();

} // namespace app
