// Alerts under a real window manager (openbox) on the virtual X server: an alert stays above
// the host's windows, also above one that the user maps and brings forward after the alert
// came. The fixture starts openbox on a server where no window manager runs yet and ends it
// with the test; where one runs already (a desktop's) the test is skipped. Its own CTest runs
// these tests on a virtual server of their own; the plain runs under Xvfb leave them out.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Alert.h"
#include "platform/x11/X11AlertPresenter.h"
#include "platform/x11/X11Window.h"
#include "support/X11HostWindow.h"
#include "support/X11ManagedWindows.h"
#include "support/X11TopLevelWindows.h"

// Another file of this unity batch may have taken back some of Xlib's macros; the test
// extension's header needs them.
#ifndef Bool
#define Bool int
#endif
#ifndef Status
#define Status int
#endif
#include "support/X11ServerInput.h"

namespace {

constexpr const char* kAlertTitlePrefix = "Halvane Audio Works";

// The full path of a program on PATH; empty when none is there.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

// A window manager started for the test, ended with it: asked to end, and killed if it does
// not within a bounded wait. It also ends with the test's process (a crash included), and
// with the X server.
class WindowManagerProcess {
public:
    explicit WindowManagerProcess(const std::string& program) {
        const pid_t parent = getpid();
        mPid = fork();
        if (mPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
            char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--sm-disable"), nullptr};
            execv(argv[0], argv);
            _exit(127);
        }
    }
    ~WindowManagerProcess() {
        if (mPid <= 0) return;
        kill(mPid, SIGTERM);
        if (!X11TopLevelWindows::WaitUntil([&] { return waitpid(mPid, nullptr, WNOHANG) == mPid; })) {
            ADD_FAILURE() << "the window manager did not end when asked; killed";
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    WindowManagerProcess(const WindowManagerProcess&) = delete;
    WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

    bool Started() const { return mPid > 0; }

private:
    pid_t mPid = -1;
};

class X11UnderWindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(desktop.IsOpen() && windows.IsOpen());
        ASSERT_TRUE(input.IsAvailable()) << "the X server has no test extension (XTest)";
        if (desktop.WindowManagerCheck() != 0) GTEST_SKIP() << "a window manager runs already (a desktop's)";
        const std::string openbox = FindOnPath("openbox");
        if (openbox.empty()) GTEST_SKIP() << "openbox is not installed (Debian package openbox)";
        windowManager = std::make_unique<WindowManagerProcess>(openbox);
        ASSERT_TRUE(windowManager->Started());
        ASSERT_TRUE(X11TopLevelWindows::WaitUntil([&] { return desktop.WindowManagerCheck() != 0; }))
            << "openbox did not answer (_NET_SUPPORTING_WM_CHECK)";
        // Openbox names its check window before it is done starting, and drops what is mapped
        // meanwhile: a window of the test's, once shown, says that it manages windows now.
        X11HostWindow probe(desktop.GetDisplay(), "Window manager probe");
        ASSERT_TRUE(WaitUntilManaged(probe)) << "openbox manages no window";
    }

    // Waits until the window manager shows the window. A map request that it dropped while
    // starting is made again now and then.
    bool WaitUntilManaged(X11HostWindow& window) {
        int polls = 0;
        return X11TopLevelWindows::WaitUntil([&] {
            if (desktop.IsManaged(window.Id())) return window.IsShown();
            if (++polls % 100 == 0) window.Map();
            return false;
        });
    }

    // The user brings the host's window forward: a click into it (where the alert does not
    // cover it), or a taskbar's activation.
    void Click(Window host, Window alert) {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        const bool alertShown = desktop.ScreenBox(alert, left, top, right, bottom);
        Display* display = desktop.GetDisplay();
        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(display, host, &attributes), 0);
        const int w = attributes.width;
        const int h = attributes.height;
        const int points[][2] = {{w / 2, h / 2}, {20, 20}, {w - 20, 20}, {20, h - 20}, {w - 20, h - 20}};
        for (const auto& p : points) {
            int x = 0;
            int y = 0;
            Window child = 0;
            XTranslateCoordinates(display, host, desktop.Root(), p[0], p[1], &x, &y, &child);
            if (alertShown && x >= left && x < right && y >= top && y < bottom) continue;
            input.MoveTo(host, p[0], p[1]);
            input.Click(1);
            return;
        }
        FAIL() << "the alert covers the whole host window";
    }
    void Activate(Window host) {
        Display* display = desktop.GetDisplay();
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = host;
        e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // from a pager or taskbar: the user asked
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, desktop.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(display, False);
    }

    X11ManagedWindows desktop;
    X11TopLevelWindows windows;
    X11ServerInput input;
    std::unique_ptr<WindowManagerProcess> windowManager;
};

// The alert comes first; then the host maps a window of its own and the user brings it
// forward. The alert still stands above it (the window manager's stacking order, bottom to
// top), takes no keyboard (the host's window becomes the active one) and closes as before.
TEST_F(X11UnderWindowManagerTest, AnAlertStaysAboveAHostWindowMappedAndBroughtForwardAfterIt) {
    Platform::X11AlertPresenter presenter;
    presenter.Show("Halvane Audio Works: Level Meter", "Unable to save settings", Platform::AlertIcon::Stop);
    Window alert = 0;
    ASSERT_TRUE(X11TopLevelWindows::WaitUntil([&] {
        alert = desktop.ClientTitled(kAlertTitlePrefix);
        return alert != 0;
    })) << "no alert among the window manager's clients";

    const struct {
        const char* name;
        bool click;
    } cases[] = {{"clicked", true}, {"activated from a taskbar", false}};
    for (const auto& c : cases) {
        X11HostWindow host(desktop.GetDisplay(), "Host window");
        ASSERT_TRUE(WaitUntilManaged(host)) << c.name << ": the window manager did not show the host's window";
        if (c.click) {
            Click(host.Id(), alert);
        } else {
            Activate(host.Id());
        }
        ASSERT_TRUE(X11TopLevelWindows::WaitUntil([&] { return desktop.ActiveWindow() == host.Id(); }))
            << c.name << ": the host's window did not become the active one";
        const std::vector<Window> stacking = desktop.Stacking();
        const auto at = [&](Window window) {
            return std::find(stacking.begin(), stacking.end(), window) - stacking.begin();
        };
        ASSERT_LT(at(alert), static_cast<std::ptrdiff_t>(stacking.size())) << c.name;
        ASSERT_LT(at(host.Id()), static_cast<std::ptrdiff_t>(stacking.size())) << c.name;
        EXPECT_GT(at(alert), at(host.Id())) << c.name << ": the alert went under the host's window";
    }

    windows.RequestClose(alert);
    EXPECT_TRUE(X11TopLevelWindows::WaitUntil([&] { return desktop.ClientTitled(kAlertTitlePrefix) == 0; }));
}

}  // namespace
