// The one registration the program makes at start-up: every window the menu and the
// toolbar start is registered by it, but for those the program does not have yet
// (their menu items say so).

#include "app/menu/menutable.h"
#include "app/registry/registry.h"
#include "platform/ui/procedures.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The windows of the areas not built yet. Building one takes it off this list.
const QStringList kNotYetBuilt{};

} // namespace

TEST(Registry, EveryWindowTheMenuStartsIsRegisteredAtStartUp)
{
    int argc = 1;
    char name[] = "registry_test";
    char *argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    app::registerProcedures();

    QStringList missing;
    for (const QString &procedure : app::menu::procedureNames())
        if (!mz::procedures::has(procedure) && !kNotYetBuilt.contains(procedure))
            missing << procedure;
    EXPECT_TRUE(missing.isEmpty()) << "not registered at start-up: " << missing.join(u' ').toStdString();
}
