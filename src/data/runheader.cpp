/*
 * Answers what has already been made of a month, and guards a pay-run row against changes that
 * would cut it off from the rows that refer to it. paidMonth gathers slips, orders and the REK-1
 * file into a PaidMonth, from which paidMonthQuestion builds the clerk's question without reading
 * the store again. Deleting a management return frees its contracts in the same transaction, and
 * the refusal applies the matching rule to an edit: number and kind stay while a contract carries
 * them.
 */
#include "data/runheader.h"

#include "platform/core/daycount.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace data {

bool runHasSlips(mz::Store &store, Period period)
{
    return store.count(LISTA::table(), period.rows()) > 0;
}

namespace {

bool fetchRun(mz::Store &store, Period period, PLACA &pla)
{
    pla.LETO = period.year;
    pla.MESEC = period.storedMonth();
    return store.fetch(PLACA::KEY_LETOMESEC, pla);
}

} // namespace

PaidMonth paidMonth(mz::Store &store, Period period, const QString &rek1Path)
{
    PaidMonth out;
    out.slips = store.count(LISTA::table(), period.rows());
    // Without slips the month is not paid, so the date, orders and file stay at their empty
    // defaults even if the run row exists.
    if (out.slips == 0)
        return out;
    PLACA pla;
    if (fetchRun(store, period, pla))
        out.paymentDate = pla.REK1_012;
    out.orders = earlierOrders(store, OrderSource{SourceKind::MonthPay, period.year, period.month, 0});
    if (!rek1Path.trimmed().isEmpty())
        out.rek1File = rek1FileOf(rek1Path.trimmed(), period);
    return out;
}

QString rek1FileName(Period period)
{
    return QStringLiteral("REK1-%1-%2.XML").arg(period.year, 4, 10, QLatin1Char('0')).arg(period.month, 2, 10,
                                                                                          QLatin1Char('0'));
}

QDate rek1FileOf(const QString &path, Period period)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The element's text is digits and a point in any of the file's encodings.
    static const QRegularExpression element(QStringLiteral("<(?:\\w+:)?F11_MonthYearStart>\\s*([0-9.]+)\\s*<"));
    // Only the first 1 MiB is searched, and the month is compared as text with its leading zero:
    // June 2012 must read "06.2012".
    const QRegularExpressionMatch m = element.match(QString::fromLatin1(file.read(1 << 20)));
    const QString month = QStringLiteral("%1.%2").arg(period.month, 2, 10, QLatin1Char('0')).arg(period.year);
    if (!m.hasMatch() || m.captured(1) != month)
        return {};
    return QFileInfo(file).lastModified().date();
}

QString paidMonthCaption() { return QStringLiteral(" Plača je že izdelana"); }

QString paidMonthQuestion(Period period, const PaidMonth &paid, const QString &action)
{
    const QString month = QStringLiteral("%1/%2").arg(period.month).arg(period.year);
    QString text = QStringLiteral("Plačilne liste za %1 so že izdelane (%2").arg(month).arg(paid.slips);
    if (paid.paymentDate.isValid())
        text += QStringLiteral(", izplačilo %1").arg(mz::dateDisplay(paid.paymentDate));
    text += QStringLiteral(").");
    QStringList redo{QStringLiteral("plačilne liste")};
    if (paid.orders.count > 0) {
        text += QStringLiteral("|Plačilni nalogi meseca so pripravljeni (nalogov: %1, vneseni %2).")
                    .arg(paid.orders.count)
                    .arg(enteredDatesText(paid.orders));
        redo << QStringLiteral("plačilne naloge");
    }
    if (paid.rek1File.isValid()) {
        text += QStringLiteral("|Datoteka REK-1 za eDavke je bila zapisana %1.").arg(mz::dateDisplay(paid.rek1File));
        redo << QStringLiteral("datoteko REK-1");
    }
    // With all three the list reads "plačilne liste, plačilne naloge in datoteko REK-1"; commas
    // join all but the last.
    const QString list = redo.size() == 1 ? redo.first()
                                          : QStringList(redo.mid(0, redo.size() - 1)).join(QStringLiteral(", "))
                                                + QStringLiteral(" in ") + redo.last();
    text += QStringLiteral("||Kar je izdelano, ostane, kot je: po spremembi plačo znova izračunajte ter znova "
                           "izdelajte %1.|Ali želite kljub temu %2?")
                .arg(list, action);
    return text;
}

qint64 deleteRunHeader(mz::Store &store, PLACA &pla)
{
    mz::Transaction tx(store);
    // Number and kind are taken before the removal, so that what follows does not depend on the
    // state of pla afterwards.
    const qint32 number = pla.ID_REK;
    const bool managementReturn = pla.TIP == kManagementReturnKind;
    store.remove(pla);
    qint64 released = 0;
    // The count runs after the removal, so it finds only other rows with this number. Number 0 is
    // left out because unreported contracts carry 0 in ID_REK1.
    if (managementReturn && number != 0 && store.count(PLACA::table(), mz::Where().eq("ID_REK", number)) == 0) {
        QSqlQuery q = store.exec(
            QStringLiteral("UPDATE DRUGIPREJEMKI SET ID_REK1 = 0 WHERE ID_REK1 = ? AND TIPPREJEMEK = ?"),
            {number, int(kManagementReturnKind)});
        released = q.numRowsAffected();
    }
    // An exception before this point leaves the transaction uncommitted, so row and contracts
    // change together or not at all.
    tx.commit();
    return released;
}

QString contractsKeepRunHeaderRefusal(mz::Store &store, const PLACA &pla, const PLACA *original)
{
    if (!original || original->TIP != kManagementReturnKind)
        return {};
    // An edit that leaves both number and kind alone passes without counting the contracts.
    if (original->ID_REK == pla.ID_REK && pla.TIP == kManagementReturnKind)
        return {};
    const qint64 carried = store.count(
        DRUGIPREJEMKI::table(),
        mz::Where().eq("ID_REK1", original->ID_REK).eq("TIPPREJEMEK", int(kManagementReturnKind)));
    if (carried == 0)
        return {};
    return QStringLiteral("Obračun REK 1 številka %1 vsebuje pogodb o poslovodenju: %2.|"
                          "Polji \"ID REK1:\" in \"Tip:\" ostaneta, kot sta; "
                          "pogodbe sprostite z brisanjem obračuna.")
        .arg(original->ID_REK)
        .arg(carried);
}

} // namespace data
