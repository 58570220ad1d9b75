// The modal message window under a real X server (Xvfb); skipped without one.
#include "platform/x11/X11MessageWindow.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/png/PngWriter.h"
#include "platform/x11/X11AlertPresenter.h"
#include "platform/x11/X11EventBudget.h"
#include "platform/x11/X11Window.h"
#include "support/AlertPixels.h"
#include "support/SnapshotPath.h"
#include "support/X11InputSender.h"
#include "support/X11ManagedWindows.h"
#include "support/X11SpareKeys.h"
#include "support/X11TopLevelWindows.h"
#include "support/X11WindowPicture.h"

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
    // What the open window shows on the server, once that is what it drew (a bounded wait for
    // its first expose); the picture is left as a PNG snapshot in the build tree.
    Raster::Surface Shown(X11MessageWindow& window, const std::string& snapshot) {
        Raster::Surface picture;
        X11TopLevelWindows::WaitUntil([&] {
            if (window.ProcessPendingEvents() != X11MessageWindow::Result::Open) return true;
            picture = X11WindowPicture(input.GetDisplay(), window.GetWindowId());
            return DifferingPixels(picture, window.GetSurface()) == 0;
        });
        EXPECT_EQ(DifferingPixels(picture, window.GetSurface()), 0) << snapshot;
        std::string error;
        EXPECT_TRUE(Png::WriteSurface(picture, SnapshotPath(snapshot), &error)) << error;
        return picture;
    }
    X11InputSender input;
};

// The runs of rows of the box that hold text.
int TextBands(const Raster::Surface& picture, const Raster::Box& box) {
    int bands = 0;
    bool inBand = false;
    for (int y = box.top; y < box.bottom; ++y) {
        const bool text = CountInk(picture, Raster::Box{box.left, y, box.right, y + 1}, {AlertInk::kText}) > 0;
        bands += text && !inBand ? 1 : 0;
        inBand = text;
    }
    return bands;
}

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

// An alert shows its kind's icon at its left, drawn by us the same on every screen: a
// warning a yellow triangle with a black mark, information a blue disc with a white "i", an
// error a red disc with a white cross. The text stands to the icon's right, clear of it. An
// alert without an icon shows none, and its text starts at the left.
TEST_F(X11MessageWindowTest, AnAlertShowsItsKindsIconAtItsLeftWithTheTextBesideIt) {
    const struct {
        const char* name;
        Platform::AlertIcon icon;
        AlertInk fill;  // kOther: no icon
        AlertInk mark;
    } cases[] = {
        {"warning", Platform::AlertIcon::Exclamation, AlertInk::kYellow, AlertInk::kBlack},
        {"information", Platform::AlertIcon::Information, AlertInk::kBlue, AlertInk::kWhite},
        {"error", Platform::AlertIcon::Stop, AlertInk::kRed, AlertInk::kWhite},
        {"none", Platform::AlertIcon::None, AlertInk::kOther, AlertInk::kOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        X11MessageWindow alert("Halvane Audio Works: Level Meter", "Unable to save settings", false, std::string(),
                               c.icon);
        const Raster::Surface picture = Shown(alert, std::string("alert_") + c.name + ".png");
        const Raster::Box whole = picture.GetBounds();
        const Raster::Box icon = InkBounds(picture, {AlertInk::kYellow, AlertInk::kBlue, AlertInk::kRed});
        if (c.fill == AlertInk::kOther) {
            EXPECT_TRUE(icon.IsEmpty());
            EXPECT_EQ(CountInk(picture, Raster::Box{0, 0, 60, whole.bottom}, {AlertInk::kBlack, AlertInk::kWhite}), 0);
            EXPECT_GT(CountInk(picture, Raster::Box{0, 0, 30, whole.bottom}, {AlertInk::kText}), 0);
            continue;
        }
        EXPECT_EQ(InkBounds(picture, {c.fill}), icon) << "only the icon's own colour";
        EXPECT_LE(icon.left, 16);
        EXPECT_LE(icon.right, 60);
        EXPECT_GE(icon.Width(), 24);
        EXPECT_GE(icon.Height(), 24);
        EXPECT_LE(icon.Height(), 40);
        EXPECT_GT(CountInk(picture, icon, {c.mark}), 0);
        // No text on the icon, under it or left of it; text beside it.
        EXPECT_EQ(CountInk(picture, Raster::Box{0, 0, icon.right, whole.bottom}, {AlertInk::kText}), 0);
        EXPECT_GT(CountInk(picture, Raster::Box{icon.right, icon.top, whole.right, icon.bottom}, {AlertInk::kText}), 0);
    }
}

// An alert is as tall as its wrapped text needs: every line shows, above the OK button (its
// top 28 pixels above the window's bottom), with an icon or without one.
TEST_F(X11MessageWindowTest, AnAlertIsTallEnoughForAllItsLinesAboveTheButton) {
    std::string text = "line 1";
    for (int i = 2; i <= 10; ++i) text += "\nline " + std::to_string(i);
    const struct {
        const char* snapshot;
        Platform::AlertIcon icon;
    } cases[] = {{"alert_ten_lines.png", Platform::AlertIcon::None},
                 {"alert_ten_lines_error.png", Platform::AlertIcon::Stop}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snapshot);
        X11MessageWindow alert("Halvane Audio Works: Level Meter", text, false, std::string(), c.icon);
        const Raster::Surface picture = Shown(alert, c.snapshot);
        // The left half: the lines are short, and the button's label stays out of the count.
        EXPECT_EQ(TextBands(picture, Raster::Box{0, 0, picture.GetWidth() / 2, picture.GetHeight() - 28}), 10);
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

// The prompt's text is the file system's, UTF-8: accented, Greek and Cyrillic letters typed
// (on spare key codes) arrive as such, BackSpace takes a whole one, and a proposed folder
// whose name is not UTF-8 (Latin-1 bytes) keeps its bytes when the path is extended. The
// entry shows the face's letters and a mark for each such byte (the snapshot in the build tree).
TEST_F(X11MessageWindowTest, PromptTypesUtf8AfterAProposedPathAndKeepsItsBytes) {
    X11SpareKeys spare(input.GetDisplay());
    const unsigned zhe = spare.Map(XK_Cyrillic_zhe, XK_Cyrillic_ZHE);
    const unsigned lambda = spare.Map(XK_Greek_lambda, XK_Greek_LAMBDA);
    const unsigned eacute = spare.Map(XK_eacute, XK_Eacute);
    const unsigned euro = spare.Map(XK_EuroSign, XK_EuroSign);
    ASSERT_TRUE(zhe != 0 && lambda != 0 && eacute != 0 && euro != 0) << "no free key codes";
    const std::string proposed = "/tmp/\xE9t\xE9/";
    X11MessageWindow prompt("t", "Save settings as:", true, proposed);
    const unsigned backSpace = XKeysymToKeycode(input.GetDisplay(), XK_BackSpace);
    for (const unsigned code : {zhe, backSpace, lambda, eacute, euro, zhe}) input.KeyByCode(prompt.GetWindowId(), code);
    const std::string typed = proposed + "\xCE\xBB\xC3\xA9\xE2\x82\xAC\xD0\xB6";
    EXPECT_TRUE(X11TopLevelWindows::WaitUntil([&] {
        prompt.ProcessPendingEvents();
        return prompt.GetEntryText().size() >= typed.size();
    }));
    EXPECT_EQ(prompt.GetEntryText(), typed);
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(prompt.GetSurface(), SnapshotPath("typed_path_prompt_utf8.png"), &error)) << error;
    Key(prompt.GetWindowId(), XK_Return);
    EXPECT_EQ(Wait(prompt), X11MessageWindow::Result::Ok);
    EXPECT_EQ(prompt.GetEntryText(), typed);
}

// A flood of keys (a key held down, a long paste) is handled a bounded share per poll, as
// the editor's own events are: the prompt is polled from the editor's idle, which holds the
// host's calls. Each poll types at most the budget's count, in order, and shows what it typed;
// none is lost.
TEST_F(X11MessageWindowTest, APollTypesABoundedShareOfAFloodOfKeysInOrderAndShowsIt) {
    X11MessageWindow prompt("t", "Save settings as:", true, "/home/u/");
    ASSERT_EQ(prompt.ProcessPendingEvents(), X11MessageWindow::Result::Open);  // the window's first expose
    std::string typed;
    for (int i = 0; i < 600; ++i) typed += static_cast<char>('a' + i % 26);
    for (const char c : typed) Key(prompt.GetWindowId(), static_cast<KeySym>(c));
    Key(prompt.GetWindowId(), XK_Return);
    const std::string expected = "/home/u/" + typed;

    int polls = 0;
    std::size_t before = prompt.GetEntryText().size();
    X11MessageWindow::Result result = X11MessageWindow::Result::Open;
    for (int i = 0; i < 5000 && result == X11MessageWindow::Result::Open; ++i) {
        result = prompt.ProcessPendingEvents();
        const std::string& now = prompt.GetEntryText();
        ASSERT_EQ(expected.compare(0, now.size(), now), 0) << "poll " << polls << ": a key lost or out of order";
        ASSERT_LE(now.size() - before, Platform::X11EventBudget::kMaxEvents) << "poll " << polls;
        if (now.size() > before) ++polls;
        // What the window shows is what was typed so far.
        if (result == X11MessageWindow::Result::Open && now.size() > before) {
            const Raster::Surface shown = X11WindowPicture(input.GetDisplay(), prompt.GetWindowId());
            ASSERT_EQ(shown.GetWidth(), X11MessageWindow::kWidth);
            ASSERT_EQ(shown.GetHeight(), X11MessageWindow::kHeight);
            EXPECT_EQ(DifferingPixels(shown, prompt.GetSurface()), 0) << "poll " << polls;
        }
        before = now.size();
        if (result == X11MessageWindow::Result::Open) usleep(1000);
    }
    EXPECT_EQ(result, X11MessageWindow::Result::Ok);
    EXPECT_EQ(prompt.GetEntryText(), expected);
    EXPECT_GE(polls, static_cast<int>((typed.size() + Platform::X11EventBudget::kMaxEvents - 1) /
                                      Platform::X11EventBudget::kMaxEvents));
}

// An alert asks the window manager to keep it above the host's windows (a dialog, above the
// others), so that it is not lost behind the window the user clicks next; the typed-path
// prompt is an ordinary window. Neither takes the keyboard from the other clients.
TEST_F(X11MessageWindowTest, AnAlertAsksToStayAboveOtherWindowsAndThePromptDoesNot) {
    X11TopLevelWindows server;
    X11ManagedWindows hints;
    ASSERT_TRUE(server.IsOpen() && hints.IsOpen());
    Platform::X11AlertPresenter presenter;
    std::unique_ptr<Platform::FileChoice> prompt;
    const struct {
        const char* name;
        std::function<void()> show;
        bool above;
    } cases[] = {
        {"alert",
         [&] {
             presenter.Show("Halvane Audio Works: Level Meter", "Unable to save settings", Platform::AlertIcon::Stop);
         },
         true},
        {"typed-path prompt", [&] { prompt = Platform::BeginTextPrompt("Save settings as:", "/tmp/"); }, false},
    };
    for (const auto& c : cases) {
        c.show();
        const Window window = server.WaitForOne("Halvane Audio Works");
        ASSERT_NE(window, 0u) << c.name;
        const std::vector<std::string> types = hints.AtomNames(window, "_NET_WM_WINDOW_TYPE");
        const std::vector<std::string> state = hints.AtomNames(window, "_NET_WM_STATE");
        const bool dialog = std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_DIALOG") != types.end();
        const bool above = std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
        EXPECT_EQ(dialog, c.above) << c.name;
        EXPECT_EQ(above, c.above) << c.name;
        if (c.above) {
            EXPECT_EQ(types.size(), 1u) << c.name;
        }
        // Another client can take the keyboard while the window is shown.
        EXPECT_EQ(XGrabKeyboard(hints.GetDisplay(), hints.Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
                  GrabSuccess)
            << c.name;
        XUngrabKeyboard(hints.GetDisplay(), CurrentTime);
        XSync(hints.GetDisplay(), False);
        presenter.CloseWindows();
        prompt.reset();
        ASSERT_TRUE(server.WaitForCount("Halvane Audio Works", 0)) << c.name;
    }
}

}  // namespace
