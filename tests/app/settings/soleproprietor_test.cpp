// The sole proprietor's data in Moznost.ini, and the company row's read.

#include "app/settings/company.h"
#include "app/settings/soleproprietor.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/stored_settings.h"
#include "platform/core/inifile.h"
#include "platform/store/database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace app::settings;

namespace {

// Checks a load with no file, a save and a reload in turn, each step starting from what the one
// before left on disk.
TEST(SoleProprietor, WithoutAFileEveryFieldIsBlankAndSavingWritesTheFourteenKeysInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Moznost.ini");
    NastavitveSp sp;
    // Leftover values, so that the blanks expected below can only come from load clearing the
    // fields, not from a freshly built object.
    sp.PRIIMEKIME = "x";
    sp.IZPOSTAVA = 9;
    sp.load(path);
    EXPECT_EQ(sp.PRIIMEKIME, QString());
    EXPECT_EQ(sp.IZPOSTAVA, 0);
    EXPECT_FALSE(QFile::exists(path));

    sp.PRIIMEKIME = "Janez Novak";
    sp.OBMOCNAZBORNICA = "OOZ Ljubljana";
    sp.MODEL = "19";
    // Nine sevens go in and the file must hold five, "77777": the value is cut to its width on the
    // way to the file.
    sp.PIZ = QString(9, '7');            // five characters in the file
    sp.IZPOSTAVA = 1234;
    sp.save(path);

    const mz::IniFile f(path);
    EXPECT_EQ(f.sections(), QStringList{"Osnova"});
    EXPECT_EQ(f.keys("Osnova"), (QStringList{"OPI", "ONA", "OMO", "DAI", "DZS", "ZSP", "ZSZ", "ZSO", "ZSR", "VDE",
                                             "SED", "DAV", "ObmocnaZbornica", "Telefon"}));
    EXPECT_EQ(f.readString("Osnova", "DAI"), "1234");
    EXPECT_EQ(f.readString("Osnova", "ZSP"), "77777");
    // SED was never set, yet its key is in the list above: a blank field is written as an empty
    // value, not left out.
    EXPECT_EQ(f.readString("Osnova", "SED"), QString());

    // A second object, so the values compared can only have come from the file.
    NastavitveSp again;
    again.load(path);
    EXPECT_EQ(again.PRIIMEKIME, "Janez Novak");
    EXPECT_EQ(again.OBMOCNAZBORNICA, "OOZ Ljubljana");
    EXPECT_EQ(again.MODEL, "19");
    EXPECT_EQ(again.IZPOSTAVA, 1234);
}

// The tax office is the one number of the fourteen: a code its field cannot hold is kept
// as it is stored and named, never read as 0, and saving writes it back as it is while
// every other key is written as always.
TEST(SoleProprietor, ATaxOfficeItsFieldCannotHoldIsNamedAndNeverSavedAsZero)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Moznost.ini");
    for (const fixtures::StoredSetting &c : fixtures::kStoredMoznostSettings) {
        SCOPED_TRACE(std::string("DAI=") + (c.stored ? c.stored : "(absent)") + ": " + c.what);
        // All cases share one path, so the file the previous case saved must go before this one is
        // written.
        QFile::remove(path);
        ASSERT_TRUE(fixtures::writeStoredSettings(path, c));
        NastavitveSp sp;
        sp.IZPOSTAVA = 9;
        sp.load(path);
        EXPECT_EQ(fixtures::readAll(path), fixtures::storedSettingsFile(c)); // reading writes nothing
        // A case with taken set is one load accepts, and taken is the number's text; a null taken
        // means the stored text must be refused.
        if (c.taken) {
            EXPECT_TRUE(sp.unreadable.isEmpty());
            EXPECT_FALSE(sp.unreadableTaxOffice());
            EXPECT_EQ(sp.unreadableNotice(), QString());
            EXPECT_EQ(sp.IZPOSTAVA, QByteArray(c.taken).toInt());
        } else {
            // ASSERT rather than EXPECT, because the next line indexes the first entry.
            ASSERT_EQ(sp.unreadable.size(), 1);
            EXPECT_EQ(sp.unreadable[0].setting->key, QStringLiteral("DAI"));
            // If no unreadable value is reported, "(read)" stands in and the comparison fails with
            // a readable message.
            EXPECT_EQ(sp.unreadableTaxOffice().value_or("(read)"), QString::fromUtf8(c.stored));
            const QString notice = sp.unreadableNotice();
            for (const QString &part : fixtures::refusalParts(c).mid(0, 3))
                EXPECT_TRUE(notice.contains(part)) << notice.toStdString();
            EXPECT_TRUE(notice.contains(QStringLiteral("v Moznost.ini"))) << notice.toStdString();
        }
        sp.PRIIMEKIME = "Janez Novak";
        sp.save(path);
        const mz::IniFile f(path);
        EXPECT_EQ(f.keys("Osnova").size(), 14);
        EXPECT_EQ(f.readString("Osnova", "OPI"), QStringLiteral("Janez Novak"));
        EXPECT_EQ(f.readString("Osnova", "DAI"), QString::fromUtf8(c.taken ? c.taken : c.stored));
        // A key in another section must still read 1 after the save, which is concerned with
        // Osnova alone.
        EXPECT_EQ(f.readString("Splosno", "Izracun"), QStringLiteral("1"));
    }
}

TEST(Company, AMissingRowReadsBlankAndAStoredRowIsRead)
{
    QTemporaryDir dir;
    // Declared after dir, so the database is destroyed before its folder is removed.
    mz::Database db(QDir(dir.path()).filePath("data.db"), {&PODJETJE::table()});
    mz::Context ctx(db.store());
    // Selects the company to read; it matches the SIFRA of 1 given to the row stored below.
    GLO::SIFRAPODJETJE = qint16(1);

    // A reference to the context's own buffer, so what readCompany puts there shows up in cfg
    // without fetching it again.
    PODJETJE &cfg = ctx.buf<PODJETJE>();
    cfg.NAZIV = QStringLiteral("ostanek");
    cfg.PLACAVERZIJAPODATKOV = 7;
    EXPECT_FALSE(readCompany(ctx));
    EXPECT_EQ(QString(cfg.NAZIV), QString());
    EXPECT_EQ(qint32(cfg.PLACAVERZIJAPODATKOV), 0);

    PODJETJE row;
    row.SIFRA = 1;
    row.NAZIV = QStringLiteral("Mizarstvo d.o.o.");
    db.store().add(row);
    EXPECT_TRUE(readCompany(ctx));
    EXPECT_EQ(QString(cfg.NAZIV), QStringLiteral("Mizarstvo d.o.o."));
}

} // namespace
