#pragma once
// The plug-in core as its editor reaches it: the UI root, the error frame and the
// error display hold this and nothing wider.
//
// PluginCore (PluginCore.h) implements it and documents the threads; every
// operation here belongs to the GUI thread except GetUIRoot, which any thread may
// read (the error display asks it from whichever thread noticed the error).

class Frame;
class HoldCount;
class PluginServices;
class PluginUIRoot;

class EditorCoreInterface {
public:
    virtual ~EditorCoreInterface() = default;

    // The instance's timer manager and messaging server, which the editor's
    // frames share with the core.
    virtual PluginServices* GetInstanceServices() = 0;

    // The UI root registers itself while open and clears the registration when it
    // closes; the error display shows errors in the registered root.
    virtual PluginUIRoot* GetUIRoot() = 0;
    virtual void SetUIRoot(PluginUIRoot* root) = 0;

    // The frames of the editor: the main frame when it opens, the about frame on
    // request (null when the edition has none).
    virtual Frame* CreateMainFrame(PluginUIRoot* root) = 0;
    virtual Frame* CreateAboutFrame(PluginUIRoot* root, Frame* currentTopFrame) = 0;

    // Hands the host's parameter changes received since the last call to the
    // editor (called on every idle tick).
    virtual void DeliverParameterChanges() = 0;
    // The hold on host notifications, raised while the editor opens so that
    // building its frames tells the host nothing.
    virtual HoldCount& GetNotifyDepth() = 0;
};
