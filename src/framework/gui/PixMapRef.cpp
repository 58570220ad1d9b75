/*
 * Acquires one reference through the root at construction. Release nulls mWorld before giving it
 * back, so later calls, including the destructor's, do nothing.
 */
#include "framework/gui/PixMapRef.h"

#include "framework/gui/PluginUIRoot.h"

PixMapRef::PixMapRef(PluginUIRoot* root, std::int32_t resourceId)
    : mResourceId(resourceId), mWorld(nullptr), mRoot(root) {
    mWorld = mRoot->AcquirePixMap(resourceId);
}

void PixMapRef::Release() {
    if (mWorld == nullptr) return;
    OGWorld* world = mWorld;
    mWorld = nullptr;
    mRoot->ReleasePixMap(world);
}
