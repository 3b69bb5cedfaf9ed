#pragma once
// F_ObracunVudar: one worker's row of the calculation sheet for the month, run by the
// calculation list through the request protocol. The tabs follow the header's kind of
// run; while the clerk types, the provisional amounts, the hours done, the benefits
// total and the days per pay code follow the inputs, and the "Uredba" limits keep the
// jubilee awards and the solidarity aid within the settings' amounts.

#include "payroll/sheet/workbench.h"
#include "platform/ui/form.h"

#include <QMap>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace payroll::ui {

class F_ObracunVudar : public mz::Form {
    Q_OBJECT
public:
    // Edits the Context's OBRACUN buffer.
    explicit F_ObracunVudar(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        Days K001_DNI, K002_DNI, K003_DNI, K004_DNI, K006_DNI, K007_DNI, K008_DNI, K009_DNI, K010_DNI,
            K011_DNI, K012_DNI, K020_DNI;
        mz::Fixed<5, 2> PROCENTBOLNISKEDO1, PROCENTBOLNISKEDO2, PROCENTBOLNISKEDO3;
        mz::Fixed<5, 2> PROCENTBOLNISKENAD1, PROCENTBOLNISKENAD2, PROCENTBOLNISKENAD3;
        mz::Fixed<11, 7> VREDNOSTTOCKE;
        data::settings::CalculationSettings settings;   // with the "Uredba" limits
    };
    const Local &local() const { return LOC; }

    // Tab indexes.
    enum TabIndex { GeneralTab, SickTab, OtherTab, HolidayTab, AllowancesTab, DataTab, BenefitsTab };
    // The prompt shown for a pay code's amount ("001").
    QLabel *amountPrompt(const QString &code) const { return prompts_.value(code); }
    // A value shown only (days, settings, the worker's and header's values): by its
    // name ("LOC:K010_DNI", "DEL:POGODBABTO", "PLA:STEVILOUR", "GLO:FAKTOR_NETO_BRUTO").
    QLineEdit *shownValue(const QString &name) const { return shown_.value(name).edit; }
    QPushButton *netToGrossButton() const { return netToGross_; }
    // The label of a field's entry (hidden with it).
    QLabel *labelOf(mz::FormField &f) const;

    static QString holidayNote();

protected:
    bool init() override;
    void fieldAccepted(mz::FormField &f) override;
    void recalculate() override;
    bool beforeSave() override;
    void afterSave() override;

private:
    struct Shown {
        QLineEdit *edit = nullptr;
        std::function<QString()> text;
    };
    mz::FormField &put(const QString &label, const QString &field, int row, int col);
    mz::FormField &code(const QString &code, int row, int col, const QString &label = {});
    QLineEdit *showValue(const QString &label, const QString &name, std::function<QString()> text, int row, int col);
    QGridLayout *grid(QWidget *near);
    void newTab(const QString &title, int key);
    void build();
    void setPrompts();
    void disable(const QString &field);
    void hideField(const QString &field);
    void provisional();
    void formDaysAndBenefits();
    void updateShown();
    bool checkLimits();
    bool checkLimit(const QString &field);
    void fetchWorker();
    void pressNetToGross();

    Local LOC;
    bool netMode_ = false;
    bool refreshAll_ = false;
    QWidget *page_ = nullptr;
    QMap<QWidget *, QGridLayout *> grids_;
    QMap<QString, QLabel *> prompts_;
    QMap<QString, Shown> shown_;
    QList<QString> shownOrder_;
    QPushButton *netToGross_ = nullptr;
};

} // namespace payroll::ui
