// The user's configuration folder: the folder the environment names serves every file
// alike, made absolute; without it the self-update settings keep their own lower-case
// folder beside the program's.

#include "platform/core/configfolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets MEZDOVAR_CONFIG_DIR (or unsets it) for one test and puts it back after.
class ConfigDir {
public:
    explicit ConfigDir(std::optional<QByteArray> value)
    {
        if (qEnvironmentVariableIsSet(kName))
            saved_ = qgetenv(kName);
        if (value)
            qputenv(kName, *value);
        else
            qunsetenv(kName);
    }
    ~ConfigDir()
    {
        if (saved_)
            qputenv(kName, *saved_);
        else
            qunsetenv(kName);
    }

private:
    static constexpr const char *kName = "MEZDOVAR_CONFIG_DIR";
    std::optional<QByteArray> saved_;
};

TEST(ConfigFolder, TheEnvironmentsFolderServesEveryFileMadeAbsolute)
{
    const struct {
        const char *value;
        QString folder;
    } cases[] = {
        {"/tmp/mezdovar-nastavitve", QStringLiteral("/tmp/mezdovar-nastavitve")},
        {"nastavitve", QDir::current().absoluteFilePath(QStringLiteral("nastavitve"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ConfigDir env{QByteArray(c.value)};
        EXPECT_EQ(mz::userConfigFolder(), c.folder);
        EXPECT_EQ(mz::userConfigFolder(mz::ConfigFolder::SelfUpdate), c.folder);
    }
}

TEST(ConfigFolder, WithoutTheEnvironmentTheSelfUpdateKeepsItsLowerCaseFolder)
{
    for (const char *blank : {static_cast<const char *>(nullptr), ""}) {
        ConfigDir env{blank ? std::optional<QByteArray>(QByteArray(blank)) : std::nullopt};
        const QString program = mz::userConfigFolder();
        const QString update = mz::userConfigFolder(mz::ConfigFolder::SelfUpdate);
        EXPECT_FALSE(program.isEmpty());
        EXPECT_TRUE(update.endsWith(QStringLiteral("/mezdovar"))) << update.toStdString();
        EXPECT_NE(update, program);
    }
}

} // namespace
