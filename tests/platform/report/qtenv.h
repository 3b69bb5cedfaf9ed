#pragma once
// One QGuiApplication for a GoogleTest executable: fonts and the PDF writer need it.

#include "fixtures/qt_application.h"

#include <QGuiApplication>

namespace mz::report::test {

inline ::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QGuiApplication>("report_tests");

} // namespace mz::report::test
