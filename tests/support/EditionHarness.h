#pragma once
// An edition's editor open headless over the edition's real core, its meta
// class and editor installed as its plug-in file installs them: the editions'
// own harnesses build on it with what only they need.

#include "editions/common/EditionMetaClasses.h"
#include "product/editor/EditionEditor.h"
#include "support/KavrelEditorHarness.h"

// Installs an edition (meta class and editor) for a harness's lifetime.
struct EditionInstalls {
    explicit EditionInstalls(Edition edition) { InstallEditionMetaClass(edition, HostFormat::VST); }
    ~EditionInstalls() {
        InstallEditionEditor(nullptr);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
    EditionInstalls(const EditionInstalls&) = delete;
    EditionInstalls& operator=(const EditionInstalls&) = delete;
};

template <class Root = HeadlessUIRoot>
class EditionHarness : public KavrelEditorHarness<EditionInstalls, Root> {
public:
    // An editor of the given size over the edition's core for config, running at
    // sampleRate in blocks of blockSize.
    EditionHarness(Edition edition, IOConfig config, EditorSize size, float sampleRate, int32_t blockSize)
        : KavrelEditorHarness<EditionInstalls, Root>(
              [edition, config](PluginPlatform* platform) {
                  return dynamic_cast<Kavrel*>(GetEditionCoreFactory(edition)(platform, config));
              },
              size, edition) {
        this->core->SetSampleRate(sampleRate);
        this->core->SetBlockSize(blockSize);
    }
};
