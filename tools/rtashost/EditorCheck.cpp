/*
 * Opens an RTAS instance's view as a host would and reports the outcome as a CheckResult.
 * RunEditor creates the view through ViewHandle, reads its rectangle and, with a display, opens an
 * X11 window 40 by 24 pixels larger than the view. It attaches a port carrying that window, gives
 * idle time, may capture the window to a PNG, and detaches the port. ViewHandle deletes the view
 * on every return path, after the host window. IsOneColour turns an editor area that stayed one
 * colour into a note.
 */
#include "tools/rtashost/EditorCheck.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/png/PngWriter.h"
#include "platform/raster/Surface.h"
#include "platform/rtas/DAEError.h"
#include "platform/rtas/PlugInView.h"
#include "platform/x11/X11Window.h"

namespace RtasHost {
namespace {

// The host's window is this much larger than the editor: the plug-in must put its window
// at the bottom, centred.
constexpr int32_t kExtraWidth = 40;
constexpr int32_t kExtraHeight = 24;
// Idle calls (about 30 ms apart) before the picture is taken: enough for the first paint.
constexpr int kIdleRounds = 12;

// The editor's area in the host window's picture (at the bottom, centred) holds one colour.
bool IsOneColour(const Raster::Surface& picture, int32_t left, int32_t top, int32_t width, int32_t height) {
    // The area's top-left pixel is the reference colour. Both loops stop at the picture's edges,
    // so an area reaching past them is only checked where it overlaps.
    const Raster::Pixel first = picture.GetPixel(left, top);
    for (int32_t y = top; y < top + height && y < picture.GetHeight(); ++y) {
        for (int32_t x = left; x < left + width && x < picture.GetWidth(); ++x) {
            if (picture.GetPixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

// Owns the view returned by createView and deletes it through the same instance's routine table
// when it goes out of scope. A null view is never passed to deleteView. Copying is deleted, so the
// view is deleted once.
class ViewHandle {
public:
    explicit ViewHandle(RtasInstance& instance)
        : mInstance(instance), mView(instance.Routines().createView(instance.Handle())) {}
    ~ViewHandle() {
        if (mView != nullptr) {
            mInstance.Routines().deleteView(mInstance.Handle(), mView);
        }
    }
    ViewHandle(const ViewHandle&) = delete;
    ViewHandle& operator=(const ViewHandle&) = delete;
    CPlugInView* Get() const { return mView; }

private:
    RtasInstance& mInstance;
    CPlugInView* mView;
};

}  // namespace

CheckResult RunEditor(RtasInstance& instance, const EditorCheckSettings& settings) {
    CheckResult result;
    const PlugInRoutineTable& routines = instance.Routines();
    // Declared before the view: the plug-in's window inside it goes first.
    std::unique_ptr<Platform::X11Window> hostWindow;
    // The port is value-initialised, so without a display it carries no native window.
    HostPort port{};
    ViewHandle view(instance);
    // A plug-in without a view counts as a pass, with that as the message.
    if (view.Get() == nullptr) {
        result.passed = true;
        result.message = "the plug-in has no view";
        return result;
    }
    ViewRect rect{};
    routines.getViewRect(view.Get(), &rect);
    // Example: left 0, right 200, top 0, bottom 100 give a 200 x 100 view and a 240 x 124 host
    // window.
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (settings.useDisplay) {
        try {
            hostWindow =
                std::make_unique<Platform::X11Window>(0, width + kExtraWidth, height + kExtraHeight, "kvl-rtashost");
        } catch (const std::exception& error) {
            result.message = std::string("cannot open the host window: ") + error.what();
            return result;
        }
        // The window is synced before its id is put into the port that the plug-in will receive.
        hostWindow->Sync();
        port.nativeWindow = static_cast<intptr_t>(hostWindow->GetWindowId());
    }
    if (routines.setViewPort(instance.Handle(), view.Get(), &port) != RtasErr::kNoErr) {
        result.message = "attaching the port failed";
        return result;
    }
    // With a window, each round drains pending X events and sleeps 30 ms, about 360 ms over the 12
    // rounds. Without a window the idle calls run back to back.
    for (int i = 0; i < kIdleRounds; ++i) {
        routines.idle(instance.Handle());
        if (hostWindow) {
            Platform::WindowEvent ignored;
            while (hostWindow->NextEvent(ignored)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    // Asks the view to redraw its whole rectangle, then gives one more idle call so the update is
    // handled before the capture.
    routines.updateView(view.Get(), &rect);
    routines.idle(instance.Handle());

    std::string picture;
    // A zero or negative size means there is no editor to picture; the check can still pass with
    // that remark in its message.
    if (hostWindow && !settings.snapshotPath.empty() && (width <= 0 || height <= 0)) {
        picture = "; no picture: the edition builds no editor yet";
    } else if (hostWindow && !settings.snapshotPath.empty()) {
        // Capture fills this surface with the host window's picture. If it fails, the check ends
        // without a pass.
        Raster::Surface surface(1, 1);
        std::string error;
        if (!hostWindow->Capture(surface)) {
            result.message = "the host window's picture could not be read";
            return result;
        }
        // The editor area starts at x = 40 / 2 = 20 and y = 24, which is horizontally centred and
        // at the bottom. A single-colour area is only a note, not a failure.
        if (IsOneColour(surface, kExtraWidth / 2, kExtraHeight, width, height)) {
            result.notes.push_back("the view's area shows a single colour: nothing was drawn?");
        }
        if (!Png::WriteSurface(surface, settings.snapshotPath, &error)) {
            result.message = "cannot write " + settings.snapshotPath + ": " + error;
            return result;
        }
        picture = "; picture in " + settings.snapshotPath;
    }
    // Detaching with a null port must succeed before the check passes. The view itself is deleted
    // afterwards by ViewHandle.
    if (routines.setViewPort(instance.Handle(), view.Get(), nullptr) != RtasErr::kNoErr) {
        result.message = "detaching the port failed";
        return result;
    }
    result.passed = true;
    result.message = "view of " + size + (hostWindow ? " opened in an X11 window" : " opened without a window") +
                     " and closed" + picture;
    return result;
}

}  // namespace RtasHost
