#pragma once
// The clip statistics edition's editor, open headless over the edition's real
// core (support/EditionHarness.h): what is its own here is finding the panel's
// frames and typing into its fields.

#include <string>

#include "editions/clip_statistics/ClipStatisticsEditor.h"
#include "editions/clip_statistics/KVLCounterBarDisplay.h"
#include "editions/clip_statistics/KVLLevelStatsFrame.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "meters/clip/KVLClipStatsService.h"
#include "support/EditionHarness.h"

namespace ClipStatsTest {

class Harness : public EditionHarness<> {
public:
    explicit Harness(IOConfig config = {2, 2})
        : EditionHarness(Edition::ClipStatistics, config,
                         EditorSize{ClipStatsEdition::kEditorWidth, ClipStatsEdition::kEditorHeight}, 48000.0f, 512) {}

    KVLClipStatsService& Service() { return EditionHarness::Service<KVLClipStatsService>(); }
    KVLClipStatsConfig& Config() { return *Service().GetClipStatsConfig(); }

    KVLLevelStatsFrame* Panel() { return First<KVLLevelStatsFrame>(); }
    KVLCounterBarDisplay* Bar(const std::string& valueName) {
        for (KVLCounterBarDisplay* bar : Frames<KVLCounterBarDisplay>()) {
            if (bar->GetValueName() == valueName) return bar;
        }
        return nullptr;
    }

    // The clock moves by whole ticks at once, the editor idling once.
    void Tick(uint64_t ticks = 1) { Leap(ticks); }
    // What a confirmed in-place edit of field n hands to the panel.
    void Type(int32_t field, const std::string& text) { Panel()->GetFieldText(field)->EditFinished(&text); }
    std::string FieldText(int32_t field) { return Panel()->GetFieldText(field)->GetText(); }
};

}  // namespace ClipStatsTest
