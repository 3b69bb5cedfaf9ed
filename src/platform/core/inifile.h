#pragma once
// A settings file of the form the program has always kept:
//
//   ; comment
//   [Section]
//   key=value
//
// Sections and keys are found without regard to case (Slovenian letters included).
// A key is the text before the first '=' exactly as written - blanks and colons in
// it count ("Vnos BOD " and "Vnos BOD" are two keys); the value is everything after
// that '=' up to the end of the line, raw: no quotes, no escapes, no trimming.
// Lines starting (after blanks) with ';' or '#' are comments. Comments, blank lines
// and lines the class does not understand are kept verbatim, and so is the order of
// all lines a write does not touch. Keys before the first section belong to the
// section "" (not listed by sections()). When a section or key appears twice, the
// first one counts.
//
// Nothing is cached: every read goes to the disk (another window or another copy of
// the program may have changed the file) and every write reads the file, changes it
// and replaces it at once, atomically, so a crash never leaves half a file; the new
// file replaces the old one only once every byte of it is on the disk. A lock per file
// within the process and a lock on the file's folder across copies of the program keep
// windows, threads and copies from losing each other's writes. A missing
// file reads as empty and is created, with its folder, on the first write. A file that
// is there but cannot be read reads as empty too, and the unreadable-file handler is
// told; it is never written over. A settings file of a data folder (one whose database
// the process has open) is the folder's own: it has the rights of the folder's database
// (platform/core/folderrights.h), so every clerk's copy working there reads and writes
// it, and a write it cannot read names the rights to give it.
//
// Lines are UTF-8; a line that is not valid UTF-8 is in code page 1250 (an old file,
// or one line written by an older program) and is read as such. A line a write does
// not change is written back byte for byte; a changed or new line is UTF-8, or code
// page 1250 in a file whose lines are all in that code page. CRLF line ends are kept
// when the file has them, a new file gets LF.

#include "platform/core/decimal.h"

#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <stdexcept>

namespace mz {

// The file could not be written, or a name or value cannot be put into it.
class IniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    explicit IniFile(const QString &path);
    QString path() const { return path_; }

    // Called (on the reading thread) when a read meets a file that is there but cannot
    // be read; the program shows a message naming the file.
    static void setUnreadableFileHandler(std::function<void(const QString &path, const QString &why)> handler);

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // absent key: the default; present but not a whole number: 0
    qint64 readInt(const QString &section, const QString &key, qint64 defaultValue = 0) const;
    // absent key: the default; present but not a number in files' form ("12.50"): 0
    Decimal readDecimal(const QString &section, const QString &key, const Decimal &defaultValue = {}) const;
    bool hasKey(const QString &section, const QString &key) const;
    // names as written in the file, in file order, each once
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Sets the value of the first such key, or adds the key at the end of its section
    // (after the section's last key), or adds the section at the end of the file.
    // Throws IniFileError when the file cannot be written, or for a value with a line
    // break, a key with '=' or a line break or starting with ';', '#' or '[', a section
    // name with ']' or a line break.
    void write(const QString &section, const QString &key, const QString &value);
    void write(const QString &section, const QString &key, const char *value) { write(section, key, QString::fromUtf8(value)); }
    // any integer type, written in decimal digits ("true" is 1)
    template <std::integral T>
    void write(const QString &section, const QString &key, T value) { write(section, key, QString::number(qint64(value))); }
    // files' form, shortest exact: "12.5"
    void write(const QString &section, const QString &key, const Decimal &value);
    // every occurrence of the key in the section
    void removeKey(const QString &section, const QString &key);
    // the section's header and all its lines, up to the next section
    void removeSection(const QString &section);

private:
    QString path_;
};

} // namespace mz
