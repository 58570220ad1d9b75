#pragma once
// The editor of a level meter edition (vertical or horizontal), open headless
// over the edition's real core (support/EditionHarness.h): what is its own
// here is the edition and size it is given, the main frame's strips and a
// sine fed through the core.

#include <vector>

#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KavrelLevelService.h"
#include "support/EditionHarness.h"

namespace LevelMeterTest {

class Harness : public EditionHarness<> {
public:
    Harness(Edition edition, int width, int height, IOConfig config = {2, 2}, float sampleRate = 48000.0f)
        : EditionHarness(edition, config, EditorSize{width, height}, sampleRate, 512), edition(edition) {}

    KavrelLevelService& Service() { return EditionHarness::Service<KavrelLevelService>(); }
    KVLLevelMeterConfig& Config() { return *Service().GetConfig(); }

    // The strips of the main frame (header, panel, ...).
    const std::vector<Frame*>& Strips() { return root.GetMainFrame()->GetChildren().front()->GetChildren(); }

    // A 1 kHz sine of the given peak on both channels (the right one at half
    // the level), through the core in 480-frame blocks of whole cycles.
    void FeedSine(float peak, int32_t frames) {
        sineFrame = 0;
        EditionHarness::FeedSine(1000.0, peak, 0.5 * peak, (frames + 479) / 480, 480);
    }

    Edition edition;
};

}  // namespace LevelMeterTest
