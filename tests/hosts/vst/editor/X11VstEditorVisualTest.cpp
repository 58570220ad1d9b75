// An edition's editor in host windows of any visual, read back as another client sees it
// (run under Xvfb; skipped without a display):
// - in a compositing host's 32-bit ARGB window it shows the picture it shows in the screen's
//   plain window, which is the picture it drew; so on a screen of 10 bits a channel;
// - when the server refuses its pictures, the user is told once, as the alert, and the host
//   goes on;
// - a screen without a visual to draw with (16 bits a pixel, nothing deeper) refuses the
//   editor as a window that cannot be made, leaving no blank window.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "framework/gui/X11WindowContext.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "hosts/rtas/RtasEnvironment.h"
#include "hosts/vst/QuietHost.h"
#include "hosts/vst/editor/VSTEditor.h"
#include "hosts/vst/effect/VSTPlugin.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/Alert.h"
#include "platform/png/PngWriter.h"
#include "platform/vst2/Opcodes.h"
#include "platform/x11/X11Window.h"
#include "support/SnapshotPath.h"

// Xlib last: its macros clash with names in the headers above.
#include "support/X11HostWindow.h"
#include "support/X11WindowPixels.h"

namespace {

constexpr const char* kCannotOpen = "Cannot open editor window.";

struct RecordingPresenter : Platform::AlertPresenter {
    void Show(const std::string&, const std::string& text, Platform::AlertIcon) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// "" when the pictures are the same, else where they first differ.
std::string FirstDifference(const Raster::Surface& shown, const Raster::Surface& expected) {
    if (shown.GetWidth() != expected.GetWidth() || shown.GetHeight() != expected.GetHeight()) return "another size";
    for (std::int32_t y = 0; y < shown.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < shown.GetWidth(); ++x) {
            if (shown.GetPixel(x, y) != expected.GetPixel(x, y)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(shown.GetPixel(x, y)) + " for " + std::to_string(expected.GetPixel(x, y));
            }
        }
    }
    return "";
}

class X11VstEditorVisualBase : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        InstallEditionMetaClass(Edition::SpectrumAnalyzer, HostFormat::VST);  // its editor fits a 640 x 480 screen
        previousPresenter = Platform::SetAlertPresenter(&alerts);
        effect = VstAdapter::CreateVstEffect(&QuietHost);
        ASSERT_NE(effect, nullptr);
        Dispatch(Vst2::effOpen);
    }
    void TearDown() override {
        if (effect != nullptr) Dispatch(Vst2::effClose);
        if (display != nullptr) {
            Platform::SetAlertPresenter(previousPresenter);
            HVWPluginMetaClass::SetFactory(nullptr);
            XCloseDisplay(display);
        }
    }

    std::intptr_t Dispatch(int32_t opcode, intptr_t value = 0, void* ptr = nullptr) const {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    }
    int ScreenDepth() const { return DefaultDepth(display, DefaultScreen(display)); }
    VstAdapter::VSTPlugin* Plugin() const {
        return static_cast<VstAdapter::VSTPlugin*>(Vst2::AudioEffect::FromRecord(effect));
    }
    X11WindowContext* Context() const { return Plugin()->GetEditor()->GetX11Context(); }
    std::intptr_t OpenEditor(Window parent) const {
        return Dispatch(Vst2::effEditOpen, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)));
    }
    void EditorSize(int& width, int& height) const {
        Vst2::ERect* rect = nullptr;
        Dispatch(Vst2::effEditGetRect, 0, &rect);
        width = rect != nullptr ? rect->right - rect->left : 0;
        height = rect != nullptr ? rect->bottom - rect->top : 0;
    }
    // Host idles until the editor has painted (at most 5 s), then a few more.
    void IdleUntilPainted() const {
        for (int i = 0; i < 5000 && !Plugin()->GetEditor()->HasPaintedOnce(); ++i) {
            Dispatch(Vst2::effEditIdle);
            usleep(1000);
        }
        ASSERT_TRUE(Plugin()->GetEditor()->HasPaintedOnce());
        Idle(5);
    }
    void Idle(int idles) const {
        for (int i = 0; i < idles; ++i) {
            Dispatch(Vst2::effEditIdle);
            usleep(1000);
        }
        XSync(display, False);
    }
    // The editor's window as the server shows it, and what the editor drew: the same.
    Raster::Surface ShownPicture() const {
        X11WindowPixels shown;
        EXPECT_TRUE(shown.Read(display, Context()->GetWindowId()));
        const Raster::Surface picture = shown.ToRgb();
        EXPECT_EQ(FirstDifference(picture, Context()->GetSurface()), "");
        return picture;
    }

    Display* display = nullptr;
    ConfigHome config;
    RecordingPresenter alerts;
    Platform::AlertPresenter* previousPresenter = nullptr;
    Vst2::AEffect* effect = nullptr;
};

using X11VstEditorVisual = X11VstEditorVisualBase;

TEST_F(X11VstEditorVisual, AnEditionShowsInAnArgbHostWindowWhatItShowsInThePlainOne) {
    int width = 0;
    int height = 0;
    EditorSize(width, height);
    Raster::Surface pictures[2];
    const X11HostWindow::Visual visuals[] = {X11HostWindow::Visual::kScreens, X11HostWindow::Visual::kArgb};
    for (int i = 0; i < 2; ++i) {
        const bool argb = visuals[i] == X11HostWindow::Visual::kArgb;
        SCOPED_TRACE(argb ? "ARGB host window" : "plain host window");
        const X11HostWindow host(display, "host", width, height, visuals[i]);
        ASSERT_TRUE(host.IsMade()) << "no 32-bit true-colour visual on the screen";
        ASSERT_EQ(OpenEditor(host.Id()), 1);
        IdleUntilPainted();
        pictures[i] = ShownPicture();
        const std::string name = std::string("vst_editor_") + (argb ? "argb_host" : "plain_host") + "_depth" +
                                 std::to_string(ScreenDepth()) + ".png";
        std::string error;
        EXPECT_TRUE(Png::WriteSurface(pictures[i], SnapshotPath(name), &error)) << error;
        Dispatch(Vst2::effEditClose);
    }
    EXPECT_EQ(FirstDifference(pictures[1], pictures[0]), "");
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();
}

// Frees the graphics context our window draws with, from a connection of the test's own: the
// server refuses the window's next picture (BadGC), as it would any picture it cannot draw.
void FreeGraphicsContext(unsigned long gc) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    std::free(xcb_request_check(connection, xcb_free_gc_checked(connection, static_cast<xcb_gcontext_t>(gc))));
    xcb_disconnect(connection);
}

TEST_F(X11VstEditorVisual, APictureTheServerRefusesIsToldOnceAsTheAlertAndTheHostGoesOn) {
    int width = 0;
    int height = 0;
    EditorSize(width, height);
    const X11HostWindow host(display, "host", width, height);
    ASSERT_EQ(OpenEditor(host.Id()), 1);
    IdleUntilPainted();
    FreeGraphicsContext(Context()->GetX11Window().GetGraphicsContextId());
    for (int expose = 0; expose < 3; ++expose) {  // each has the editor present its picture again
        XClearArea(display, Context()->GetWindowId(), 0, 0, 0, 0, True);
        Idle(20);
    }
    EXPECT_TRUE(Context()->GetX11Window().HasFailed());
    EXPECT_FALSE(Context()->IsWindowGone());
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find(kCannotOpen), std::string::npos) << alerts.texts[0];
    EXPECT_NE(alerts.texts[0].find("BadGC"), std::string::npos) << alerts.texts[0];

    // The host goes on: it saves, closes the editor and opens it again, drawn.
    void* data = nullptr;
    EXPECT_GT(Dispatch(Vst2::effGetChunk, 0, &data), 0);
    Dispatch(Vst2::effEditClose);
    EXPECT_FALSE(Plugin()->IsEditorOpen());
    ASSERT_EQ(OpenEditor(host.Id()), 1);
    IdleUntilPainted();
    ShownPicture();
    Dispatch(Vst2::effEditClose);
    EXPECT_EQ(alerts.texts.size(), 1u);
}

// Under a registration of its own with a 16-bit screen and no deeper visual.
using X11ScreenDepth16 = X11VstEditorVisualBase;

TEST_F(X11ScreenDepth16, TheEditorIsRefusedAsAWindowThatCannotBeMadeAndLeavesNoWindow) {
    if (ScreenDepth() != 16) GTEST_SKIP() << "a screen of depth " << ScreenDepth() << ", not 16";
    try {
        Platform::X11Window window(0, 10, 10, "16 bits");
        ADD_FAILURE() << "a window was made";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), Platform::X11Window::kNoUsableVisual);
    }
    const X11HostWindow host(display, "host");
    EXPECT_EQ(OpenEditor(host.Id()), 0);
    EXPECT_FALSE(Plugin()->IsEditorOpen());
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find(kCannotOpen), std::string::npos) << alerts.texts[0];
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display, host.Id(), &root, &parent, &children, &count));
    if (children != nullptr) XFree(children);
    EXPECT_EQ(count, 0u) << "a window was left in the host's";
}

}  // namespace
