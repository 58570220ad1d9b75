// The modal message window under a real X server (Xvfb); skipped without one.
#include "platform/x11/X11MessageWindow.h"

#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/x11/X11Window.h"
#include "support/X11InputSender.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef None
#undef Bool
#undef Status

namespace {

using Platform::X11MessageWindow;

class X11MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
    }
    void Key(unsigned long window, KeySym symbol) { input.Key(window, symbol); }
    void Release(unsigned long window, int x, int y) { input.Button(window, false, 1, x, y); }
    // A bounded wait for the window to see its events (long enough for a loaded machine).
    X11MessageWindow::Result Wait(X11MessageWindow& window) {
        for (int i = 0; i < 5000; ++i) {
            const auto result = window.ProcessPendingEvents();
            if (result != X11MessageWindow::Result::Open) return result;
            usleep(1000);
        }
        return X11MessageWindow::Result::Open;
    }
    X11InputSender input;
};

TEST_F(X11MessageWindowTest, AlertClosesWithEnterEscapeOrTheButton) {
    {
        X11MessageWindow alert("Halvane Audio Works: Level Meter", "Unable to save settings", false);
        Key(alert.GetWindowId(), XK_Return);
        EXPECT_EQ(Wait(alert), X11MessageWindow::Result::Ok);
    }
    {
        X11MessageWindow alert("t", "text", false);
        Key(alert.GetWindowId(), XK_Escape);
        EXPECT_EQ(Wait(alert), X11MessageWindow::Result::Cancelled);
    }
    {
        X11MessageWindow alert("t", "text", false);
        Release(alert.GetWindowId(), 5, 5);  // not on the button
        Release(alert.GetWindowId(), X11MessageWindow::kWidth - 40, X11MessageWindow::kHeight - 18);
        EXPECT_EQ(Wait(alert), X11MessageWindow::Result::Ok);
    }
}

// With a display alerts become windows, unless the host says nobody is there
// to close them.
TEST_F(X11MessageWindowTest, AlertWindowsAreInstalledOnlyWhenSomeoneCanCloseThem) {
    Platform::AlertPresenter* const before = Platform::SetAlertPresenter(nullptr);
    setenv(Platform::kAlertsOnStderrVariable, "1", 1);
    EXPECT_FALSE(Platform::InstallX11AlertPresenterIfDisplay());
    EXPECT_EQ(Platform::SetAlertPresenter(nullptr), nullptr);
    unsetenv(Platform::kAlertsOnStderrVariable);
    EXPECT_TRUE(Platform::InstallX11AlertPresenterIfDisplay());
    EXPECT_NE(dynamic_cast<Platform::X11AlertPresenter*>(Platform::SetAlertPresenter(before)), nullptr);
}

TEST_F(X11MessageWindowTest, PromptAppendsToTheProposedPath) {
    X11MessageWindow prompt("t", "Save settings as:", true, "/home/u/");
    Key(prompt.GetWindowId(), XK_a);
    Key(prompt.GetWindowId(), XK_period);
    Key(prompt.GetWindowId(), XK_k);
    Key(prompt.GetWindowId(), XK_Return);
    EXPECT_EQ(Wait(prompt), X11MessageWindow::Result::Ok);
    EXPECT_EQ(prompt.GetEntryText(), "/home/u/a.k");
}

}  // namespace
