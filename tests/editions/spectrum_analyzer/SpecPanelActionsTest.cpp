// The spectrum panel's controls and readouts: the action table, typed values,
// readout texts, Shift-click on a memory button, and what the configuration's
// messages bring back into the controls.

#include <gtest/gtest.h>

#include "SpecAnalyzerHarness.h"
#include "framework/controls/PixMapButton.h"
#include "spectrum/SpecConfigMessages.h"

namespace {

using SpecAnalyzerTest::Harness;
using F = KavrelSpecFrame;

TEST(SpecPanelActions, StepsOfTheValueFields) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    // Peak-hold time: from infinite (-1) up to 10 and no further; down from 0 to -1.
    c.SetPeakHoldTime(-1.0f, true);
    EXPECT_EQ(h.FieldText(1), "inf ");
    const float holdUp[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10};
    for (float expected : holdUp) {
        h.Press(F::kHoldUp, 1);
        EXPECT_EQ(c.GetPeakHoldTime(), expected);
    }
    EXPECT_EQ(h.FieldText(1), "10.0");
    c.SetPeakHoldTime(0.0f, true);
    h.Press(F::kHoldDown, 1);
    EXPECT_EQ(c.GetPeakHoldTime(), -1.0f);
    EXPECT_EQ(h.FieldText(1), "inf ");
    // Peak fall time: 1 down gives 0, stored as 1.
    c.SetPeakFallTime(1.0f, true);
    h.Press(F::kFallDown, 1);
    EXPECT_EQ(c.GetPeakFallTime(), 1.0f);
    // Averaging time: 0.1 up gives 1; 1 down gives 0.1.
    c.SetAveragingTime(0.1f, true);
    h.Press(F::kAvgTimeUp, 1);
    EXPECT_EQ(c.GetAveragingTime(), 1.0f);
    h.Press(F::kAvgTimeDown, 1);
    EXPECT_FLOAT_EQ(c.GetAveragingTime(), 0.1f);
    EXPECT_EQ(h.FieldText(3), "0.1");
    // FFT size: 8192 up stays and publishes nothing; 512 down stays.
    c.SetFftSize(8192, true);
    int messages = 0;
    struct Counter : MessageSubscriber<Counter> {
        using MessageSubscriber::MessageSubscriber;
        int* count;
        void On(int32_t code) {
            if (code == SpecConfigMsg::kFftSize) ++*count;
        }
    } counter(static_cast<PluginServices*>(h.core.get()));
    counter.count = &messages;
    counter.Subscribe(c.GetMsgClass(SpecConfigMsg::kClass), 0, &Counter::On);
    h.Press(F::kFftSizeUp, 1);
    EXPECT_EQ(c.GetFftSize(), 8192);
    EXPECT_EQ(messages, 0);
    h.Press(F::kFftSizeDown, 1);
    EXPECT_EQ(c.GetFftSize(), 4096);
    EXPECT_EQ(h.FieldText(4), "4096");
    c.SetFftSize(512, true);
    h.Press(F::kFftSizeDown, 1);
    EXPECT_EQ(c.GetFftSize(), 512);
    // Window: 3 up wraps to 0, 0 down wraps to 3.
    c.SetWindowType(3, true);
    h.Press(F::kWindowUp, 1);
    EXPECT_EQ(c.GetWindowType(), 0);
    EXPECT_EQ(h.FieldText(5), "Boxcar");
    h.Press(F::kWindowDown, 1);
    EXPECT_EQ(c.GetWindowType(), 3);
    EXPECT_EQ(h.FieldText(5), "Flat Top");
    // Spectrogram gain and floor step by whole decibels within their ranges.
    c.SetSpecGain(40.0f, true);
    h.Press(F::kGainUp, 1);
    EXPECT_EQ(c.GetSpecGain(), 40.0f);
    c.SetSpecFloor(-100.0f, true);
    h.Press(F::kFloorUp, 1);
    EXPECT_EQ(c.GetSpecFloor(), -99.0f);
    EXPECT_EQ(h.FieldText(7), "-99");
}

TEST(SpecPanelActions, SwitchesAndGroupsReachTheConfiguration) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    h.Press(F::kZoom, 1);
    EXPECT_TRUE(c.GetFreqZoom());
    h.Press(F::kPeakHold, 0);
    EXPECT_FALSE(c.GetPeakHold());
    EXPECT_FALSE(dynamic_cast<Frame*>(h.Control(F::kSavePeakHold))->IsEnabled());
    h.Press(F::kLogScale, 1);
    EXPECT_TRUE(c.GetLogScale());
    h.Press(F::kAmpScale, 2);
    EXPECT_EQ(c.GetAmplitudeScale(), 2);
    h.Press(F::kDisplayFlag0 + 2, 0);
    EXPECT_FALSE(c.IsDisplayFlagSet(2));
    h.Press(F::kChannel, 1);
    EXPECT_EQ(c.GetAnalysisChannel(), 1);
    h.Press(F::kWeighting, 2);
    EXPECT_EQ(c.GetSpecWeighting(), 2);
    // The configuration's value comes back into the control, quietly.
    c.SetFreqZoom(false, true);
    EXPECT_EQ(h.Control(F::kZoom)->GetValue(), 0);
    c.SetAnalysisChannel(2, true);
    EXPECT_EQ(h.Control(F::kChannel)->GetValue(), 2);
    c.SetSpectrumView(2, true);
    EXPECT_EQ(h.Control(F::kView)->GetValue(), 2);
    h.Press(F::kAverageBars, 0);
    EXPECT_FALSE(c.GetShowAverage());
    EXPECT_EQ(h.Control(F::kAverage)->GetValue(), 0);
}

TEST(SpecPanelActions, ShiftClickOnAMemoryButtonEmptiesTheSlotAndKeepsItsLook) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    KVLSpecConfig::MemSlotData slot;
    slot.vec = {std::vector<float>(1024, -50.0f)};
    slot.bands = 2048;
    slot.fs = 48000;
    c.SetMemSlot(1, slot, true);
    c.SetMemSlotVisible(1, true, true);
    EXPECT_EQ(h.Control(F::kMemory0 + 1)->GetValue(), 1);
    EXPECT_EQ(h.Control(F::kIndicator0 + 1)->GetValue(), 1);
    // Memory button 2 at (358, 315) in the picture: 24 + 315 - 3 in the window.
    h.Click(358 + 5, 24 + 312 + 5, true);
    EXPECT_FALSE(c.GetMemSlot(1).HoldsCurve());
    EXPECT_EQ(h.Control(F::kMemory0 + 1)->GetValue(), 1);
    EXPECT_EQ(h.Control(F::kIndicator0 + 1)->GetValue(), 0);
    // Without Shift the button shows and hides the slot.
    h.Click(343 + 5, 24 + 312 + 5);
    EXPECT_TRUE(c.IsMemSlotVisible(0));
}

// The ways a saved state comes back into a running plug-in.
enum class Reload { SettingsFile, Preset, Bank };

// Brings source's state into h the given way.
void ReloadFrom(Harness& source, Harness& h, Reload way) {
    if (way == Reload::SettingsFile) {
        std::string text;
        source.core->SaveSettingsToString(text);
        h.core->LoadSettingsReportingErrors(text);
        return;
    }
    const bool preset = way == Reload::Preset;
    void* data = nullptr;
    const int32_t size = source.core->GetChunk(&data, preset);
    ASSERT_GT(size, 0);
    EXPECT_TRUE(h.core->SetChunk(data, size, preset));
}

TEST(SpecPanelActions, AReloadMovesTheSlotSelectorAndTheNextStoreGoesToTheSlotShown) {
    for (Reload way : {Reload::SettingsFile, Reload::Preset, Reload::Bank}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Saved with the PEAK curve's store target on slot 2 (index 1).
        Harness source;
        source.Config().GetInstantSaveLocationController().SetValue(1);

        Harness h;
        ASSERT_TRUE(h.Open());
        KVLSpecConfig& c = h.Config();
        h.Press(F::kSaveSlot0, 2);
        EXPECT_EQ(c.GetInstantSaveLocationController().GetValue(), 2);
        ReloadFrom(source, h, way);
        EXPECT_EQ(c.GetInstantSaveLocationController().GetValue(), 1);
        EXPECT_EQ(h.Control(F::kSaveSlot0)->GetValue(), 1);
        // S stores into the slot the selector shows, and the selector takes the occupied look.
        h.Press(F::kSaveInstant, 1);
        EXPECT_TRUE(c.GetMemSlot(1).HoldsCurve());
        EXPECT_FALSE(c.GetMemSlot(2).HoldsCurve());
        auto* selector = dynamic_cast<PixMapButton*>(h.Control(F::kSaveSlot0));
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->GetImageOrigin(), (Point{55, 413}));
        // Moving the selector to an empty slot shows the empty look.
        h.Press(F::kSaveSlot0, 0);
        EXPECT_EQ(c.GetInstantSaveLocationController().GetValue(), 0);
        EXPECT_EQ(selector->GetImageOrigin(), (Point{128, 413}));
    }
}

TEST(SpecPanelReadouts, TypedValuesAndTexts) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    const struct {
        int field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {3, "2,5", "2.5"},  {3, "abc", "0.1"}, {3, "1e30", "20.0"}, {1, "abc", "0.0"},   {1, "-7", "inf "},
        {0, "0,05", "0.1"}, {2, "45", "30.0"}, {6, "12,4", "12"},   {7, "-200", "-100"},
    };
    for (const auto& k : cases) {
        h.Type(k.field, k.typed);
        EXPECT_EQ(h.FieldText(k.field), k.shown) << k.field << " " << k.typed;
    }
    EXPECT_FLOAT_EQ(c.GetInstantaneousDecayTime(), 0.05f);
    // Non-finite text changes nothing.
    c.SetAveragingTime(3.0f, true);
    for (const char* text : {"inf", "-NaN", "1e99"}) {
        h.Type(3, text);
        EXPECT_EQ(c.GetAveragingTime(), 3.0f) << text;
    }
    // The FFT size and window fields are not editable: typing changes nothing.
    h.Type(4, "1024");
    EXPECT_EQ(c.GetFftSize(), 2048);
}

TEST(SpecPanelReadouts, TextsOfValuesReadFromAFile) {
    Harness h;
    KVLSpecConfig& c = h.Config();
    c.SetWindowType(7, false);
    EXPECT_EQ(KavrelSpecFrame::ReadoutText(c, 5), "N/A");
    c.SetPeakHoldTime(-0.5f, false);
    EXPECT_EQ(KavrelSpecFrame::ReadoutText(c, 1), "-0.5");
    EXPECT_EQ(KavrelSpecFrame::ReadoutText(c, 8), "");
}

TEST(SpecPanelReadouts, UnsupportedSampleRateDisablesTheWeightingButtons) {
    Harness h(IOConfig{2, 2}, 48000.0f);
    ASSERT_TRUE(h.Open());
    h.Config().SetSpecWeighting(1, true);
    h.core->SetSampleRate(8000.0f);
    h.Tick(12);
    KavrelSpecFrame* panel = h.Panel();
    auto* group = panel->GetControl(F::kWeighting);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(h.Config().GetSpecWeighting(), 1);
    int disabled = 0;
    for (Frame* child : panel->GetChildren()) {
        auto* button = dynamic_cast<BooleanButton*>(child);
        if (button != nullptr && button->GetPosition().y == 298 && button->GetPosition().x >= 102 &&
            button->GetPosition().x < 166 && !button->IsEnabled()) {
            ++disabled;
        }
    }
    EXPECT_EQ(disabled, 4);
}

}  // namespace
