// The alert windows under a real X server (Xvfb); skipped without one. Show never waits
// for the user: the windows come one at a time on a thread of their own.
#include "platform/x11/X11AlertPresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11/X11Window.h"
#include "support/AlertPixels.h"
#include "support/X11InputSender.h"
#include "support/X11TopLevelWindows.h"
#include "support/X11WindowPicture.h"

namespace {

using Platform::AlertIcon;

constexpr const char* kPrefix = "Alert test: ";

class X11AlertPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(server.IsOpen());
    }
    static std::string Title(const char* name) { return std::string(kPrefix) + name; }
    void Show(const char* name) { presenter.Show(Title(name), std::string("text of ") + name, AlertIcon::Stop); }

    X11TopLevelWindows server;
    Platform::X11AlertPresenter presenter;
};

// Every Show returns at once (the test's thread never closes a window before it goes on).
// A message identical to the one shown or to one waiting is merged with it, so each
// close brings the next different message.
TEST_F(X11AlertPresenterTest, ShowsOneWindowAtATimeInOrderAndMergesIdenticalMessages) {
    Show("A");
    const Window a = server.WaitForOne(kPrefix);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(server.Titled(Title("A")).size(), 1u);
    Show("A");
    Show("B");
    Show("B");
    Show("C");
    server.PressReturn(a);
    const Window b = server.WaitForOne(Title("B"));
    ASSERT_NE(b, 0u);
    EXPECT_EQ(server.Titled(kPrefix).size(), 1u);
    server.RequestClose(b);
    const Window c = server.WaitForOne(Title("C"));
    ASSERT_NE(c, 0u);
    EXPECT_EQ(server.Titled(kPrefix).size(), 1u);
    server.RequestClose(c);
    EXPECT_TRUE(server.WaitForCount(kPrefix, 0));
}

// The icon belongs to the message: the same title and text with another icon is another
// alert, not merged with the first, and each window shows its own icon.
TEST_F(X11AlertPresenterTest, MessagesThatDifferOnlyInTheirIconAreShownEachWithItsIcon) {
    X11InputSender reader;
    ASSERT_TRUE(reader.HasDisplay());
    presenter.Show(Title("icon"), "text", AlertIcon::Stop);
    presenter.Show(Title("icon"), "text", AlertIcon::Information);
    // The second window may follow the first at once, under the same id: each is told by its icon.
    for (const AlertInk ink : {AlertInk::kRed, AlertInk::kBlue}) {
        SCOPED_TRACE(ink == AlertInk::kRed ? "error" : "information");
        Window shown = 0;
        EXPECT_TRUE(X11TopLevelWindows::WaitUntil([&] {
            for (const Window window : server.Titled(kPrefix)) {
                const Raster::Surface picture = X11WindowPicture(reader.GetDisplay(), window);
                if (CountInk(picture, picture.GetBounds(), {ink}) > 0) shown = window;
            }
            return shown != 0;
        }));
        ASSERT_NE(shown, 0u);
        server.RequestClose(shown);
    }
    EXPECT_TRUE(server.WaitForCount(kPrefix, 0));
}

// The same message raised again as soon as its window has left the screen is a new alert,
// each time (it is not merged with the one the user closed).
TEST_F(X11AlertPresenterTest, TheSameMessageRightAfterItsWindowClosedShowsAgain) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Show("again");
        const Window shown = server.WaitForOne(kPrefix);
        ASSERT_NE(shown, 0u);
        server.RequestClose(shown);
        ASSERT_TRUE(server.WaitForCount(kPrefix, 0));
    }
    Show("again");
    EXPECT_NE(server.WaitForOne(kPrefix), 0u);
}

// A killed alert window ends that window only: the process goes on and the next
// message is shown.
TEST_F(X11AlertPresenterTest, AKilledAlertWindowEndsOnlyThatWindow) {
    Show("killed");
    Show("next");
    const Window killed = server.WaitForOne(kPrefix);
    ASSERT_NE(killed, 0u);
    server.KillClientOf(killed);
    ASSERT_NE(server.WaitForOne(Title("next")), 0u);
    EXPECT_TRUE(server.Titled(Title("killed")).empty());
}

// CloseWindows (the plug-in's last instance going) takes the shown window and the waiting
// messages away and ends the thread; a later message starts it again, also the one that
// was shown.
TEST_F(X11AlertPresenterTest, CloseWindowsEndsTheWindowsAndALaterMessageShowsAgain) {
    Show("shown");
    Show("waiting");
    ASSERT_NE(server.WaitForOne(kPrefix), 0u);
    presenter.CloseWindows();
    EXPECT_TRUE(server.WaitForCount(kPrefix, 0));
    Show("shown");
    const Window again = server.WaitForOne(kPrefix);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(server.Titled(Title("shown")).size(), 1u);
}

}  // namespace
