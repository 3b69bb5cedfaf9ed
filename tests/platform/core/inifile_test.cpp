/*
 * Checks mz::IniFile against a real file in a temporary folder, looking both at the values it
 * reads back and at the exact bytes it leaves on disk. A test typically lays down starting bytes
 * with put(), works through an IniFile on the same path, then compares contents() with the
 * expected text. Going past the class to the raw bytes is what catches changed line ends,
 * encodings or comments that a read through IniFile would hide. The later tests share one file
 * between objects, threads and processes, or make reading or writing it fail. The unreadable-file
 * handler is set through a static call, so it outlives the IniFile objects and has to be reset by
 * the test that sets it.
 */
#include "platform/core/inifile.h"

#include "platform/core/codepage.h"
#include "fixtures/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using mz::Decimal;
using mz::IniFile;

// Googletest builds a new fixture for each test, so each one starts with an empty folder and no
// settings file until put() or a write creates it.
class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("mezdovar.ini")); }
    // Replaces the whole file. It opens without QIODevice::Text, so "\r\n" and bytes that are not
    // UTF-8 reach the disk unchanged. The failed ASSERT only leaves put() itself; the calling test
    // runs on.
    void put(const QByteArray &bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
    // the same here. A test that cares about the difference has to ask QFile::exists.
    QByteArray contents() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Deletes the folder and what is in it when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(IniFileTest, KeysWithBlanksAndColonsRoundTripAndOtherLinesStay)
{
    // Holds one of each kind of line that must survive: comments with ; and #, a blank line
    // between sections, and a line with no equals sign.
    put("; nastavitve\n"
        "[Splošno]\n"
        "Leto=2026\n"
        "\n"
        "# tiskalnik\n"
        "[Tiskanje]\n"
        "Odmik=3\n"
        "nekaj brez enačaja\n");
    IniFile ini(path());
    ini.write(QStringLiteral("Splošno"), QStringLiteral("Koda 021"), QStringLiteral("x"));
    // The trailing blank belongs to the key: "Vnos BOD " and "Vnos BOD" are two entries. Trimming
    // key names would make the next write overwrite this one.
    ini.write(QStringLiteral("Splošno"), QStringLiteral("Vnos BOD "), QStringLiteral("1"));
    ini.write(QStringLiteral("Splošno"), QStringLiteral("Vnos BOD"), QStringLiteral("2"));
    ini.write(QStringLiteral("Splošno"), QStringLiteral("A: b"), QStringLiteral(" c "));
    // An existing key is changed in place: Odmik=3 becomes Odmik=5 and the line after it does not
    // move.
    ini.write(QStringLiteral("Tiskanje"), QStringLiteral("Odmik"), 5);

    EXPECT_EQ(QString::fromUtf8(contents()),
              QStringLiteral("; nastavitve\n"
                             "[Splošno]\n"
                             "Leto=2026\n"
                             "Koda 021=x\n"
                             "Vnos BOD =1\n"
                             "Vnos BOD=2\n"
                             "A: b= c \n"
                             "\n"
                             "# tiskalnik\n"
                             "[Tiskanje]\n"
                             "Odmik=5\n"
                             "nekaj brez enačaja\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("Splošno"), QStringLiteral("Vnos BOD ")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Splošno"), QStringLiteral("Vnos BOD")), QStringLiteral("2"));
    EXPECT_EQ(ini.readString(QStringLiteral("Splošno"), QStringLiteral("A: b")), QStringLiteral(" c "));
    EXPECT_EQ(ini.keys(QStringLiteral("Splošno")),
              QStringList({"Leto", "Koda 021", "Vnos BOD ", "Vnos BOD", "A: b"}));
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Splošno"), QStringLiteral("Tiskanje")}));
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCaseAndKeepTheirSpelling)
{
    put("[Čas]\nŠtevilo Ur=8\n");
    IniFile ini(path());
    struct Case { const char *section, *key; };
    // Č and Š lie outside ASCII, so folding only A to Z would fail the second and third rows.
    const Case cases[] = {{"Čas", "Število Ur"}, {"čas", "število ur"}, {"ČAS", "ŠTEVILO UR"}};
    for (const Case &c : cases) {
        EXPECT_EQ(ini.readInt(QString::fromUtf8(c.section), QString::fromUtf8(c.key), -1), 8) << c.section;
        EXPECT_TRUE(ini.hasKey(QString::fromUtf8(c.section), QString::fromUtf8(c.key))) << c.section;
    }
    // The name is found despite its case, and the line keeps the spelling already in the file;
    // only 8 becomes 7. Novo is new, so it is stored as given, under the existing [Čas] header.
    ini.write(QStringLiteral("čAS"), QStringLiteral("šTEVILO uR"), 7);
    ini.write(QStringLiteral("čas"), QStringLiteral("Novo"), 1);
    EXPECT_EQ(QString::fromUtf8(contents()), QStringLiteral("[Čas]\nŠtevilo Ur=7\nNovo=1\n"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Cas"), QStringLiteral("Stevilo Ur"))); // č is not c
}

TEST_F(IniFileTest, ReadsDefaultsAndNumbers)
{
    put("[Plače]\nUre=160\nBruto=1234.56\nPrazno=\nBesedilo=abc\nVejica=12,5\nMinus= -3 \n");
    IniFile ini(path());
    const QString s = QStringLiteral("Plače");
    EXPECT_EQ(ini.readString(s, QStringLiteral("Ni"), QStringLiteral("privzeto")), QStringLiteral("privzeto"));
    EXPECT_EQ(ini.readString(QStringLiteral("Ni"), QStringLiteral("Ure"), QStringLiteral("d")), QStringLiteral("d"));
    // A key with nothing after the equals sign is present, so its empty value wins over the
    // default.
    EXPECT_EQ(ini.readString(s, QStringLiteral("Prazno"), QStringLiteral("d")), QString());

    struct IntCase { const char *key; qint64 expected; };
    // The default 42 stands in only for the missing key. Text that is no whole number gives 0, so
    // 1234.56 reads as 0 and not 1234, while the blanks around -3 are ignored.
    const IntCase ints[] = {{"Ure", 160}, {"Ni", 42}, {"Prazno", 0}, {"Besedilo", 0}, {"Bruto", 0}, {"Minus", -3}};
    for (const IntCase &c : ints) EXPECT_EQ(ini.readInt(s, QString::fromLatin1(c.key), 42), c.expected) << c.key;

    struct DecCase { const char *key, *expected; };
    // Same rule as for whole numbers: 9.99 only for the missing key, 0 for unusable text. A
    // decimal comma counts as unusable, so 12,5 gives 0 and not 12.5.
    const DecCase decs[] = {{"Bruto", "1234.56"}, {"Ure", "160"}, {"Ni", "9.99"}, {"Prazno", "0"},
                            {"Besedilo", "0"}, {"Vejica", "0"}, {"Minus", "-3"}};
    for (const DecCase &c : decs)
        EXPECT_EQ(ini.readDecimal(s, QString::fromLatin1(c.key), Decimal::parse(QStringLiteral("9.99"))),
                  Decimal::parse(QString::fromLatin1(c.expected)))
            << c.key;

    // A file that does not exist reads as an empty one: defaults come back and nothing is thrown.
    IniFile missing(dir.filePath(QStringLiteral("ni.ini")));
    EXPECT_EQ(missing.readInt(s, QStringLiteral("Ure"), 5), 5);
    EXPECT_TRUE(missing.sections().isEmpty());
}

TEST_F(IniFileTest, ValuesAreRawText)
{
    IniFile ini(path());
    // Only the first equals sign separates key from value; later ones, comment signs, quotes and
    // trailing blanks are data. The \\n is a backslash and an n, not a line break.
    const QString value = QStringLiteral("a=b; c # \"d\" \\n  ");
    ini.write(QStringLiteral("S"), QStringLiteral("k"), value);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("k")), value);
    EXPECT_EQ(contents(), QByteArray("[S]\nk=a=b; c # \"d\" \\n  \n"));
    ini.write(QStringLiteral("S"), QStringLiteral("d"), Decimal::parse(QStringLiteral("-12.50")));
    // Below the 32-bit minimum of -2147483648, so a narrower integer anywhere on the way would
    // change the number.
    ini.write(QStringLiteral("S"), QStringLiteral("n"), qint64(-9000000000));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("d")), QStringLiteral("-12.5"));
    EXPECT_EQ(ini.readInt(QStringLiteral("S"), QStringLiteral("n")), qint64(-9000000000));
}

TEST_F(IniFileTest, NewKeysGoAfterTheLastKeyOfTheirSectionAndNewSectionsAtTheEnd)
{
    // Has a key ahead of any header, a comment trailing section A, an empty section B and a second
    // [A] block, so each insertion rule has a place to go wrong.
    put("k0=v\n[A]\n; o A\na1=1\n\n; konec A\n[B]\n[A]\na2=2\n");
    IniFile ini(path());
    // Lands straight after a1=1, ahead of the blank line and "; konec A", so the trailing comment
    // stays at the end of the block.
    ini.write(QStringLiteral("A"), QStringLiteral("a3"), 3); // first [A] counts
    ini.write(QStringLiteral("B"), QStringLiteral("b1"), 1); // right after an empty section's header
    ini.write(QStringLiteral("C"), QStringLiteral("c1"), 1);
    ini.write(QString(), QStringLiteral("k1"), 1);           // before the first section
    EXPECT_EQ(contents(),
              QByteArray("k0=v\nk1=1\n[A]\n; o A\na1=1\na3=3\n\n; konec A\n[B]\nb1=1\n[A]\na2=2\n[C]\nc1=1\n"));
    // Reading joins the blocks of a repeated section in file order: a1 and a3 from the first, a2
    // from the second. sections() names A once.
    EXPECT_EQ(ini.keys(QStringLiteral("a")), QStringList({"a1", "a3", "a2"}));
    EXPECT_EQ(ini.sections(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(ini.keys(QString()), QStringList({"k0", "k1"}));
}

TEST_F(IniFileTest, RemovesKeysAndSections)
{
    // x occurs three times for a lookup without case: x=1, X=2 and x=4 in the later [a]. All must
    // go, since a remaining one would become the key's value again.
    put("[A]\nx=1\n; c\nX=2\ny=3\n[B]\nz=1\n[a]\nx=4\n");
    IniFile ini(path());
    ini.removeKey(QStringLiteral("A"), QStringLiteral("x"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_EQ(contents(), QByteArray("[A]\n; c\ny=3\n[B]\nz=1\n[a]\n"));
    ini.removeSection(QStringLiteral("b"));
    EXPECT_EQ(contents(), QByteArray("[A]\n; c\ny=3\n[a]\n"));
    const QByteArray before = contents();
    // Removing a key that is not there leaves the content as it was.
    ini.removeKey(QStringLiteral("A"), QStringLiteral("ni"));
    EXPECT_EQ(contents(), before);
}

TEST_F(IniFileTest, KeepsCrlfAndReadsOldCodePageFiles)
{
    // In code page 1250 these letters are single bytes that do not form valid UTF-8. The added
    // Kraj line must take over both the encoding and the \r\n of its neighbours.
    put(mz::toCp1250(QStringLiteral("[Podjetje]\r\nIme=Žaga Čučkar\r\n")));
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("podjetje"), QStringLiteral("ime")), QStringLiteral("Žaga Čučkar"));
    // an old file stays in its code page: older programs sharing it still read it
    ini.write(QStringLiteral("Podjetje"), QStringLiteral("Kraj"), QStringLiteral("Šoštanj"));
    EXPECT_EQ(contents(), mz::toCp1250(QStringLiteral("[Podjetje]\r\nIme=Žaga Čučkar\r\nKraj=Šoštanj\r\n")));
    EXPECT_EQ(ini.readString(QStringLiteral("Podjetje"), QStringLiteral("Ime")), QStringLiteral("Žaga Čučkar"));
}

TEST_F(IniFileTest, WritesAtomicallyAndCreatesTheFileAndFolder)
{
    IniFile ini(dir.filePath(QStringLiteral("nova/mezdovar.ini")));
    ini.write(QStringLiteral("S"), QStringLiteral("a"), 1);
    for (int i = 0; i < 5; ++i) ini.write(QStringLiteral("S"), QStringLiteral("k%1").arg(i), i);
    // Hidden files are listed too, so a temporary or lock file left beside the settings file fails
    // the comparison.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("nova"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({"mezdovar.ini"}));
    EXPECT_EQ(ini.readInt(QStringLiteral("S"), QStringLiteral("k4")), 4);
}

TEST_F(IniFileTest, RejectsWhatTheFileCannotHold)
{
    IniFile ini(path());
    // Each of these would read back as something else: a=b with value 1 becomes key a with value
    // b=1, ;a becomes a comment, and the line break would open a section [X].
    EXPECT_THROW(ini.write(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("1")), mz::IniFileError);
    EXPECT_THROW(ini.write(QStringLiteral("S"), QStringLiteral(";a"), QStringLiteral("1")), mz::IniFileError);
    EXPECT_THROW(ini.write(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1\n[X]")), mz::IniFileError);
    EXPECT_THROW(ini.write(QStringLiteral("S]"), QStringLiteral("a"), QStringLiteral("1")), mz::IniFileError);
    // The refusal comes before anything touches the disk, so not even an empty file appears.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, SeparateObjectsAndThreadsShareTheFile)
{
    // Both objects exist before the file does, so a copy of the content kept from construction or
    // an earlier call would show up as a wrong value below.
    IniFile first(path());
    IniFile second(path());
    first.write(QStringLiteral("S"), QStringLiteral("a"), 1);
    EXPECT_EQ(second.readInt(QStringLiteral("S"), QStringLiteral("a")), 1);
    second.write(QStringLiteral("S"), QStringLiteral("a"), 2);
    EXPECT_EQ(first.readInt(QStringLiteral("S"), QStringLiteral("a")), 2);

    // every write reads the file afresh under the file's lock: none is lost
    constexpr int kThreads = 4, kWrites = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. Each thread
        // writes its own section, so a write based on stale content would drop another thread's
        // keys and leave fewer than 20.
        threads.emplace_back([this, t] {
            IniFile own(path());
            for (int i = 0; i < kWrites; ++i) own.write(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), i);
        });
    }
    for (std::thread &th : threads) th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(first.keys(QStringLiteral("T%1").arg(t)).size(), kWrites) << t;
}

// A line the program does not change goes back as it was read, byte for byte: one stray
// byte of code page 1250 in a UTF-8 file neither turns the file's other letters into
// mojibake nor gets rewritten itself.
TEST_F(IniFileTest, UnchangedLinesKeepTheirBytes)
{
    struct Case {
        const char *name;
        QByteArray before;
        const char *section, *key, *value;
        QByteArray after;
        const char *readSection, *readKey, *readValue;
    };
    const QByteArray utf8 = QStringLiteral("[Podjetje]\nNaziv=Čebelica d.o.o., Šentjur\n").toUtf8();
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break, the e of "ek" would join \x9a.
    const QByteArray stray = QByteArray("[Stara]\nopomba=ko\x9a" "ek\n");
    // Each row gives the file before, one write, the exact bytes after, and one value to read
    // back. In the fourth row the old last line x=1 first needs a line end, or the new key would
    // run on into it as x=1z=2.
    const Case cases[] = {
        {"stray cp1250 byte in a UTF-8 file", utf8 + stray + "[Splosno]\nUr na dan=8\n", "Splosno", "Ur na dan", "7",
         utf8 + stray + "[Splosno]\nUr na dan=7\n", "Podjetje", "Naziv", "Čebelica d.o.o., Šentjur"},
        {"the stray line is read in its code page", utf8 + stray, "Podjetje", "Kraj", "Žalec",
         QStringLiteral("[Podjetje]\nNaziv=Čebelica d.o.o., Šentjur\nKraj=Žalec\n").toUtf8() + stray, "Stara", "opomba",
         "košek"},
        {"mixed line ends and no final line end", QByteArray("; opis\r\n[A]\nx=1\r\ny=2"), "A", "x", "3",
         QByteArray("; opis\r\n[A]\nx=3\r\ny=2"), "A", "y", "2"},
        {"a key added after a last line without its end", QByteArray("[A]\nx=1"), "A", "z", "2",
         QByteArray("[A]\nx=1\nz=2\n"), "A", "x", "1"},
        {"BOM and odd lines", QByteArray("\xEF\xBB\xBF[A]\n  nekaj brez enačaja\n\nx=1\n"), "A", "x", "22",
         QByteArray("\xEF\xBB\xBF[A]\n  nekaj brez enačaja\n\nx=22\n"), "A", "x", "22"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(c.before);
        IniFile ini(path());
        ini.write(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        EXPECT_EQ(contents(), c.after);
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.readSection), QString::fromUtf8(c.readKey)),
                  QString::fromUtf8(c.readValue));
    }
}

// A file that is there but cannot be read is reported by name and never written over
// with the one key being written.
TEST_F(IniFileTest, UnreadableFileIsReportedAndKept)
{
    ASSERT_TRUE(QDir().mkpath(path())); // a folder where the file should be: cannot be read
    QStringList told;
    // The handler holds told by reference and is not tied to one IniFile, so it must be cleared
    // before told goes out of scope.
    IniFile::setUnreadableFileHandler([&](const QString &p, const QString &) { told << p; });
    IniFile ini(path());
    // Reading does not throw: it falls back to the default 8 and reports the path once. Writing,
    // below, does throw, because it would otherwise replace content it never saw.
    EXPECT_EQ(ini.readInt(QStringLiteral("Splosno"), QStringLiteral("Ur na dan"), 8), 8);
    EXPECT_EQ(told, QStringList{path()});
    try {
        ini.write(QStringLiteral("Splosno"), QStringLiteral("Ur na dan"), 7);
        ADD_FAILURE() << "written";
    } catch (const mz::IniFileError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QDir::toNativeSeparators(path())));
    }
    EXPECT_TRUE(QFileInfo(path()).isDir());
    IniFile::setUnreadableFileHandler({});
}

// The disk fills up (here: the process may not write files beyond 4 KB): the write is
// refused with a message naming the file, and the file keeps its old content.
TEST_F(IniFileTest, FullDiskKeepsTheOldFile)
{
    const QByteArray old = "[Splosno]\nUr na dan=7\nIzracun NETO=1\n";
    put(old);
    QString message;
    fixtures::onAFullDisk(4096, [&] {
        try {
            // The value alone is 8000 bytes, well over the 4096 limit, while the old content fits
            // easily. The exception is caught inside the lambda, and message stays empty if none
            // comes, which fails the check below.
            IniFile(path()).write(QStringLiteral("Okno"), QStringLiteral("Postavitev"), QString(8000, u'x'));
        } catch (const mz::IniFileError &e) {
            message = QString::fromUtf8(e.what());
        }
    });
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path()))) << message.toStdString();
    EXPECT_EQ(contents(), old);
    // The failed attempt must not leave a partly written file beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mezdovar.ini"});
}

// Two copies of the program writing one settings file: every key of each is kept.
TEST_F(IniFileTest, TwoProcessesLoseNoWrite)
{
    constexpr int kKeys = 200;
    QProcess a, b;
    // Both writers are started before either is waited for, so that their runs can overlap. Each
    // makes 200 separate writes to its own section of the same file.
    a.start(QStringLiteral(INI_WRITER), {path(), QStringLiteral("A"), QString::number(kKeys)});
    b.start(QStringLiteral(INI_WRITER), {path(), QStringLiteral("B"), QString::number(kKeys)});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    // The writer exits with 1 when a write throws, with the reason on stderr, and with 2 on a
    // wrong number of arguments.
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    IniFile ini(path());
    EXPECT_EQ(ini.keys(QStringLiteral("A")).size(), kKeys);
    EXPECT_EQ(ini.keys(QStringLiteral("B")).size(), kKeys);
    // Keys count from 0 and each holds its own number, so the last of 200 is k199 with value 199.
    EXPECT_EQ(ini.readInt(QStringLiteral("B"), QStringLiteral("k199")), 199);
}

} // namespace
