#pragma once
// One QGuiApplication for a GoogleTest executable: fonts and the PDF writer
// need it; the platform is offscreen.

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace mz::report::test {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "report_tests";
            static char *argv[] = {name, nullptr};
            app_ = new QGuiApplication(argc, argv);
        }
    }
    void TearDown() override { delete app_; app_ = nullptr; }

private:
    QGuiApplication *app_ = nullptr;
};

inline ::testing::Environment *const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace mz::report::test
