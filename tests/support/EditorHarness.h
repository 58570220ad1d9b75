#pragma once
// An open headless editor for frame tests: a test edition, a core whose main frame the
// test builds, and a HeadlessUIRoot over it. Also small helpers to paint pictures by
// resource id and to read pixels of the window.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/core/MessagingServer.h"
#include "framework/gui/Frame.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "platform/raster/PictureRegistry.h"
#include "support/FakePluginPlatform.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

// A TestCore whose editor frames the test supplies.
class EditorTestCore : public TestCore {
public:
    EditorTestCore(PluginPlatform* platform, const IOConfig& config) : TestCore(platform, config) {}

    Frame* CreateMainFrame(PluginUIRoot* root) override {
        ++mMainFramesBuilt;
        return mBuildMain ? mBuildMain(root) : nullptr;
    }
    Frame* CreateAboutFrame(PluginUIRoot* root, Frame* top) override {
        return mBuildAbout ? mBuildAbout(root, top) : nullptr;
    }

    std::function<Frame*(PluginUIRoot*)> mBuildMain;
    std::function<Frame*(PluginUIRoot*, Frame*)> mBuildAbout;
    int mMainFramesBuilt = 0;
};

// Registers a picture once per process (later calls with the same id keep the first).
inline void RegisterTestPicture(std::uint16_t id, std::int32_t width, std::int32_t height,
                                Raster::PictureRegistry::Painter painter) {
    Raster::PictureRegistry::Instance().Register(id, width, height, std::move(painter));
}

// Records the messages of one class: (code, c).
class MessageLog {
public:
    explicit MessageLog(MsgClassRecord* msgClass) : mServer(msgClass->server), mClass(msgClass) {
        mSubscription = mServer->Subscribe(mClass, &MessageLog::Callback, this, 0);
    }
    ~MessageLog() {
        if (mSubscription != nullptr) mServer->Unsubscribe(mClass, mSubscription);
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    std::vector<std::int32_t> codes;
    std::vector<std::intptr_t> cs;
    // Called during each delivery with (code, c); pointers in c are valid only then.
    std::function<void(std::int32_t, std::intptr_t)> onMessage;

private:
    static void Callback(SubscriptionRecord*, void* client, int32_t, MsgClassRecord*, int32_t code, intptr_t,
                         intptr_t c) {
        auto* self = static_cast<MessageLog*>(client);
        if (code == kMsgClassRemoved) {
            self->mSubscription = nullptr;
            return;
        }
        self->codes.push_back(code);
        self->cs.push_back(c);
        if (self->onMessage) self->onMessage(code, c);
    }

    MessagingServer* mServer;
    MsgClassRecord* mClass;
    SubscriptionRecord* mSubscription = nullptr;
};

struct EditorHarness {
    explicit EditorHarness(Rect bounds = Rect{0, 0, 200, 120}) : root(&core, bounds) {}

    Frame* Main() { return root.GetMainFrame(); }
    HeadlessWindowContext* Window() { return root.GetWindow(); }
    // Pixel of the window as 0xRRGGBB.
    Raster::Pixel PixelAt(std::int32_t x, std::int32_t y) { return Window()->GetSurface().GetPixel(x, y); }

    TestMetaClassScope meta;
    FakePluginPlatform platform;
    EditorTestCore core{&platform, IOConfig{2, 2}};
    HeadlessUIRoot root;
};
