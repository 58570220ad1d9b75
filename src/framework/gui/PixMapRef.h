#pragma once
// PixMapRef: one reference on an entry of the UI root's pixmap cache, held by a frame or
// control for each bitmap it draws from; the destructor gives it back. Not copyable.
//
// GUI thread only. Construction throws what the root's loader throws (and then holds
// nothing).

#include <cstdint>

class OGWorld;
class PluginUIRoot;

class PixMapRef {
public:
    PixMapRef(PluginUIRoot* root, std::int32_t resourceId);
    ~PixMapRef() { Release(); }
    PixMapRef(const PixMapRef&) = delete;
    PixMapRef& operator=(const PixMapRef&) = delete;

    void Release();
    OGWorld* GetWorld() const { return mWorld; }
    std::int32_t GetResourceId() const { return mResourceId; }

private:
    std::int32_t mResourceId;
    OGWorld* mWorld;
    PluginUIRoot* mRoot;
};
