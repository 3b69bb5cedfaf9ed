#include "payments/levies.h"

#include "platform/core/text.h"
#include "platform/store/store.h"

#include <QHash>

#include <algorithm>

namespace payments {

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
// opens one.
void add(QList<LevyGroup> &groups, const QString &account, const Decimal &amount, bool taxAdvance, bool separate,
         const Levy &levy)
{
    if (!separate)
        for (LevyGroup &g : groups)
            if (!g.separate && g.account == account && agrees(g, levy)) {
                g.amount += amount;
                if (std::none_of(g.members.begin(), g.members.end(),
                                 [&](const Levy &m) { return m.contribution == levy.contribution; }))
                    g.members << levy;
                return;
            }
    groups.append(LevyGroup{separate, levy.contribution, account, taxAdvance, amount, {levy}});
}

// A group's members as the texts name them: "šifre 303, 403 in akontacija dohodnine".
QString membersText(const QList<const Levy *> &members)
{
    QStringList codes;
    bool tax = false;
    for (const Levy *m : members) {
        if (m->contribution == 0)
            tax = true;
        else
            codes << QString::number(m->contribution);
    }
    QStringList parts;
    if (!codes.isEmpty())
        parts << (codes.size() == 1 ? QStringLiteral("šifra ") : QStringLiteral("šifre ")) + codes.join(u", ");
    if (tax)
        parts << QStringLiteral("akontacija dohodnine");
    return parts.join(QStringLiteral(" in "));
}

// Where a group's members keep their model and reference, with the fields to fill.
QString referencePlace(const LevyGroup &g)
{
    QList<const Levy *> contributions;
    const Levy *tax = nullptr;
    for (const Levy &m : g.members) {
        if (m.contribution == 0)
            tax = &m;
        else
            contributions << &m;
    }
    QStringList places;
    if (!contributions.isEmpty())
        places << QStringLiteral("%1 v Šifranti › Plače › Seznam prispevkov, %2")
                      .arg(contributions.first()->to.referenceFields, membersText(contributions));
    if (tax)
        places << QStringLiteral("%1 %2").arg(
            tax->to.referenceFields, recipientPlace(OrderKind::TaxAdvance, settingsRowOf(OrderKind::TaxAdvance)));
    return QStringLiteral("vpišite ") + places.join(QStringLiteral(" ter "));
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

QList<LevyGroup> monthLevyGroups(mz::Store &store, const data::Period &period, const std::function<void()> &eachRow)
{
    QList<LevyGroup> groups;
    // The month's few contributions, each read once.
    QHash<qint16, PRISPEVKI> contributions;
    POSTAVKEREK por;
    for (mz::Cursor c = store.read(POSTAVKEREK::KEY_LETOMESECTIPID, period.rows()); c.next(por);) {
        if (eachRow)
            eachRow();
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
        add(groups, mz::rightTrimmed(pri.TRANSRACUN), por.ZNESEKPLACILO, false, own,
            Levy{por.SIFRA, contributionName(pri), recipientOf(pri),
                 QStringLiteral("Šifranti › Plače › Seznam prispevkov, šifra %1 (%2), zavihek »Plačilo«")
                     .arg(por.SIFRA)
                     .arg(contributionName(pri)),
                 QStringLiteral("»Model sklica UPN«"),
                 own ? QStringLiteral("»Sklic UPN (ločen nalog)«") : QStringLiteral("»Sklic UPN (skupni nalog)«")});
    }

    PLACA pla;
    pla.LETO = period.year;
    pla.MESEC = period.storedMonth();
    if (store.fetch(PLACA::KEY_LETOMESEC, pla) && pla.REK1_20 > Decimal(0)) {
        if (eachRow)
            eachRow();
        VIRMANINASTAVITEV virn;
        virn.ID = settingsRowOf(OrderKind::TaxAdvance);
        if (!store.fetch(VIRMANINASTAVITEV::KEY_ID, virn))
            virn.clear();
        const bool own = virn.LOCENNALOG == 1;
        const codelists::LevyOrder fields = codelists::levyOrderOf(virn, own);
        add(groups, mz::rightTrimmed(virn.TRANSRACUN), pla.REK1_20, true, own,
            Levy{0, taxAdvanceName(), recipientOf(virn, own),
                 QStringLiteral("Šifranti › Plače › Nastavitve virmanov, %1, zavihek »Nalog UPN«").arg(kTaxRow),
                 fields.modelField, fields.endField});
    }
    return groups;
}

JointOrder jointOrder(const LevyGroup &g)
{
    JointOrder j;
    for (const Levy &m : g.members)
        j.pays << m.name;
    j.referencePlace = referencePlace(g);
    j.to = g.members.first().to;
    // The name, the street and the place each of the first member that gives one; the
    // model and reference of the first that has a reference (else the first model).
    const Levy *referenced = nullptr, *modelled = nullptr;
    for (QString RecipientAddress::*line :
         {&RecipientAddress::name, &RecipientAddress::street, &RecipientAddress::place})
        for (const Levy &m : g.members)
            if (!(m.to.*line).trimmed().isEmpty()) {
                j.to.*line = m.to.*line;
                break;
            }
    for (const Levy &m : g.members) {
        if (!referenced && !m.to.reference.trimmed().isEmpty())
            referenced = &m;
        if (!modelled && !m.to.model.trimmed().isEmpty())
            modelled = &m;
    }
    if (referenced || modelled) {
        j.to.model = (referenced ? referenced : modelled)->to.model;
        j.to.reference = referenced ? referenced->to.reference : QString();
    }
    return j;
}

QString comparedName(const LevyGroup &g) { return same(groupValue(g, &nameOf)); }
QString comparedReference(const LevyGroup &g) { return same(groupValue(g, &referenceOf)); }

std::optional<codelists::LevyOrder> payingOrder(const QList<LevyGroup> &groups, qint16 contribution)
{
    for (const LevyGroup &g : groups)
        for (const Levy &m : g.members)
            if (m.contribution == contribution) {
                const RecipientAddress to = jointOrder(g).to;
                codelists::LevyOrder o;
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
    : groups_(monthLevyGroups(store, period)),
      taxNumber_(taxNumber)
{
    taxRow_.ID = settingsRowOf(OrderKind::TaxAdvance);
    if (!store.fetch(VIRMANINASTAVITEV::KEY_ID, taxRow_))
        taxRow_.clear();
}

codelists::FiledTaxPayment FiledLevies::filed(qint16 code, const QString &line, const QString &pays) const
{
    const std::optional<codelists::LevyOrder> order = payingOrder(groups_, code);
    if (!order)
        return {{},
                QStringLiteral("Vrstica %1 navede račun in sklic, s katerima nalog plača %2, meseca pa ta nalog "
                               "ne plača.")
                    .arg(line, pays)};
    return codelists::filedPayment(*order, taxNumber_, {line, pays});
}

codelists::FiledTaxPayment FiledLevies::incomeTax() const
{
    const QString line = QStringLiteral("406R"), pays = QStringLiteral("akontacijo dohodnine");
    if (const std::optional<codelists::LevyOrder> order = payingOrder(groups_, 0))
        return codelists::filedPayment(*order, taxNumber_, {line, pays});
    return codelists::incomeTaxPayment(taxRow_, taxRow_.LOCENNALOG == 1, taxNumber_);
}

} // namespace payments
