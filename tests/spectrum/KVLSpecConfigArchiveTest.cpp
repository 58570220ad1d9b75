/*
 * Round-trips KVLSpecConfig through its XML archive using the Rig, Save, Load and Replace helpers
 * from the shared support header. Each test saves one configuration and may edit the text with
 * Replace. It then loads the text into a second Rig and checks both the values and the messages
 * the target's listener recorded. RepublishSequence gives the exact message list a successful load
 * sends, so loaded values and announcement order are checked together. Tests cover attribute names
 * and their order in the file, missing or unknown entries, a failing load that must leave the
 * target untouched, and out-of-range or non-finite values that must be refused or clamped.
 */
#include "SpecConfigTestSupport.h"

#include "framework/serialization/ThrowingCheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace SpecConfigTest;
using namespace SpecConfigMsg;

// Expected messages after a successful load, in order: eleven view settings, one kColor per colour
// index 0..21, two kColorMap messages for channels 0 and 1 only when the loaded view is the
// spectrogram, six scale and FFT codes, one kMemSlot per slot 0..2, then four third-octave and
// range codes. That is 48 messages for the spectrogram view and 46 otherwise. Unlike a view
// change, the load sends kAnalysisEnabled and the colours but no kPeakFallTime or kDisplayFlag.
std::vector<Message> RepublishSequence(bool spectrogram) {
    std::vector<Message> m = {{kAnalysisEnabled, 0},    {kSpectrumView, 0}, {kAnalysisChannel, 0}, {kLevelRange, 0},
                              {kFreqZoom, 0},           {kPeakHold, 0},     {kPeakHoldTime, 0},    {kInstantaneous, 0},
                              {kInstantaneousDecay, 0}, {kShowAverage, 0},  {kAveragingTime, 0}};
    for (intptr_t i = 0; i < 22; ++i) m.emplace_back(kColor, i);
    if (spectrogram) {
        m.emplace_back(kColorMap, 0);
        m.emplace_back(kColorMap, 1);
    }
    for (int32_t code : {kLogScale, kAmpScale, kWeighting, kFftSize, kWindowType, kMemoryStoreButtons})
        m.emplace_back(code, 0);
    for (intptr_t s = 0; s < 3; ++s) m.emplace_back(kMemSlot, s);
    for (int32_t code : {kThirdOctBarView, kSpecGain, kSpecFloor, kBandRange}) m.emplace_back(code, 0);
    return m;
}

TEST(KVLSpecConfigArchive, NewConfigurationRoundTripsAndRepublishesOnce) {
    Rig source, target;
    const std::string text = Save(source.config);
    Load(target.config, text);
    EXPECT_EQ(target.listener.seen, RepublishSequence(false));
    // Only the length is compared: saving the loaded configuration gives text exactly as long as
    // the original.
    EXPECT_EQ(Save(target.config).size(), text.size());
}

TEST(KVLSpecConfigArchive, ChangedSettingsRoundTrip) {
    Rig source, target;
    KVLSpecConfig& c = source.config;
    // Everything up to the memory slot is set while the FFT view is current, and the band range is
    // set after switching to the third-octave view.
    c.SetFftSize(8192, false);
    c.SetWindowType(3, false);
    c.SetPeakHoldTime(-1.0f, false);
    c.SetFreqZoomRange(300.5f, 7000.25f, false);
    c.SetColor(0, 4, HVWCanvas::ColorSpec{1, 2, 3}, false);
    KVLSpecConfig::MemSlotData slot;
    slot.type = KVLSpecConfig::dtPeakHold;
    slot.bands = 8192;
    slot.fs = 44100;
    slot.analysisChannel = KVLSpecConfig::chBoth;
    // Two channels of unequal length; the loaded vector is compared as a whole below.
    slot.vec = {{-10.5f, -20.25f}, {-30.0f}};
    c.SetMemSlot(2, slot, false);
    c.SetMemSlotVisible(2, true, false);
    c.SetSpecGain(12.5f, false);
    c.SetSpectrumView(KVLSpecConfig::ana3rdOct, false);
    c.SetBandLevelRange(20, 30, false);
    c.SetSpectrogramChannelColor(1, 9, false);
    // The save-location controller is set through its accessor rather than a setter, and its value
    // must still survive the round trip.
    c.GetPeakHoldSaveLocationController().SetValue(2);
    // Saved with the spectrogram view current, so the load must restore that view and include the
    // two kColorMap messages.
    c.SetSpectrumView(KVLSpecConfig::anaSpectrogram, false);

    Load(target.config, Save(c));
    KVLSpecConfig& t = target.config;
    EXPECT_EQ(t.GetSpectrumView(), KVLSpecConfig::anaSpectrogram);
    EXPECT_EQ(target.listener.seen, RepublishSequence(true));
    EXPECT_EQ(t.GetSpectrogramChannelColor(1), 9);
    EXPECT_EQ(t.GetSpecGain(), 12.5f);
    EXPECT_EQ(t.GetPeakHoldSaveLocationController().GetValue(), 2);
    // Per-view values are read back by switching the target to the view they were set in: FFT
    // values first, then the third-octave band range.
    t.SetSpectrumView(KVLSpecConfig::anaFFT, false);
    EXPECT_EQ(t.GetFftSize(), 8192);
    EXPECT_EQ(t.GetWindowType(), 3);
    EXPECT_EQ(t.GetPeakHoldTime(), -1.0f);
    EXPECT_EQ(t.GetFreqZoomRange(), (std::pair{300.5f, 7000.25f}));
    EXPECT_EQ(t.GetColor(0, 4), (HVWCanvas::ColorSpec{1, 2, 3}));
    const auto& s = t.GetMemSlot(2);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.type, KVLSpecConfig::dtPeakHold);
    EXPECT_EQ(s.analysisChannel, KVLSpecConfig::chBoth);
    EXPECT_EQ(s.fs, 44100);
    EXPECT_EQ(s.vec, slot.vec);
    t.SetSpectrumView(KVLSpecConfig::ana3rdOct, false);
    EXPECT_EQ(t.GetBandLevelRange(), (std::pair{20, 30}));
}

TEST(KVLSpecConfigArchive, LayoutNamesAndOrder) {
    Rig rig;
    const std::string text = Save(rig.config);
    const char* const names[] = {"\"mAnaEnabled\"",
                                 "\"mSpectrumView\"",
                                 "\"anaFFT.specOptions\"",
                                 "\"anaSpectrogram.specOptions\"",
                                 "\"ana3rdOct.specOptions\"",
                                 "\"anaFFT.memory_slots\"",
                                 "\"memory[slot0]\"",
                                 "\"ana3rdOct.memory_slots\"",
                                 "\"mSpecViewActiveMemoryMap[anaFFT]\"",
                                 "\"mSpecViewActiveMemoryMap[ana3rdOct]\"",
                                 "\"mSpectrogramChannelColorMap\"",
                                 "\"anaFFT_colors\"",
                                 "\"clrReadout\"",
                                 "\"ana3rdOct_colors\"",
                                 "\"mThirdOctBarView\"",
                                 "\"mSpecGain\"",
                                 "\"mSpecFloor\"",
                                 "\"mBandLevelRangesMap[anaFFT].first\"",
                                 "\"mBandLevelRangesMap[ana3rdOct].second\"",
                                 "\"mBandLevelRangesMap[anaSpectrogram].second\"",
                                 "\"mInstantSaveLocationController\"",
                                 "\"mPeakHoldSaveLocationController\"",
                                 "\"mAverageSaveLocationController\""};
    // Each name is searched from where the previous one was found, so the test fails if a name
    // appears before its predecessor, not only if it is missing.
    size_t pos = 0;
    for (const char* name : names) {
        const size_t at = text.find(name, pos);
        ASSERT_NE(at, std::string::npos) << name;
        pos = at;
    }
    // Enumerated slot fields are written as names such as chSum and anaFFT, not as numbers.
    EXPECT_NE(text.find("type=\"KVLSpecConfig.SpectrumViewOptions\""), std::string::npos);
    EXPECT_NE(text.find("<att name=\"analysisChannel\" type=\"str\">chSum</att>"), std::string::npos);
    EXPECT_NE(text.find("<att name=\"view\" type=\"str\">anaFFT</att>"), std::string::npos);
    // The spectrogram view writes no memory slots and no colour table.
    EXPECT_EQ(text.find("anaSpectrogram.memory_slots"), std::string::npos);
    EXPECT_EQ(text.find("anaSpectrogram_colors"), std::string::npos);
}

TEST(KVLSpecConfigArchive, MissingAttributesKeepCurrentValues) {
    Rig source, target;
    source.config.SetSpecGain(20.0f, false);
    std::string text = Save(source.config);
    // Renamed attributes are unknown to the loader. The target keeps its own 7 and 11 instead of
    // taking the source's gain of 20 and default colour.
    text = Replace(text, "name=\"mSpecGain\"", "name=\"somethingElse\"");
    text = Replace(text, "name=\"mSpectrogramChannelColorMap\"", "name=\"otherMap\"");
    target.config.SetSpecGain(7.0f, false);
    target.config.SetSpectrogramChannelColor(0, 11, false);
    Load(target.config, text);
    EXPECT_EQ(target.config.GetSpecGain(), 7.0f);
    EXPECT_EQ(target.config.GetSpectrogramChannelColor(0), 11);
}

TEST(KVLSpecConfigArchive, ColourMapSequenceWithAMissingEntry) {
    Rig source, target;
    source.config.SetSpectrogramChannelColor(1, 9, false);
    std::string text = Save(source.config);
    // Only channel 1's entry is removed. That channel ends at 2, the default, not at the 5 the
    // target held, so a missing entry inside the map behaves unlike a missing whole attribute.
    text = Replace(text, "<att name=\"1\" type=\"i\">9</att>", "");
    target.config.SetSpectrogramChannelColor(1, 5, false);
    Load(target.config, text);
    EXPECT_EQ(target.config.GetSpectrogramChannelColor(1), 2);
}

TEST(KVLSpecConfigArchive, MemorySlotNamesThatAreNotKnown) {
    Rig source, target;
    KVLSpecConfig::MemSlotData slot;
    slot.bands = 2048;
    slot.fs = 48000;
    slot.vec = {{1.0f}};
    source.config.SetMemSlot(0, slot, false);
    std::string text = Save(source.config);
    // Unknown names fall back to 0 for type and view and to 3, the default analysis channel, while
    // the curve itself is still loaded.
    text = Replace(text, ">chSum<", ">unknown<");
    text = Replace(text, ">dtInstant<", ">dtPeak<");
    text = Replace(text, "<att name=\"view\" type=\"str\">anaFFT<", "<att name=\"view\" type=\"str\">spectrogram<");
    Load(target.config, text);
    const auto& s = target.config.GetMemSlot(0);
    EXPECT_EQ(s.analysisChannel, 3);
    EXPECT_EQ(s.type, 0);
    EXPECT_EQ(s.view, 0);
    EXPECT_TRUE(s.HoldsCurve());
}

TEST(KVLSpecConfigArchive, ColourWithoutBlueReadsZero) {
    Rig source, target;
    std::string text = Save(source.config);
    // Without the blue attribute, blue reads 0 while red and green keep their saved factory
    // values.
    text = Replace(text, "<att name=\"blue\" type=\"i\">64250</att>", "");
    Load(target.config, text);
    EXPECT_EQ(target.config.GetColor(0, 0), (HVWCanvas::ColorSpec{31097, 31354, 0}));
}

// A read that fails part-way (a stated curve is missing) leaves the whole
// configuration as it was and sends nothing.
TEST(KVLSpecConfigArchive, FailedReadChangesNothingAndSendsNothing) {
    Rig source, target;
    source.config.SetSpecGain(30.0f, false);
    source.config.SetFftSize(512, false);
    KVLSpecConfig::MemSlotData slot;
    slot.bands = 2048;
    slot.fs = 48000;
    slot.vec = {{1.0f}, {2.0f}};
    source.config.SetMemSlot(1, slot, false);
    std::string text = Save(source.config);
    // The renamed second curve leaves the slot's stated curves incomplete, so Load throws.
    text = Replace(text, "name=\"vec[ch1]\"", "name=\"vec[ch7]\"");
    EXPECT_THROW(Load(target.config, text), Tarn::Exception);
    EXPECT_TRUE(target.listener.seen.empty());
    // 2048 and 0 are the defaults, not the source's 512 and 30, and slot 1 stays empty.
    EXPECT_EQ(target.config.GetFftSize(), 2048);
    EXPECT_EQ(target.config.GetSpecGain(), 0.0f);
    EXPECT_FALSE(target.config.GetMemSlot(1).HoldsCurve());
}

// Values from a file are validated so that none can index out of range, divide
// by zero or size work without bound.
TEST(KVLSpecConfigArchive, HostileValuesAreRefused) {
    Rig source;
    KVLSpecConfig::MemSlotData slot;
    slot.bands = 2048;
    slot.fs = 48000;
    slot.vec = {{1.0f}};
    source.config.SetMemSlot(0, slot, false);
    source.config.SetMemSlot(1, slot, false);
    source.config.SetMemSlot(2, slot, false);
    // All three slots hold a curve, so the slot cases can show that refusing one slot does not
    // drop the others.
    const std::string good = Save(source.config);
    // what labels failures, from and to are the texts swapped in the saved file, and check
    // inspects the loaded target.
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        std::function<bool(KVLSpecConfig&)> check;
    };
    // Makes view 0, the FFT view, current so that the per-view getters read the FFT options these
    // cases change.
    auto fft = [](KVLSpecConfig& c) -> KVLSpecConfig& {
        c.SetSpectrumView(0, false);
        return c;
    };
    // Float cases match only the start of the saved number and leave the rest in place. Refused
    // values keep the default or are clamped: fft size 3000 or 0 stays 2048, decay 0 becomes 0.01,
    // averaging 1e30 becomes 20, colour map entry 99 becomes 15 and save location 40 becomes 2. A
    // bad curve count, band count or rate drops only that slot, while slot 1 still loads.
    const Case cases[] = {
        {"view", "name=\"mSpectrumView\" type=\"i\">0<", "name=\"mSpectrumView\" type=\"i\">7<",
         [](auto& c) { return c.GetSpectrumView() == 0; }},
        {"fft size", "name=\"fftSize\" type=\"i\">2048<", "name=\"fftSize\" type=\"i\">3000<",
         [&](auto& c) { return fft(c).GetFftSize() == 2048; }},
        {"fft size zero", "name=\"fftSize\" type=\"i\">2048<", "name=\"fftSize\" type=\"i\">0<",
         [&](auto& c) { return fft(c).GetFftSize() == 2048; }},
        {"window", "name=\"winType\" type=\"i\">1<", "name=\"winType\" type=\"i\">9<",
         [&](auto& c) { return fft(c).GetWindowType() == 1; }},
        {"weighting", "name=\"specWeighting\" type=\"i\">0<", "name=\"specWeighting\" type=\"i\">-4<",
         [&](auto& c) { return fft(c).GetSpecWeighting() == 0; }},
        {"channel", "name=\"analysisChannel\" type=\"i\">3<", "name=\"analysisChannel\" type=\"i\">77<",
         [&](auto& c) { return fft(c).GetAnalysisChannel() == 3; }},
        {"zoom inverted", "name=\"freqZoomRange.max\" type=\"f\">5000", "name=\"freqZoomRange.max\" type=\"f\">50",
         [&](auto& c) {
             // The inverted 200..50 is refused, and the saved range 200..5000 stays.
             return fft(c).GetFreqZoomRange() == std::pair{200.0f, 5000.0f};
         }},
        {"decay zero", "name=\"instantaneousDecayTime\" type=\"f\">0.5", "name=\"instantaneousDecayTime\" type=\"f\">0",
         [&](auto& c) { return fft(c).GetInstantaneousDecayTime() == 0.01f; }},
        {"decay NaN", "name=\"instantaneousDecayTime\" type=\"f\">0.5",
         "name=\"instantaneousDecayTime\" type=\"f\">nan",
         [&](auto& c) { return std::isfinite(fft(c).GetInstantaneousDecayTime()); }},
        {"averaging huge", "name=\"averagingTime\" type=\"f\">2", "name=\"averagingTime\" type=\"f\">1e30",
         [&](auto& c) { return fft(c).GetAveragingTime() == 20.0f; }},
        {"colour maps", "name=\"__size__\" type=\"i\">2<", "name=\"__size__\" type=\"i\">2000000000<",
         [](auto& c) { return c.GetSpectrogramChannelColor(1) == 2; }},
        {"colour map entry", "<att name=\"0\" type=\"i\">2</att>", "<att name=\"0\" type=\"i\">99</att>",
         [](auto& c) { return c.GetSpectrogramChannelColor(0) == 15; }},
        {"curve count", "name=\"vec.channels\" type=\"i\">1<", "name=\"vec.channels\" type=\"i\">100000000<",
         [&](auto& c) { return !fft(c).GetMemSlot(0).HoldsCurve(); }},
        {"slot bands", "name=\"bands\" type=\"i\">2048<", "name=\"bands\" type=\"i\">3<",
         [&](auto& c) { return !fft(c).GetMemSlot(0).HoldsCurve() && fft(c).GetMemSlot(1).HoldsCurve(); }},
        {"slot rate", "name=\"fs\" type=\"i\">48000<", "name=\"fs\" type=\"i\">0<",
         [&](auto& c) { return !fft(c).GetMemSlot(0).HoldsCurve(); }},
        {"band range", "name=\"mBandLevelRangesMap[ana3rdOct].first\" type=\"i\">13<",
         "name=\"mBandLevelRangesMap[ana3rdOct].first\" type=\"i\">-400<",
         [](auto& c) {
             // Band ranges belong to view 2, the third-octave view; -400 is refused and 13..43
             // stays.
             c.SetSpectrumView(2, false);
             return c.GetBandLevelRange() == std::pair{13, 43};
         }},
        {"gain", "name=\"mSpecGain\" type=\"f\">0", "name=\"mSpecGain\" type=\"f\">inf",
         [](auto& c) { return c.GetSpecGain() == 0.0f; }},
        {"bar view", "name=\"mThirdOctBarView\" type=\"i\">0<", "name=\"mThirdOctBarView\" type=\"i\">-9<",
         [](auto& c) { return c.GetThirdOctBarView() == 0; }},
        {"save location", "name=\"mAverageSaveLocationController\" type=\"i\">0<",
         "name=\"mAverageSaveLocationController\" type=\"i\">40<",
         [](auto& c) { return c.GetAverageSaveLocationController().GetValue() == 2; }},
    };
    // Each case loads into a fresh Rig so that one refused value cannot affect the next. The load
    // must not throw, because bad values are refused one by one rather than failing the whole
    // read.
    for (const Case& c : cases) {
        Rig target;
        const std::string text = Replace(good, c.from, c.to);
        EXPECT_NO_THROW(Load(target.config, text)) << c.what;
        EXPECT_TRUE(c.check(target.config)) << c.what;
    }
}

// The store gates are -1 (closed) or a slot index; any other number from a
// file is not kept (nor written back by every later save) but opens the gate,
// as the default does.
TEST(KVLSpecConfigArchive, StoreGatesFromAFileAreKeptInRange) {
    Rig source;
    const std::string good = Save(source.config);
    const struct Case {
        const char* in;
        const char* kept;
    } cases[] = {{"-2147483648", "0"}, {"2147483647", "0"}, {"-2", "0"}, {"3", "0"}, {"-1", "-1"}, {"2", "2"}};
    // Both views that have memory slots are checked. Each input is loaded and then saved again to
    // see what value was kept.
    for (const char* view : {"anaFFT", "ana3rdOct"}) {
        const std::string name = std::string("name=\"mSpecViewActiveMemoryMap[") + view + "]\" type=\"i\">";
        for (const Case& c : cases) {
            Rig target;
            // Out-of-range inputs such as 3, -2 and both int32 extremes are saved back as 0, while
            // -1 and 2 are kept.
            ASSERT_NO_THROW(Load(target.config, Replace(good, name + "0<", name + c.in + "<"))) << view << c.in;
            EXPECT_NE(Save(target.config).find(name + c.kept + "<"), std::string::npos) << view << " " << c.in;
        }
    }
}

}  // namespace
