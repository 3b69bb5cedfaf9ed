// The administrator's right of the deletion and the service views: asked of the
// sign-in kit for the user signed in now.

#include "platform/signin/access.h"
#include "platform/signin/users.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mz::signin;

TEST(SignedInUser, OnlyAnAdministratorSignedInNowCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UserStore users(dir.filePath("uporabniki.db"));
    const QString area = QStringLiteral("Mezdovar | Main");
    users.addUser(area, "skrbnik", "Skrbnik", "geslo1", Level::Administrator);
    User clerk = users.addUser(area, "referent", "Referent", "geslo2", Level::User);
    users.setAllowed(clerk.id, "W_Brisanje_Vudar", true);   // a right to start does not make an administrator
    const qint32 admin = users.login(area, "skrbnik", "geslo1");
    const qint32 user = users.login(area, "referent", "geslo2");
    ASSERT_GT(admin, 0);
    ASSERT_GT(user, 0);

    qint32 current = admin;
    setSignedInHandleSource([&] { return current; });
    EXPECT_FALSE(signedInIsAdministrator()) << "no user store open";

    UserStore::setInstance(&users);
    EXPECT_TRUE(signedInIsAdministrator());
    current = user;
    EXPECT_FALSE(signedInIsAdministrator());

    // a change of level counts at once
    clerk.level = Level::Administrator;
    users.updateUser(clerk);
    EXPECT_TRUE(signedInIsAdministrator());

    users.logout(user);
    EXPECT_FALSE(signedInIsAdministrator());
    current = 0;
    EXPECT_FALSE(signedInIsAdministrator());
    setSignedInHandleSource({});
    current = admin;
    EXPECT_FALSE(signedInIsAdministrator());
    UserStore::setInstance(nullptr);
}
