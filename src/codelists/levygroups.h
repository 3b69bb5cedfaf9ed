#pragma once
// The levies of a month's pay, its contribution lines and the income-tax advance, by the
// order that pays each. A levy paid apart ("Ločen nalog") has an order of its own; any
// other joins the first order of its account whose recipient and reference it agrees
// with (a UPN names one recipient and carries one reference), or opens one; the tax
// advance comes last, when the month has one to pay. An account is the account the order
// carries (orderAccount): one account is one, however its rows type it; a levy without an
// account joins none and none joins it. The month's order preparation writes these
// orders, in this order; the REK-1 file and the pay run's stored 406R file each levy with
// the account, model and reference of the order that pays it.

#include "codelists/levyreference.h"
#include "codelists/recipient.h"
#include "data/period.h"
#include "platform/core/decimal.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace mz {
class Store;
}

namespace codelists {

// The row of "Nastavitve virmanov" the income-tax advance of the pay is paid by.
constexpr qint32 kTaxAdvanceRow = 2;

// What a contribution is called in the texts of its order: its short text ("PIZ
// delavec"), else its name and side ("Zdravstveno zavarovanje delodajalec").
QString contributionName(const PRISPEVKI &pri);
// The income-tax advance when it is paid with contributions.
QString taxAdvanceName();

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
    QString account;         // as the first levy's row holds it, without trailing blanks
    QString orderAccount;    // as the order carries it: what tells one account from another
    bool taxAdvance = false; // opened by the tax advance: written as its order
    mz::Decimal amount;
    QList<Levy> members; // each levy once, in the order they came
};

// The month's levy orders in the order they are written, read from its contribution
// lines (POSTAVKEREK), the contributions list, the tax advance and the settings row 2.
// `eachRow` is told of each source row read (each contribution line as it was read,
// then the tax advance as none), for a run's progress and for a run that checks what it
// pays (it may throw). The tax advance is the pay run's (REK1_20), or `taxAdvance` for a
// run that has not stored it yet.
using LevyRowSeen = std::function<void(const POSTAVKEREK *line)>;
QList<LevyGroup> monthLevyGroups(mz::Store &store, const data::Period &period, const LevyRowSeen &eachRow = {});
QList<LevyGroup> monthLevyGroups(mz::Store &store, const data::Period &period, const mz::Decimal &taxAdvance,
                                 const LevyRowSeen &eachRow = {});

// The recipient a group's order goes to: each address line of the first member that
// gives one; the model and reference of the first member that has a reference (else the
// first model); the account of the first member.
RecipientAddress groupRecipient(const LevyGroup &g);

// What tells a group's order from another's of its account: the first recipient's name
// and the first reference (with its model) its members give, compared without case and
// extra blanks; blank when none gives one.
QString comparedName(const LevyGroup &g);
QString comparedReference(const LevyGroup &g);

// The order that pays the levy `contribution` (0: the tax advance), as a return files
// it (filedPayment): the account, model and reference of its group's order, and the
// levy's own row and fields for the clerk to fill when they are missing. None when no
// order of the month pays it (a tax advance of 0).
std::optional<LevyOrder> payingOrder(const QList<LevyGroup> &groups, qint16 contribution);

// The month's orders as a return files them: each levy's line. `taxNumber` is the
// company's as stored.
class FiledLevies {
public:
    FiledLevies(mz::Store &store, const data::Period &period, const QString &taxNumber);
    // For a pay run whose tax advance is `taxAdvance`, before it is stored.
    FiledLevies(mz::Store &store, const data::Period &period, const QString &taxNumber, const mz::Decimal &taxAdvance);
    // The contribution `code` on `line` ("503R"), named in a refusal as `pays` ("prispevek
    // 303 (Zaposlovanje delavec)"); the tax advance is code 0.
    FiledTaxPayment filed(qint16 code, const QString &line, const QString &pays) const;
    // The tax advance on 406R: its group's order, else (no tax to pay this month) the one
    // settings row 2 would make.
    FiledTaxPayment incomeTax() const;

private:
    FiledLevies(mz::Store &store, QList<LevyGroup> groups, const QString &taxNumber);
    QList<LevyGroup> groups_;
    QString taxNumber_;
    VIRMANINASTAVITEV taxRow_;
};

} // namespace codelists
