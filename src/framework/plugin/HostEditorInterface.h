#pragma once
// The plug-in core's editor role as a host adapter reaches it: the size of the
// editor window the adapter opens and the core's editor side (the UI root and the
// error display hold that). An adapter's view needs nothing wider.
//
// Threads: the thread that owns the editor (the host's main thread).
//
// PluginCore (PluginCore.h) implements every operation and documents its contract.

#include "framework/plugin/EditorSize.h"

class EditorCoreInterface;

class HostEditorInterface {
public:
    // The window size the adapter gives the editor.
    virtual void GetEditorSize(EditorSize& size) = 0;
    virtual bool IsEditorOpen() = 0;
    // The same core as its editor (UI root, error display) reaches it.
    virtual EditorCoreInterface* GetEditorCore() = 0;

protected:
    // Owned and deleted through HostCoreInterface, never through a role.
    ~HostEditorInterface() = default;
};
