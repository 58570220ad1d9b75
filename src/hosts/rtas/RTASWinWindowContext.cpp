/*
 * Builds the RTAS editor's X11 child window. It takes its size from the owner's bounds, sends
 * mouse presses and paints to the owner, sits at the bottom of the parent window's area, and takes
 * that placement as its port origin. The edit box is placed relative to that origin. The
 * settings-file dialogs first release the pointer and then hand over to X11WindowContext.
 */
#include "hosts/rtas/RTASWinWindowContext.h"

#include "framework/gui/PluginUIRoot.h"
#include "platform/x11/X11Window.h"

namespace {

// The editor's size comes from the owner's bounds.
Rect OwnerBounds(PluginUIRoot* owner, const Rect& fallback) {
    // Without an owner, the rectangle passed to the constructor sets the size.
    return owner != nullptr ? *owner->GetBounds() : fallback;
}

// The editor sits at the bottom of the host's area, centred, or at the left
// edge of its rectangle when both are equally wide.
Point PlaceInHost(const Rect& editor, std::int32_t hostWidth, std::int32_t hostHeight) {
    const std::int32_t width = editor.right - editor.left;
    const std::int32_t height = editor.bottom - editor.top;
    // Example: an editor 400 by 300 in a host area 600 by 500 gives x = (600 - 400) / 2 = 100 and
    // y = 500 - 300 = 200, so its bottom edge meets the host's.
    const std::int32_t x = width == hostWidth ? editor.left : (hostWidth - width) / 2;
    return Point{x, hostHeight - height};
}

// These name the window class and the source location that the base's creation uses.
X11WindowContext::WindowClass RtasWindowClass() {
    X11WindowContext::WindowClass windowClass;
    windowClass.name = RTASWinWindowContext::kWindowClassName;
    windowClass.sourceFile = RTASWinWindowContext::kSourceFile;
    windowClass.classLine = RTASWinWindowContext::kClassLine;
    windowClass.windowLine = RTASWinWindowContext::kWindowLine;
    return windowClass;
}

}  // namespace

RTASWinWindowContext::RTASWinWindowContext(unsigned long hostWindow, PluginUIRoot* owner, std::int32_t left,
                                           std::int32_t top, std::int32_t right, std::int32_t bottom)
    : X11WindowContext(owner, OwnerBounds(owner, Rect{left, top, right, bottom}), hostWindow, RtasWindowClass()),
      mHostWindow(hostWindow),
      mPlacement() {
    if (owner != nullptr) {
        // The handlers keep the owner pointer, which the context does not own, so the owner must
        // outlive this window.
        SetMouseDownHandler([owner](std::int32_t x, std::int32_t y) { owner->MouseDown(x, y); });
        SetPaintHandler([owner](const Rect& area) {
            UIUpdateScope scope(owner, true);
            owner->Draw(&area);
        });
    }
    Rect bounds;
    GetBounds(&bounds);
    std::int32_t hostWidth = bounds.right - bounds.left;
    std::int32_t hostHeight = bounds.bottom - bounds.top;
    std::int32_t parentWidth = 0;
    std::int32_t parentHeight = 0;
    // When the parent's size cannot be read, the window's own size is used. The widths are then
    // equal, so x = bounds.left and y = 0.
    if (GetX11Window().QueryParentSize(parentWidth, parentHeight)) {
        hostWidth = parentWidth;
        hostHeight = parentHeight;
    }
    mPlacement = PlaceInHost(bounds, hostWidth, hostHeight);
    GetX11Window().Move(mPlacement.x, mPlacement.y);
    // The origin must match the placement, because EditBoxFor subtracts it from the frame areas.
    SetOrigin(mPlacement.x, mPlacement.y);
}

RTASWinWindowContext::~RTASWinWindowContext() = default;

void RTASWinWindowContext::SetOrigin(std::int32_t x, std::int32_t y) { X11WindowContext::SetOrigin(Point{x, y}); }

Raster::Box RTASWinWindowContext::EditBoxFor(const Rect& area) const {
    // The origin is cut to 16 bits first; for example, an x of 70000 becomes 4464.
    const std::int32_t ox = static_cast<std::int16_t>(GetOrigin().x);
    const std::int32_t oy = static_cast<std::int16_t>(GetOrigin().y);
    // Example: area (10, 20, 110, 40) with origin (5, 5) gives the box (4, 13, 105, 39).
    return Raster::Box{area.left - ox - 1, area.top - oy - 2, area.right - ox, area.bottom - oy + 4};
}

std::unique_ptr<char[]> RTASWinWindowContext::OpenSettingsFile(const std::string& extension, std::uint32_t* size) {
    // A held button keeps the server's implicit grab on this window, so it is released here, or
    // the dialog would not get the mouse.
    GetX11Window().ReleasePointer();
    return X11WindowContext::OpenSettingsFile(extension, size);
}

void RTASWinWindowContext::OpenSettingsFileThen(const std::string& extension, OpenedSettingsFile then) {
    GetX11Window().ReleasePointer();
    X11WindowContext::OpenSettingsFileThen(extension, std::move(then));
}

void RTASWinWindowContext::SaveSettingsFile(const char* data, std::uint32_t size, const std::string& defaultName,
                                            const std::string& extension, bool unused) {
    GetX11Window().ReleasePointer();
    X11WindowContext::SaveSettingsFile(data, size, defaultName, extension, unused);
}
