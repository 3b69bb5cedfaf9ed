#pragma once
// The income-tax files for the tax authority, written from a year's gathered totals:
// VIR.DAT, a 145-byte line per worker and income code and then a total line per code
// (in the order the codes were first met, only when gross, costs, advance or
// contributions is not zero), and VIRVDC.DAT, a 119-byte line per dependant. Every line
// ends in CR LF; names are in code page 1250, everything else ASCII. Texts are cut or
// blank-padded on the right to their byte widths; amounts are hundredths in twelve
// positions with leading zeros, a negative one with "-" last.

#include "platform/core/decimal.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

namespace mz {
class Store;
}

namespace annual::incometax {

QString virFileName();      // "VIR.DAT"
QString virvdcFileName();   // "VIRVDC.DAT"

// A file that cannot be built (a name the code page lacks, an amount too wide); what()
// is the clerk's message.
class TaxFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A worker's name as the files split it: the surname is the name up to its first
// blank, the first name the twenty characters after it; trailing blanks removed. A
// name without a blank gives its first twenty characters as the first name.
struct NameParts {
    QString firstName, surname;
};
NameParts splitName(const QString &name);

// The amount field: hundredths in twelve positions, leading zeros, "-" last when
// negative (12.34 -> "000000001234", -12.34 -> "00000001234-").
QByteArray amountField(const mz::Decimal &amount);

struct TaxFile {
    QByteArray bytes;
    qint64 lines = 0;
    QString warning;   // what the clerk should know of the file written ("|" a line break)
};
// `done` of `total` lines, as a build goes.
using TaxFileProgress = std::function<void(qint64 done, qint64 total)>;
// Where a file's lines go as they are built, each whole with its CR LF.
using TaxFileLines = std::function<void(const QByteArray &line)>;

// VIR.DAT of `year` from its DOHODNINA rows. Refused (TaxFileError) when a row's worker
// is not on file, naming each such row by its worker's code, as VIRVDC.DAT is for a
// dependant's. Throws TaxFileError, mz::StoreError.
TaxFile buildVirFile(mz::Store &store, qint32 year, const TaxFileProgress &progress = {});
// VIRVDC.DAT: every dependant supported in some month (both months given). Its warning
// names the workers whom it leaves out (missingDependantsText). Throws TaxFileError,
// mz::StoreError.
TaxFile buildVirvdcFile(mz::Store &store, qint32 year, const TaxFileProgress &progress = {});
// The same files with their lines handed to `out` as they are built, none kept (the
// bytes of the answer stay empty); a refusal comes after lines were handed on.
TaxFile buildVirFile(mz::Store &store, qint32 year, const TaxFileLines &out, const TaxFileProgress &progress = {});
TaxFile buildVirvdcFile(mz::Store &store, qint32 year, const TaxFileLines &out, const TaxFileProgress &progress = {});

// Writes the file `build` makes (one of the two above, its lines handed to the writer)
// to `path` as it is built, through the safe writer: the file's memory does not grow with
// the year, and the old file stays until the new one is whole. `written` takes the
// build's answer. False with `error` (naming the file) when the file could not be
// written; throws what `build` throws, the old file then staying too.
bool writeTaxFile(const QString &path, const std::function<TaxFile(const TaxFileLines &)> &build, TaxFile *written,
                  QString *error);

// Workers who got a relief for dependants on a pay slip paid in `year` but have no
// dependant listed with months of support: the file has no line of theirs. In the order
// of their codes, as "Ime Priimek (code)".
QStringList workersWithoutDependants(mz::Store &store, qint32 year);
// The warning naming them and where their dependants are entered; empty for none.
QString missingDependantsText(const QStringList &workers);

// The message of a file written: " Datoteka VIR.DAT je pripravljena." and the count of
// its lines.
QString fileCaption(const QString &fileName);   // " Datoteka VIR.DAT"
QString fileWrittenText(const QString &fileName, qint64 lines);

// Copying a file to a folder the clerk chose (the diskette of old): the file of that
// name there is replaced whole, the file copied a piece at a time.
enum class CopyOutcome { Copied, SourceMissing, FolderMissing, NotWritable, Failed };
CopyOutcome copyTaxFile(const QString &source, const QString &folder, QString *error);
QString copyCaption(const QString &fileName); // " Kopiranje datoteke VIR.DAT"
// Whether the file at `path` is the one the data of `year` build as they stand, `build`
// making it (one of the builds above, its lines handed on): each line is compared with
// the file's bytes in its place as it is built, the file read a piece at a time, so
// neither is kept whole. Empty when it is, or when there is no file (the copy says so;
// nothing is built); else why the file, an earlier one, is not copied, naming when it was
// written and, when the data build none (TaxFileError), why. Throws mz::StoreError.
QString earlierFileText(const QString &fileName, const QString &path, qint32 year,
                        const std::function<TaxFile(const TaxFileLines &)> &build);
// The message of an outcome; a failure of no quoted kind carries its `error`.
QString copyOutcomeText(const QString &fileName, CopyOutcome outcome, const QString &error);

QString deletionCaption(const QString &fileName);   // " Brisanje VIR.DAT"
QString deletionDoneText();
QString deletionFailedText();

} // namespace annual::incometax
