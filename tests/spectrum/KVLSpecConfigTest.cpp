/*
 * Exercises KVLSpecConfig without the archive: defaults per view, factory colours, the clamping
 * each setter applies, and the messages sent to the Rig's listener. Each setter takes a notify
 * flag. With false the listener must see nothing; with true it must see exactly one message naming
 * what changed, while view changes and colour resets send fixed sequences. Values such as
 * amplitude scale, peak hold and band range are kept per view, so tests call SetSpectrumView
 * before reading them.
 */
#include "SpecConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace SpecConfigTest;
using namespace SpecConfigMsg;

TEST(KVLSpecConfig, DefaultsPerView) {
    Rig rig;
    KVLSpecConfig& c = rig.config;
    EXPECT_TRUE(c.IsAnalysisEnabled());
    EXPECT_EQ(c.GetSpectrumView(), KVLSpecConfig::anaFFT);
    EXPECT_TRUE(c.GetPeakHold());
    EXPECT_TRUE(c.GetShowAverage());
    EXPECT_EQ(c.GetFftSize(), 2048);
    EXPECT_EQ(c.GetWindowType(), 1);
    EXPECT_EQ(c.GetAnalysisChannel(), 3);
    // The FFT view's band range defaults to {1, 1}; the third-octave view's default, checked
    // below, is {13, 43}.
    EXPECT_EQ(c.GetBandLevelRange(), (std::pair{1, 1}));
    // The spectrogram view has peak hold and average off by default, unlike FFT.
    c.SetSpectrumView(KVLSpecConfig::anaSpectrogram, false);
    EXPECT_FALSE(c.GetPeakHold());
    EXPECT_FALSE(c.GetShowAverage());
    c.SetSpectrumView(KVLSpecConfig::ana3rdOct, false);
    EXPECT_EQ(c.GetFreqZoomRange(), (std::pair{995.0f, 10005.0f}));
    EXPECT_EQ(c.GetBandLevelRange(), (std::pair{13, 43}));
    EXPECT_EQ(c.GetAmplitudeScale(), 1);
    for (int32_t ch : {0, 1}) EXPECT_EQ(c.GetSpectrogramChannelColor(ch), 2);
    EXPECT_TRUE(rig.listener.seen.empty());  // construction sends nothing
}

// GetColor(view, index): views 0 and 2 hold colours at indexes 0..21, while view 1, view 5 and
// index 22 give a zero ColorSpec rather than failing.
TEST(KVLSpecConfig, FactoryColours) {
    Rig rig;
    const HVWCanvas::ColorSpec fftLR = rig.config.GetColor(0, 2), octLR = rig.config.GetColor(2, 2);
    EXPECT_EQ(fftLR, (HVWCanvas::ColorSpec{55512, 55512, 55512}));
    EXPECT_EQ(octLR, (HVWCanvas::ColorSpec{37008, 37265, 37008}));
    // Index 0 holds the same value in both views, while index 2 differs.
    EXPECT_EQ(rig.config.GetColor(0, 0), rig.config.GetColor(2, 0));
    EXPECT_EQ(rig.config.GetColor(0, 21), (HVWCanvas::ColorSpec{61423, 61423, 61423}));
    EXPECT_EQ(rig.config.GetColor(1, 0), HVWCanvas::ColorSpec{});
    EXPECT_EQ(rig.config.GetColor(5, 0), HVWCanvas::ColorSpec{});
    EXPECT_EQ(rig.config.GetColor(0, 22), HVWCanvas::ColorSpec{});
}

// Each setter: what it stores and what it announces.
TEST(KVLSpecConfig, SettersClampStoreAndAnnounce) {
    // set applies the value with the given notify flag, check reads it back, and message is the
    // single announcement expected when notify is true.
    struct Case {
        const char* what;
        std::function<void(KVLSpecConfig&, bool)> set;
        std::function<bool(const KVLSpecConfig&)> check;
        Message message;
    };
    // Peak hold time is kept in -1..10 and NaN becomes 3; peak fall 0 becomes 1; decay is kept in
    // 0.01..10; averaging 0 becomes 0.1; fft size 3000 stays 2048 while 8192 is taken; amp scale
    // is kept in 0..2; gain 50 becomes 40; floor 0 becomes -6.
    const Case cases[] = {
        {"peak hold time -5",
         [](auto& c, bool n) { c.SetPeakHoldTime(-5.0f, n); },
         [](auto& c) { return c.GetPeakHoldTime() == -1.0f; },
         {kPeakHoldTime, 0}},
        {"peak hold time -0.5",
         [](auto& c, bool n) { c.SetPeakHoldTime(-0.5f, n); },
         [](auto& c) { return c.GetPeakHoldTime() == -0.5f; },
         {kPeakHoldTime, 0}},
        {"peak hold time 12",
         [](auto& c, bool n) { c.SetPeakHoldTime(12.0f, n); },
         [](auto& c) { return c.GetPeakHoldTime() == 10.0f; },
         {kPeakHoldTime, 0}},
        {"peak hold time NaN",
         [](auto& c, bool n) { c.SetPeakHoldTime(NAN, n); },
         [](auto& c) { return c.GetPeakHoldTime() == 3.0f; },
         {kPeakHoldTime, 0}},
        {"peak fall 0",
         [](auto& c, bool n) { c.SetPeakFallTime(0.0f, n); },
         [](auto& c) { return c.GetPeakFallTime() == 1.0f; },
         {kPeakFallTime, 0}},
        {"decay 20",
         [](auto& c, bool n) { c.SetInstantaneousDecayTime(20.0f, n); },
         [](auto& c) { return c.GetInstantaneousDecayTime() == 10.0f; },
         {kInstantaneousDecay, 0}},
        {"decay 0",
         [](auto& c, bool n) { c.SetInstantaneousDecayTime(0.0f, n); },
         [](auto& c) { return c.GetInstantaneousDecayTime() == 0.01f; },
         {kInstantaneousDecay, 0}},
        {"averaging 0",
         [](auto& c, bool n) { c.SetAveragingTime(0.0f, n); },
         [](auto& c) { return c.GetAveragingTime() == 0.1f; },
         {kAveragingTime, 0}},
        {"fft 3000",
         [](auto& c, bool n) { c.SetFftSize(3000, n); },
         [](auto& c) { return c.GetFftSize() == 2048; },
         {kFftSize, 0}},
        {"fft 8192",
         [](auto& c, bool n) { c.SetFftSize(8192, n); },
         [](auto& c) { return c.GetFftSize() == 8192; },
         {kFftSize, 0}},
        {"zoom 5000..200",
         [](auto& c, bool n) { c.SetFreqZoomRange(5000, 200, n); },
         [](auto& c) {
             // A reversed range is refused rather than swapped, and the range stays 200..5000.
             return c.GetFreqZoomRange() == std::pair{200.0f, 5000.0f};
         },
         {kFreqZoom, 0}},
        {"zoom 100..100.5",
         [](auto& c, bool n) { c.SetFreqZoomRange(100, 100.5f, n); },
         [](auto& c) {
             // A range only 0.5 Hz wide is refused in the same way.
             return c.GetFreqZoomRange() == std::pair{200.0f, 5000.0f};
         },
         {kFreqZoom, 0}},
        {"zoom 1..200000",
         [](auto& c, bool n) { c.SetFreqZoomRange(1, 200000, n); },
         [](auto& c) {
             // Ends beyond the limits are clamped, to 10 and 96000, instead of refused.
             return c.GetFreqZoomRange() == std::pair{10.0f, 96000.0f};
         },
         {kFreqZoom, 0}},
        {"amp -1",
         [](auto& c, bool n) { c.SetAmpScale(-1, n); },
         [](auto& c) { return c.GetAmplitudeScale() == 0; },
         {kAmpScale, 0}},
        {"amp 7",
         [](auto& c, bool n) { c.SetAmpScale(7, n); },
         [](auto& c) { return c.GetAmplitudeScale() == 2; },
         {kAmpScale, 0}},
        {"gain 50",
         [](auto& c, bool n) { c.SetSpecGain(50, n); },
         [](auto& c) { return c.GetSpecGain() == 40.0f; },
         {kSpecGain, 0}},
        {"floor 0",
         [](auto& c, bool n) { c.SetSpecFloor(0, n); },
         [](auto& c) { return c.GetSpecFloor() == -6.0f; },
         {kSpecFloor, 0}},
        {"band range 40,20",
         [](auto& c, bool n) { c.SetBandLevelRange(40, 20, n); },
         [](auto& c) {
             // The lower end is cut to the upper one, so 40,20 gives 20,20.
             return c.GetBandLevelRange() == std::pair{20, 20};
         },
         {kBandRange, 0}},
        {"colour map 20",
         [](auto& c, bool n) { c.SetSpectrogramChannelColor(1, 20, n); },
         [](auto& c) { return c.GetSpectrogramChannelColor(1) == 15; },
         {kColorMap, 1}},
        {"display flag 3",
         [](auto& c, bool n) { c.SetDisplayFlag(3, false, n); },
         [](auto& c) { return !c.IsDisplayFlagSet(3) && c.IsDisplayFlagSet(2); },
         {kDisplayFlag, 3}},
        {"colour",
         [](auto& c, bool n) {
             // The message carries colour index 5, not the view; kColorMap, kDisplayFlag and
             // kMemSlotVisible likewise carry the channel, flag or slot.
             c.SetColor(2, 5, HVWCanvas::ColorSpec{1, 2, 3}, n);
         },
         [](auto& c) {
             return c.GetColor(2, 5) == HVWCanvas::ColorSpec{1, 2, 3};
         },
         {kColor, 5}},
        {"slot visible",
         [](auto& c, bool n) { c.SetMemSlotVisible(2, true, n); },
         [](auto& c) { return c.IsMemSlotVisible(2); },
         {kMemSlotVisible, 2}},
    };
    // Each case runs twice on a fresh Rig, quiet and then announcing, so the stored value must be
    // the same either way.
    for (const Case& c : cases) {
        for (bool notify : {false, true}) {
            Rig rig;
            c.set(rig.config, notify);
            EXPECT_TRUE(c.check(rig.config)) << c.what;
            if (notify) {
                EXPECT_EQ(rig.listener.seen, (std::vector<Message>{c.message})) << c.what;
            } else {
                EXPECT_TRUE(rig.listener.seen.empty()) << c.what;
            }
        }
    }
}

// Setting a value already held (fft 2048, map entry 0 = 2) sends nothing, even with notify true.
// So does an index outside views 0..2, colours 0..21, channels 0..1, slots 0..2 or flags 0..3.
TEST(KVLSpecConfig, UnchangedValuesSendNothingAndBadIndexesAreIgnored) {
    Rig rig;
    rig.config.SetFftSize(2048, true);
    rig.config.SetSpectrogramChannelColor(0, 2, true);
    rig.config.SetColor(3, 0, HVWCanvas::ColorSpec{1, 1, 1}, true);
    rig.config.SetColor(0, 22, HVWCanvas::ColorSpec{1, 1, 1}, true);
    rig.config.SetSpectrogramChannelColor(2, 5, true);
    rig.config.SetMemSlotVisible(3, true, true);
    rig.config.SetDisplayFlag(4, true, true);
    EXPECT_TRUE(rig.listener.seen.empty());
}

TEST(KVLSpecConfig, AmpScaleBelongsToTheCurrentView) {
    Rig rig;
    // Amp scale 2 set in the FFT view leaves the third-octave view at its own default of 1.
    rig.config.SetAmpScale(2, false);
    rig.config.SetSpectrumView(KVLSpecConfig::ana3rdOct, false);
    EXPECT_EQ(rig.config.GetAmplitudeScale(), 1);
}

TEST(KVLSpecConfig, MemorySlotsKeepTheirVisibility) {
    Rig rig;
    KVLSpecConfig::MemSlotData data;
    data.bands = 2048;
    data.fs = 48000;
    data.vec = {{1.0f, 2.0f}};
    rig.config.SetMemSlotVisible(1, true, false);
    // Storing data keeps the slot's earlier visibility, while ClearMemSlot both hides and empties
    // it; each call announces kMemSlot with the slot index.
    rig.config.SetMemSlot(1, data, true);
    EXPECT_TRUE(rig.config.IsMemSlotVisible(1));
    EXPECT_EQ(rig.config.GetMemSlot(1).fs, 48000);
    rig.config.ClearMemSlot(1, true);
    EXPECT_FALSE(rig.config.IsMemSlotVisible(1));
    EXPECT_FALSE(rig.config.GetMemSlot(1).HoldsCurve());
    EXPECT_EQ(rig.listener.seen, (std::vector<Message>{{kMemSlot, 1}, {kMemSlot, 1}}));
}

TEST(KVLSpecConfig, MonoConfigurationAnalysesTheLeftChannel) {
    // Rig(true) starts mono. The stored channel 2 reads as 0 while mono and as 2 once rig.isMono
    // is cleared, with no new set in between.
    Rig rig(true);
    rig.config.SetAnalysisChannel(2, false);
    EXPECT_EQ(rig.config.GetAnalysisChannel(), 0);
    rig.isMono = false;
    EXPECT_EQ(rig.config.GetAnalysisChannel(), 2);
}

TEST(KVLSpecConfig, ViewChangeRepublishesEverything) {
    Rig rig;
    rig.config.SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
    // 23 messages. Compared with a load, this adds kPeakFallTime and a kDisplayFlag with -1, and
    // has no kAnalysisEnabled, colour messages or per-slot kMemSlot.
    const std::vector<Message> expected = {
        {kSpectrumView, 0},       {kAnalysisChannel, 0}, {kLevelRange, 0},      {kFreqZoom, 0},
        {kPeakHold, 0},           {kPeakHoldTime, 0},    {kInstantaneous, 0},   {kInstantaneousDecay, 0},
        {kPeakFallTime, 0},       {kShowAverage, 0},     {kAveragingTime, 0},   {kLogScale, 0},
        {kAmpScale, 0},           {kWeighting, 0},       {kFftSize, 0},         {kWindowType, 0},
        {kMemoryStoreButtons, 0}, {kMemSlot, 0},         {kThirdOctBarView, 0}, {kSpecGain, 0},
        {kSpecFloor, 0},          {kBandRange, 0},       {kDisplayFlag, -1}};
    EXPECT_EQ(rig.listener.seen, expected);
    rig.config.SetSpectrumView(9, false);  // out of range: clamped, never indexes past the views
    EXPECT_EQ(rig.config.GetSpectrumView(), KVLSpecConfig::ana3rdOct);
}

TEST(KVLSpecConfig, StoreRequests) {
    Rig rig;
    rig.config.RequestInstantMemorySave();
    rig.config.RequestAverageMemorySave();
    rig.config.RequestPeakHoldMemorySave();
    // Each request sends one message, in call order.
    EXPECT_EQ(rig.listener.seen, (std::vector<Message>{{kStoreInstant, 0}, {kStoreAverage, 0}, {kStorePeakHold, 0}}));
}

TEST(KVLSpecConfig, ResetViewColors) {
    Rig rig;
    rig.config.SetColor(0, 2, HVWCanvas::ColorSpec{1, 2, 3}, false);
    rig.config.SetColor(2, 2, HVWCanvas::ColorSpec{4, 5, 6}, false);
    // ResetViewColors restores only the current view's colours, here FFT, and sends one kColor for
    // each index 0..21.
    rig.config.ResetViewColors();
    EXPECT_EQ(rig.config.GetColor(0, 2), (HVWCanvas::ColorSpec{55512, 55512, 55512}));
    EXPECT_EQ(rig.config.GetColor(2, 2), (HVWCanvas::ColorSpec{4, 5, 6}));
    ASSERT_EQ(rig.listener.seen.size(), 22u);
    for (intptr_t i = 0; i < 22; ++i) EXPECT_EQ(rig.listener.seen[static_cast<size_t>(i)], (Message{kColor, i}));

    rig.listener.seen.clear();
    rig.config.SetSpectrumView(KVLSpecConfig::anaSpectrogram, false);
    rig.config.SetSpectrogramChannelColor(0, 7, false);
    // In the spectrogram view it resets the channel colour map instead, leaves the colour tables
    // alone and sends one kColorMap per channel.
    rig.config.ResetViewColors();
    EXPECT_EQ(rig.config.GetSpectrogramChannelColor(0), 2);
    EXPECT_EQ(rig.config.GetColor(2, 2), (HVWCanvas::ColorSpec{4, 5, 6}));
    EXPECT_EQ(rig.listener.seen, (std::vector<Message>{{kColorMap, 0}, {kColorMap, 1}}));
}

}  // namespace

namespace {

TEST(KVLSpecConfig, BandRangeOfAnotherViewWithoutSwitching) {
    SpecConfigTest::Rig rig;
    // GetBandLevelRangeOf reads a given view's range without changing the current view; the
    // out-of-range 7 answers with view 2's range.
    EXPECT_EQ(rig.config.GetBandLevelRangeOf(KVLSpecConfig::ana3rdOct), (std::pair{13, 43}));
    EXPECT_EQ(rig.config.GetBandLevelRangeOf(7), (std::pair{13, 43}));
    EXPECT_EQ(rig.config.GetSpectrumView(), KVLSpecConfig::anaFFT);
}

}  // namespace
