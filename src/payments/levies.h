#pragma once
// The levies of a month's pay, its contribution lines and the income-tax advance, by the
// order that pays each. A levy paid apart ("Ločen nalog") has an order of its own; any
// other joins the first order of its account whose recipient and reference it agrees
// with (a UPN names one recipient and carries one reference), or opens one; the tax
// advance comes last, when the month has one to pay. The month's order preparation
// writes these orders, in this order; the REK-1 files each levy with the account, model
// and reference of the order that pays it.

#include "codelists/levyreference.h"
#include "data/period.h"
#include "payments/orders.h"
#include "platform/core/decimal.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace mz {
class Store;
}

namespace payments {

// A levy: a contribution (its code) or the tax advance (0), with its recipient as its
// own row gives it, and where that row keeps its model and reference.
struct Levy {
    qint16 contribution = 0;
    QString name; // as the order names it
    RecipientAddress to;
    QString place; // the row: "Šifranti › Plače › Seznam prispevkov, šifra 301 (ZZ delavec), zavihek »Plačilo«"
    QString modelField, endField; // "»Model sklica UPN«", "»Sklic UPN (skupni nalog)«"
};

// One order of the contributions and the tax advance.
struct LevyGroup {
    bool separate = false;
    qint16 contribution = 0; // the line that opened the group; 0 for the tax advance
    QString account;         // without trailing blanks
    bool taxAdvance = false; // opened by the tax advance: written as its order
    mz::Decimal amount;
    QList<Levy> members; // each levy once, in the order they came
};

// The month's levy orders in the order they are written, read from its contribution
// lines (POSTAVKEREK), the contributions list, the pay run's tax advance (REK1_20) and
// the settings row 2. `eachRow` is told of each source row read (each contribution line,
// then the tax advance), for a run's progress.
QList<LevyGroup> monthLevyGroups(mz::Store &store, const data::Period &period,
                                 const std::function<void()> &eachRow = {});

// The order of a group: what it pays, and the recipient its members agree on (a blank
// name or reference agreeing with any).
JointOrder jointOrder(const LevyGroup &g);

// What tells a group's order from another's of its account: the first recipient's name
// and the first reference (with its model) its members give, compared without case and
// extra blanks; blank when none gives one.
QString comparedName(const LevyGroup &g);
QString comparedReference(const LevyGroup &g);

// The order that pays the levy `contribution` (0: the tax advance), as a return files
// it (codelists::filedPayment): the account, model and reference of its group's order,
// and the levy's own row and fields for the clerk to fill when they are missing. None
// when no order of the month pays it (a tax advance of 0).
std::optional<codelists::LevyOrder> payingOrder(const QList<LevyGroup> &groups, qint16 contribution);

// The month's orders as the REK-1 files them: each levy's line. `taxNumber` is the
// company's as stored.
class FiledLevies {
public:
    FiledLevies(mz::Store &store, const data::Period &period, const QString &taxNumber);
    // The contribution `code` on `line` ("503R"), named in a refusal as `pays` ("prispevek
    // 303 (Zaposlovanje delavec)"); the tax advance is code 0.
    codelists::FiledTaxPayment filed(qint16 code, const QString &line, const QString &pays) const;
    // The tax advance on 406R: its group's order, else (no tax to pay this month) the one
    // settings row 2 would make.
    codelists::FiledTaxPayment incomeTax() const;

private:
    QList<LevyGroup> groups_;
    QString taxNumber_;
    VIRMANINASTAVITEV taxRow_;
};

} // namespace payments
