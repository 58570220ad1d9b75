#include "hosts/rtas/HVWPTPluginView.h"

#include "framework/gui/Frame.h"
#include "framework/gui/HeadlessWindowContext.h"
#include "framework/plugin/HostEditorInterface.h"
#include "hosts/rtas/PTWindowContext.h"
#include "hosts/rtas/RTASWinWindowContext.h"
#include "platform/x11/X11Window.h"

namespace {

// The editor's bounds from the core's editor size (the low 16 bits of each).
Rect EditorBounds(HostEditorInterface* core) {
    EditorSize size;
    if (core != nullptr) {
        core->GetEditorSize(size);
    }
    return Rect{0, 0, static_cast<int16_t>(size.width), static_cast<int16_t>(size.height)};
}

EditorCoreInterface* EditorSideOf(HostEditorInterface* core) {
    return core != nullptr ? core->GetEditorCore() : nullptr;
}

}  // namespace

HVWPTPluginViewInterface* CreatePluginView(HostEditorInterface* core, void* idleHook, void* bridge) {
    return new HVWPTPluginView(core, idleHook, bridge);
}

// The idle hook and the bridge are the host library's business; the view needs neither.
HVWPTPluginView::HVWPTPluginView(HostEditorInterface* core, void* /*idleHook*/, void* /*bridge*/)
    : HeadlessUIRoot(EditorSideOf(core), EditorBounds(core)), mOrigin(), mWindow(0) {}

HVWPTPluginView::~HVWPTPluginView() {
    if (IsOpen()) {
        Close();
    }
}

bool HVWPTPluginView::ViewOpen(intptr_t window, int16_t x, int16_t y) {
    mWindow = window;
    mOrigin = Point{x, y};
    return Open();
}

void HVWPTPluginView::ViewDraw(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    try {
        UIUpdateScope scope(this, true);
        const Rect area{left, top, right, bottom};
        Draw(&area);
    } catch (...) {
        // A failed paint leaves the window as it was.
        mFailures.Note("ViewDraw");
    }
}

void HVWPTPluginView::ViewMouseDown(int32_t x, int32_t y) {
    UIUpdateScope scope(this, true);
    MouseDown(x, y);
}

void HVWPTPluginView::ViewIdle() {
    if (auto* window = dynamic_cast<RTASWinWindowContext*>(GetWindowContext())) {
        // The window's events and its 30 ms timer are served from the host's
        // idle; mouse input runs in a scope that does not draw.
        UIUpdateScope scope(this, false);
        window->Idle();
        // The host destroyed its window: nothing is drawn until it closes the view.
        if (window->IsWindowGone()) return;
    }
    if (!IsOpen()) {
        return;
    }
    UIUpdateScope scope(this, true);
    // While a frame tracks the mouse the window context's own timer keeps the
    // editor going; the host's idle would only interfere.
    if (GetMouseTracker() == nullptr) {
        HostIdle();
    } else if (auto* port = dynamic_cast<PTWindowContext*>(GetWindowContext())) {
        port->TrackingIdle();
    }
}

void HVWPTPluginView::SetHighlight(int32_t index, bool on, int32_t colour) {
    const int32_t shown = colour >= 1 && colour <= 3 ? colour : 0;
    SetParameterHighlight(index, on, shown);
}

void HVWPTPluginView::GetSize(int32_t* width, int32_t* height) {
    const Rect* bounds = GetBounds();
    *width = bounds->right - bounds->left;
    *height = bounds->bottom - bounds->top;
}

void HVWPTPluginView::SetWindowOrigin(int32_t x, int32_t y) {
    if (auto* port = dynamic_cast<PTWindowContext*>(GetWindowContext())) {
        port->SetOrigin(x, y);
    } else if (auto* context = dynamic_cast<HeadlessWindowContext*>(GetWindowContext())) {
        context->SetOrigin(Point{x, y});
    }
}

DrawContext* HVWPTPluginView::CreateWindowContext() {
    const Rect bounds = *GetBounds();
    if (mWindow != 0 && Platform::X11Window::IsDisplayAvailable()) {
        return new RTASWinWindowContext(static_cast<unsigned long>(mWindow), this, bounds.left, bounds.top,
                                        bounds.right, bounds.bottom);
    }
    return HeadlessUIRoot::CreateWindowContext();
}

Point* HVWPTPluginView::GetWindowOrigin(Point* out) {
    *out = mOrigin;
    return out;
}
