// The headless host opens a plug-in's editor in an X11 window, runs a signal while idling
// it and keeps a picture of the window (run under Xvfb; skipped without a display).

#include <gtest/gtest.h>

#include <string>

#include "platform/x11/X11Window.h"
#include "support/SnapshotPath.h"
#include "tools/vsthost/EditorSnapshot.h"
#include "tools/vsthost/PluginModule.h"

namespace {

using VstHost::PluginModule;

std::unique_ptr<PluginModule> Load(const char* path) {
    std::string error;
    auto plugin = PluginModule::Load(path, &error);
    EXPECT_TRUE(plugin) << error;
    if (plugin) plugin->Dispatch(0 /* open */);
    return plugin;
}

class X11EditorSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
    }
};

TEST_F(X11EditorSnapshot, ShowsTheEditorFollowingTheSignal) {
    auto plugin = Load(KVL_EDITOR_TEST_PLUGIN);
    ASSERT_TRUE(plugin);
    VstHost::EditorSnapshotSettings settings;
    settings.path = SnapshotPath("vsthost_editor_test.png");
    settings.seconds = 0.5;
    const auto result = VstHost::RunEditorSnapshot(*plugin, settings);
    ASSERT_TRUE(result.passed) << result.message;
    EXPECT_FALSE(result.skipped);
    const Raster::Surface& picture = result.picture;
    ASSERT_EQ(picture.GetWidth(), 240);
    ASSERT_EQ(picture.GetHeight(), 120);
    EXPECT_EQ(picture.GetPixel(2, 60), 0x303030u);  // the panel
    // The sine peaks at -6 dBFS: each bar is green over its lower half, black above.
    for (int bar : {50, 90}) {
        EXPECT_EQ(picture.GetPixel(bar, 100), 0x00C040u) << bar;
        EXPECT_EQ(picture.GetPixel(bar, 30), 0x000000u) << bar;
    }
}

TEST_F(X11EditorSnapshot, APlugInWithoutAnEditorGivesNoPicture) {
    auto plugin = Load(KVL_PASSTHROUGH_PLUGIN);
    ASSERT_TRUE(plugin);
    VstHost::EditorSnapshotSettings settings;
    settings.path = SnapshotPath("vsthost_no_editor.png");
    const auto result = VstHost::RunEditorSnapshot(*plugin, settings);
    EXPECT_TRUE(result.passed);
    EXPECT_TRUE(result.skipped);
}

}  // namespace
