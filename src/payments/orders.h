#pragma once
// Payment orders (NALOGI): every order the program prepares is a universal payment
// order (UPN) with the company as payer. The three preparing runs (a month's pay, a
// REK-2, a management REK-1) decide which orders exist and with what amount; the
// OrderWriter composes each order from its source rows, checks its accounts, numbers
// it and appends it.
//
// A run works inside the caller's one transaction, begun before the writer is made:
// the highest stored number is then read under the database's write lock, so two
// users preparing at the same time never number two orders alike, and a failed or
// cancelled run leaves NALOGI as it was.

#include "codelists/account.h"
#include "codelists/identifiers.h"
#include "codelists/levygroups.h"
#include "codelists/levyreference.h"
#include "codelists/purpose.h"
#include "codelists/reference.h"
#include "codelists/upnline.h"
#include "data/storedorders.h"
#include "data/tables.h"
#include "payments/orderinsert.h"
#include "payments/recipients.h"
#include "platform/store/context.h"
#include "platform/store/rowadder.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace payments {

// The nineteen kinds of order. The kind fixes where the recipient, account, reference,
// texts, purpose and payment date come from.
enum class OrderKind : int {
    Contribution = 1,     // one group of the month's REK-1 contribution lines (PRI)
    TaxAdvance = 2,       // the month's income-tax advance (settings row 2)
    LocalCommunity = 3,   // local-community self-contribution (KRS)
    Municipality = 4,     // municipal self-contribution (OBC)
    NetPayBank = 5,       // net pay, one order per bank (BAN)
    NetPayWorker = 6,     // net pay, one order per worker (DEL, POS)
    Supplements = 7,      // supplements paid beside pay, one order per worker (DEL, POS)
    DisabilityQuota = 8,  // disability quota (settings row 12)
    LoanCreditor = 9,     // loan instalments, one order per creditor (KRE)
    LoanItem = 10,        // loan instalment, one order per pay-slip item (KRE)
    Rek2DividendTax = 11, // settings row 13
    Rek2SpecialTax = 12,  // settings row 9
    Rek2Pension = 13,     // settings row 10
    Rek2Health = 14,      // settings row 11
    Rek2TaxAdvance = 15,  // settings row 6, 7, 8 or 14 by the return's income kind
    Rek2NetPayment = 16,  // one order per other-income record (DRU, DEL, POS)
    Rek1TaxAdvance = 17,  // settings row 2
    Rek1NetPayment = 18,  // one order per management-contract record (DRU, DEL, POS)
    Rek1Pension = 19,     // settings row 17
};

// What a run pays and the orders stored earlier for it (data/storedorders.h).
using data::EarlierOrders;
using data::earlierOrders;
using data::enteredDatesText;
using data::OrderSource;
using data::SourceKind;

// The question before a month's or a return's orders are prepared again: the new set
// replaces the earlier one, and the orders already printed are named. `paid` names what
// the orders pay: "11/2012", "REK 2 številka 7".
QString preparedBeforeText(const QString &paid, const EarlierOrders &earlier);
// The closing message's line when a run replaced earlier orders; blank when it did not.
QString replacedOrdersText(qint64 replaced);
// The message when another user prepared a return's orders between the question and
// the run. `document` names the return.
QString returnPreparedMeanwhileText(const QString &document);

// The run's values, taken when the run starts.
struct RunInput {
    OrderSource source;
    qint32 year = 0; // the period the orders name: the run's or the return's
    qint32 month = 0;
    QDate today;             // NAL:DATUMVNOSA
    QDate netPayDate;        // kinds 5, 6 and 7
    QDate contributionsDate; // kinds 1 to 4 and 8 to 10
    QDate paymentDate;       // kinds 11 to 19: the return windows' one date
    quint8 incomeKind = 0;   // the REK-2's income kind: the settings row of kind 15
    QString user;            // the signed-in user's name; its first 20 characters are stored
    qint16 company = 1;      // the company record's key
};

// An order not stored because its recipient's account is blank or fails the check, or
// its reference fails its model.
struct RefusedOrder {
    qint32 number = 0;
    OrderKind kind = OrderKind::Contribution;
    QString recipient;
    mz::Decimal amount;
    QString account; // as the recipient's row holds it
    QString reason;  // the check's message (Slovenian)
    qint32 key = 0;  // the recipient's row: its code (settings row, contribution, bank, worker ...)
    QString place;   // where to mend it when that is not the recipient's row ("v Šifranti › ...")
};

// What a refused order pays and where the clerk mends its account or reference:
// "Akontacija dohodnine, 434,44 EUR: v Šifranti › Plače › Nastavitve virmanov, vrstica 2: ..."
QString refusedOrderText(const RefusedOrder &refused);

// An order stored to a levy's account (a contribution, a tax, the quota) without a
// reference: the form prints "SI99" and nothing after it, and the payment cannot be
// told from the company's other payments to that account.
struct UnreferencedOrder {
    qint32 number = 0;
    QString what; // the order's description
    mz::Decimal amount;
    QString place; // the fields to fill and where: "Model sklica in Sklic (skupni nalog) v Šifranti › ..."
};

// "Nalog 5, Akontacija dohodnine, 430,00 EUR: vpišite Model sklica in Sklic ... v Šifranti › ..."
QString unreferencedOrderText(const UnreferencedOrder &order);

// What a run actually stored.
struct RunTotals {
    qint64 stored = 0;
    mz::Decimal total;
    QList<RefusedOrder> refused;
    QList<UnreferencedOrder> unreferenced;
};

// What a run stored, for its closing message: "Pripravljenih nalogov: 3, skupaj
// 1.234,56 EUR.", then each order refused with its recipient, amount and reason, then
// each levy's order stored without a reference with the fields to fill before printing.
QString runTotalsText(const RunTotals &totals);
// That last part alone, after an empty line ("||Brez sklica (2): ..."); blank when every
// levy's order has its reference.
QString unreferencedOrdersText(const RunTotals &totals);

// Where the recipient of an order of `kind` is kept, the row `key`: "v Šifranti › Plače ›
// Seznam prispevkov, šifra 401", "v Šifranti › Plače › Nastavitve virmanov, vrstica 2".
QString recipientPlace(OrderKind kind, qint32 key);

// The company's account fails its check: the run stores nothing.
class PayerAccountError : public std::runtime_error {
public:
    explicit PayerAccountError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The period of an order's texts and references: "2012-05".
QString periodText(qint32 year, qint32 month);
// The month as a purpose names it: "05/2012".
QString monthText(qint32 year, qint32 month);

// What a contribution is called in the texts of its order: its short text ("PIZ
// delavec"), else its name and side ("Zdravstveno zavarovanje delodajalec"); and the
// income-tax advance when it is paid with contributions. The returns name them alike.
using codelists::contributionName;
using codelists::taxAdvanceName;
// What one order paying several levies names: the names, those with a common beginning
// said once ("PIZ delavec" and "PIZ delodajalec" give "PIZ delavec in delodajalec"),
// the others after a comma, then the month ("PIZ delavec in delodajalec 11/2012"). Where
// that does not fit `width` characters, each levy by its common beginning alone ("ZZ,
// Poškodbe, Akontacija dohodnine 11/2012"), then what kinds it pays ("Prispevki in
// akontacija dohodnine 11/2012"): every levy the order pays is said, none left out.
QString groupText(const QStringList &names, qint32 year, qint32 month, int width = 63);
// What the program itself says an order pays, with the month, within the 42 characters
// the form prints of a purpose: "Zaposlovanje delodajalec 11/2012". Where that is too
// long, the long names of the levies go as a clerk shortens them ("Pokojninsko in
// invalidsko zavarovanje" PIZ, "Zdravstveno zavarovanje" ZZ), then the other long words
// ("zav.", "prisp.", "delodaj."), and only then what still does not fit of the end of the
// words; the month stays whole.
QString purposeText(const QString &what, qint32 year, qint32 month, int width = codelists::kUpnPurposeLength);

// An order paying several levies of one account together (a contribution group with
// the tax advance perhaps): what it pays, by contributionName() and taxAdvanceName(),
// the recipient its members agree on (name, street, place, account, model and
// reference), and where their model and reference are kept.
struct JointOrder {
    QStringList pays;
    RecipientAddress to;
    QString referencePlace; // "Model sklica UPN in Sklic UPN (skupni nalog) v Šifranti › ..., šifre 303, 403"
    // The rows of its levies, where an order refused is mended: "v Šifranti › Plače ›
    // Seznam prispevkov, šifre 303, 403 ter v Šifranti › Plače › Nastavitve virmanov,
    // vrstica 2"; blank for one levy (its own row is named).
    QString rows;
};
// The purpose code of an order whose source has none: what a payroll pays with each
// kind (LBRI contributions, TAXS taxes, SALA pay, ALLW supplements, LOAR loans, OTHR
// the rest).
QString defaultPurposeCode(OrderKind kind);
// The company's tax number as references carry it: its digits only.
using codelists::taxNumberDigits;
// A reference kept after the company's tax number, as the order carries it.
using codelists::afterTaxNumber;

// The settings row (VIRN:ID) a kind takes its recipient from; 0 for kinds that take
// theirs from another table. Kind 15 needs the REK-2's income kind (1, 2, 3 or 6).
qint32 settingsRowOf(OrderKind kind, quint8 incomeKind = 0);
// The label of a REK-2's net payments by income kind ("Najemnina " ...).
QString rek2Label(quint8 incomeKind);

// The worker's fields an order to a worker takes from the DELAVCI buffer (its name,
// address, post, account and model, and its code): a run reading many workers reads
// only these.
QStringList workerOrderFields();
// Those fields of `from` into `to`, the others left as they are: a run reading many
// workers copies no more of a row than it read.
void takeWorkerOrderFields(const DELAVCI &from, DELAVCI &to);

namespace detail {
struct Described; // whom an order pays and for what (orders.cpp)
}

class OrderWriter {
public:
    // The run's start: the highest stored number and the company record (PODJETJE by
    // `input.company`). Throws PayerAccountError when the company's account fails the
    // check, std::logic_error outside a transaction, mz::StoreError.
    OrderWriter(mz::Context &ctx, const RunInput &input);

    // Writes one order of `kind` with `amount`, composed from the source rows in the
    // Context's buffers (the table of each kind names them; a settings row the writer
    // fetches itself). An order of kind 1 or 2 paying a contribution group is given as
    // `joint`: its recipient is the group's, and when it pays more than one levy its
    // description and purpose name them all. The run's number advances for every order
    // composed; the order is stored only when the amount is above zero, the recipient's
    // account passes and the reference passes its model (codelists::checkReference; a
    // levy's model 19 begins with the company's tax number, which must pass its own
    // check). A levy's order stored without a reference is counted in
    // totals().unreferenced. Returns the number given. A failing append throws
    // mz::StoreError.
    qint32 write(OrderKind kind, const mz::Decimal &amount, const JointOrder *joint = nullptr);
    // An order the run cannot compose (a group whose members disagree on its
    // recipient): numbered like any other and counted among the refused.
    qint32 refuse(RefusedOrder refused);

    // The order `write` would store, without numbering or storing it.
    NALOGI compose(OrderKind kind, const mz::Decimal &amount, qint32 number, const JointOrder *joint = nullptr);

    qint32 lastNumber() const { return counter_; }
    const RunTotals &totals() const { return totals_; }
    const PODJETJE &company() const { return company_; }

private:
    // The order, and the labels of the fields its model and reference, and its name,
    // street and place, come from.
    struct Fields {
        QString reference, address;
    };
    NALOGI build(OrderKind kind, const mz::Decimal &amount, qint32 number, const JointOrder *joint, Fields *fields);
    // Whom an order of `kind` pays and for what, from the source rows in the Context's
    // buffers and the kind's settings row.
    detail::Described described(OrderKind kind, const JointOrder *joint);
    // The recipient's columns of `nal`: the account as orders carry it, the reference
    // with its model.
    void recipientColumns(const RecipientAddress &to, NALOGI &nal);
    // write(), the order composed whole.
    qint32 writeWhole(OrderKind kind, const mz::Decimal &amount, const JointOrder *joint, qint32 number);
    // write() for an order of a kind written by the thousand (a worker's net pay or
    // supplements, a loan's instalment), through insert_: false when the order is to be
    // composed whole (the first of its kind or creditor, a refused recipient's, an amount
    // beyond its field, a failing append).
    bool writeToWorker(OrderKind kind, const mz::Decimal &amount, qint32 number);
    bool writeToCreditor(const mz::Decimal &amount, qint32 number);
    // Adds an order whose columns are bound but its number and amount, and counts it.
    bool insertRepeated(const mz::Decimal &amount, qint32 number);
    // What an order composed whole gives the orders of its kind that follow.
    void keepRepeated(OrderKind kind, const NALOGI &nal, bool stored);
    // The recipient's columns of the worker in the Context's buffers, and whether his
    // orders are refused, for both his orders.
    void takeWorker(OrderKind kind);
    // Notes the worker and post in the Context's buffers: when they are not the last
    // order's, what was made of those is made again when asked.
    void noteWorker();
    // Why an order cannot be made, every reason at once, and where it is mended when
    // that is not the recipient's row; blank when it can.
    struct Refusal {
        QStringList reasons;
        QString place;
    };
    Refusal refusal(OrderKind kind, const NALOGI &nal, const Fields &fields, const JointOrder *joint);
    // The code of the row the kind's recipient was read from (RefusedOrder::key).
    qint32 recipientKey(OrderKind kind) const;
    // The checks of an account and of a model and reference, each answer kept while
    // the next orders ask the same (a worker's orders go to one account; most workers'
    // references are the month's).
    const codelists::AccountCheck &accountCheck(const QString &account);
    // The recipient of an order to the worker and post in the Context's buffers, kept
    // while the orders go to the same worker at the same post (his net pay, then his
    // supplements).
    const RecipientAddress &workerRecipient();
    const codelists::ReferenceCheck &referenceCheck(const QString &model, const QString &reference,
                                                    const QString &fields);

    mz::Context &ctx_;
    RunInput input_;
    PODJETJE company_;
    QString payerAccount_;
    QString period_; // the run's month as the orders' texts give it
    QString netPayText_, netPayComment_, supplementsText_;
    const DELAVCI *worker_ = nullptr; // the Context's buffers an order to a worker reads
    const POSTA *post_ = nullptr;
    // The Context's buffer of the order last stored whole (the run reads a levy's back);
    // the orders to workers written through insert_ do not pass through it.
    NALOGI *order_ = nullptr;
    struct WorkerRecipient {
        qint32 id = 0;
        QString name, street, postal, account, model, postName; // as the buffers held them
        bool noted = false;
        RecipientAddress to; // made of them when asked
        bool made = false;
        // His orders' recipient columns (net pay and supplements go to the same account
        // with the same reference) and whether they are refused, once taken.
        bool taken = false, refused = false;
        RecipientColumns columns;
        // The post and model of the last worker composed and checked whole, whose place,
        // model and reference the next workers' columns keep.
        QString checkedPostal, checkedPostName, checkedModel;
        bool checked = false;
    } workerTo_;
    // The recipient's columns of the worker's orders, as build() gives them.
    NALOGI workerOrder_;
    VIRMANINASTAVITEV settings_;           // the settings row of the order being built
    bool settingsMissing_ = false;         // that row is not on file
    QHash<QString, QString> purposeCodes_; // a purpose code as given → as checked
    struct CheckedCode {
        QString given, checked;
        bool asked = false;
    };
    CheckedCode recentCodes_[2]; // the last two purpose codes checked (orders alternate two kinds)
    int nextCode_ = 0;
    std::optional<codelists::PurposeCodeList> purposeList_;
    QString taxDigits_; // the company's tax number's digits
    struct CheckedAccount {
        QString text;
        codelists::AccountCheck check;
    };
    CheckedAccount accounts_[2]; // the last two accounts checked (as given, as stored)
    int nextAccount_ = 0;
    struct CheckedReference {
        QString model, reference, fields;
        codelists::ReferenceCheck check;
        bool asked = false;
    } reference_;
    qint32 counter_ = 0;
    RunTotals totals_;
    // The orders go in one after another, most of their fields the order's before: each
    // binds only what differs.
    mz::RowAdder<NALOGI> adder_;
    // The orders to workers, thousands in a month: each kind's purpose is the same for
    // the whole run, taken from its first order composed whole, and the run's columns
    // from the first stored.
    OrderInsert insert_;
    PurposeColumns workerPurpose_[2]; // net pay, supplements
    NALOGI runOrder_;
    bool haveRunOrder_ = false;
    // A loan's instalments, mostly to one creditor after another: the purpose and the
    // recipient of the last creditor's order stored, while his row stays as it was.
    KREDITORJI creditor_;
    bool creditorTaken_ = false;
    PurposeColumns creditorPurpose_;
    RecipientColumns creditorTo_;
};

} // namespace payments
