#pragma once
// An open headless editor over a real product core (Kavrel) for the editor
// and alarm frame tests: a small test edition editor is installed whose
// builder runs what the test gives it, the common pictures are registered,
// and the UI root draws into memory. Helpers click, tick timers and read
// pixels; snapshots land next to the test executable (the build tree).

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/gui/ErrorFrame.h"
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

// A headless window whose settings-file dialogs answer from a script.
class ScriptedWindow : public HeadlessWindowContext {
public:
    using HeadlessWindowContext::HeadlessWindowContext;

    std::unique_ptr<char[]> OpenSettingsFile(const std::string& extension, std::uint32_t* size) override {
        openExtensions.push_back(extension);
        if (size != nullptr) *size = 0;
        if (!nextFile) return nullptr;
        const std::string text = *nextFile;
        nextFile.reset();
        auto data = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(data.get(), text.data(), text.size());
        data[text.size()] = '\0';
        if (size != nullptr) *size = static_cast<std::uint32_t>(text.size());
        return data;
    }
    void SaveSettingsFile(const char* data, std::uint32_t size, const std::string& defaultName,
                          const std::string& extension, bool) override {
        saved.push_back(SavedFile{std::string(data, size), defaultName, extension});
    }

    struct SavedFile {
        std::string bytes;  // as written, the terminating zero included
        std::string defaultName;
        std::string extension;
    };
    // The file the next open dialog yields; none: the user cancels.
    std::optional<std::string> nextFile;
    std::vector<std::string> openExtensions;
    std::vector<SavedFile> saved;
};

class ScriptedUIRoot : public HeadlessUIRoot {
public:
    using HeadlessUIRoot::HeadlessUIRoot;
    DrawContext* CreateWindowContext() override { return new ScriptedWindow(*GetBounds()); }
    ScriptedWindow* GetScriptedWindow() const { return dynamic_cast<ScriptedWindow*>(GetWindowContext()); }
};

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
    ScriptedWindow* Files() { return root.GetScriptedWindow(); }
    // The error frames shown in the editor, oldest first.
    std::vector<ErrorFrame*> ErrorFrames() {
        std::vector<ErrorFrame*> frames;
        for (Frame* child : root.GetMainFrame()->GetChildren()) {
            if (auto* error = dynamic_cast<ErrorFrame*>(child)) frames.push_back(error);
        }
        return frames;
    }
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
    ScriptedUIRoot root;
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
