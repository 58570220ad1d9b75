#pragma once
// The editor of an RTAS instance: the UI root for this host. Its window is an
// RTASWinWindowContext inside the host's native window when the host gives one
// and a display is available; otherwise the headless window context (drawn
// into memory). The origin given at opening is the window origin the frames
// see. Pictures and offscreen worlds are those of HeadlessUIRoot. A failure
// kept from the host is told once per entry on stderr. Host main thread only.

#include <cstdint>

#include "framework/gui/HeadlessUIRoot.h"
#include "framework/plugin/EntryFailureLog.h"
#include "hosts/rtas/HVWPTPluginViewInterface.h"

class HVWPTPluginView : public HeadlessUIRoot, public HVWPTPluginViewInterface {
public:
    // The bounds are (0, 0, width, height) of the core's editor size.
    HVWPTPluginView(HostEditorInterface* core, void* idleHook, void* bridge);
    ~HVWPTPluginView() override;

    bool ViewOpen(intptr_t window, int16_t x, int16_t y) override;
    bool ViewIsOpen() override { return IsOpen(); }
    void ViewDraw(int16_t left, int16_t top, int16_t right, int16_t bottom) override;
    void ViewMouseDown(int32_t x, int32_t y) override;
    void ViewIdle() override;
    void ViewClose() override { Close(); }
    void SetHighlight(int32_t index, bool on, int32_t colour) override;
    void GetSize(int32_t* width, int32_t* height) override;
    void SetWindowOrigin(int32_t x, int32_t y) override;

    Point* GetWindowOrigin(Point* out) override;
    DrawContext* CreateWindowContext() override;

    intptr_t GetNativeWindow() const { return mWindow; }

private:
    Point mOrigin;
    intptr_t mWindow;
    EntryFailureLog mFailures;
};
