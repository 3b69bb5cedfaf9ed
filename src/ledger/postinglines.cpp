#include "ledger/postinglines.h"

#include "platform/store/store.h"

namespace ledger {

namespace {

const DefaultLine kRegularPay[] = {
    {"110", "Bruto plača", "4700", Debit},
    {"060", "Bolniška do 30 dni", "4800", Debit},
    {"061", "Bolniška do 30 dni", "2820", Credit},
    {"063", "Refundacija(Bolniška nad 30 dni)", "1620", Debit},
    {"111", "Bruto plača", "2500", Credit},
    {"112", "Bruto plača", "2500", Debit},
    {"360", "Neto plača", "2510", Credit},
    {"311", "Prispevki iz plače - Zdravstvo", "2531", Credit},
    {"312", "Prispevki iz plače - Pokojninsko", "2532", Credit},
    {"313", "Prispevki iz plače - Zaposlovanje", "2533", Credit},
    {"314", "Prispevki iz plače - Starševsko", "2534", Credit},
    {"315", "Prispevki iz plače - 305", "2535", Credit},
    {"316", "Prispevki iz plače - 306", "2536", Credit},
    {"196", "Akontacija dohodnine", "2540", Credit},
    {"410", "Prispevki na plače", "4750", Debit},
    {"411", "Prispevki na plače - Zdravstvo", "2621", Credit},
    {"412", "Prispevki na plače - Pokojninsko", "2622", Credit},
    {"413", "Prispevki na plače - Zaposlovanje", "2623", Credit},
    {"414", "Prispevki na plače - Starševsko", "2624", Credit},
    {"415", "Prispevki na plače - Poškodbe", "2625", Credit},
    {"416", "Prispevki na plače - 406", "2626", Credit},
    {"197", "Davek na plače", "2630", Credit},
    {"710", "Malica, prevoz, regres", "2550", Credit},
    {"770", "Prevoz na delo", "4730", Debit},
    {"771", "Malica", "4731", Debit},
    {"772", "Dnevnice", "4732", Debit},
    {"775", "Kilometrina", "4735", Debit},
    {"776", "Dnevnica in km v tujini", "4736", Debit},
    {"781", "Dodatki (081-089)", "4739", Debit},
    {"199", "Krediti", "2821", Credit},
    {"918", "Kvota invalidi", "2660", Credit},
    {"917", "Kvota invalidi", "4800", Debit},
};

// The allowance above the untaxed amount carries contributions: their lines follow.
const DefaultLine kHolidayAllowance[] = {
    {"110", "Bruto plača", "4730", Debit},
    {"360", "Neto plača", "2550", Credit},
    {"196", "Akontacija dohodnine", "2540", Credit},
    {"311", "Prispevki iz plače - Zdravstvo", "2531", Credit},
    {"312", "Prispevki iz plače - Pokojninsko", "2532", Credit},
    {"313", "Prispevki iz plače - Zaposlovanje", "2533", Credit},
    {"314", "Prispevki iz plače - Starševsko", "2534", Credit},
    {"315", "Prispevki iz plače - 305", "2535", Credit},
    {"316", "Prispevki iz plače - 306", "2536", Credit},
    {"410", "Prispevki na plače", "4750", Debit},
    {"411", "Prispevki na plače - Zdravstvo", "2621", Credit},
    {"412", "Prispevki na plače - Pokojninsko", "2622", Credit},
    {"413", "Prispevki na plače - Zaposlovanje", "2623", Credit},
    {"414", "Prispevki na plače - Starševsko", "2624", Credit},
    {"415", "Prispevki na plače - Poškodbe", "2625", Credit},
    {"416", "Prispevki na plače - 406", "2626", Credit},
};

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

int addDefaultLines(mz::Store &store, int type)
{
    mz::Transaction tx(store);
    int added = 0;
    for (const DefaultLine &d : defaultLines(type)) {
        if (lineExists(store, type, QString::fromLatin1(d.code)))
            continue;
        PLACAKNJIZENJE line;
        line.TIP = quint8(type);
        line.KODA = QString::fromLatin1(d.code);
        line.OPIS = QString::fromUtf8(d.text);
        line.KONTO = QString::fromLatin1(d.account);
        line.DEBET_KREDIT = d.side;
        line.SM = 0;
        store.add(line);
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
