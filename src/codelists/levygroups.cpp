#include "codelists/levygroups.h"

#include "codelists/account.h"
#include "platform/core/text.h"
#include "platform/store/store.h"

#include <QHash>

#include <algorithm>

namespace codelists {

namespace {

using mz::Decimal;

QString same(const QString &text) { return text.simplified().toCaseFolded(); }

// What a levy's order is addressed by beside its account: the recipient's name, and the
// reference with its model; blank when the levy's row gives none.
QString nameOf(const Levy &m) { return m.to.name.trimmed(); }
QString referenceOf(const Levy &m)
{
    const QString reference = m.to.reference.trimmed();
    return reference.isEmpty() ? QString() : (m.to.model.trimmed() + QLatin1Char(' ') + reference).trimmed();
}

// Whether a levy can be paid by a group's order: a UPN names one recipient and carries
// one reference, so the levy names the recipient and gives the reference the group's
// members do, or leaves them blank (a blank agrees with any).
bool agrees(const LevyGroup &g, const Levy &levy)
{
    for (QString (*value)(const Levy &) : {&nameOf, &referenceOf}) {
        const QString v = same(value(levy));
        if (v.isEmpty())
            continue;
        for (const Levy &m : g.members)
            if (const QString w = same(value(m)); !w.isEmpty() && w != v)
                return false;
    }
    return true;
}

// A line paid apart opens a group of its own that takes nothing more; any other joins
// the first open group of its account whose recipient and reference it agrees with, or
// opens one. The account is compared as the order carries it, so an account typed in
// groups of four and the same typed without blanks are one account. A levy without an
// account is no account's: its order is its own, and the preparation that cannot make
// it names that levy's row and what it lacks.
void add(QList<LevyGroup> &groups, const Decimal &amount, bool taxAdvance, bool separate, const Levy &levy)
{
    const QString account = mz::rightTrimmed(levy.to.account);
    const QString carried = orderAccount(account, levy.to.accountWidth);
    if (!separate && !carried.trimmed().isEmpty())
        for (LevyGroup &g : groups)
            if (!g.separate && g.orderAccount == carried && agrees(g, levy)) {
                g.amount += amount;
                if (std::none_of(g.members.begin(), g.members.end(),
                                 [&](const Levy &m) { return m.contribution == levy.contribution; }))
                    g.members << levy;
                return;
            }
    groups.append(LevyGroup{separate, levy.contribution, account, carried, taxAdvance, amount, {levy}});
}

// The first name or reference a group's members give (blank when none does).
QString groupValue(const LevyGroup &g, QString (*value)(const Levy &))
{
    for (const Levy &m : g.members)
        if (const QString v = value(m); !v.isEmpty())
            return v;
    return {};
}

const QString kTaxRow = QStringLiteral("vrstica 2 (akontacija dohodnine)");

} // namespace

QString contributionName(const PRISPEVKI &pri)
{
    const QString name = mz::rightTrimmed(pri.NAMEN);
    if (!name.isEmpty())
        return name;
    const QString side = QString(pri.TIP) == QLatin1String("1")   ? QStringLiteral(" delodajalec")
                         : QString(pri.TIP) == QLatin1String("2") ? QStringLiteral(" delavec")
                                                                  : QString();
    return mz::rightTrimmed(pri.NAZIV) + side;
}

QString taxAdvanceName() { return QStringLiteral("Akontacija dohodnine"); }

QList<LevyGroup> monthLevyGroups(mz::Store &store, const data::Period &period, const LevyRowSeen &eachRow)
{
    PLACA pla;
    pla.LETO = period.year;
    pla.MESEC = period.storedMonth();
    if (!store.fetch(PLACA::KEY_LETOMESEC, pla))
        pla.clear();
    return monthLevyGroups(store, period, pla.REK1_20, eachRow);
}

QList<LevyGroup> monthLevyGroups(mz::Store &store, const data::Period &period, const Decimal &taxAdvance,
                                 const LevyRowSeen &eachRow)
{
    QList<LevyGroup> groups;
    // The month's few contributions, each read once.
    QHash<qint16, PRISPEVKI> contributions;
    POSTAVKEREK por;
    for (mz::Cursor c = store.read(POSTAVKEREK::KEY_LETOMESECTIPID, period.rows()); c.next(por);) {
        if (eachRow)
            eachRow(&por);
        auto known = contributions.constFind(por.SIFRA);
        if (known == contributions.constEnd()) {
            PRISPEVKI pri;
            pri.SIFRA = por.SIFRA;
            if (!store.fetch(PRISPEVKI::KEY_SIFRA, pri)) {
                pri.clear();
                pri.SIFRA = por.SIFRA;
            }
            known = contributions.insert(por.SIFRA, pri);
        }
        const PRISPEVKI &pri = *known;
        const bool own = pri.LOCENNALOG == 1;
        add(groups, por.ZNESEKPLACILO, false, own,
            Levy{por.SIFRA, contributionName(pri), recipientOf(pri),
                 QStringLiteral("Šifranti › Plače › Seznam prispevkov, šifra %1 (%2), zavihek »Plačilo«")
                     .arg(por.SIFRA)
                     .arg(contributionName(pri)),
                 QStringLiteral("»Model sklica UPN«"),
                 own ? QStringLiteral("»Sklic UPN (ločen nalog)«") : QStringLiteral("»Sklic UPN (skupni nalog)«")});
    }

    if (taxAdvance > Decimal(0)) {
        if (eachRow)
            eachRow(nullptr);
        VIRMANINASTAVITEV virn;
        virn.ID = kTaxAdvanceRow;
        if (!store.fetch(VIRMANINASTAVITEV::KEY_ID, virn))
            virn.clear();
        const bool own = virn.LOCENNALOG == 1;
        const LevyOrder fields = levyOrderOf(virn, own);
        add(groups, taxAdvance, true, own,
            Levy{0, taxAdvanceName(), recipientOf(virn, own),
                 QStringLiteral("Šifranti › Plače › Nastavitve virmanov, %1, zavihek »Nalog UPN«").arg(kTaxRow),
                 fields.modelField, fields.endField});
    }
    return groups;
}

RecipientAddress groupRecipient(const LevyGroup &g)
{
    RecipientAddress to = g.members.first().to;
    // The name, the street and the place each of the first member that gives one; the
    // model and reference of the first that has a reference (else the first model).
    const Levy *referenced = nullptr, *modelled = nullptr;
    for (QString RecipientAddress::*line :
         {&RecipientAddress::name, &RecipientAddress::street, &RecipientAddress::place})
        for (const Levy &m : g.members)
            if (!(m.to.*line).trimmed().isEmpty()) {
                to.*line = m.to.*line;
                break;
            }
    for (const Levy &m : g.members) {
        if (!referenced && !m.to.reference.trimmed().isEmpty())
            referenced = &m;
        if (!modelled && !m.to.model.trimmed().isEmpty())
            modelled = &m;
    }
    if (referenced || modelled) {
        to.model = (referenced ? referenced : modelled)->to.model;
        to.reference = referenced ? referenced->to.reference : QString();
    }
    return to;
}

QString comparedName(const LevyGroup &g) { return same(groupValue(g, &nameOf)); }
QString comparedReference(const LevyGroup &g) { return same(groupValue(g, &referenceOf)); }

std::optional<LevyOrder> payingOrder(const QList<LevyGroup> &groups, qint16 contribution)
{
    for (const LevyGroup &g : groups)
        for (const Levy &m : g.members)
            if (m.contribution == contribution) {
                const RecipientAddress to = groupRecipient(g);
                LevyOrder o;
                o.name = to.name;
                o.account = to.account;
                o.accountWidth = to.accountWidth;
                o.model = to.model;
                o.end = to.reference;
                o.place = m.place;
                o.modelField = m.modelField;
                o.endField = m.endField;
                return o;
            }
    return std::nullopt;
}

FiledLevies::FiledLevies(mz::Store &store, const data::Period &period, const QString &taxNumber)
    : FiledLevies(store, monthLevyGroups(store, period), taxNumber)
{
}

FiledLevies::FiledLevies(mz::Store &store, const data::Period &period, const QString &taxNumber,
                         const Decimal &taxAdvance)
    : FiledLevies(store, monthLevyGroups(store, period, taxAdvance), taxNumber)
{
}

FiledLevies::FiledLevies(mz::Store &store, QList<LevyGroup> groups, const QString &taxNumber)
    : groups_(std::move(groups)),
      taxNumber_(taxNumber)
{
    taxRow_.ID = kTaxAdvanceRow;
    if (!store.fetch(VIRMANINASTAVITEV::KEY_ID, taxRow_))
        taxRow_.clear();
}

FiledTaxPayment FiledLevies::filed(qint16 code, const QString &line, const QString &pays) const
{
    const std::optional<LevyOrder> order = payingOrder(groups_, code);
    if (!order)
        return {{},
                QStringLiteral("Vrstica %1 navede račun in sklic, s katerima nalog plača %2, meseca pa ta nalog "
                               "ne plača.")
                    .arg(line, pays)};
    return filedPayment(*order, taxNumber_, {line, pays});
}

FiledTaxPayment FiledLevies::incomeTax() const
{
    const QString line = QStringLiteral("406R"), pays = QStringLiteral("akontacijo dohodnine");
    if (const std::optional<LevyOrder> order = payingOrder(groups_, 0))
        return filedPayment(*order, taxNumber_, {line, pays});
    return incomeTaxPayment(taxRow_, taxRow_.LOCENNALOG == 1, taxNumber_);
}

} // namespace codelists
