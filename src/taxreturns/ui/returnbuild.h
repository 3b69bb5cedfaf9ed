#pragma once
// The window that builds a tax return from the records of an income kind not yet
// reported: "&Leto:", "Tip dokumenta:" (the kind, shown only), "&Mesec:" and
// "&Datum izplačila:", "F2 &OK" and "F10 &Prekini", and no progress (the build is over
// in a moment). The REK-1 of management pay and the REK-2 derive from it: each asks
// its own question before the run and gives its build; the window ends the same way
// for both.

#include "data/ui/periodbatch.h"
#include "platform/ui/datefield.h"

#include <QDate>
#include <functional>

class QLabel;

namespace taxreturns::ui {

class ReturnBuildWindow : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    struct Local {
        quint8 REK2_TIP = 0;
        QDate DATUMIZPLACILA;
    };
    const Local &local() const { return LOC; }

    QLabel *kindLabel() const { return kind_; }
    mz::DateField *dateEdit() const { return date_; }

protected:
    // `caption` heads the window's questions and messages.
    ReturnBuildWindow(const QString &procedure, const QString &title, const QString &caption, mz::Context &ctx,
                      quint8 kind, QWidget *parent = nullptr);

    // The working period and a date of its paperwork (today when it lies there).
    bool init() override;
    // Shows `period` and `paymentDate` as the build's proposal.
    void propose(const data::Period &period, const QDate &paymentDate);
    // Takes the fields into LOC. A period the return may not have (`refusal` gives why;
    // empty when it may) is shown as a warning with the cursor on the year or month; a
    // payment date outside the period's month and the month after is asked about.
    bool takeFields(const std::function<QString(const data::Period &)> &refusal);

    // The build the next OK runs with the inputs it was given: it returns the new
    // return's number (0 when nothing was left to report), or throws `Refusal` (its
    // what() in Slovenian) having written nothing.
    template <class Refusal, class Build> void setBuild(Build build)
    {
        setJob([build = std::move(build)](mz::Store &store, mz::JobControl &) {
            Built b;
            try {
                b.number = build(store);
            } catch (const Refusal &e) {
                b.refusal = QString::fromUtf8(e.what());
            }
            return b;
        });
    }
    // A refusal as an error, then the return built or nothing found; the window ends.
    void afterRun(const mz::JobResult &result) override;
    virtual QString nothingFoundMessage() const = 0;
    virtual QString builtMessage() const = 0;

    const QString &caption() const { return caption_; }

    Local LOC;

private:
    // What a build hands back.
    struct Built {
        qint32 number = 0;
        QString refusal;
    };

    QString caption_;
    QLabel *kind_;
    mz::DateField *date_;
};

} // namespace taxreturns::ui
