#include "app/upgrades/repairs.h"

#include "data/incomecodes.h"
#include "data/reliefs.h"
#include "data/tables.h"
#include "ledger/postinglines.h"
#include "payroll/paycodes.h"
#include "platform/core/inifile.h"

#include <QDebug>

namespace app::upgrades {

namespace {

// Pay codes the calculation needs, added in this order when missing; an existing code
// keeps its text. The text is cut to the field's 30 characters on store.
const struct { const char *code; const char *text; } kPayCodes[] = {
    {"047", "Dodatek v znesku"},
    {"046", "Doplačilo do minimalne plače"},
    {"091", "Doplačilo do minimalne plače-bolniška"},
    {"080", "Drugi odteglaji"},
    {"081", "Nagrada za 10 let"},
    {"082", "Nagrada za 20 let"},
    {"083", "Nagrada za 30 let"},
    {"084", "Odpravnina ob upokojitvi"},
    {"085", "Solidarnostna pomoč"},
    {"021", "Dodatek v znesku"},
    {"086", "Drugi dodatki"},
};

void copyWorkerNames(mz::Store &store)
{
    LISTA slip;
    DELAVCI worker;
    mz::Cursor c = store.readFileOrder(LISTA::table());
    while (c.next(slip)) {
        worker.clear();
        worker.ID = slip.ID;
        store.fetch(DELAVCI::KEY_SIFRA, worker);   // a worker who is gone leaves a blank name
        if (QString(slip.IME) == QString(worker.IME))
            continue;
        slip.IME = QString(worker.IME);
        store.put(slip);
    }
}

void addPayCodes(mz::Store &store)
{
    KODEPLAC kod;
    for (const auto &row : kPayCodes) {
        kod.clear();
        kod.KODA = QString::fromLatin1(row.code);
        if (store.fetch(KODEPLAC::KEY_KODA, kod))
            continue;
        kod.clear();
        kod.KODA = QString::fromLatin1(row.code);
        kod.OPIS = QString::fromUtf8(row.text);
        store.add(kod);
    }
    // A company that reaches this step is new (or from before the step existed): its
    // code list gets every code the calculation knows, so no form or slip shows a bare
    // code. Codes already there keep their texts.
    payroll::addMissingPayCodes(store);
}

// The income types of the annual income-tax return the upgrade adds, when missing.
void addIncomeTypes(mz::Store &store) { data::addMissingIncomeCodes(store, data::kAddedByUpgrade); }

} // namespace

bool repairReliefSettings(const QString &iniPath)
{
    const QString section = QStringLiteral("Olajsava"), amount = QStringLiteral("DodatnaSplosnaZnesek 1");
    try {
        mz::IniFile ini(iniPath);
        if (!ini.hasKey(section, amount)
            || ini.readDecimal(section, amount) != mz::Decimal::parse(QStringLiteral("262.06"))
            || ini.readDecimal(section, QStringLiteral("DodatnaSplosnaDo 1")) != mz::Decimal::parse(QStringLiteral("885.17")))
            return false;
        ini.write(section, amount, mz::Decimal::parse(QStringLiteral("262.07")));
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Popravek dodatne splošne olajšave ni uspel:" << e.what();
        return false;
    }
}

QString repairFailedText(qint32 version, const QString &reason)
{
    static const char *const steps[] = {
        "prepis imen delavcev na plačilne liste",
        "dodajanje manjkajočih kod plač",
        "dodajanje manjkajočih vrst dohodkov",
    };
    const QString step = version >= 0 && version < 3 ? QString::fromUtf8(steps[version]) : QString();
    return QStringLiteral("Popravek podatkov (%1) ni uspel:|%2||Podatki so ostali taki, kot so bili "
                          "(verzija podatkov %3); popravek se bo ponovil ob naslednjem zagonu.")
        .arg(step, reason)
        .arg(version);
}

RepairResult runOneTimeRepairs(mz::Context &ctx)
{
    mz::Store &store = ctx.store();
    PODJETJE &cfg = ctx.buf<PODJETJE>();
    RepairResult result;
    result.fromVersion = result.toVersion = cfg.PLACAVERZIJAPODATKOV;

    using Step = void (*)(mz::Store &);
    const Step steps[] = {copyWorkerNames, addPayCodes, addIncomeTypes};
    for (qint32 version = 0; version < kRepairedVersion; ++version) {
        try {
            mz::Transaction tx(store);
            // The version as stored now: another copy of the program may have run the
            // step since the frame read the row.
            PODJETJE current;
            const bool stored = cfg.rowId != 0 && store.fetchRow(current, cfg.rowId);
            if (stored)
                cfg = current;
            if (cfg.PLACAVERZIJAPODATKOV != version)
                continue;
            steps[version](store);
            cfg.PLACAVERZIJAPODATKOV = version + 1;
            if (stored)
                store.put(cfg);
            tx.commit();
            result.toVersion = cfg.PLACAVERZIJAPODATKOV;
        } catch (const std::exception &e) {
            cfg.PLACAVERZIJAPODATKOV = version;   // as stored: the step was rolled back
            result.toVersion = version;
            result.error = repairFailedText(version, QString::fromUtf8(e.what()));
            qWarning().noquote() << result.error;
            break;
        }
    }

    // Repairs that read the data, not its version: each finds nothing to do once done.
    try {
        // The reliefs of each tax year came to a table of their own: a company without
        // any gets the years the program carries.
        mz::Transaction tx(store);
        data::fillCarriedReliefsWhenEmpty(store);
        tx.commit();
    } catch (const std::exception &e) {
        const QString error = QStringLiteral("Vpis olajšav po letih ni uspel:|%1||Olajšav ni bilo mogoče zapisati; "
                                             "vpis se bo ponovil ob naslednjem zagonu.")
                                  .arg(QString::fromUtf8(e.what()));
        qWarning().noquote() << error;
        if (result.error.isEmpty())
            result.error = error;
    }
    try {
        mz::Transaction tx(store);
        ledger::repairRefundLine(store);
        tx.commit();
    } catch (const std::exception &e) {
        const QString error = QStringLiteral("Popravek knjižbe refundacije bolniške ni uspel:|%1||Knjižba je ostala "
                                             "taka, kot je bila; popravek se bo ponovil ob naslednjem zagonu.")
                                  .arg(QString::fromUtf8(e.what()));
        qWarning().noquote() << error;
        if (result.error.isEmpty())
            result.error = error;
    }
    try {
        mz::Transaction tx(store);
        ledger::repairNewDefaultLines(store);
        tx.commit();
    } catch (const std::exception &e) {
        const QString error = QStringLiteral("Dodajanje novih privzetih knjižb ni uspelo:|%1||Knjižbe so ostale "
                                             "take, kot so bile; popravek se bo ponovil ob naslednjem zagonu.")
                                  .arg(QString::fromUtf8(e.what()));
        qWarning().noquote() << error;
        if (result.error.isEmpty())
            result.error = error;
    }
    return result;
}

} // namespace app::upgrades
