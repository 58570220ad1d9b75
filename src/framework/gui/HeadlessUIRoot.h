#pragma once
// A UI root whose window is a HeadlessWindowContext: the editor of a plug-in instance
// drawn into memory. Tests drive it like a host (Open, Draw, MouseDown, HostIdle) and
// people can snapshot what it draws as a PNG.
//
// Pictures come from the picture registry by resource id. GUI thread only.

#include <string>

#include "framework/gui/HeadlessWindowContext.h"
#include "framework/gui/PluginUIRoot.h"

class HeadlessUIRoot : public PluginUIRoot {
public:
    HeadlessUIRoot(EditorCoreInterface* core, const Rect& bounds) : PluginUIRoot(core, bounds) {}
    ~HeadlessUIRoot() override { Close(); }

    bool IsWindowDoubleBuffered() override { return false; }
    // AppFrame::ResAlloc when no picture has the id.
    OGWorld* CreatePixMapFromResource(std::int32_t resourceId) override;
    OGWorld* CreateOffscreenWorld(const Rect& bounds) override;
    DrawContext* CreateWindowContext() override;

    // Null while closed.
    HeadlessWindowContext* GetWindow() const;
    // What a host's paint does: a flushing update scope around Draw of the whole window.
    void Paint();
    // Writes the window's pixels as a PNG; false (and the reason in error) on failure.
    bool WriteSnapshot(const std::string& path, std::string* error = nullptr) const;
};
