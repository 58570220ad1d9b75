// The modal message window under a real X server (Xvfb); skipped without one.
#include "platform/x11/X11MessageWindow.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/x11/X11AlertPresenter.h"
#include "platform/x11/X11Window.h"
#include "support/X11InputSender.h"
#include "support/X11TopLevelWindows.h"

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
// to close them ("0" and an empty value do not say so).
TEST_F(X11MessageWindowTest, AlertWindowsAreInstalledOnlyWhenSomeoneCanCloseThem) {
    Platform::AlertPresenter* const before = Platform::SetAlertPresenter(nullptr);
    const struct {
        const char* value;  // null: unset
        bool windows;
    } cases[] = {{"1", false}, {"yes", false}, {"0", true}, {"", true}, {nullptr, true}};
    for (const auto& c : cases) {
        if (c.value != nullptr) {
            setenv(Platform::kAlertsOnStderrVariable, c.value, 1);
        } else {
            unsetenv(Platform::kAlertsOnStderrVariable);
        }
        EXPECT_EQ(Platform::InstallX11AlertPresenterIfDisplay(), c.windows) << (c.value ? c.value : "unset");
        EXPECT_EQ(dynamic_cast<Platform::X11AlertPresenter*>(Platform::SetAlertPresenter(nullptr)) != nullptr,
                  c.windows);
    }
    unsetenv(Platform::kAlertsOnStderrVariable);
    Platform::SetAlertPresenter(before);
}

// The window manager's close button: OK for an alert, Cancel for a question.
TEST_F(X11MessageWindowTest, TheWindowManagersCloseClosesAnAlertWithOkAndAPromptCancelled) {
    X11TopLevelWindows server;
    ASSERT_TRUE(server.IsOpen());
    {
        X11MessageWindow alert("Close me: alert", "text", false);
        server.RequestClose(alert.GetWindowId());
        EXPECT_EQ(Wait(alert), X11MessageWindow::Result::Ok);
    }
    {
        X11MessageWindow prompt("Close me: prompt", "Save settings as:", true, "/home/u/");
        server.RequestClose(prompt.GetWindowId());
        EXPECT_EQ(Wait(prompt), X11MessageWindow::Result::Cancelled);
    }
}

// A killed client (xkill, or a window manager's close of a window that takes no part
// in WM_DELETE_WINDOW) ends that window, cancelled, and never the process; windows
// made afterwards work.
TEST_F(X11MessageWindowTest, AKilledWindowEndsCancelledAndTheProcessGoesOn) {
    X11TopLevelWindows server;
    ASSERT_TRUE(server.IsOpen());
    for (const bool withEntry : {false, true}) {
        X11MessageWindow window("Kill me", "text", withEntry, "/tmp/");
        ASSERT_EQ(window.ProcessPendingEvents(), X11MessageWindow::Result::Open);
        server.KillClientOf(window.GetWindowId());
        EXPECT_EQ(Wait(window), X11MessageWindow::Result::Cancelled);
        EXPECT_EQ(window.GetEntryText(), withEntry ? "/tmp/" : "");
    }
    std::unique_ptr<Platform::FileChoice> prompt = Platform::BeginTextPrompt("Open settings file:", "/tmp/");
    ASSERT_NE(prompt, nullptr);
    const std::vector<Window> shown = server.Titled("Halvane Audio Works");
    ASSERT_EQ(shown.size(), 1u);
    server.KillClientOf(shown.front());
    std::string path;
    EXPECT_TRUE(
        X11TopLevelWindows::WaitUntil([&] { return prompt->Poll(path) != Platform::FileChoice::State::kOpen; }));
    EXPECT_EQ(prompt->Poll(path), Platform::FileChoice::State::kCancelled);
    prompt.reset();

    X11MessageWindow after("After", "text", false);
    Key(after.GetWindowId(), XK_Return);
    EXPECT_EQ(Wait(after), X11MessageWindow::Result::Ok);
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
