#pragma once
// The horizontal level meter's editor, open headless over the edition's real
// core (support/EditionHarness.h): what is its own here is a sine played in
// host blocks while the host's idle and paint run tick by tick.

#include "editions/horz_level_meter/HorzLevelMeterEditor.h"
#include "editions/horz_level_meter/KavrelHorMeterFrame.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KavrelLevelService.h"
#include "support/EditionHarness.h"

namespace HorzMeterTest {

class Harness : public EditionHarness<> {
public:
    static constexpr int kBlock = 480;
    static constexpr float kRate = 48000.0f;

    explicit Harness(IOConfig config = {2, 2})
        : EditionHarness(Edition::HorzLevelMeter, config,
                         EditorSize{HorzLevelMeterEdition::kWidth, HorzLevelMeterEdition::kHeight}, kRate, kBlock) {}

    KVLLevelMeterConfig& Config() { return *Service<KavrelLevelService>().GetConfig(); }
    KavrelHorMeterFrame* Panel() { return First<KavrelHorMeterFrame>(); }

    // Feeds seconds of a 1 kHz sine of the given peak amplitudes in host blocks.
    void Feed(float left, float right, double seconds) {
        FeedSine(1000.0, left, right, static_cast<long>(seconds * kRate / kBlock), kBlock);
    }
    // The signal while the editor's timers run: one 10 ms block per tick.
    void Play(float left, float right, int ticks) {
        for (int t = 0; t < ticks; ++t) {
            Feed(left, right, 0.017);
            Tick();
        }
    }
    // Advances the clock tick by tick; after each the host's idle runs the
    // editor's timers and messages and the dirty frames are drawn (the meters
    // move their holds while they draw).
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            clock.Advance(17);
            root.HostIdle();
            UIUpdateScope flush(&root, true);
        }
    }
};

}  // namespace HorzMeterTest
