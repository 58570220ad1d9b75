#pragma once
// How the view bridge drives the editor of an RTAS instance. The operations
// carry a "View" prefix where the UI root has an operation of the same name
// with another meaning (its idle runs timers, its draw takes a rectangle).
// Host main thread only.

#include <cstdint>

class HostEditorInterface;

class HVWPTPluginViewInterface {
public:
    virtual ~HVWPTPluginViewInterface() = default;
    // Opens the editor in the native window with the origin (x, y); false when
    // it could not open (the UI root has reported why).
    virtual bool ViewOpen(intptr_t window, int16_t x, int16_t y) = 0;
    virtual bool ViewIsOpen() = 0;
    virtual void ViewDraw(int16_t left, int16_t top, int16_t right, int16_t bottom) = 0;
    virtual void ViewMouseDown(int32_t x, int32_t y) = 0;
    virtual void ViewIdle() = 0;
    virtual void ViewClose() = 0;
    // Colours 1, 2 and 3 are shown; every other value as 0.
    virtual void SetHighlight(int32_t index, bool on, int32_t colour) = 0;
    virtual void GetSize(int32_t* width, int32_t* height) = 0;
    virtual void SetWindowOrigin(int32_t x, int32_t y) = 0;
};

// A new editor for the core's editor role (not owned); the caller owns it. No frame of an editor
// edits a host parameter, so the editor reports no touch or release to the host.
HVWPTPluginViewInterface* CreatePluginView(HostEditorInterface* core, void* idleHook, void* bridge);
