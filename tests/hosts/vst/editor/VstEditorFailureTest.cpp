// The VST editor's entries that keep a failure from both the host and the user: the
// host gets its usual answer and the failure is told once on stderr, naming the entry.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/meta/VSTPluginMetaClassInterface.h"
#include "hosts/vst/QuietHost.h"
#include "hosts/vst/editor/VSTEditor.h"
#include "hosts/vst/effect/VSTPlugin.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/vst2/Opcodes.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

namespace {

class EditorTestMetaClass : public VstPluginMetaClassBase<TestMetaClass> {
public:
    EditorTestMetaClass() : VstPluginMetaClassBase<TestMetaClass>(TestMetaClassSettings{}) {}
    PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) override {
        return new TestCore(platform, config);
    }
    void GetIOConfigurations(std::vector<IOConfig>& configs) override { configs = {{2, 2}}; }
    int32_t GetPlugCategory() override { return 3; }
    int32_t GetUniqueID() override { return 0x31373833; }
};

HVWPluginMetaClass* CreateEditorTestMetaClass() { return new EditorTestMetaClass(); }

// An editor whose reserved UI-root operation fails.
class ThrowingEditor : public VstAdapter::VSTEditor {
public:
    using VSTEditor::VSTEditor;
    void Reserved() override { throw std::runtime_error("reserved failed"); }
};

TEST(VstEditorFailures, AKeptFailureIsToldOnce) {
    HVWPluginMetaClass::SetFactory(&CreateEditorTestMetaClass);
    Vst2::AEffect* effect = VstAdapter::CreateVstEffect(&QuietHost);
    ASSERT_NE(effect, nullptr);
    auto* plugin = static_cast<VstAdapter::VSTPlugin*>(Vst2::AudioEffect::FromRecord(effect));
    {
        ThrowingEditor editor(plugin, 100, 50);
        ASSERT_EQ(editor.open(nullptr), 1);  // no host window: drawn in memory

        // The host's call answers 0 as always; the first failure is told, the second not.
        testing::internal::CaptureStderr();
        EXPECT_EQ(editor.ForwardReserved(0), 0);
        EXPECT_EQ(editor.ForwardReserved(0), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Host entry 'ForwardReserved' failed; the host was given the usual answer.\n");
        editor.close();
    }
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
    HVWPluginMetaClass::SetFactory(nullptr);
}

}  // namespace
