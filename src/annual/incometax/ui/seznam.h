#pragma once
// The year's income-tax totals as the clerk reviews and corrects them:
//   T_Dohodnina          "Seznam dohodnine": the working year's totals by worker and
//                        income code, the two annual reports, and the total's form;
//   F_Dohodnina          one total with the list of its items;
//   F_DohodninaPostavka  one item.
// A total with items shows their sums, and its year, worker and code cannot change;
// every item stored or deleted brings its total along (annual::incometax::storeItem).

#include "platform/ui/form.h"
#include "platform/ui/list/listwindow.h"

#include <QSet>

class QPushButton;

namespace data::ui {
class WorkingYearBox;
}

namespace annual::incometax::ui {

class T_Dohodnina : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit T_Dohodnina(mz::Context &ctx);

    data::ui::WorkingYearBox *yearBox() const { return year_; }
    QPushButton *workersReportButton() const { return workersReport_; }
    QPushButton *companyReportButton() const { return companyReport_; }

protected:
    bool init() override;

private:
    void startReport(const QString &procedure);
    data::ui::WorkingYearBox *year_ = nullptr;
    QPushButton *workersReport_ = nullptr;
    QPushButton *companyReport_ = nullptr;
};

class F_Dohodnina : public mz::Form {
    Q_OBJECT
public:
    explicit F_Dohodnina(mz::Context &ctx);

    mz::list::ListWidget *items() const { return items_; }

    // The question before a total with `items` items is deleted.
    static QString deleteQuestion(qint64 items);
    // Told when the form is stored after its last item took the total with it.
    static QString totalGoneText();

protected:
    bool init() override;
    void primeRecord() override;
    void fieldAccepted(mz::FormField &f) override;
    void writeRecord() override;

private:
    int runItem(mz::Context &c, int request);
    // Shows the sums of the total's items and locks the key and amounts while it has any.
    void followItems();
    void deleteTotal();

    mz::list::ListWidget *items_ = nullptr;
    bool hadItems_ = false;
    bool inItemRun_ = false;
    QSet<qint64> madeByItems_;   // totals the item edits of this form made
};

class F_DohodninaPostavka : public mz::Form {
    Q_OBJECT
public:
    explicit F_DohodninaPostavka(mz::Context &ctx);

protected:
    void primeRecord() override;
    void writeRecord() override;
    void deleteRow() override;
};

void registerListProcedures();

} // namespace annual::incometax::ui
