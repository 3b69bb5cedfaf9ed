// The payment orders of a management REK-1: the tax advance, one net payment per
// contract the return reports and the pension contribution, in that order and
// numbered without gaps; nothing for another kind of row.

#include "fixtures/company_folder.h"
#include "payments/rek1orders/rek1orders.h"

#include <QSqlQuery>

using namespace payments;
using namespace payments::rek1orders;
using fixtures::dec;

namespace {

constexpr qint32 kReturn = 8;

PLACA managementReturn()
{
    PLACA p;
    p.LETO = 2012;
    p.MESEC = 51;
    p.TIP = 5;
    p.ID_REK = kReturn;
    p.REK1_401 = dec("612.53");
    p.REK1_606 = dec("147.50");
    return p;
}

// The fixture's contracts, those of the June return marked with its number.
void markContracts(mz::Store &store)
{
    fixtures::addManagementContracts(store);
    store.exec(QStringLiteral("UPDATE DRUGIPREJEMKI SET ID_REK1 = ? WHERE ID IN (?, ?, ?, ?)"),
               {kReturn, fixtures::kManagementJune, fixtures::kManagementDecember, fixtures::kManagementNoNet,
                fixtures::kContractWork});
}

const Rek1OrderInput kInput{QDate(2012, 7, 12), QDate(2012, 7, 11), QStringLiteral("Referent"), fixtures::kCompany};

} // namespace

class ManagementOrdersTest : public fixtures::CompanyTest {};

TEST_F(ManagementOrdersTest, TaxAdvanceNetPaymentsAndPensionInOrder)
{
    markContracts(*store);
    int steps = 0;
    const RunTotals totals = prepareManagementOrders(*store, managementReturn(), kInput, [&] { ++steps; }).totals;
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(totals.stored, 4);
    EXPECT_TRUE(totals.refused.isEmpty());

    const QList<NALOGI> stored = fixtures::storedOrders(*store);
    ASSERT_EQ(stored.size(), 4);
    const struct { const char *amount, *recipient, *comment, *model, *code; } expected[] = {
        {"612.53", "Davčna uprava RS", "Dohodnina 2012-51", "19", "INTX"},
        {"1000.00", "Novak Janez", "Poslovodenje 2012-06", "00", "SALA"},
        {"700.25", "Zupan Ana", "Poslovodenje 2011-12", "00", "SALA"},
        {"147.50", "Davčna uprava RS", "Prispevek ZPIZ 2012-51", "19", "GOVT"},
    };
    for (int i = 0; i < 4; ++i) {
        const NALOGI &n = stored[i];
        const auto &e = expected[i];
        EXPECT_EQ(n.STEVILKA, i + 1) << i;   // the contract with no net used no number
        EXPECT_EQ(n.ZNESEK.toString(2), QString::fromLatin1(e.amount)) << i;
        EXPECT_EQ(QString(n.PREJEMNIKNAZIV).trimmed(), QString::fromUtf8(e.recipient)) << i;
        EXPECT_EQ(QString(n.KOMENTAR).trimmed(), QString::fromLatin1(e.comment)) << i;
        EXPECT_EQ(QString(n.PREJEMNIKMODEL), QString::fromLatin1(e.model)) << i;
        EXPECT_EQ(QString(n.KODANAMENA).trimmed(), QString::fromLatin1(e.code)) << i;
        EXPECT_EQ(n.DATUMPLACILA, kInput.paymentDate) << i;
        EXPECT_EQ(n.IZVOR, 3) << i;
        EXPECT_EQ(n.IZVORID, kReturn) << i;
    }
    // The net payments' texts and purpose category follow the contract.
    EXPECT_EQ(QString(stored[1].OPIS).trimmed(), QStringLiteral("Poslovodenje 2012-06"));
    EXPECT_EQ(QString(stored[1].NAMEN).trimmed(), QStringLiteral("Poslovodenje 2012-06"));
    EXPECT_EQ(QString(stored[1].KATEGORIJANAMENA).trimmed(), QStringLiteral("SALA"));

    // Preparing again, once the clerk was told of the four, replaces them with a set
    // numbered on; a run told of another count (another user prepared meanwhile) writes
    // nothing.
    const QByteArray before = fixtures::contentDigest(*store);
    EXPECT_EQ(prepareManagementOrders(*store, managementReturn(), kInput).outcome, Rek1OrderResult::PreparedMeanwhile);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
    Rek1OrderInput again = kInput;
    again.earlierOrders = 4;
    const Rek1OrderResult second = prepareManagementOrders(*store, managementReturn(), again);
    EXPECT_EQ(second.outcome, Rek1OrderResult::Done);
    EXPECT_EQ(second.replaced, 4);
    EXPECT_EQ(fixtures::orderNumbers(*store), QList<qint32>({5, 6, 7, 8}));
    EXPECT_EQ(doneText(second.replaced),
              QStringLiteral("Priprava plačilnih nalogov je končana!|Prej pripravljeni nalogi (4) so nadomeščeni z "
                             "novimi."));
}

TEST_F(ManagementOrdersTest, RowsGivingNoOrder)
{
    markContracts(*store);
    const struct { const char *name; PLACA row; } cases[] = {
        {"a regular run", [] { PLACA p = managementReturn(); p.TIP = 1; return p; }()},
        {"no tax, no pension, no contract",
         [] {
             PLACA p = managementReturn();
             p.REK1_401 = 0;
             p.REK1_606 = 0;
             p.ID_REK = 99;
             return p;
         }()},
    };
    for (const auto &c : cases) {
        const RunTotals totals = prepareManagementOrders(*store, c.row, kInput).totals;
        EXPECT_EQ(totals.stored, 0) << c.name;
        EXPECT_TRUE(fixtures::storedOrders(*store).isEmpty()) << c.name;
    }
}
