#include "framework/gui/UIUpdateScope.h"

#include "framework/gui/PluginUIRoot.h"

UIUpdateScope::UIUpdateScope(PluginUIRoot* root, bool flush) : mRoot(root) {
    if (mRoot == nullptr) return;
    mRoot->EnterUpdate();
    if (!flush) return;
    try {
        mRoot->FlushDirtyFrames();
    } catch (...) {
        // The destructor of a scope whose constructor throws never runs.
        mRoot->LeaveUpdate();
        throw;
    }
}

UIUpdateScope::~UIUpdateScope() {
    if (mRoot != nullptr) mRoot->LeaveUpdate();
}
