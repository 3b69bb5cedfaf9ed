#pragma once
// W_KartonDelavcev ("Priprava kartona delavcev") builds the worker card of a span of
// months of one year under a mark of its own and shows it in T_KartonDelavcev ("Karton
// delavca"), one worker at a time; when the card closes its rows are deleted and the
// window waits for another build. "F9 &Tiskaj" prints the worker's card.

#include "reports/cards/cardbuild.h"
#include "platform/ui/batch.h"

#include <functional>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace mz::list {
class ListWidget;
}
namespace data::listing::ui {
class LookupRow;
}

namespace reports::cards::ui {

class T_KartonDelavcev : public mz::Window {
    Q_OBJECT
public:
    T_KartonDelavcev(mz::Context &ctx, const CardSpan &span, qint32 mark);

    data::listing::ui::LookupRow *worker() const { return worker_; }
    mz::list::ListWidget *list() const { return list_; }
    QLabel *yearLabel() const { return year_; }
    // "F9 &Tiskaj": the card of the worker in the entry.
    void print();

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    void reread();

    CardSpan span_;
    qint32 mark_ = 0;
    qint32 shown_ = 0;   // the worker listed
    QLabel *year_ = nullptr;
    data::listing::ui::LookupRow *worker_ = nullptr;
    mz::list::ListWidget *list_ = nullptr;
};

class W_KartonDelavcev : public mz::BatchWindow {
    Q_OBJECT
public:
    explicit W_KartonDelavcev(mz::Context &ctx);

    QSpinBox *yearField() const { return year_; }
    QLineEdit *fromField() const { return from_; }
    QLineEdit *toField() const { return to_; }

    // How the card of a finished build is shown; by default T_KartonDelavcev, waited
    // for. Tests look at the card instead.
    using CardShower = std::function<void(W_KartonDelavcev &, const CardSpan &, qint32 mark)>;
    static void setCardShower(CardShower shower);

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    QSpinBox *year_ = nullptr;
    QLineEdit *from_ = nullptr;
    QLineEdit *to_ = nullptr;
    CardSpan span_;
    qint32 mark_ = 0;
};

} // namespace reports::cards::ui
