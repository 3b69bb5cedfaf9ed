// The REK-1 file of a pay run of 1,000, 10,000 and 50,000 workers (three items and four
// contribution lines on most slips, and every kind of slip an item is written
// differently for: see Company), beside a probe that reads the same rows through
// SQLite's C API and writes the same bytes, formatted by hand, into a file put in place
// as the program puts its own (probeMs below; the files are compared byte for byte),
// every form line before the items (the probe copies that part) held against what the
// probe works out from the company, the run's header, its contribution lines and
// payroll-tax totals. The two take turns three times and each keeps its best; printed:
// both times, their ratio, the file's size and how much the process's peak memory grew
// during the program's first export.

#include "data/tables.h"
#include "durable_file.h"
#include "fixtures/company_fixture.h"
#include "main.h"
#include "month_probe.h"
#include "platform/core/daycount.h"
#include "platform/store/collation.h"
#include "platform/store/store.h"
#include "size.h"
#include "taxreturns/efiling/frame.h"
#include "taxreturns/efiling/rek1.h"

#include <QElapsedTimer>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

mz::Decimal d(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

struct Company {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    explicit Company(int workers)
    {
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        mz::Transaction tx(*store);
        PLACA h;
        h.LETO = 2012;
        h.MESEC = 7;
        h.TIP = 1;
        h.REK1_010 = "1001 Plača";
        h.REK1_012 = QDate(2012, 8, 16);
        // Every form line the file takes an amount of its own (lines 401-405 but two).
        h.REK1_011A = 2;
        h.REK1_013 = workers;
        h.REK1_013A = 3;
        h.REK1_014 = 4;
        h.REK1_015 = mz::Decimal::fromUnits(100000LL * workers + 15, 2);
        mz::Decimal *lines[] = {
            &h.REK1_101, &h.REK1_102, &h.REK1_103, &h.REK1_104, &h.REK1_105, &h.REK1_106, &h.REK1_107, &h.REK1_108,
            &h.REK1_109, &h.REK1_110, &h.REK1_111, &h.REK1_112, &h.REK1_113, &h.REK1_114, &h.REK1_115, &h.REK1_201,
            &h.REK1_202, &h.REK1_203, &h.REK1_204, &h.REK1_301, &h.REK1_302, &h.REK1_303, &h.REK1_304, &h.REK1_305,
            &h.REK1_306, &h.REK1_307, &h.REK1_308, &h.REK1_401, &h.REK1_403, &h.REK1_405, &h.REK1_406};
        for (size_t i = 0; i < std::size(lines); ++i)
            *lines[i] = mz::Decimal::fromUnits(qint64(workers) * 1000 + qint64(i) * 101 + 1, 2);
        h.REK1_20 = h.REK1_406; // the tax advance the month's orders pay
        h.REK1_406R = "Drugo";
        h.REK1_801_STEVILO = 5;
        h.REK1_801 = d("123.45");
        h.REK1_802_STEVILO = 6;
        h.REK1_802 = d("67.80");
        store->add(h);
        for (qint16 code : {301, 302, 303, 304, 401, 402, 403, 404, 405}) {
            POSTAVKEREK r;
            r.LETO = 2012;
            r.MESEC = 7;
            r.TIP = code < 400 ? "2" : "1";
            r.SIFRA = code;
            r.PROCENT = mz::Decimal::fromUnits(1000 + code, 3);
            r.ZNESEKOBRAC = mz::Decimal::fromUnits(100000 + code, 2);
            r.ZNESEKPLACILO = mz::Decimal::fromUnits(100000 + 2 * code, 2);
            store->add(r);
        }
        for (int b = 1; b <= 3; ++b) {
            PLACAZBIR z;
            z.LETO = 2012;
            z.MESEC = 7;
            z.KODA = "197";
            z.SIFRA = b;
            z.KOLICINA = workers / 3;
            z.OSNOVA = mz::Decimal::fromUnits(100000 + b, 2);
            z.KONCNAPLACA = mz::Decimal::fromUnits(150000 * b, 2);
            z.STOPNJA = mz::Decimal::fromUnits(500 + b, 2);
            z.ZNESEK = mz::Decimal::fromUnits(5000 + b, 2);
            store->add(z);
        }
        // The employee's pension contribution on the unpaid difference to the minimum
        // pay, filed with the pension contribution of the pay.
        PRISPEVKI onDifference;
        onDifference.SIFRA = 305;
        onDifference.NAZIV = "PIZ od neizplačane razlike";
        onDifference.TIP = "2";
        onDifference.PROCENT = d("15.500");
        onDifference.NEIZPLACANARAZLIKA = 1;
        store->add(onDifference);
        // The employer's health contribution keeps its account without blanks, the others
        // of that account in groups of four: one account, one order.
        PRISPEVKI employerHealth;
        employerHealth.SIFRA = 401;
        if (store->fetch(PRISPEVKI::KEY_SIFRA, employerHealth)) {
            employerHealth.TRANSRACUN = QString(employerHealth.TRANSRACUN).remove(u' ');
            store->put(employerHealth);
        }
        // Every kind of slip the item is written differently for, by the worker's number:
        // a non-resident (of a country of two digits or three), a foreigner's
        // identification number (of accented letters too), a name of one word, no
        // benefits in kind, holiday pay beside the pay or alone, all nine contributions
        // or one that the form has no place for, and the pension contribution with its
        // part on the unpaid difference.
        for (int i = 0; i < workers; ++i) {
            DELAVCI w;
            w.ID = 1000 + i;
            // Names of Slovenian and other accented letters among them: capitals of their
            // own, two bytes a letter, and words after the first longer than the item takes.
            w.IME = i % 50 == 21   ? QStringLiteral("Enobesedni%1").arg(i)
                    : i % 50 == 33 ? QStringLiteral("Šuštaršič%1 Čedomir Žan Ćućić Đurđević").arg(i)
                    : i % 50 == 34 ? QStringLiteral("žužek%1 ana šeškovič").arg(i)
                    : i % 50 == 35 ? QStringLiteral("Groß%1 Jürgen Ömer Éva").arg(i)
                                   : QStringLiteral("Priimek%1 Ime").arg(i);
            w.DAVCNA = fixtures::taxNumber(2000000 + i);
            if (i % 10 == 3) {
                w.BREZSPLOSNEOLAJSAVE = 1;
                w.SIFRADRZAVA = i % 20 == 3 ? 40 : 276;
            }
            if (i % 10 == 6) // one in five of them with letters of two bytes
                w.IDENTIFIKACIJSKASTEVILKA =
                    (i % 50 == 36 ? QStringLiteral("HRĐŽ%1") : QStringLiteral("DE%1")).arg(900000 + i);
            store->add(w);
            const bool holidayAlone = i % 50 == 17, holiday = holidayAlone || i % 10 == 7;
            LISTA l;
            l.LETO = 2012;
            l.MESEC = 7;
            l.ID = w.ID;
            l.BOD = holidayAlone ? d("300.00") : d("1500.00");
            l.DOHODNINA = d("150.00");
            store->add(l);
            QList<const char *> codes;
            if (i % 10 != 4)
                codes << "000";
            if (!holidayAlone)
                codes << "001"
                      << "010";
            if (holiday)
                codes << "026";
            for (const char *code : codes) {
                POSTAVKELISTA p;
                p.LETO = 2012;
                p.MESEC = 7;
                p.ID = w.ID;
                p.KODA = code;
                p.BRUTO = qstrcmp(code, "026") == 0 ? d("300.00") : d("500.00");
                store->add(p);
            }
            QList<qint16> lines{301, 302, 401, 402};
            if (i % 10 == 8)
                lines = {301, 302, 303, 304, 401, 402, 403, 404, 405};
            else if (i % 10 == 9)
                lines << 306;
            else if (i % 10 == 1)
                lines << 305;
            for (qint16 code : lines) {
                POSTAVKELISTAPRISPEVKI p;
                p.LETO = 2012;
                p.MESEC = 7;
                p.ID = w.ID;
                p.TIP = code < 400 ? "2" : "1";
                p.SIFRA = code;
                p.PROCENT = mz::Decimal::fromUnits(6000 + code, 3);
                p.ZNESEK = mz::Decimal::fromUnits(9000 + code + i % 7, 2);
                store->add(p);
            }
        }
        tx.commit();
    }
};

struct Yes : taxreturns::efiling::ExportEvents {
    bool confirmReplace(const QString &) override { return true; }
};

// The limit: the same file written by a plain writer. The probe reads what the export
// reads in one transaction through SQLite's C API (the run, its REK-1 lines and
// brackets, then the slips with their workers, items and contribution lines merged in
// worker order, which hold what the non-residents' check needs) and writes each slip's item formatted by
// hand (the amounts' digits, the padding, the names' letters; each element's tags made
// once) into a buffer the size of the program's, handed to write(2) when full, of a
// temporary file beside the target, synced and renamed over it, the folder synced.
// The part before the first item and after the last (the envelope, the form's lines,
// the brackets: a few kilobytes whatever the month's size) is the program's, copied.
struct Frame {
    QByteArray head, tail, indent;
};

Frame frameOf(const QByteArray &file)
{
    const QByteArray open = "<podo:AnalyticalDataItem>", close = "</podo:AnalyticalDataItem>\n";
    const qsizetype first = file.indexOf(open), last = file.lastIndexOf(close);
    const qsizetype lineStart = file.lastIndexOf('\n', first) + 1;
    return {file.left(lineStart), file.mid(last + close.size()), file.mid(lineStart, first - lineStart)};
}

qint64 drain(sqlite3_stmt *st)
{
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c)
            n += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : sqlite3_column_int64(st, c);
    sqlite3_reset(st);
    return n;
}

// The probe's output: bytes gathered in a buffer of the program's size and written to
// the file whenever it is full.
class Output {
public:
    explicit Output(int fd) : fd_(fd), buffer_(new char[kSize]) {}
    ~Output() { delete[] buffer_; }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void put(const char *s, size_t n)
    {
        if (n == 0)
            return;
        if (used_ + n > kSize) {
            flush();
            if (n > kSize) {
                writeAll(s, n);
                return;
            }
        }
        std::memcpy(buffer_ + used_, s, n);
        used_ += n;
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    void put(char c)
    {
        if (used_ == kSize)
            flush();
        buffer_[used_++] = c;
    }
    void blanks(size_t n)
    {
        static const char kBlanks[] = "                                ";
        for (; n > 0;) {
            const size_t k = std::min(n, sizeof kBlanks - 1);
            put(kBlanks, k);
            n -= k;
        }
    }
    // The text with the file's five characters escaped, runs without one copied whole.
    void escaped(const char *s, size_t n)
    {
        size_t from = 0;
        for (size_t i = 0; i < n; ++i) {
            const char *entity = nullptr;
            size_t length = 0;
            switch (s[i]) {
            case '<':
                entity = "&lt;", length = 4;
                break;
            case '>':
                entity = "&gt;", length = 4;
                break;
            case '&':
                entity = "&amp;", length = 5;
                break;
            case '"':
                entity = "&quot;", length = 6;
                break;
            default:
                continue;
            }
            put(s + from, i - from);
            put(entity, length);
            from = i + 1;
        }
        put(s + from, n - from);
    }
    // An amount of `places` stored places as the file gives it: two places, half away
    // from zero, right-justified to 14.
    void amount14(qint64 units, int places)
    {
        for (; places > 2; --places)
            units = units >= 0 ? (units + 5) / 10 : (units - 5) / 10;
        char text[24];
        char *const end = text + sizeof text;
        char *at = end;
        quint64 v = units < 0 ? 0 - quint64(units) : quint64(units);
        *--at = char('0' + v % 10);
        v /= 10;
        *--at = char('0' + v % 10);
        v /= 10;
        *--at = '.';
        do {
            *--at = char('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (units < 0)
            *--at = '-';
        const size_t n = size_t(end - at);
        if (n < 14)
            blanks(14 - n);
        put(at, n);
    }
    // A whole number of at least `width` digits, zeros before it.
    void digits(qint64 value, int width)
    {
        char text[24];
        char *const end = text + sizeof text;
        char *at = end;
        quint64 v = value < 0 ? 0 - quint64(value) : quint64(value);
        do {
            *--at = char('0' + v % 10);
            v /= 10;
        } while (v != 0 || end - at < width);
        if (value < 0)
            *--at = '-';
        put(at, size_t(end - at));
    }
    void flush()
    {
        writeAll(buffer_, used_);
        used_ = 0;
    }

private:
    void writeAll(const char *s, size_t n)
    {
        while (n > 0) {
            const ssize_t done = ::write(fd_, s, n);
            if (done <= 0)
                throw std::runtime_error("the probe's file could not be written");
            s += done;
            n -= size_t(done);
        }
    }
    static constexpr size_t kSize = 256 << 10; // the program's buffer
    int fd_;
    char *buffer_;
    size_t used_ = 0;
};

// An element's tags at its indent, made once: "<indent><name>" and "</name>\n".
struct Tag {
    std::string open, close;
    Tag(const std::string &indent, const char *name)
        : open(indent + '<' + name + '>'),
          close(std::string("</") + name + ">\n")
    {
    }
};

// The stored text of a column, blanks at its end left off.
std::string_view trimmed(sqlite3_stmt *st, int c)
{
    std::string_view v(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), size_t(sqlite3_column_bytes(st, c)));
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return v;
}

// The bytes of the first `chars` characters of a UTF-8 text (as the program counts them,
// in UTF-16 units), and in `counted` how many it holds.
size_t utf8Prefix(std::string_view s, size_t chars, size_t *counted = nullptr)
{
    size_t i = 0, n = 0;
    while (i < s.size()) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        const size_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const size_t units = bytes == 4 ? 2 : 1;
        if (n + units > chars)
            break;
        n += units;
        i = std::min(s.size(), i + bytes);
    }
    if (counted)
        *counted = n;
    return i;
}

// A UTF-8 text in capitals at `out` (its bytes returned), as Unicode capitalises the
// letters a name in Slovenia holds: a-z, and the accented Latin letters of Latin-1 and
// Latin Extended-A (č, š, ž, ć, đ, ä, ö, ü, é ...; ß as "SS"). Any other character is
// copied as it is.
size_t capitals(std::string_view s, char *out)
{
    char *o = out;
    auto put = [&](char32_t c) {
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            *o++ = b >= 'a' && b <= 'z' ? char(b - 'a' + 'A') : char(b);
            continue;
        }
        if (b < 0xC2 || b > 0xC5 || i + 1 == s.size() || (static_cast<unsigned char>(s[i + 1]) & 0xC0) != 0x80) {
            *o++ = char(b); // beyond U+017F, or not a character: as it is
            continue;
        }
        const char32_t c = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F);
        if (c == 0xDF) { // ß
            *o++ = 'S';
            *o++ = 'S';
        } else if (c == 0x149) { // ŉ: ʼN
            put(0x2BC);
            put('N');
        } else if (c == 0xB5) { // µ: Greek capital mu
            put(0x39C);
        } else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
            put(c - 0x20);
        } else if (c == 0xFF) {
            put(0x178);
        } else if (c == 0x131) { // dotless i
            put('I');
        } else if (c == 0x17F) { // long s
            put('S');
        } else if ((c >= 0x100 && c <= 0x137 && c != 0x130 && (c & 1)) || (c >= 0x14A && c <= 0x177 && (c & 1)) ||
                   (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && !(c & 1))) {
            put(c - 1); // the pairs of Latin Extended-A: the small letter after its capital
        } else {
            put(c);
        }
    }
    return size_t(o - out);
}

int column(sqlite3_stmt *st, const char *name)
{
    for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
        if (qstrcmp(sqlite3_column_name(st, c), name) == 0)
            return c;
    throw std::runtime_error(name);
}

// `db` is open already, its schema read, as the program's store is.
double probeMs(sqlite3 *db, const QString &target, const Frame &frame)
{
    QElapsedTimer t;
    t.start();
    auto prepare = [&](const char *sql) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return st;
    };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *run = prepare("SELECT * FROM PLACA WHERE LETO=2012 AND MESEC=7");
    sqlite3_stmt *rek = prepare("SELECT * FROM POSTAVKEREK WHERE LETO=2012 AND MESEC=7 AND TIP=? ORDER BY SIFRA");
    sqlite3_stmt *brackets =
        prepare("SELECT * FROM PLACAZBIR WHERE LETO=2012 AND MESEC=7 AND KODA='197' ORDER BY SIFRA");
    sqlite3_stmt *slips = prepare("SELECT ID, BOD, DOHODNINA FROM LISTA WHERE LETO=2012 AND MESEC=7 ORDER BY ID");
    sqlite3_stmt *workers =
        prepare("SELECT ID, DAVCNA, IDENTIFIKACIJSKASTEVILKA, IME, BREZSPLOSNEOLAJSAVE, SIFRADRZAVA "
                "FROM DELAVCI ORDER BY ID");
    sqlite3_stmt *items =
        prepare("SELECT ID, KODA, BRUTO FROM POSTAVKELISTA WHERE LETO=2012 AND MESEC=7 ORDER BY ID, KODA");
    sqlite3_stmt *lines = prepare("SELECT ID, TIP, SIFRA, PROCENT, ZNESEK FROM POSTAVKELISTAPRISPEVKI "
                                  "WHERE LETO=2012 AND MESEC=7 ORDER BY ID, SIFRA");
    sqlite3_stmt *pensionParts = prepare("SELECT SIFRA FROM PRISPEVKI WHERE TIP='2' AND ((SIFRA=305 AND "
                                         "NEIZPLACANARAZLIKA<>0 AND NEPLACANAODSOTNOST=0) OR (SIFRA=306 AND "
                                         "NEPLACANAODSOTNOST<>0 AND NEIZPLACANARAZLIKA=0))");
    sqlite3_step(run);
    const qint64 kind = sqlite3_column_int64(run, column(run, "TIP"));
    qint64 sink = drain(run) + drain(brackets) * 2;
    for (const char *side : {"2", "1"}) {
        sqlite3_bind_text(rek, 1, side, 1, SQLITE_STATIC);
        sink += drain(rek);
    }

    const QByteArray temporary = QFile::encodeName(bench::temporaryFor(target));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("the probe's file could not be made");
    Output out(fd);
    out.put(frame.head.constData(), size_t(frame.head.size()));
    const std::string in1 = frame.indent.toStdString(), in2 = in1 + "  ", in3 = in2 + "  ";
    const std::string itemOpen = in1 + "<podo:AnalyticalDataItem>\n", itemClose = in1 + "</podo:AnalyticalDataItem>\n";
    const Tag a001(in2, "podo:A001"), a002(in2, "podo:A002"), a003(in2, "podo:A003"), a004a(in2, "podo:A004a");
    const Tag a052(in3, "podo:A052"), a062(in3, "podo:A062");
    const Tag a075o(in2, "podo:A075O"), a075p(in2, "podo:A075P"), a086o(in2, "podo:A086O"), a086p(in2, "podo:A086P"),
        a091o(in2, "podo:A091O"), a091p(in2, "podo:A091P");
    // The lines that are the same on every item whose recipient is a resident, or a
    // non-resident before the country's code; the seven flags after the residence.
    const std::string resident = in2 + "<podo:A004>R</podo:A004>\n", nonResident = in2 + "<podo:A004>N</podo:A004>\n";
    std::string flags;
    for (const char *e : {"podo:A005", "podo:A011", "podo:A012", "podo:A013", "podo:A014", "podo:A015", "podo:A016"}) {
        const Tag t(in2, e);
        flags += t.open + "false" + t.close;
    }
    // An income or a base: its opening with its type, its amount's tags, its closing.
    struct Block {
        std::string open, close;
        const Tag *amount;
    };
    auto block = [&](const char *name, const char *typeName, const char *type, const Tag &amount) {
        const Tag t(in3, typeName);
        return Block{in2 + '<' + name + ">\n" + t.open + type + t.close, in2 + "</" + name + ">\n", &amount};
    };
    const Block pay = block("podo:IncomeTax", "podo:A051", "1101", a052),
                benefitsIncome = block("podo:IncomeTax", "podo:A051", "1102", a052),
                holidayIncome = block("podo:IncomeTax", "podo:A051", "1103", a052),
                payBaseBlock = block("podo:Contributions", "podo:A061", "P01", a062),
                benefitsBase = block("podo:Contributions", "podo:A061", "P04", a062);
    auto amountBlock = [&](const Block &b, qint64 cents) {
        out.put(b.open);
        out.put(b.amount->open);
        out.amount14(cents, 2);
        out.put(b.amount->close);
        out.put(b.close);
    };
    auto amountElement = [&](const Tag &tag, qint64 units, int places) {
        out.put(tag.open);
        out.amount14(units, places);
        out.put(tag.close);
    };
    struct Line {
        char side;
        qint64 code, rate, amount;
    };
    // An element of a contribution: the rate of its first line, the sum of its lines.
    struct Pass {
        char side;
        std::vector<qint64> codes;
        Tag rate, calculated, paid;
    };
    auto pass = [&](char side, qint64 code, const char *rate, const char *calculated, const char *paid) {
        return Pass{side, {code}, Tag(in2, rate), Tag(in2, calculated), Tag(in2, paid)};
    };
    std::vector<Pass> employee{pass('2', 302, "podo:A071S", "podo:A071O", "podo:A071P"),
                               pass('2', 301, "podo:A072S", "podo:A072O", "podo:A072P"),
                               pass('2', 304, "podo:A073S", "podo:A073O", "podo:A073P"),
                               pass('2', 303, "podo:A074S", "podo:A074O", "podo:A074P")};
    const std::vector<Pass> employer{pass('1', 402, "podo:A081S1", "podo:A081O", "podo:A081P"),
                                     pass('1', 401, "podo:A082S1", "podo:A082O", "podo:A082P"),
                                     pass('1', 404, "podo:A083S", "podo:A083O", "podo:A083P"),
                                     pass('1', 403, "podo:A084S", "podo:A084O", "podo:A084P"),
                                     pass('1', 405, "podo:A085S", "podo:A085O", "podo:A085P")};
    // The employee's pension contribution on the unpaid difference (305) or on unpaid
    // absence (306), as the contribution list marks it, goes with the pension's.
    while (sqlite3_step(pensionParts) == SQLITE_ROW)
        employee[0].codes.push_back(sqlite3_column_int64(pensionParts, 0));
    std::vector<Line> workerLines;
    auto passes = [&](const std::vector<Pass> &list) {
        qint64 sum = 0;
        for (const Pass &p : list) {
            const Line *first = nullptr;
            qint64 amount = 0;
            for (const Line &l : workerLines)
                if (l.side == p.side && std::find(p.codes.begin(), p.codes.end(), l.code) != p.codes.end()) {
                    first = first ? first : &l;
                    amount += l.amount;
                }
            if (!first)
                continue;
            amountElement(p.rate, first->rate, 3);
            amountElement(p.calculated, amount, 2);
            amountElement(p.paid, amount, 2);
            sum += amount;
        }
        return sum;
    };
    // A column's text of at most `width` bytes, blanks after it to `width`.
    // A text cut and padded to `width` characters, as the program counts them.
    auto fixed = [&](sqlite3_stmt *st, int c, size_t width) {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        size_t chars = 0;
        const size_t n = utf8Prefix(std::string_view(text, size_t(sqlite3_column_bytes(st, c))), width, &chars);
        out.escaped(text, n);
        out.blanks(width - chars);
    };
    bool worker = sqlite3_step(workers) == SQLITE_ROW, item = sqlite3_step(items) == SQLITE_ROW,
         line = sqlite3_step(lines) == SQLITE_ROW;
    while (sqlite3_step(slips) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(slips, 0);
        while (worker && sqlite3_column_int64(workers, 0) < id)
            worker = sqlite3_step(workers) == SQLITE_ROW;
        const bool found = worker && sqlite3_column_int64(workers, 0) == id;
        out.put(itemOpen);
        // The recipient: tax number, identification, name with the first word last, residence.
        out.put(a001.open);
        if (found)
            fixed(workers, 1, 8);
        else
            out.blanks(8);
        out.put(a001.close);
        if (found && !trimmed(workers, 2).empty()) {
            out.put(a002.open);
            fixed(workers, 2, 20);
            out.put(a002.close);
        }
        {
            // The stored name (at most 60 characters); the words after the first (at most
            // 20 characters) padded to 20, a blank, the first word; in capitals, the blanks
            // at the end left off.
            const std::string_view stored = found ? trimmed(workers, 3) : std::string_view();
            const std::string_view name = stored.substr(0, utf8Prefix(stored, 60));
            const size_t space = name.find(' ');
            const std::string_view first = name.substr(0, space);
            std::string_view rest = space == std::string_view::npos ? std::string_view() : name.substr(space + 1);
            size_t restChars = 0;
            rest = rest.substr(0, utf8Prefix(rest, 20, &restChars));
            char text[512]; // 60 characters of at most four bytes, and blanks
            size_t n = capitals(rest, text);
            for (; restChars < 20; ++restChars)
                text[n++] = ' ';
            text[n++] = ' ';
            n += capitals(first, text + n);
            while (n > 0 && text[n - 1] == ' ')
                --n;
            out.put(a003.open);
            out.escaped(text, n);
            out.put(a003.close);
        }
        if (!found || sqlite3_column_int64(workers, 4) == 0) {
            out.put(resident);
        } else {
            out.put(nonResident);
            out.put(a004a.open);
            out.digits(sqlite3_column_int64(workers, 5), 3);
            out.put(a004a.close);
        }
        out.put(flags);
        // Incomes and bases from the slip's items.
        qint64 benefits = 0, holiday = 0;
        while (item && sqlite3_column_int64(items, 0) < id)
            item = sqlite3_step(items) == SQLITE_ROW;
        for (; item && sqlite3_column_int64(items, 0) == id; item = sqlite3_step(items) == SQLITE_ROW) {
            const std::string_view code = trimmed(items, 1);
            if (code == "000") {
                amountBlock(benefitsIncome, sqlite3_column_int64(items, 2));
                benefits += sqlite3_column_int64(items, 2);
            } else if (code == "026") {
                amountBlock(holidayIncome, sqlite3_column_int64(items, 2));
                holiday += sqlite3_column_int64(items, 2);
            }
        }
        const qint64 payBase = sqlite3_column_int64(slips, 1) - holiday;
        if (payBase > 0)
            amountBlock(pay, payBase);
        if (kind == 1 && payBase + holiday > 0)
            amountBlock(payBaseBlock, payBase + holiday);
        if (benefits > 0)
            amountBlock(benefitsBase, benefits);
        // The contribution lines in nine passes, each side's sum after its passes.
        workerLines.clear();
        while (line && sqlite3_column_int64(lines, 0) < id)
            line = sqlite3_step(lines) == SQLITE_ROW;
        for (; line && sqlite3_column_int64(lines, 0) == id; line = sqlite3_step(lines) == SQLITE_ROW) {
            const std::string_view side = trimmed(lines, 1);
            workerLines.push_back({side.empty() ? ' ' : side[0], sqlite3_column_int64(lines, 2),
                                   sqlite3_column_int64(lines, 3), sqlite3_column_int64(lines, 4)});
        }
        const qint64 employees = passes(employee);
        amountElement(a075o, employees, 2);
        amountElement(a075p, employees, 2);
        const qint64 employers = passes(employer);
        amountElement(a086o, employers, 2);
        amountElement(a086p, employers, 2);
        amountElement(a091o, sqlite3_column_int64(slips, 2), 2);
        amountElement(a091p, sqlite3_column_int64(slips, 2), 2);
        out.put(itemClose);
    }
    out.put(frame.tail.constData(), size_t(frame.tail.size()));
    out.flush();
    bench::replaceDurably(fd, temporary, target);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (sqlite3_stmt *st : {run, rek, brackets, slips, workers, items, lines, pensionParts})
        sqlite3_finalize(st);
    benchmark::DoNotOptimize(sink);
    return double(t.nsecsElapsed()) / 1e6;
}

// The form lines the file must carry, worked out from the source rows as the return
// asks for them: the taxpayer block from the company, the run's form lines from its
// header, each contribution line with its payment text, the sides' sums and the payroll
// tax's brackets and sums. (element, value) in the file's order; a "real" value is
// compared as a number, a text without its trailing blanks.
struct FormLine {
    std::string name, value;
    bool real = false;
};

std::string amountText(qint64 cents)
{
    char t[32];
    std::snprintf(t, sizeof t, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100, std::llabs(cents) % 100);
    return t;
}
std::string amount14Text(qint64 cents)
{
    const std::string t = amountText(cents);
    return std::string(t.size() < 14 ? 14 - t.size() : 0, ' ') + t;
}
// A rate of three places shown with two.
qint64 rateCents(qint64 thousandths) { return thousandths >= 0 ? (thousandths + 5) / 10 : -((-thousandths + 5) / 10); }

std::string rtrim(std::string t)
{
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

std::vector<FormLine> expectedFormLines(const QString &path)
{
    std::vector<FormLine> out;
    auto add = [&](const std::string &name, const std::string &value, bool real = false) {
        out.push_back({name, value, real});
    };
    auto one = [&](const std::string &sql) {
        const auto rows = probe::valuesOf(path, sql);
        return rows.empty() ? std::vector<probe::Cell>() : rows.front();
    };
    const auto company = one("SELECT DAVCNASTEVILKA, VRSTAZAVEZANCA, NAZIV, NASLOVULICA, NASELJE, SIFRADEJAVNOSTI, "
                             "ODGOVORNAOSEBAREK, TELEFON FROM PODJETJE ORDER BY ROW_ID LIMIT 1");
    if (company.empty())
        return {};
    auto upper = [](const std::string &t) { return QString::fromStdString(t).toUpper().trimmed().toStdString(); };
    std::string digits;
    for (char c : company[0].t)
        if (c >= '0' && c <= '9')
            digits += c;
    add("edp:taxNumber", digits);
    add("edp:taxpayerType", company[1].t);
    add("edp:name", upper(company[2].t));
    add("edp:address1", upper(company[3].t));
    add("edp:city", upper(company[4].t));
    add("edp:activityCode", company[5].t);
    add("F008_ResponsiblePerson", company[6].t);
    add("F009_PhoneNumber", company[7].t);
    const auto h = one("SELECT REK1_010, MESEC, LETO, REK1_012, REK1_011A, REK1_013, REK1_013A, REK1_014, REK1_015, "
                       "REK1_101, REK1_102, REK1_103, REK1_104, REK1_105, REK1_106, REK1_107, REK1_108, REK1_109, "
                       "REK1_110, REK1_111, REK1_112, REK1_113, REK1_114, REK1_115, REK1_201, REK1_202, REK1_203, "
                       "REK1_204, REK1_301, REK1_302, REK1_303, REK1_304, REK1_305, REK1_306, REK1_307, REK1_308, "
                       "REK1_401, REK1_402, REK1_403, REK1_404, REK1_405, REK1_406R, REK1_406, REK1_801_STEVILO, "
                       "REK1_801, REK1_802_STEVILO, REK1_802 FROM PLACA WHERE LETO = 2012 AND MESEC = 7 AND TIP = 1");
    if (h.empty())
        return {};
    add("F10_IncomeType", QString::fromStdString(h[0].t).left(4).toStdString());
    char text[64];
    std::snprintf(text, sizeof text, "%02lld.%lld", h[1].i, h[2].i);
    add("F11_MonthYearStart", text);
    add("Cumulative", "1");
    const std::string date = mz::dateFromDayNumber(int(h[3].i)).toString(Qt::ISODate).toStdString();
    add("F12_PaymentDate", date);
    add("F12a_TaxPaymentDate", date);
    add("F12b_PaymentNumber", std::to_string(h[4].i));
    auto count5 = [](qint64 n) {
        char t[16];
        std::snprintf(t, sizeof t, "%5lld", n);
        return std::string(t);
    };
    add("F13_EmployeesResident", count5(h[5].i));
    add("F13a", count5(h[6].i));
    add("F14_EmployeesNonResident", count5(h[7].i));
    add("F15_NetPayment", amount14Text(h[8].i));
    for (int i = 0; i < 15; ++i)
        add("F" + std::to_string(101 + i), amountText(h[size_t(9 + i)].i));
    for (int i = 0; i < 4; ++i)
        add("F" + std::to_string(201 + i), amountText(h[size_t(24 + i)].i));
    for (int i = 0; i < 8; ++i)
        add("F" + std::to_string(301 + i), amountText(h[size_t(28 + i)].i));
    for (int i = 0; i < 5; ++i)
        if (h[size_t(36 + i)].i != 0)
            add("F" + std::to_string(401 + i) + "Z", amountText(h[size_t(36 + i)].i));
    // Every payment line names the order that pays it, worked out from the settings rows
    // as the month's orders are made: each contribution line of the month (employer's
    // side first, by code), then the income-tax advance when there is one to pay, joins the
    // first order of its account whose recipient and reference it agrees with (blanks agree
    // with any) unless it is paid apart ("Ločen nalog"); an account is the one the order
    // carries, without blanks and in upper case, however the row types it; the order
    // carries the model and reference of its first member that has a reference, after the
    // company's tax number.
    struct Levy {
        qint64 code; // 0: the tax advance
        std::string account, name, model, end;
        bool apart;
    };
    auto folded = [](const std::string &t) {
        return QString::fromStdString(t).simplified().toCaseFolded().toStdString();
    };
    auto carried = [](const std::string &typed) {
        std::string account;
        for (char ch : typed)
            if (ch != ' ')
                account += char(std::toupper(static_cast<unsigned char>(ch)));
        return account;
    };
    std::vector<Levy> levies;
    for (const auto &r : probe::valuesOf(
             path,
             "SELECT r.SIFRA, RTRIM(COALESCE(p.TRANSRACUN, '')), TRIM(COALESCE(p.PREJEMNIKNAZIV, '')), "
             "TRIM(COALESCE(p.UPNMODEL, '')), TRIM(CASE WHEN p.LOCENNALOG = 1 THEN p.UPNSKLIC ELSE p.UPNSKLIC2 END), "
             "COALESCE(p.LOCENNALOG, 0) FROM POSTAVKEREK r LEFT JOIN PRISPEVKI p ON p.SIFRA = r.SIFRA "
             "WHERE r.LETO = 2012 AND r.MESEC = 7 ORDER BY r.TIP, r.SIFRA"))
        levies.push_back({r[0].i, carried(r[1].t), r[2].t, r[3].t, r[4].t, r[5].i == 1});
    for (const auto &r : probe::valuesOf(
             path, "SELECT RTRIM(v.TRANSRACUN), TRIM(v.NAZIV), TRIM(v.UPNMODEL), TRIM(CASE WHEN v.LOCENNALOG = 1 THEN "
                   "v.UPNSKLIC ELSE v.UPNSKLIC2 END), v.LOCENNALOG FROM VIRMANINASTAVITEV v, PLACA h WHERE v.ID = 2 "
                   "AND h.LETO = 2012 AND h.MESEC = 7 AND h.REK1_20 > 0"))
        levies.push_back({0, carried(r[0].t), r[1].t, r[2].t, r[3].t, r[4].i == 1});
    std::vector<std::vector<const Levy *>> orders;
    std::vector<bool> apartOrders;
    for (const Levy &l : levies) {
        const auto reference = [&](const Levy &m) {
            return m.end.empty() ? std::string() : folded(m.model + " " + m.end);
        };
        auto agree = [&](const std::vector<const Levy *> &o) {
            for (const Levy *m : o)
                if (m->account != l.account ||
                    (!l.name.empty() && !m->name.empty() && folded(m->name) != folded(l.name)) ||
                    (!reference(l).empty() && !reference(*m).empty() && reference(*m) != reference(l)))
                    return false;
            return true;
        };
        size_t o = 0;
        while (o < orders.size() && (l.apart || apartOrders[o] || !agree(orders[o])))
            ++o;
        if (o == orders.size()) {
            orders.emplace_back();
            apartOrders.push_back(l.apart);
        }
        orders[o].push_back(&l);
    }
    std::map<qint64, std::string> paymentLine;
    for (const auto &o : orders) {
        const Levy *referenced = nullptr, *modelled = nullptr;
        for (const Levy *m : o) {
            if (!referenced && !m->end.empty())
                referenced = m;
            if (!modelled && !m->model.empty())
                modelled = m;
        }
        const std::string model = referenced ? referenced->model : modelled ? modelled->model : std::string();
        const std::string end = referenced ? referenced->end : std::string();
        const std::string &account = o.front()->account;
        const std::string reference = end.rfind(digits, 0) == 0 ? end : digits + "-" + end;
        for (const Levy *m : o)
            paymentLine[m->code] = account + " " + model + " " + reference;
    }
    add("F406R", paymentLine.count(0) ? paymentLine[0] : std::string());
    add("F406Z", amountText(h[42].i));
    for (const auto &[side, first] : {std::pair<const char *, int>{"2", 500}, {"1", 600}}) {
        qint64 calculated = 0, paidSum = 0;
        for (const auto &r : probe::valuesOf(
                 path, std::string("SELECT r.SIFRA, r.PROCENT, r.ZNESEKOBRAC, r.ZNESEKPLACILO FROM POSTAVKEREK r "
                                   "WHERE r.LETO = 2012 AND r.MESEC = 7 AND r.TIP = '") +
                           side + "' ORDER BY r.SIFRA")) {
            const qint64 k = r[0].i - (first - 200);
            if (k >= 1 && k <= 6) {
                const std::string line = "F" + std::to_string(first + k);
                add(line + "S", amount14Text(rateCents(r[1].i)));
                add(line + "R", paymentLine[r[0].i].substr(0, 50));
                add(line + "O", amount14Text(r[2].i));
                add(line + "Z", amount14Text(r[3].i));
            }
            calculated += r[2].i;
            paidSum += r[3].i;
        }
        add("F" + std::to_string(first + 7) + "O", amount14Text(calculated));
        add("F" + std::to_string(first + 7) + "Z", amount14Text(paidSum));
    }
    int line = 0;
    for (const char *rate : {"4.20", "6.25", "8.40", "10.55", "12.60"})
        add("F70" + std::to_string(++line) + "S", rate);
    add("F801N", std::to_string(h[43].i));
    add("F801V", amountText(h[44].i), true);
    add("F802N", std::to_string(h[45].i));
    add("F802V", amountText(h[46].i), true);
    add("Year", std::to_string(h[2].i));
    add("Month", std::to_string(h[1].i));
    const auto brackets = probe::valuesOf(path, "SELECT KONCNAPLACA, KOLICINA, OSNOVA, STOPNJA, ZNESEK FROM PLACAZBIR "
                                                "WHERE LETO = 2012 AND MESEC = 7 AND KODA = '197' ORDER BY SIFRA");
    for (size_t k = 0; k < std::min<size_t>(3, brackets.size()); ++k)
        add("R" + std::to_string(k + 1) + "_UpperLimitIncl", amount14Text(brackets[k][0].i));
    qint64 count = 0, base = 0, tax = 0;
    for (size_t k = 0; k < std::min<size_t>(4, brackets.size()); ++k) {
        const auto &b = brackets[k];
        const std::string n = std::to_string(k + 1);
        if (b[1].i > 0) {
            add("F" + n + "N", amountText(b[1].i), true);
            add("F" + n + "P", amount14Text(b[2].i));
        }
        add("F" + n + "S", amount14Text(b[3].i));
        if (b[1].i > 0)
            add("F" + n + "D", amount14Text(b[4].i));
        count += b[1].i;
        base += b[2].i;
        tax += b[4].i;
    }
    add("TotalN", std::to_string(count / 100));
    add("TotalP", amount14Text(base));
    add("TotalD", amount14Text(tax));
    return out;
}

// Empty when the program's file carries every form line as worked out, in that order,
// and no other value under those names; else the first that differs.
std::string wrongFormLine(const QByteArray &file, const std::vector<FormLine> &want)
{
    if (want.empty())
        return "the probe worked out no form line";
    const qsizetype items = file.indexOf("<podo:AnalyticalDataItem>");
    const QString head = QString::fromUtf8(items < 0 ? file : file.left(items));
    std::set<std::string> names;
    for (const FormLine &l : want)
        names.insert(l.name);
    static const QRegularExpression element(QStringLiteral("<([A-Za-z0-9_:]+)>([^<]*)</\\1>"));
    std::vector<std::pair<std::string, std::string>> got;
    for (auto it = element.globalMatch(head); it.hasNext();) {
        const auto m = it.next();
        if (!names.count(m.captured(1).toStdString()))
            continue;
        QString v = m.captured(2);
        v.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        got.emplace_back(m.captured(1).toStdString(), v.toStdString());
    }
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        if (i >= got.size())
            return "the file lacks " + want[i].name + " (" + want[i].value + ")";
        if (i >= want.size())
            return "the file has another " + got[i].first + " (" + got[i].second + ")";
        const bool same =
            want[i].name == got[i].first &&
            (want[i].real
                 ? std::abs(std::stod(want[i].value) - QString::fromStdString(got[i].second).toDouble()) < 0.001
                 : rtrim(want[i].value) == rtrim(got[i].second));
        if (!same)
            return "form line " + want[i].name + ": the probe's \"" + want[i].value + "\", the file's " + got[i].first +
                   " \"" + got[i].second + "\"";
    }
    return {};
}

void Rek1FileOfARun(benchmark::State &state)
{
    Company company(int(state.range(0)));
    const QString path = company.dir.filePath("REK1.XML"), probePath = company.dir.filePath("PROBE.XML");
    auto program = [&] {
        QElapsedTimer t;
        t.start();
        taxreturns::efiling::Rek1File ret(2012, 7);
        Yes clerk;
        const auto r = taxreturns::efiling::exportReturn(*company.store, ret, path, {}, clerk);
        if (r.outcome != taxreturns::efiling::ExportResult::Written)
            state.SkipWithError("export failed");
        return double(t.nsecsElapsed()) / 1e6;
    };
    // The peak memory growth of the first export.
    probe::resetPeak();
    const long rssBefore = probe::statusKiB("VmRSS:");
    double programMs = program();
    const long peakGrowth = probe::statusKiB("VmHWM:") - rssBefore;
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    const QByteArray programFile = written.readAll();
    written.close();
    const Frame frame = frameOf(programFile);
    // The machine is shared: the two take turns and each keeps its best.
    probe::Db db(company.store->path()); // the Slovenian collation orders the text columns
    db.scalar("SELECT COUNT(*) FROM sqlite_master");
    double probeBest = probeMs(db.db, probePath, frame);
    for (int round = 1; round < bench::turns(3); ++round) {
        programMs = std::min(programMs, program());
        probeBest = std::min(probeBest, probeMs(db.db, probePath, frame));
    }
    for (auto _ : state)
        state.SetIterationTime(programMs / 1000);
    QFile probeFile(probePath);
    probeFile.open(QIODevice::ReadOnly);
    if (probeFile.readAll() != programFile)
        state.SkipWithError("the probe's file differs from the program's");
    // The part the probe copied: every form line against the source rows.
    if (const std::string wrong = wrongFormLine(programFile, expectedFormLines(company.store->path())); !wrong.empty())
        state.SkipWithError(wrong.c_str());
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeBest;
    state.counters["ratio"] = programMs / probeBest;
    state.counters["file_MB"] = double(programFile.size()) / (1 << 20);
    state.counters["peak_growth_KiB"] = double(peakGrowth);
}

} // namespace

BENCHMARK(Rek1FileOfARun)
    ->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
MZ_BENCH_MAIN()
