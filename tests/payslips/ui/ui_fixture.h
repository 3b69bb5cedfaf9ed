#pragma once
// The pay-slip windows' tests: one QApplication (offscreen) for the executable, the
// calculated June 2012 run into slips, a signed-in administrator (and a clerk), and
// helpers to open a window and to act on the one a button opens.

#include "fixtures/qt_application.h"
#include "fixtures/signed_in_users.h"
#include "fixtures/windows.h"
#include "data/ui/administratorlist.h"
#include "payslips/payslip_fixture.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QApplication>
#include <functional>
#include <source_location>

namespace payslipstest {

inline ::testing::Environment *const qtEnvironment =
    fixtures::addQtApplication<QApplication>("payslips_windows_tests");

class Windows : public Month {
protected:
    void SetUp() override
    {
        Month::SetUp();
        mz::setSettingsPath(dir.filePath("Mezdovar.INI"));
        run();
        users = std::make_unique<fixtures::SignedInUsers>(dir.filePath("uporabniki.db"));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        windowContexts.clear();
        users.reset();
        Month::TearDown();
    }

    // A window as the menu starts it: a Context of its own (cleared buffers).
    template <class W> W *open(int request = 0)
    {
        windowContexts.push_back(std::make_unique<mz::Context>(*store));
        mz::Context &own = *windowContexts.back();
        own.GlobalRequest = request;
        return fixtures::openShown(new W(own));
    }
    // The open window of type W (the one a button has just opened).
    template <class W> static W *shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<W *>(w); f && f->isOpen())
                return f;
        return nullptr;
    }
    // Does `act` on the window of type W that `press` opens; false when none opened. A
    // window `act` leaves waiting for a clerk fails the test, naming the boxes answered,
    // and is ended so that `press` returns.
    template <class W>
    static bool onOpened(const std::function<void()> &press, const std::function<void(W &)> &act,
                         std::source_location where = std::source_location::current())
    {
        bool seen = true;
        fixtures::actOnWindow<W>(press, act, [&](fixtures::WindowFault fault, const QString &why) {
            if (fault == fixtures::WindowFault::NeverShown)
                seen = false;
            else
                ADD_FAILURE_AT(where.file_name(), int(where.line())) << why.toStdString();
        });
        return seen;
    }

    std::vector<std::unique_ptr<mz::Context>> windowContexts;
    std::unique_ptr<fixtures::SignedInUsers> users;
};

} // namespace payslipstest
