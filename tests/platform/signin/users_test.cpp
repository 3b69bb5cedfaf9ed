/*
 * Checks the user store against a real database file in a temporary folder: passwords and their
 * hashes, login handles, the rule that one administrator must remain, and the rights to start
 * procedures. The tests add users, sign them in by area, name and password, and use the handle
 * returned for questions about the signed-in user, while changes to a user go by his id. Where the
 * public calls cannot show how something is stored, the file is read directly.
 */
#include "platform/signin/users.h"
#include "platform/store/store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mz::signin;

namespace {

const QString kArea = QStringLiteral("Mezdovar | Main");

class Users : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder cfg does not exist yet: the store has to create it, which the first test
        // relies on.
        users = std::make_unique<UserStore>(dir.filePath("cfg/uporabniki.db"));
    }
    // The stored hash of a user, read straight from the database.
    QString storedHash(qint32 id)
    {
        // A second connection to the file, beside the one that users holds. If no row has this id,
        // the expectation below fails the test, but the function still returns.
        mz::Store s(users->path());
        UPORABNIKI u;
        u.ID = id;
        EXPECT_TRUE(s.fetch(UPORABNIKI::KEY_ID, u));
        return u.GESLO;
    }
    // Declared before users so that it is destroyed after it: the folder must outlast the open
    // store.
    QTemporaryDir dir;
    std::unique_ptr<UserStore> users;
};

TEST_F(Users, TheStoreIsCreatedWithItsFolderAndStartsWithoutUsers)
{
    EXPECT_TRUE(QFile::exists(dir.filePath("cfg/uporabniki.db")));
    EXPECT_EQ(users->countUsers(kArea), 0);
}

TEST_F(Users, ARightPasswordSignsInAndAWrongOneOrAnUnknownNameIsRefused)
{
    const User ana = users->addUser(kArea, "Ana", "Ana Novak", "skrivno geslo", Level::Administrator);

    // Each refused try differs from the right one in a single thing: the password, its last
    // letter, its capital, the name or the area. Case therefore counts in a password, though not
    // in a login name.
    EXPECT_EQ(users->login(kArea, "Ana", "napačno"), 0);
    EXPECT_EQ(users->login(kArea, "Ana", "skrivno gesl"), 0);
    EXPECT_EQ(users->login(kArea, "Ana", "Skrivno geslo"), 0);
    EXPECT_EQ(users->login(kArea, "Bojan", "skrivno geslo"), 0);
    EXPECT_EQ(users->login("Drug program | Main", "Ana", "skrivno geslo"), 0);

    // the login name is found without regard to case
    const qint32 h = users->login(kArea, "ana", "skrivno geslo");
    // Asserted rather than expected, because the lines below dereference what signedIn() returns.
    ASSERT_NE(h, 0);
    ASSERT_TRUE(users->signedIn(h));
    EXPECT_EQ(users->signedIn(h)->id, ana.id);
    EXPECT_EQ(users->currentName(h), "Ana Novak");

    users->logout(h);
    EXPECT_FALSE(users->signedIn(h));
}

TEST_F(Users, BlankCredentialsAreNeverTried)
{
    // A user whose password is a single blank still cannot be reached with a blank name.
    users->addUser(kArea, "Ana", "", " ", Level::Administrator);
    EXPECT_EQ(users->login(kArea, "", ""), 0);
    // The second blank here is Ana's real password, so only the blank name can be the reason for
    // the refusal.
    EXPECT_EQ(users->login(kArea, "  ", " "), 0);
    EXPECT_EQ(users->login(kArea, "Ana", ""), 0);
    EXPECT_THROW(users->addUser(kArea, "Bojan", "", "", Level::User), SignInError);
    EXPECT_THROW(users->addUser(kArea, "  ", "", "geslo", Level::User), SignInError);
}

TEST_F(Users, TheHashIsSaltedAndNeverHoldsThePassword)
{
    // Both users get the same password, so any difference between their hashes must come from the
    // salt.
    const QString pw = QStringLiteral("enako-geslo-42");
    const User a = users->addUser(kArea, "Ana", "", pw, Level::Administrator);
    const User b = users->addUser(kArea, "Bojan", "", pw, Level::User);
    const QString ha = storedHash(a.id), hb = storedHash(b.id);

    EXPECT_TRUE(ha.startsWith("$argon2id$")) << ha.toStdString();
    EXPECT_NE(ha, hb);
    EXPECT_FALSE(ha.contains(pw));
    EXPECT_FALSE(hb.contains(pw));
    // nor anywhere in the database file
    QFile f(users->path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains(pw.toUtf8()));

    // Different hashes still accept the same password, because an encoded Argon2 hash carries its
    // own salt.
    EXPECT_NE(users->login(kArea, "Ana", pw), 0);
    EXPECT_NE(users->login(kArea, "Bojan", pw), 0);
}

TEST_F(Users, UsersAndTheirPasswordsSurviveReopening)
{
    users->addUser(kArea, "Ana", "", "prvo", Level::Administrator);
    const User b = users->addUser(kArea, "Bojan", "", "drugo", Level::User);
    users->setPassword(b.id, "tretje");
    // Closes the first store before the file is opened again, so that the checks see what was
    // written to disk and nothing kept in memory.
    users.reset();
    users = std::make_unique<UserStore>(dir.filePath("cfg/uporabniki.db"));
    EXPECT_EQ(users->countUsers(kArea), 2);
    EXPECT_EQ(users->login(kArea, "Bojan", "drugo"), 0);
    EXPECT_NE(users->login(kArea, "Bojan", "tretje"), 0);
}

TEST_F(Users, ANameInUseAndLosingTheLastAdministratorAreRefused)
{
    const User ana = users->addUser(kArea, "Ana", "", "a", Level::Administrator);
    EXPECT_THROW(users->addUser(kArea, "ANA", "", "b", Level::User), SignInError);

    // A changed copy; ana keeps her level, and the same copy is tried again once there is a second
    // administrator.
    User demoted = ana;
    demoted.level = Level::User;
    EXPECT_THROW(users->updateUser(demoted), SignInError);
    EXPECT_THROW(users->removeUser(ana.id), SignInError);

    const User bojan = users->addUser(kArea, "Bojan", "", "b", Level::Administrator);
    EXPECT_NO_THROW(users->updateUser(demoted));
    // Ana has been demoted by now, which makes Bojan the last administrator, so he cannot be
    // removed either.
    EXPECT_THROW(users->removeUser(bojan.id), SignInError);
    EXPECT_FALSE(users->user(ana.id)->isAdministrator());
}

TEST_F(Users, AnAdministratorMayStartEverythingAnotherUserOnlyWhatHeWasAllowed)
{
    users->addUser(kArea, "Ana", "", "a", Level::Administrator);
    const User bojan = users->addUser(kArea, "Bojan", "", "b", Level::User);
    const qint32 ha = users->login(kArea, "Ana", "a");
    const qint32 hb = users->login(kArea, "Bojan", "b");

    // No right was ever given to Ana: her level alone allows both procedures.
    EXPECT_TRUE(users->allowed(ha, "T_ObracunVudar"));
    EXPECT_TRUE(users->allowed(ha, "W_Izdelava_REK2"));
    EXPECT_FALSE(users->allowed(hb, "T_ObracunVudar"));

    users->setAllowed(bojan.id, "t_obracunvudar", true);
    users->setAllowed(bojan.id, "T_ObracunVudar", true);   // again: no duplicate
    EXPECT_TRUE(users->allowed(hb, "T_ObracunVudar"));
    EXPECT_FALSE(users->allowed(hb, "W_Izdelava_REK2"));
    // Two spellings were allowed, and one entry in capitals is left. Procedure names are thus
    // compared without regard to case.
    EXPECT_EQ(users->allowedProcedures(bojan.id), QStringList{"T_OBRACUNVUDAR"});

    users->setAllowed(bojan.id, "T_ObracunVudar", false);
    EXPECT_FALSE(users->allowed(hb, "T_ObracunVudar"));
    // a handle that is not signed in may do nothing
    EXPECT_FALSE(users->allowed(qint32(9999), "T_ObracunVudar"));

    // removing a user signs him out and takes his rights
    users->setAllowed(bojan.id, "T_ObracunVudar", true);
    // Bojan's handle hb is still signed in here, and removing him by id must end that sign-in too.
    users->removeUser(bojan.id);
    EXPECT_FALSE(users->signedIn(hb));
    EXPECT_TRUE(users->allowedProcedures(bojan.id).isEmpty());
}

TEST(UserStorePlace, TheConfigurationFolderCanBeChosenByTheEnvironment)
{
    QTemporaryDir dir;
    qputenv("MEZDOVAR_CONFIG_DIR", dir.path().toUtf8());
    EXPECT_EQ(UserStore::defaultPath(), QDir(dir.path()).filePath("uporabniki.db"));
    // The variable belongs to the whole process, so it is cleared for the tests that run after
    // this one.
    qunsetenv("MEZDOVAR_CONFIG_DIR");
}

} // namespace
