/*
 * Acts out a host that destroys its window before closing the editor, and judges the plug-in by
 * what reaches the host's X error handler. RunParentDestroyedCheck opens its own display
 * connection, installs CountHostError, creates and maps a window of the editor's size, opens the
 * editor in it, idles, destroys the window, idles again and closes the editor. It then syncs so
 * that late errors still arrive before the previous handler is put back.
 */
#include "tools/vsthost/ParentDestroyedCheck.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/Opcodes.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace VstHost {
namespace {

constexpr int kIdlesBefore = 5;
constexpr int kIdlesAfter = 10;
// A host's editor idle rate.
constexpr auto kIdleInterval = std::chrono::milliseconds(20);

// The host's own X error handler: counts what reaches it.
int gHostErrors = 0;

int CountHostError(Display*, XErrorEvent*) {
    ++gHostErrors;
    return 0;
}

void IdleEditor(const PluginModule& plugin, int times) {
    for (int i = 0; i < times; ++i) {
        plugin.Dispatch(Vst2::effEditIdle);
        std::this_thread::sleep_for(kIdleInterval);
    }
}

}  // namespace

ParentDestroyedResult RunParentDestroyedCheck(const PluginModule& plugin) {
    ParentDestroyedResult result;
    if ((plugin.Effect()->flags & Vst2::effFlagsHasEditor) == 0) {
        result.passed = true;
        result.message = "the plug-in has no editor";
        return result;
    }
    Vst2::ERect* rect = nullptr;
    plugin.Dispatch(Vst2::effEditGetRect, 0, 0, &rect);
    // The rectangle belongs to the plug-in; a zero or negative width or height cannot size a
    // window.
    if (rect == nullptr || rect->right - rect->left <= 0 || rect->bottom - rect->top <= 0) {
        result.message = "the editor gave no size";
        return result;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        result.message = "no X display to open the editor in (run under xvfb-run)";
        return result;
    }
    gHostErrors = 0;
    const XErrorHandler before = XSetErrorHandler(&CountHostError);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(rect->right - rect->left),
                            static_cast<unsigned>(rect->bottom - rect->top), 0, 0, 0);
    XMapWindow(display, window);
    // Waits until the server has created and mapped the window, so the plug-in is handed a window
    // that exists.
    XSync(display, False);
    bool opened =
        plugin.Dispatch(Vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))) != 0;
    if (opened) {
        IdleEditor(plugin, kIdlesBefore);
        XDestroyWindow(display, window);
        // Makes the destroy reach the server before the editor is idled again.
        XSync(display, False);
        IdleEditor(plugin, kIdlesAfter);
        plugin.Dispatch(Vst2::effEditClose);
    }
    // Syncs before the old handler returns, so errors from plug-in requests still in flight are
    // counted here.
    XSync(display, False);
    const XErrorHandler after = XSetErrorHandler(before);
    if (!opened) XDestroyWindow(display, window);
    XCloseDisplay(display);

    if (!opened) {
        result.message = "the editor did not open in the host window";
    } else if (gHostErrors != 0) {
        result.message = std::to_string(gHostErrors) + " X error(s) reached the host's handler";
    } else if (after != &CountHostError) {
        result.message = "the host's X error handler was replaced";
    } else {
        result.passed = true;
        result.message = "the editor idled and closed after its host window was destroyed; no X error reached the host";
    }
    return result;
}

}  // namespace VstHost
