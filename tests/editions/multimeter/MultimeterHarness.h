#pragma once
// The multimeter's editor, open headless over the edition's real core
// (support/EditionHarness.h), in a window whose settings-file dialog answers
// from a script: what is its own here is the size per channel layout, the
// alarms and configurations of its four services, and the panel's controls
// and fields.

#include <string>

#include "editions/common/EditionEditors.h"
#include "editions/multimeter/KVLMiniComboFrame.h"
#include "editions/multimeter/MultimeterEditor.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "meters/clip/KVLClipStatsService.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/ValueNames.h"
#include "product/editor/KavrelMainFrame.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/KVLSpecConfig.h"
#include "support/EditionHarness.h"
#include "support/ScriptedUIRoot.h"

namespace MultimeterTest {

inline EditorSize SizeOf(IOConfig config) { return MultimeterEdition::EditionMainFrameSize(config.inputs == 1); }

class Harness : public EditionHarness<ScriptedUIRoot> {
public:
    static constexpr int kBlock = 512;

    explicit Harness(IOConfig config = {2, 2})
        : EditionHarness(Edition::Multimeter, config, SizeOf(config), 48000.0f, kBlock) {}

    const KVLAlarmManager::AlarmInfo& Alarm(const std::string& name) {
        const KVLAlarmManager::AlarmInfo* record = Alarms().FindAlarm(name);
        EXPECT_NE(record, nullptr) << name;
        static const KVLAlarmManager::AlarmInfo none;
        return record != nullptr ? *record : none;
    }
    KVLClipStatsConfig& ClipConfig() { return *Service<KVLClipStatsService>().GetClipStatsConfig(); }
    KVLLevelMeterConfig& LevelConfig() { return *Service<KavrelLevelService>().GetConfig(); }
    KVLPhaseConfig& PhaseConfig() { return *Service<KavrelPhaseService>().GetPhaseConfig(); }
    KVLSpecConfig& SpecConfig() { return *Service<KVLGeneralSpecService>().GetSpecConfig(); }

    ScriptedWindow* Files() { return root.GetScriptedWindow(); }

    KVLMiniComboFrame* Panel() { return First<KVLMiniComboFrame>(); }

    // The panel's control of that id pressed (what its value change does).
    void Control(int32_t id, int times = 1) {
        for (int i = 0; i < times; ++i) Panel()->OnControlValueChanged(id, 1, nullptr);
    }
    // What a confirmed in-place edit of value field n hands to the panel.
    void Type(int32_t field, const std::string& text) { Panel()->GetValueField(field)->EditFinished(&text); }
    std::string FieldText(int32_t field) { return Panel()->GetValueField(field)->GetText(); }

    // Seconds of a 1 kHz sine (amplitude 0.5, the right channel scaled) in host blocks.
    void FeedSine(double seconds, float rightGain = 1.0f) {
        EditionHarness::FeedSine(1000.0, 0.5, 0.5 * rightGain, static_cast<int>(seconds * 48000.0 / kBlock), kBlock);
    }
};

}  // namespace MultimeterTest
