#include "payroll/paycodes.h"

#include "data/tables_payroll.h"

#include <QHash>

namespace payroll {

namespace {

struct Row {
    const char *code;
    const char *text;
    PayCodeRole role;
    bool holidayOnly = false;
};

QList<PayCode> buildCodes()
{
    using R = PayCodeRole;
    const Row rows[] = {
        {"000", "Znesek bonitete", R::Input},
        {"001", "Redno delo", R::Gross},
        {"002", "Polovični delovni čas", R::Gross},
        {"003", "Nadomeščanje", R::Gross},
        {"004", "Popoldanski dodatek", R::Gross},
        {"006", "Prazniki", R::Gross},
        {"007", "Nočni dodatek", R::Gross},
        {"008", "Praznični dodatek", R::Gross},
        {"009", "Nedeljski dodatek", R::Gross},
        {"010", "Letni dopust", R::Gross},
        {"011", "Izredni dopust", R::Gross},
        {"012", "Pavza", R::Gross},
        {"020", "Neplačani izostanki", R::UnpaidAbsence},
        {"021", "Dodatek v znesku", R::Gross},
        {"025", "Pogodbeno delo", R::Gross},
        {"026", "Regres", R::Gross, true},
        {"028", "BOD popravki za nazaj", R::Gross},
        {"030", "Osebna ocena", R::Gross},
        {"031", "Kvaliteta", R::Gross},
        {"033", "Minulo delo", R::Gross},
        {"035", "Stalnost", R::Gross},
        {"040", "Nadure", R::Gross},
        {"041", "Nočni dodatek za nadure", R::Gross},
        {"042", "Nedeljski dodatek za nadure", R::Gross},
        {"043", "Praznični dodatek za nadure", R::Gross},
        {"044", "Doplačilo", R::Gross},
        {"045", "Premija", R::Gross},
        {"046", "Razlika do minimalne plače", R::Gross},
        {"047", "Dodatek v znesku", R::Gross},
        {"051", "Nagrada za 10 let nad odredbo", R::Gross},
        {"052", "Nagrada za 20 let nad odredbo", R::Gross},
        {"053", "Nagrada za 30 let odredbo", R::Gross},
        {"054", "Odpravnina ob upokojitvi nad uredbo", R::Gross},
        {"055", "Solidarnostna pomoč nad uredbo", R::Gross},
        {"060", "Bolniška do", R::Gross},
        {"061", "Bolniška do", R::Gross},
        {"062", "Bolniška do", R::Gross},
        {"063", "Bolniška nad", R::Gross},
        {"064", "Bolniška nad", R::Gross},
        {"065", "Bolniška nad", R::Gross},
        {"066", "Invalidnina", R::Gross},
        {"067", "Povprečna urna postavka preteklega leta", R::Input},
        {"069", "Urna postavka preteklega meseca", R::Input},
        {"070", "Prevoz na delo", R::Other},
        {"071", "Malica", R::Other},
        {"072", "Dnevnica", R::Other},
        {"073", "Polovična dnevnica", R::Other},
        {"074", "Polovična dnevnica", R::Other},
        {"075", "Kilometrina", R::Other},
        {"076", "Dnevnice in kilometrina tujina", R::Other},
        {"080", "Drugi odtegljaji", R::Deduction},
        {"081", "Nagrada za 10 let", R::Other},
        {"082", "Nagrada za 20 let", R::Other},
        {"083", "Nagrada za 30 let", R::Other},
        {"084", "Odpravnina ob upokojitvi", R::Other},
        {"085", "Solidarnostna pomoč", R::Other},
        {"086", "Drugi dodatki", R::Other},
        {"091", "Neizplačana razlika bolniške do minimalne plače", R::Result},
        {"190", "Članarina sindikata", R::Deduction},
        {"191", "Občinski samoprispevek", R::Deduction},
        {"192", "Krajevni samoprispevek", R::Deduction},
        {"195", "Osnova za dohodnino", R::Result},
        {"196", "Dohodnina", R::Result},
        {"197", "Davek na izplačane plače", R::Result},
        {"198", "Otroški dodatek", R::Other},
        {"199", "Krediti", R::Deduction},
        {"200", "Preživnine", R::Deduction},
        {"301", "Povračilo drugih stroškov", R::Other},
        {"401", "Dodatno pokojninsko zavarovanje", R::Input},
        {"402", "Dodatno zdravstveno zavarovanje", R::Input},
    };
    // The fields of each code are the calculation row's own: a code has hours or a
    // monthly base exactly when the row has the field.
    const mz::TableDef &obr = OBRACUN::table();
    QList<PayCode> out;
    for (const Row &r : rows) {
        PayCode c;
        c.code = QString::fromLatin1(r.code);
        c.text = QString::fromUtf8(r.text);
        c.role = r.role;
        c.holidayRunsOnly = r.holidayOnly;
        c.hasHours = obr.fieldIndex(c.amountField() + QStringLiteral("_URE")) >= 0;
        c.hasBase = obr.fieldIndex(c.amountField() + QStringLiteral("_OSNOVA")) >= 0;
        out.append(c);
    }
    return out;
}

} // namespace

const QList<PayCode> &payCodes()
{
    static const QList<PayCode> codes = buildCodes();
    return codes;
}

const PayCode *findPayCode(QStringView code)
{
    for (const PayCode &c : payCodes())
        if (c.code == code)
            return &c;
    return nullptr;
}

PayCodeRole payCodeRole(QStringView code)
{
    const PayCode *c = findPayCode(code);
    return c ? c->role : PayCodeRole::Input;
}

const QList<QString> &hoursAccountedCodes()
{
    static const QList<QString> codes = {"001", "002", "003", "006", "010", "011", "012", "020",
                                         "060", "061", "062", "063", "064", "065", "066"};
    return codes;
}

const QList<DefaultPayCodeText> &defaultPayCodeTexts()
{
    static const QList<DefaultPayCodeText> rows = {
        {"012", QStringLiteral("Pavza")},
        {"051", QStringLiteral("Nagrada za 10 let nad uredbo")},
        {"052", QStringLiteral("Nagrada za 20 let nad uredbo")},
        {"053", QStringLiteral("Nagrada za 30 let nad uredbo")},
        {"054", QStringLiteral("Odpravnina nad uredbo")},
        {"055", QStringLiteral("Solidarnostna pomoč nad uredbo")},
        {"076", QStringLiteral("Dnevnice in kilometrina tujina")},
        {"190", QStringLiteral("Članarina sindikata")},
        {"191", QStringLiteral("Samoprispevek občine")},
        {"192", QStringLiteral("Samoprispevek KS")},
        {"401", QStringLiteral("Obv.doda.poko.zavar.")},
        {"402", QStringLiteral("Prost.doda.poko.zavar.")},
    };
    return rows;
}

QString codeListText(const PayCode &code)
{
    for (const DefaultPayCodeText &d : defaultPayCodeTexts())
        if (d.code == code.code)
            return d.text;
    // Texts longer than the list's field, worded so that no word is cut.
    static const QHash<QString, QString> shorter = {
        {QStringLiteral("067"), QStringLiteral("Povpr. urna post. pret. leta")},
        {QStringLiteral("069"), QStringLiteral("Urna postavka pret. meseca")},
        {QStringLiteral("091"), QStringLiteral("Razlika bolniške do min. plače")},
    };
    return shorter.value(code.code, code.text);
}

int addMissingPayCodes(mz::Store &store)
{
    int added = 0;
    KODEPLAC kod;
    for (const PayCode &c : payCodes()) {
        kod.clear();
        kod.KODA = c.code;
        if (store.fetch(KODEPLAC::KEY_KODA, kod))
            continue;
        kod.clear();
        kod.KODA = c.code;
        kod.OPIS = codeListText(c);
        store.add(kod);
        ++added;
    }
    return added;
}

QString S_KODEPLAC_OPIS(mz::Context &ctx, const QString &code)
{
    // The code as its STRING(3) field holds it, and the text as its STRING(30) does:
    // both padded with blanks, so the answer is always 34 characters.
    const QString key = mz::cutText(code, 3).leftJustified(3);
    auto answer = [&](const QString &text) { return key + QLatin1Char(' ') + mz::cutText(text, 30).leftJustified(30); };

    KODEPLAC &kod = ctx.buf<KODEPLAC>();
    kod.clear();
    kod.KODA = key;
    if (ctx.store().fetch(KODEPLAC::KEY_KODA, kod))
        return answer(kod.OPIS);

    for (const DefaultPayCodeText &d : defaultPayCodeTexts())
        if (d.code == key) {
            kod.clear();
            kod.KODA = key;
            kod.OPIS = d.text;
            ctx.store().add(kod);
            return answer(kod.OPIS);
        }

    kod.clear();
    kod.KODA = key;
    kod.OPIS = QStringLiteral("Ni kode ") + key;
    return answer(kod.OPIS);
}

} // namespace payroll
