#include "ledger/postinglines.h"

#include "platform/store/store.h"

#include <algorithm>

namespace ledger {

namespace {

// `since`: the set that first had the line (kSinceThisSet). The refunded sick pay's line
// 063 stood on the credit side in set 0.
const DefaultLine kRegularPay[] = {
    {"110", "Bruto plača", "4700", Debit},
    {"060", "Bolniška do 30 dni", "4800", Debit},
    {"061", "Bolniška do 30 dni", "2820", Credit},
    {"063", "Refundacija(Bolniška nad 30 dni)", "1620", Debit},
    {"066", "Refundacija(Invalidnina)", "1621", Debit, 2},
    {"111", "Bruto plača", "2500", Credit},
    {"112", "Bruto plača", "2500", Debit},
    {"360", "Neto plača", "2510", Credit},
    {"311", "Prispevki iz plače - Zdravstvo", "2531", Credit},
    {"312", "Prispevki iz plače - Pokojninsko", "2532", Credit},
    {"313", "Prispevki iz plače - Zaposlovanje", "2533", Credit},
    {"314", "Prispevki iz plače - Starševsko", "2534", Credit},
    {"315", "Prispevki iz plače - 305", "2535", Credit, 1},
    {"316", "Prispevki iz plače - 306", "2536", Credit, 1},
    {"319", "Prispevki iz plače - drugi", "2539", Credit, 2},
    {"196", "Akontacija dohodnine", "2540", Credit},
    {"410", "Prispevki na plače", "4750", Debit},
    {"411", "Prispevki na plače - Zdravstvo", "2621", Credit},
    {"412", "Prispevki na plače - Pokojninsko", "2622", Credit},
    {"413", "Prispevki na plače - Zaposlovanje", "2623", Credit},
    {"414", "Prispevki na plače - Starševsko", "2624", Credit},
    {"415", "Prispevki na plače - Poškodbe", "2625", Credit},
    {"416", "Prispevki na plače - 406", "2626", Credit, 1},
    {"417", "Prispevki na plače - 305", "2627", Credit, 4},
    {"418", "Prispevki na plače - 306", "2628", Credit, 4},
    {"419", "Prispevki na plače - drugi", "2629", Credit, 2},
    {"197", "Davek na plače", "2630", Credit},
    {"710", "Malica, prevoz, regres", "2550", Credit},
    {"770", "Prevoz na delo", "4730", Debit},
    {"771", "Malica", "4731", Debit},
    {"772", "Dnevnice", "4732", Debit},
    {"775", "Kilometrina", "4735", Debit},
    {"776", "Dnevnica in km v tujini", "4736", Debit},
    {"781", "Dodatki (081-089)", "4739", Debit},
    {"301", "Povračilo drugih stroškov", "4737", Debit, 2},
    {"800", "Povračilo drugih stroškov", "2550", Credit, 2},
    {"401", "Obvezno dodatno pokojninsko zavarovanje", "4710", Debit, 2},
    {"915", "Obvezno dodatno pokojninsko zavarovanje", "2640", Credit, 2},
    {"402", "Prostovoljno dodatno pokojninsko zavarovanje", "4711", Debit, 2},
    {"916", "Prostovoljno dodatno pokojninsko zavarovanje", "2641", Credit, 2},
    {"199", "Krediti", "2821", Credit},
    {"080", "Drugi odtegljaji", "2829", Credit, 3},
    {"190", "Članarina sindikata", "2822", Credit, 3},
    {"191", "Samoprispevek občine", "2823", Credit, 3},
    {"192", "Samoprispevek KS", "2824", Credit, 3},
    {"200", "Preživnine", "2825", Credit, 3},
    {"918", "Kvota invalidi", "2660", Credit},
    {"917", "Kvota invalidi", "4800", Debit},
};

// The allowance above the untaxed amount carries contributions: their lines follow.
const DefaultLine kHolidayAllowance[] = {
    {"110", "Bruto plača", "4730", Debit},
    {"360", "Neto plača", "2550", Credit},
    {"196", "Akontacija dohodnine", "2540", Credit},
    {"311", "Prispevki iz plače - Zdravstvo", "2531", Credit, 1},
    {"312", "Prispevki iz plače - Pokojninsko", "2532", Credit, 1},
    {"313", "Prispevki iz plače - Zaposlovanje", "2533", Credit, 1},
    {"314", "Prispevki iz plače - Starševsko", "2534", Credit, 1},
    {"315", "Prispevki iz plače - 305", "2535", Credit, 1},
    {"316", "Prispevki iz plače - 306", "2536", Credit, 1},
    {"319", "Prispevki iz plače - drugi", "2539", Credit, 2},
    {"410", "Prispevki na plače", "4750", Debit, 1},
    {"411", "Prispevki na plače - Zdravstvo", "2621", Credit, 1},
    {"412", "Prispevki na plače - Pokojninsko", "2622", Credit, 1},
    {"413", "Prispevki na plače - Zaposlovanje", "2623", Credit, 1},
    {"414", "Prispevki na plače - Starševsko", "2624", Credit, 1},
    {"415", "Prispevki na plače - Poškodbe", "2625", Credit, 1},
    {"416", "Prispevki na plače - 406", "2626", Credit, 1},
    {"417", "Prispevki na plače - 305", "2627", Credit, 4},
    {"418", "Prispevki na plače - 306", "2628", Credit, 4},
    {"419", "Prispevki na plače - drugi", "2629", Credit, 2},
};

// The text a line of the earlier sets had before its spelling was mended: the worker's
// contributions were "Prispevki iz plača", health insurance "Zdarvstvo".
QString earlierSpelling(QString text)
{
    text.replace(QString::fromUtf8("Prispevki iz plače"), QString::fromUtf8("Prispevki iz plača"));
    text.replace(QStringLiteral("Zdravstvo"), QStringLiteral("Zdarvstvo"));
    return text;
}

// The set that first had `line` when the line is as a set before this one left it (its
// code, text, account and side those of a line that set had); -1 when it is not.
int earlierSetOf(const PLACAKNJIZENJE &line)
{
    const QString code = QString(line.KODA).trimmed();
    for (const DefaultLine &d : defaultLines(line.TIP)) {
        if (d.since >= kSinceThisSet || code != QLatin1String(d.code))
            continue;
        const bool side =
            line.DEBET_KREDIT == d.side || (code == QLatin1String("063") && line.DEBET_KREDIT == Credit);
        const QString text = QString(line.OPIS).trimmed();
        const bool same = side && QString(line.KONTO).trimmed() == QLatin1String(d.account)
            && (text == QString::fromUtf8(d.text) || text == earlierSpelling(QString::fromUtf8(d.text)));
        return same ? d.since : -1;
    }
    return -1;
}

} // namespace

QList<DefaultLine> defaultLines(int type)
{
    switch (type) {
    case RegularPay:
        return QList<DefaultLine>(std::begin(kRegularPay), std::end(kRegularPay));
    case HolidayAllowance:
        return QList<DefaultLine>(std::begin(kHolidayAllowance), std::end(kHolidayAllowance));
    default:
        return {};
    }
}

namespace {
// A default line written as the default set gives it.
void addLine(mz::Store &store, int type, const DefaultLine &d)
{
    PLACAKNJIZENJE line;
    line.TIP = quint8(type);
    line.KODA = QString::fromLatin1(d.code);
    line.OPIS = QString::fromUtf8(d.text);
    line.KONTO = QString::fromLatin1(d.account);
    line.DEBET_KREDIT = d.side;
    line.SM = 0;
    store.add(line);
}
} // namespace

int addDefaultLines(mz::Store &store, int type)
{
    mz::Transaction tx(store);
    int added = 0;
    for (const DefaultLine &d : defaultLines(type)) {
        if (lineExists(store, type, QString::fromLatin1(d.code)))
            continue;
        addLine(store, type, d);
        ++added;
    }
    tx.commit();
    return added;
}

bool repairRefundLine(mz::Store &store)
{
    // The refunded sick pay is a claim on the health insurer: the line stood on the
    // credit side once. Only a line exactly as that default set added it is turned.
    PLACAKNJIZENJE line;
    if (!findLine(store, RegularPay, QStringLiteral("063"), line))
        return false;
    if (line.DEBET_KREDIT != Credit || QString(line.KONTO).trimmed() != QLatin1String("1620") ||
        QString(line.OPIS).trimmed() != QStringLiteral("Refundacija(Bolniška nad 30 dni)"))
        return false;
    line.DEBET_KREDIT = Debit; // the amounts stay until the next preparation
    store.put(line);
    return true;
}

int repairNewDefaultLines(mz::Store &store)
{
    int added = 0;
    for (const int type : {int(RegularPay), int(HolidayAllowance)}) {
        QList<PLACAKNJIZENJE> lines;
        PLACAKNJIZENJE line;
        for (mz::Cursor c = store.read(PLACAKNJIZENJE::KEY_TIP, mz::Where().eq(QStringLiteral("TIP"), type));
             c.next(line);)
            lines << line;
        // A type never set up, or one the clerk made their own, is theirs to complete. The
        // latest set among its lines is the one that left it.
        int leftBy = lines.isEmpty() ? -1 : 0;
        for (const PLACAKNJIZENJE &l : std::as_const(lines)) {
            const int set = earlierSetOf(l);
            leftBy = set < 0 ? -1 : std::max(leftBy, set);
            if (leftBy < 0)
                break;
        }
        if (leftBy < 0)
            continue;
        for (const DefaultLine &d : defaultLines(type)) {
            if (d.since <= leftBy || lineExists(store, type, QString::fromLatin1(d.code)))
                continue; // a line of that set or an earlier one the clerk deleted stays deleted
            addLine(store, type, d);
            ++added;
        }
    }
    return added;
}

QString defaultLinesDoneText() { return QStringLiteral(" Priprava privzetih nastavitev za knjiženje v GK končana! "); }

bool lineExists(mz::Store &store, int type, const QString &code, qint64 exceptRowId)
{
    mz::Where w;
    w.eq(QStringLiteral("TIP"), type).eq(QStringLiteral("KODA"), code);
    if (exceptRowId != 0)
        w.expr(QStringLiteral("ROW_ID <> ?"), {exceptRowId});
    return store.count(PLACAKNJIZENJE::table(), w) > 0;
}

bool findLine(mz::Store &store, int type, const QString &code, PLACAKNJIZENJE &line)
{
    line.clear();
    line.TIP = quint8(type);
    line.KODA = code;
    return store.fetch(PLACAKNJIZENJE::KEY_TIP_KODA, line);
}

void deleteLine(mz::Store &store, PLACAKNJIZENJE &line)
{
    mz::Transaction tx(store);
    store.removeWhere(
        PLACAKNJIZENJESM::table(),
        mz::Where().eq(QStringLiteral("TIP"), int(line.TIP)).eq(QStringLiteral("KODA"), QString(line.KODA)));
    store.remove(line);
    tx.commit();
}

QString sideText(int side) { return side == Debit ? QStringLiteral("Debet") : QStringLiteral("Kredit"); }

} // namespace ledger
