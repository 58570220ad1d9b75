#pragma once
// UIUpdateScope: holds the UI root inside a drawing pass for its lifetime; frames draw only
// inside one, otherwise they join the root's dirty list.
//
// A flushing scope first redraws the dirty frames (even when the count was already
// positive). The host adapters open one around every editor call from the host and every
// window message that may draw, flushing for the host's draw, press and idle calls.
// GUI thread only.

class PluginUIRoot;

class UIUpdateScope {
public:
    // A null root is allowed (nothing happens). Throws what a flushed redraw throws, with
    // the count restored.
    UIUpdateScope(PluginUIRoot* root, bool flush);
    ~UIUpdateScope();
    UIUpdateScope(const UIUpdateScope&) = delete;
    UIUpdateScope& operator=(const UIUpdateScope&) = delete;

private:
    PluginUIRoot* mRoot;
};
