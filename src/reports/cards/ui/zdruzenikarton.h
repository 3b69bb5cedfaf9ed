#pragma once
// W_ZdruzeniKartonDelavcev ("Združeni karton"): one worker's hours and amounts of a span
// of months of one year in the combined card's 22 lines. "F3 Izračun" computes them,
// "F9 &Izpis" prints the figures shown (their print lines written under the window's own
// mark for the report and deleted after it, whatever the report did).

#include "platform/ui/window.h"
#include "reports/cards/combinedcard.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace data::listing::ui {
class LookupRow;
}

namespace reports::cards::ui {

class W_ZdruzeniKartonDelavcev : public mz::Window {
    Q_OBJECT
public:
    explicit W_ZdruzeniKartonDelavcev(mz::Context &ctx);

    QSpinBox *yearField() const { return year_; }
    QLineEdit *fromField() const { return from_; }
    QLineEdit *toField() const { return to_; }
    data::listing::ui::LookupRow *worker() const { return worker_; }
    QProgressBar *progressBar() const { return bar_; }
    // The result fields of line i (0-based): hours (null for a line without) and amount.
    QLineEdit *hoursField(int i) const { return hours_[size_t(i)]; }
    QLineEdit *amountField(int i) const { return amounts_[size_t(i)]; }
    const CombinedFigures &figures() const { return figures_; }

    // "F3 Izračun".
    void compute();
    // "F9 &Izpis".
    void print();

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    CombinedSpan span() const;
    void showFigures();

    QSpinBox *year_ = nullptr;
    QLineEdit *from_ = nullptr;
    QLineEdit *to_ = nullptr;
    data::listing::ui::LookupRow *worker_ = nullptr;
    QProgressBar *bar_ = nullptr;
    std::array<QLineEdit *, kCombinedLines> hours_{};
    std::array<QLineEdit *, kCombinedLines> amounts_{};
    CombinedFigures figures_;
};

} // namespace reports::cards::ui
