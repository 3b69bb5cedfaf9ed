#include "annual/incometax/taxfiles.h"

#include "codelists/filedvalues.h"
#include "codelists/identifiers.h"
#include "data/company.h"
#include "data/tables.h"
#include "platform/core/codepage.h"
#include "platform/core/controlcharacters.h"
#include "platform/core/safefile.h"
#include "platform/core/text.h"
#include "platform/store/groupreader.h"
#include "platform/store/readtransaction.h"
#include "platform/store/store.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace annual::incometax {

QString virFileName() { return QStringLiteral("VIR.DAT"); }
QString virvdcFileName() { return QStringLiteral("VIRVDC.DAT"); }

namespace {

constexpr int kVirWidth = 145;
constexpr int kVirvdcWidth = 119;

// `bytes` cut or blank-padded on the right to `width`.
QByteArray fixed(QByteArray bytes, int width)
{
    if (bytes.size() > width)
        bytes.truncate(width);
    return bytes.leftJustified(width, ' ');
}

// A text outside the names: its ASCII characters, any other as "?".
QByteArray ascii(const QString &text, int width)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return fixed(out, width);
}

// The last two digits of the year, as its four-position form gives them.
QByteArray yearField(qint32 year) { return QByteArray::number(year).rightJustified(4, ' ').mid(2, 2); }

// The payer's tax number: its eight digits ("SI" and blanks dropped), checked as the
// income-tax form checks it; a blank one, or one the form would refuse, stops the
// build, naming whose line it is, instead of going in blank or cut to fit.
template <class Whose> QByteArray payerField(const QString &stored, const Whose &whose, const QString &fileName)
{
    const codelists::IdentifierCheck c = codelists::filedTaxNumber(
        stored, [&] { return QStringLiteral("izplačevalca v podatkih %1").arg(whose()); }, false, true);
    if (!c.valid)
        throw TaxFileError(
            QStringLiteral("%1|Datoteka %2 ni bila pripravljena.").arg(c.message, fileName).toStdString());
    return codelists::taxNumberDigits(c.value).toLatin1();
}

// A person's tax number, checked as the worker's and the dependant's forms check it:
// one they would refuse stops the build, naming whose it is, instead of being cut to
// fit; a blank one (not known yet) goes in as blanks.
template <class Whose> QByteArray taxNumberField(const QString &stored, const Whose &whose, const QString &fileName)
{
    const codelists::IdentifierCheck c = codelists::filedTaxNumber(stored, whose, true);
    if (!c.valid)
        throw TaxFileError(
            QStringLiteral("%1|Datoteka %2 ni bila pripravljena.").arg(c.message, fileName).toStdString());
    return ascii(c.value, 8);
}

// A row's numbers the file takes, each read whole (codelists::unreadableField); else the
// build stops, naming whose row it is, the field and where it is mended.
template <class Whose>
void checkReadable(mz::Store &store, const mz::RecordBuffer &row, std::span<const codelists::FiledField> fields,
                   const Whose &whose, const QString &mend, const QString &fileName)
{
    if (row.allReadable()) [[likely]]
        return;
    const QString refused = codelists::unreadableField(store, row, fields, whose);
    if (!refused.isEmpty())
        throw TaxFileError(
            QStringLiteral("%1|%2 Datoteka %3 ni bila pripravljena.").arg(refused, mend, fileName).toStdString());
}

const codelists::FiledField kIncomeFields[] = {
    {"ID_PREJEMEK", "Prejemek"},
    {"BRUTO", "Bruto"},
    {"STROSKI", "Normirani stroški"},
    {"PRISPEVKI", "Prispevki"},
    {"AKONTACIJA", "Akontacija dohodnine"},
    {"AKONTACIJATUJINA", "Akontacija dohodnine tujina"},
};
const codelists::FiledField kWorkerFields[] = {{"BREZSPLOSNEOLAJSAVE", "Nerezident (brez olajšav)"}};
const codelists::FiledField kDependantFields[] = {{"ODMESECA", "Od meseca"}, {"DOMESECA", "Do meseca"}};

// A line is what the file's layout says: `width` bytes from `start` to the end of
// `bytes`, none of them a control character (a name with a line break in it would split
// the line in two). Otherwise the build stops, naming whose line it is.
template <class Whose>
void checkLine(const QByteArray &bytes, qsizetype start, int width, const Whose &whose, const QString &fileName)
{
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 || b == 0x7F)
            throw TaxFileError(QStringLiteral("Podatki %1 imajo znak, ki ga datoteka %2 ne sme imeti (koda %3), "
                                              "na primer prelom vrstice.|Popravite jih v obrazcu delavca. "
                                              "Datoteka %2 ni bila pripravljena.")
                                   .arg(whose(), fileName)
                                   .arg(b)
                                   .toStdString());
    }
    if (bytes.size() - start != width)
        throw TaxFileError(QStringLiteral("Vrstica %1 ima %2 znakov namesto %3.|Datoteka %4 ni bila pripravljena.")
                               .arg(whose())
                               .arg(bytes.size() - start)
                               .arg(width)
                               .arg(fileName)
                               .toStdString());
}

// A name part in code page 1250; a character it lacks stops the build, naming whose
// name it is (`whose` is asked only then).
template <class Whose> QByteArray namePart(const QString &text, const Whose &whose, const QString &fileName)
{
    try {
        return fixed(mz::toCp1250(text), 20);
    } catch (const mz::CodePageError &e) {
        const char32_t character = e.character();
        throw TaxFileError(QStringLiteral("Ime %1 ima znak »%2«, ki ga datoteka %3 ne more zapisati (kodna stran "
                                          "1250).|Datoteka %3 ni bila pripravljena.")
                               .arg(whose(), QString::fromUcs4(&character, 1), fileName)
                               .toStdString());
    }
}

// `n` in at least `width` digits (leading zeros; 20 at most), then `after` when it is not
// 0, made in a small buffer and appended at once: a line takes five amounts and its
// number, and a byte appended at a time was most of the file's work.
void appendNumber(QByteArray &out, quint64 n, int width, char after = 0)
{
    char field[22];
    char *const digitsEnd = field + 20;
    char *first = digitsEnd;
    do {
        *--first = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (digitsEnd - first < width && first > field)
        *--first = '0';
    char *end = digitsEnd;
    if (after != 0)
        *end++ = after;
    out.append(first, end - first);
}

// The amount field appended: hundredths in twelve positions, "-" last when negative; false
// (nothing appended) for an amount the field cannot hold. Its whole digits: ten, nine
// when negative.
bool appendAmount(QByteArray &out, const mz::Decimal &amount)
{
    if (!codelists::amountFits(amount, amount.sign() < 0 ? 9 : 10))
        return false;
    const int64_t hundredths = amount.toUnits(2);
    const bool negative = hundredths < 0;
    const quint64 units = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    appendNumber(out, units, negative ? 11 : 12, negative ? '-' : 0);
    return true;
}

// The same, the build stopped when the field cannot hold it, naming the field and whose.
template <class Whose>
void appendAmount(QByteArray &out, const mz::Decimal &amount, const char *field, const Whose &whose,
                  const QString &fileName)
{
    if (!appendAmount(out, amount)) [[unlikely]]
        throw TaxFileError(QStringLiteral("%1|Datoteka %2 ni bila pripravljena.")
                               .arg(codelists::amountTooLargeText(amount, QString::fromUtf8(field), whose(),
                                                                  amount.sign() < 0 ? 9 : 10),
                                    fileName)
                               .toStdString());
}

// The texts of `column` longer than its field, by the row's `key`: a row read cuts them to
// the field, and a file must see them whole to refuse them rather than file them cut.
template <class Row, class Field>
QHash<qint64, QString> overlong(mz::Store &store, const char *key, const char *column, const Field &)
{
    QHash<qint64, QString> out;
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE length(%2) > ?")
                                 .arg(QLatin1String(key), QLatin1String(column), Row::table().name),
                             {Field::length});
    while (q.next())
        out.insert(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

DELAVCI workerOf(mz::Store &store, qint32 id)
{
    DELAVCI w;
    w.ID = id;
    store.fetch(DELAVCI::KEY_SIFRA, w); // a missing worker: blanks and zeros
    return w;
}

// A name that holds a control character is named without it.
QString workerWho(const DELAVCI &w)
{
    return QStringLiteral("delavca %1 (%2)").arg(mz::withoutControlCharacters(mz::rightTrimmed(w.IME))).arg(w.ID);
}

// The rows of a file whose worker is not on file. Their lines would go without the
// worker's tax number and name, amounts the authority could tie to nobody: the build
// looks on for the others and then refuses the file, naming each row with its worker's
// code and where it is mended, so that the file in the folder stays as it was.
class RowsWithoutWorker {
public:
    // `rows`: "Teh vzdrževanih članov"; `mend`: the sentence saying where they are mended.
    RowsWithoutWorker(QString rows, QString mend, QString fileName)
        : rows_(std::move(rows)),
          mend_(std::move(mend)),
          fileName_(std::move(fileName))
    {
    }
    // Whether the row's worker was found; when not, `named` (asked only then) is kept.
    template <class Named> bool onFile(bool found, const Named &named)
    {
        if (!found)
            named_ << named();
        return found;
    }
    // Whether a row without its worker was met: the lines are no longer built.
    bool any() const { return !named_.isEmpty(); }
    void refuseAny() const
    {
        if (named_.isEmpty())
            return;
        throw TaxFileError(QStringLiteral("%1 ni mogoče zapisati, ker njihovega delavca ni med delavci:|%2|%3 "
                                          "Datoteka %4 ni bila pripravljena.")
                               .arg(rows_, named_.join(QLatin1Char('|')), mend_, fileName_)
                               .toStdString());
    }

private:
    QString rows_, mend_, fileName_;
    QStringList named_;
};

struct CodeTotal {
    qint32 code;
    QByteArray field; // the code as its lines write it
    mz::Decimal gross, costs, advance, advanceAbroad, contributions;
};

} // namespace

NameParts splitName(const QString &name)
{
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {mz::rightTrimmed(name.left(20)), QString()};
    return {mz::rightTrimmed(name.mid(blank + 1, 20)), mz::rightTrimmed(name.left(blank))};
}

QByteArray amountField(const mz::Decimal &amount)
{
    QByteArray out;
    out.reserve(12);
    if (!appendAmount(out, amount))
        throw TaxFileError(QStringLiteral("Znesek %1 je prevelik za datoteko.").arg(amount.toDisplay()).toStdString());
    return out;
}

TaxFile buildVirFile(mz::Store &store, qint32 year, const TaxFileLines &out, const TaxFileProgress &progress)
{
    const mz::CheckedReads checked; // a number its field cannot hold is refused, not filed
    TaxFile file;
    const mz::ReadTransaction reading(store); // one picture of the year, one read lock
    const mz::Where ofYear = mz::Where().eq("LETO", year);
    const qint64 total = store.count(DOHODNINA::table(), ofYear);
    if (progress)
        progress(0, total);
    QByteArray line;
    line.reserve(kVirWidth + 2);
    QList<CodeTotal> totals; // in the order the codes are first met
    QByteArray payer;
    const QByteArray yy = yearField(year);

    // The worker's part of the line, made when the worker changes (the totals come
    // by worker).
    struct WorkerPart {
        qint32 id = 0;
        bool read = false;
        bool onFile = false;
        QByteArray taxNumber, names;
        char relief = 'R';
        QString who;
    } worker;

    // Only the fields the lines take, from one statement each: a worker's row is wide
    // and the file needs three of its fields.
    mz::GroupReader<DELAVCI> workers(
        store, DELAVCI::KEY_SIFRA, 1, {},
        {QStringLiteral("ID"), QStringLiteral("IME"), QStringLiteral("DAVCNA"), QStringLiteral("BREZSPLOSNEOLAJSAVE")});
    mz::GroupReader<DOHODNINA> rows(store, DOHODNINA::K_LETODELAVECPREJEMEK, 1, {},
                                    {QStringLiteral("DAVCNASTEVILKA"), QStringLiteral("ID_DELAVEC"),
                                     QStringLiteral("ID_PREJEMEK"), QStringLiteral("BRUTO"), QStringLiteral("STROSKI"),
                                     QStringLiteral("PRISPEVKI"), QStringLiteral("AKONTACIJA"),
                                     QStringLiteral("AKONTACIJATUJINA")});
    DOHODNINA ofYearKey;
    ofYearKey.LETO = year;
    DELAVCI workerKey;
    QString payerStored;
    const QHash<qint64, QString> longTaxNumbers = overlong<DELAVCI>(store, "ID", "DAVCNA", DELAVCI().DAVCNA);
    RowsWithoutWorker withoutWorker(QStringLiteral("Teh zneskov dohodnine"),
                                    QStringLiteral("Delavca vpišite med delavce ali pa te zneske popravite ali "
                                                   "izbrišite v Plače › Dohodnina › Seznam dohodnine."),
                                    virFileName());
    rows.each(ofYearKey, [&](const DOHODNINA &d) {
        if (!worker.read || worker.id != d.ID_DELAVEC) {
            workerKey.ID = d.ID_DELAVEC;
            const std::span<const DELAVCI> found = workers.read(workerKey);
            worker.id = d.ID_DELAVEC;
            worker.read = true;
            worker.onFile = !found.empty();
            if (worker.onFile) {
                const DELAVCI &w = found.front();
                const NameParts name = splitName(w.IME);
                auto whose = [&w] { return workerWho(w); };
                worker.taxNumber = taxNumberField(longTaxNumbers.value(w.ID, w.DAVCNA), whose, virFileName());
                worker.names =
                    namePart(name.firstName, whose, virFileName()) + namePart(name.surname, whose, virFileName());
                checkReadable(store, w, kWorkerFields, whose,
                              QStringLiteral("Popravite ga v obrazcu delavca (Šifranti › Plače › Delavci)."),
                              virFileName());
                worker.relief = w.BREZSPLOSNEOLAJSAVE == 1 ? 'N' : 'R';
                worker.who = workerWho(w);
            }
        }
        if (!withoutWorker.onFile(
                worker.onFile,
                [&d] {
                    return QStringLiteral("delavec s šifro %1, prejemek %2").arg(d.ID_DELAVEC).arg(d.ID_PREJEMEK);
                }) ||
            withoutWorker.any())
            return; // the file is refused: only the others are looked for
        auto whose = [&worker] { return worker.who; };
        auto rowWhose = [&] { return QStringLiteral("%1 pri prejemku %2").arg(worker.who).arg(d.ID_PREJEMEK); };
        checkReadable(store, d, kIncomeFields, rowWhose,
                      QStringLiteral("Popravite ga v Plače › Dohodnina › Seznam dohodnine."), virFileName());
        if (file.lines == 0 || payerStored != d.DAVCNASTEVILKA) {
            payerStored = d.DAVCNASTEVILKA;
            payer = payerField(payerStored, whose, virFileName());
        }
        auto t =
            std::find_if(totals.begin(), totals.end(), [&](const CodeTotal &c) { return c.code == d.ID_PREJEMEK; });
        if (t == totals.end()) {
            totals.append(CodeTotal{d.ID_PREJEMEK, ascii(QString::number(d.ID_PREJEMEK), 4), {}, {}, {}, {}, {}});
            t = totals.end() - 1;
        }
        line.resize(0);
        line += yy;
        line += payer;
        appendNumber(line, quint64(++file.lines), 7);
        line += worker.taxNumber;
        line += worker.names;
        line += t->field;
        appendAmount(line, d.BRUTO, "Bruto", rowWhose, virFileName());
        appendAmount(line, d.STROSKI, "Normirani stroški", rowWhose, virFileName());
        appendAmount(line, d.PRISPEVKI, "Prispevki", rowWhose, virFileName());
        appendAmount(line, d.AKONTACIJA, "Akontacija dohodnine", rowWhose, virFileName());
        line += worker.relief;
        line += ' ';
        appendAmount(line, d.AKONTACIJATUJINA, "Akontacija dohodnine tujina", rowWhose, virFileName());
        line.append(14, ' ');
        checkLine(line, 0, kVirWidth, whose, virFileName());
        line += "\r\n";
        out(line);

        t->gross += d.BRUTO;
        t->costs += d.STROSKI;
        t->advance += d.AKONTACIJA;
        t->advanceAbroad += d.AKONTACIJATUJINA;
        t->contributions += d.PRISPEVKI;
        if (progress)
            progress(file.lines, total);
    });
    withoutWorker.refuseAny();
    for (const CodeTotal &t : totals) {
        // Foreign tax alone brings no total line.
        if (t.gross.isZero() && t.costs.isZero() && t.advance.isZero() && t.contributions.isZero())
            continue;
        line.resize(0);
        line += yy;
        line += payer.isEmpty() ? QByteArray(8, ' ') : payer;
        appendNumber(line, quint64(++file.lines), 7);
        line.append(48, ' ');
        line += t.field;
        auto totalOf = [&t] { return QStringLiteral("v vsoti prejemka %1").arg(t.code); };
        appendAmount(line, t.gross, "Bruto", totalOf, virFileName());
        appendAmount(line, t.costs, "Normirani stroški", totalOf, virFileName());
        appendAmount(line, t.contributions, "Prispevki", totalOf, virFileName());
        appendAmount(line, t.advance, "Akontacija dohodnine", totalOf, virFileName());
        line += "  ";
        appendAmount(line, t.advanceAbroad, "Akontacija dohodnine tujina", totalOf, virFileName());
        line.append(14, ' ');
        checkLine(
            line, 0, kVirWidth, [&t] { return QStringLiteral("vsote prejemka %1").arg(t.code); }, virFileName());
        line += "\r\n";
        out(line);
    }
    return file;
}

TaxFile buildVirFile(mz::Store &store, qint32 year, const TaxFileProgress &progress)
{
    QByteArray bytes;
    TaxFile file = buildVirFile(
        store, year, [&bytes](const QByteArray &line) { bytes += line; }, progress);
    file.bytes = std::move(bytes);
    return file;
}

TaxFile buildVirvdcFile(mz::Store &store, qint32 year, const TaxFileProgress &progress)
{
    QByteArray bytes;
    TaxFile file = buildVirvdcFile(
        store, year, [&bytes](const QByteArray &line) { bytes += line; }, progress);
    file.bytes = std::move(bytes);
    return file;
}

TaxFile buildVirvdcFile(mz::Store &store, qint32 year, const TaxFileLines &out, const TaxFileProgress &progress)
{
    const mz::CheckedReads checked; // a number its field cannot hold is refused, not filed
    TaxFile file;
    const PODJETJE company = data::readCompany(store, 1);
    const QByteArray payer = payerField(
        company.DAVCNASTEVILKA, [] { return QStringLiteral("podjetja"); }, virvdcFileName());
    const QByteArray yy = yearField(year);
    const qint64 total = store.count(VZDRZEVANICLANI::table());
    if (progress)
        progress(0, total);
    auto month = [](int m) { return QByteArray::number(m).rightJustified(2, '0').right(2); };

    VZDRZEVANICLANI v;
    const QHash<qint64, QString> longWorkerNumbers = overlong<DELAVCI>(store, "ID", "DAVCNA", DELAVCI().DAVCNA);
    const QHash<qint64, QString> longNumbers =
        overlong<VZDRZEVANICLANI>(store, "ROW_ID", "DAVCNASTEVILKA", v.DAVCNASTEVILKA);
    RowsWithoutWorker withoutWorker(QStringLiteral("Teh vzdrževanih članov"),
                                    QStringLiteral("Popravite delavca ali jih izbrišite v Plače › Dohodnina › Seznam "
                                                   "vzdrževanih članov."),
                                    virvdcFileName());
    mz::Cursor rows = store.read(VZDRZEVANICLANI::KEY_ID_CLAN);
    while (rows.next(v)) {
        const auto named = [&v] {
            return QStringLiteral("%1 %2 (%3)")
                .arg(mz::withoutControlCharacters(mz::rightTrimmed(v.IME)),
                     mz::withoutControlCharacters(mz::rightTrimmed(v.PRIIMEK)))
                .arg(v.ID_CLAN);
        };
        const QString mendDependant = QStringLiteral("Popravite ga v Plače › Dohodnina › Seznam vzdrževanih članov.");
        checkReadable(
            store, v, kDependantFields, [&] { return QStringLiteral("vzdrževanega člana %1").arg(named()); },
            mendDependant, virvdcFileName());
        for (const auto &[month, label] : {std::pair{v.ODMESECA, "Od meseca"}, {v.DOMESECA, "Do meseca"}})
            if (month > 12)
                throw TaxFileError(QStringLiteral("»%1« vzdrževanega člana %2 je %3, mesec pa je od 1 do 12.|%4 "
                                                  "Datoteka %5 ni bila pripravljena.")
                                       .arg(QString::fromUtf8(label), named())
                                       .arg(month)
                                       .arg(mendDependant, virvdcFileName())
                                       .toStdString());
        if (v.ODMESECA == 0 || v.DOMESECA == 0)
            continue; // no months of support: no line, no number
        DELAVCI w;
        w.ID = v.ID_DELAVEC;
        if (!withoutWorker.onFile(
                store.fetch(DELAVCI::KEY_SIFRA, w),
                [&] { return QStringLiteral("%1, vpisan pri delavcu s šifro %2").arg(named()).arg(v.ID_DELAVEC); }) ||
            withoutWorker.any())
            continue; // the file is refused: only the others are looked for
        const NameParts name = splitName(w.IME);
        const QString dependant = QStringLiteral("vzdrževanega člana %1").arg(named());
        QByteArray line;
        line.reserve(kVirvdcWidth + 2);
        line += yy;
        line += payer;
        line += QByteArray::number(++file.lines).rightJustified(7, '0');
        auto whose = [&w] { return workerWho(w); };
        line += taxNumberField(longWorkerNumbers.value(w.ID, w.DAVCNA), whose, virvdcFileName());
        line += namePart(name.firstName, whose, virvdcFileName());
        line += namePart(name.surname, whose, virvdcFileName());
        line += taxNumberField(
            longNumbers.value(v.rowId, v.DAVCNASTEVILKA),
            [&] { return QStringLiteral("%1 %2").arg(dependant, workerWho(w)); }, virvdcFileName());
        line += namePart(
            mz::rightTrimmed(v.IME), [&dependant] { return dependant; }, virvdcFileName());
        line += namePart(
            mz::rightTrimmed(v.PRIIMEK), [&dependant] { return dependant; }, virvdcFileName());
        line += month(v.ODMESECA);
        line += month(v.DOMESECA);
        line += ascii(QString(v.OZNAKA), 2);
        checkLine(
            line, 0, kVirvdcWidth, [&] { return QStringLiteral("%1 %2").arg(dependant, workerWho(w)); },
            virvdcFileName());
        line += "\r\n";
        out(line);
        if (progress)
            progress(file.lines, total);
    }
    withoutWorker.refuseAny();
    file.warning = missingDependantsText(workersWithoutDependants(store, year));
    return file;
}

namespace {

// The pieces a file is written and copied in.
constexpr qsizetype kPiece = 256 * 1024;

} // namespace

bool writeTaxFile(const QString &path, const std::function<TaxFile(const TaxFileLines &)> &build, TaxFile *written,
                  QString *error)
{
    // Written into the data folder, it is the folder's: the next clerk's export replaces it.
    mz::SafeFile file(path, mz::accessInFolderOf(path));
    if (!file.open(error))
        return false;
    QByteArray chunk;
    chunk.reserve(kPiece);
    *written = build([&](const QByteArray &line) {
        chunk += line;
        if (chunk.size() >= kPiece) {
            file.write(chunk);
            chunk.resize(0);
        }
    });
    file.write(chunk);
    return file.commit(error);
}

QStringList workersWithoutDependants(mz::Store &store, qint32 year)
{
    // who has a dependant listed with months of support
    QSet<qint32> listed;
    VZDRZEVANICLANI v;
    for (mz::Cursor rows = store.read(VZDRZEVANICLANI::KEY_ID_CLAN); rows.next(v);)
        if (v.ODMESECA != 0 && v.DOMESECA != 0)
            listed.insert(v.ID_DELAVEC);
    // who got the relief on a slip paid in the year
    QSet<qint32> relieved;
    LISTA slip;
    const mz::Where paid =
        mz::Where().between("DATUMNAKAZILA", QDate(year, 1, 1), QDate(year, 12, 31)).gt("ZNESEKOLAJSAVEOTROK", 0);
    for (mz::Cursor rows = store.read(LISTA::KEY_DATUMNAKAZILA, paid); rows.next(slip);)
        if (!listed.contains(slip.ID))
            relieved.insert(slip.ID);
    QList<qint32> ids(relieved.begin(), relieved.end());
    std::sort(ids.begin(), ids.end());
    QStringList out;
    for (qint32 id : ids)
        out << QStringLiteral("%1 (%2)").arg(mz::rightTrimmed(workerOf(store, id).IME)).arg(id);
    return out;
}

QString missingDependantsText(const QStringList &workers)
{
    if (workers.isEmpty())
        return {};
    return QStringLiteral("Olajšavo za vzdrževane člane so dobili, vzdrževanih članov pa nimajo vpisanih, zato jih "
                          "datoteka %1 nima:|%2|Vzdrževane člane z meseci vzdrževanja vpišite v Plače › Dohodnina › "
                          "Seznam vzdrževanih članov in datoteko pripravite znova.")
        .arg(virvdcFileName(), workers.join(QLatin1Char('|')));
}

QString fileCaption(const QString &fileName) { return QStringLiteral(" Datoteka %1").arg(fileName); }

QString fileWrittenText(const QString &fileName, qint64 lines)
{
    return QStringLiteral("Datoteka %1 je pripravljena.|Število zapisov: %2").arg(fileName).arg(lines);
}

CopyOutcome copyTaxFile(const QString &source, const QString &folder, QString *error)
{
    QFile in(source);
    if (!in.exists())
        return CopyOutcome::SourceMissing;
    const QFileInfo dir(folder);
    if (folder.isEmpty() || !dir.isDir())
        return CopyOutcome::FolderMissing;
    if (!dir.isWritable())
        return CopyOutcome::NotWritable;
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return CopyOutcome::Failed;
    }
    mz::SafeFile out(QDir(folder).filePath(QFileInfo(source).fileName()));
    QString why;
    if (!out.open(&why)) {
        if (error)
            *error = why;
        return CopyOutcome::Failed;
    }
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0) {
            if (error)
                *error = in.errorString();
            out.discard();
            return CopyOutcome::Failed;
        }
        if (n == 0)
            break;
        out.write(piece.constData(), n);
    }
    if (!out.commit(&why)) {
        if (error)
            *error = why;
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

QString copyCaption(const QString &fileName) { return QStringLiteral(" Kopiranje datoteke %1").arg(fileName); }

QString earlierFileText(const QString &fileName, const QString &path, qint32 year,
                        const std::function<TaxFile(const TaxFileLines &)> &build)
{
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    const QString written = file.lastModified().toString(QStringLiteral("d. M. yyyy 'ob' HH:mm"));
    QFile in(path);
    bool same = in.open(QIODevice::ReadOnly);
    const qint64 size = same ? in.size() : 0;
    qint64 built = 0;
    QByteArray stored;
    try {
        // built to its end even once it differs: a refusal further on is what the clerk is told
        build([&](const QByteArray &line) {
            built += line.size();
            if (!same)
                return;
            stored.resize(line.size());
            same = in.read(stored.data(), line.size()) == line.size() && stored == line;
        });
    } catch (const TaxFileError &e) {
        return QStringLiteral("Datoteke %1 iz sedanjih podatkov leta %2 ni mogoče pripraviti:|%3||Datoteka %1 v mapi "
                              "je prejšnja, zapisana %4, zato ni prenesena na disketo.")
            .arg(fileName)
            .arg(year)
            .arg(QString::fromStdString(e.what()), written);
    }
    if (same && built == size)
        return {};
    return QStringLiteral("Datoteka %1 v mapi ni pripravljena iz sedanjih podatkov leta %2: je prejšnja, zapisana %3, "
                          "zato ni prenesena na disketo.|Pripravite jo znova (»Pripravi datoteko ( %1 )«) in jo nato "
                          "prenesite.")
        .arg(fileName)
        .arg(year)
        .arg(written);
}

QString copyOutcomeText(const QString &fileName, CopyOutcome outcome, const QString &error)
{
    switch (outcome) {
    case CopyOutcome::Copied:
        return QStringLiteral(" Kopiranje datoteke %1 na disketo je končano!").arg(fileName);
    case CopyOutcome::SourceMissing:
        return QStringLiteral(" Datoteke %1 ni - kopiranje ni uspelo!").arg(fileName);
    case CopyOutcome::FolderMissing:
        return QStringLiteral(" Poti do datoteka %1 ni - kopiranje ni uspelo!").arg(fileName);
    case CopyOutcome::NotWritable:
        return QStringLiteral(" Datoteka %1 je v uporabi - kopiranje ni uspelo!").arg(fileName);
    case CopyOutcome::Failed:
        break;
    }
    return QStringLiteral(" Kopiranje datoteke %1 ni uspelo!|%2").arg(fileName, error);
}

QString deletionCaption(const QString &fileName) { return QStringLiteral(" Brisanje %1").arg(fileName); }
QString deletionDoneText() { return QStringLiteral(" Brisanje končano!"); }
QString deletionFailedText() { return QStringLiteral(" Brisanje ni uspelo!"); }

} // namespace annual::incometax
