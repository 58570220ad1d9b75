#pragma once
// An open headless editor over a real product core (Kavrel) for the editor
// and alarm frame tests: a small test edition editor is installed whose
// builder runs what the test gives it, the common pictures are registered,
// and the UI root draws into memory. Helpers click, tick timers and read
// pixels; snapshots land next to the test executable (the build tree).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/gui/HeadlessUIRoot.h"
#include "framework/pictures/CommonPictures.h"
#include "platform/png/PngWriter.h"
#include "product/KVLAlarmManager.h"
#include "product/core/Kavrel.h"
#include "product/editor/EditionEditor.h"
#include "product/editor/KavrelMainFrame.h"
#include "product/services/DummyService.h"
#include "product/services/ServiceList.h"
#include "support/ErrorRecorder.h"
#include "support/FakeClock.h"
#include "support/FakePluginPlatform.h"
#include "support/SnapshotPath.h"
#include "support/TestMetaClass.h"

namespace ProductEditorTest {

// What the test edition's builder does, and the size it reports.
inline std::function<void(Kavrel*, KavrelMainFrame*)>& Builder() {
    static std::function<void(Kavrel*, KavrelMainFrame*)> builder;
    return builder;
}
inline EditorSize& StereoSize() {
    static EditorSize size{300, 120};
    return size;
}
inline EditorSize& MonoSize() {
    static EditorSize size{250, 120};
    return size;
}

inline const EditionEditor& TestEdition() {
    static const EditionEditor editor{
        [](bool mono) { return mono ? MonoSize() : StereoSize(); },
        [](Kavrel* core, KavrelMainFrame* main) {
            if (Builder()) Builder()(core, main);
        }};
    return editor;
}

class Harness {
public:
    // The editor is opened by Open, with the builder given.
    explicit Harness(IOConfig config = {2, 2})
        : core(&platform, config, &MakeServiceList<DummyService>),
          root(&core, Rect{0, 0, static_cast<int16_t>(Size(config).width),
                           static_cast<int16_t>(Size(config).height)}) {
        Pictures::RegisterCommonPictures();
        InstallEditionEditor(&TestEdition());
    }
    ~Harness() {
        root.Close();
        Builder() = nullptr;
        InstallEditionEditor(nullptr);
    }

    static EditorSize Size(IOConfig config) { return config.inputs == 1 ? MonoSize() : StereoSize(); }

    bool Open(std::function<void(Kavrel*, KavrelMainFrame*)> builder) {
        Builder() = std::move(builder);
        const bool open = root.Open();
        // What a host adapter reports while its editor window is open.
        platform.mEditorOpen = open;
        if (open) root.Paint();
        return open;
    }

    KVLAlarmManager& Alarms() { return *core.GetAlarmManager(); }
    HeadlessWindowContext* Window() { return root.GetWindow(); }
    Raster::Pixel PixelAt(int32_t x, int32_t y) { return Window()->GetSurface().GetPixel(x, y); }
    void Paint() { root.Paint(); }
    void Click(int32_t x, int32_t y, bool shift = false) {
        Window()->SetModifiers(false, shift);
        root.MouseDown(x, y);
        root.MouseUp(Point{x, y});
        Window()->SetModifiers(false, false);
    }
    // Advances the clock by whole ticks and runs the editor's idle.
    void Tick(uint64_t ticks = 1) {
        clock.Advance(ticks * 17);
        root.Idle();
    }
    void Snapshot(const std::string& name) {
        root.Paint();
        std::string error;
        EXPECT_TRUE(root.WriteSnapshot(SnapshotPath(name), &error)) << error;
    }

    FakeClock clock{1000 * 17};
    ErrorRecorder errors;
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    Kavrel core;
    HeadlessUIRoot root;
};

// Pixel of picture 2000.
inline Raster::Pixel ControlPixel(int32_t x, int32_t y) {
    static const std::shared_ptr<const Raster::Surface> picture = [] {
        Pictures::RegisterCommonPictures();
        return Raster::PictureRegistry::Instance().Acquire(Pictures::kControlPictureId);
    }();
    return picture->GetPixel(x, y);
}

}  // namespace ProductEditorTest
