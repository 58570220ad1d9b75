#pragma once
// An open headless editor over a real product core (Kavrel) for the editor
// and alarm frame tests (support/KavrelEditorHarness.h): what is its own here
// is a small test edition editor whose builder runs what the test gives it.

#include <functional>
#include <memory>

#include "framework/pictures/CommonPictures.h"
#include "platform/png/PngWriter.h"
#include "product/editor/EditionEditor.h"
#include "product/editor/KavrelMainFrame.h"
#include "product/services/DummyService.h"
#include "support/KavrelEditorHarness.h"
#include "support/ScriptedUIRoot.h"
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
    static const EditionEditor editor{[](bool mono) { return mono ? MonoSize() : StereoSize(); },
                                      [](Kavrel* core, KavrelMainFrame* main) {
                                          if (Builder()) Builder()(core, main);
                                      }};
    return editor;
}

// What the harness installs before its core is made: a test meta class, the
// common pictures and the test edition's editor.
struct TestEditionInstalls {
    TestEditionInstalls() {
        Pictures::RegisterCommonPictures();
        InstallEditionEditor(&TestEdition());
    }
    ~TestEditionInstalls() {
        Builder() = nullptr;
        InstallEditionEditor(nullptr);
    }
    TestMetaClassScope meta;
};

class Harness : public KavrelEditorHarness<TestEditionInstalls, ScriptedUIRoot> {
public:
    // The editor is opened by Open, with the builder given.
    explicit Harness(IOConfig config = {2, 2})
        : KavrelEditorHarness(
              [config](PluginPlatform* platform) {
                  return new Kavrel(platform, config, &MakeServiceList<DummyService>);
              },
              Size(config)) {}

    static EditorSize Size(IOConfig config) { return config.inputs == 1 ? MonoSize() : StereoSize(); }

    bool Open(std::function<void(Kavrel*, KavrelMainFrame*)> builder) {
        Builder() = std::move(builder);
        return KavrelEditorHarness::Open();
    }

    ScriptedWindow* Files() { return root.GetScriptedWindow(); }
    // The clock moves by whole ticks at once, the editor idling once.
    void Tick(uint64_t ticks = 1) { Leap(ticks); }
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
