// The stereo analyser's editor over its real core: the strips and the panel's
// geometry, the scope settings through the configuration and back, the colour
// pick, the alarm values, the ratio smoothing, the resets on clearing an alarm,
// and the meters under in-phase, anti-phase and one-channel test signals.
// Snapshots of each scope mode land in the build tree.

#include <cmath>

#include <gtest/gtest.h>

#include "editions/stereo_analyzer/GainReductionMeter.h"
#include "editions/stereo_analyzer/PixMapSlider.h"
#include "editions/stereo_analyzer/StereoAnalyzerEditor.h"
#include "editions/stereo_analyzer/StereoEditorHarness.h"
#include "framework/controls/PixMapButton.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/meters/DualLevelAudioMeter.h"
#include "meters/balance/KavrelBalanceMeterFrame.h"
#include "meters/phase/KVLPhaseCorrelationMeterFrame.h"
#include "meters/phase/KavrelPhaseFrame.h"
#include "product/TextConvertor.h"
#include "product/ValueNames.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/editor/ColorFillFrame.h"
#include "product/editor/ColorPickerFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KVLValueIncDecFrame.h"
#include "support/EditorHarness.h"

namespace {

using StereoEditorTest::Signal;
using StereoEditorTest::StereoEditor;
using Panel = KavrelPhaseAndBalanceMeterFrame;

template <class T>
T* ChildOf(Frame* parent) {
    for (Frame* child : parent->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

struct PanelFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(editor.Open());
        panel = editor.Panel();
        ASSERT_NE(panel, nullptr);
    }
    // Window position of a panel point.
    static int X(int x) { return x; }
    static int Y(int y) { return StereoAnalyzerEdition::kPanelY + y; }

    // What the side-to-mid ratio's alarm value display shows.
    std::string RatioText() {
        for (KVLAlarmedValueDispFrame* display : editor.Frames<KVLAlarmedValueDispFrame>()) {
            if (display->GetAlarmName() == ValueNames::kSideToMidRatio) return display->GetText();
        }
        return "(no display)";
    }

    StereoEditor editor;
    Panel* panel = nullptr;
};

TEST_F(PanelFixture, EditorStacksItsFourStripsAtTheirPlaces) {
    EXPECT_EQ(StereoEditor::Size().width, 399);
    EXPECT_EQ(StereoEditor::Size().height, 470);
    EXPECT_EQ(GetEditionEditorOf(Edition::StereoAnalyzer)->EditionMainFrameSize(true).height, 470);
    Frame* main = editor.Main();
    struct Strip {
        Frame* frame;
        Point position;
        int height;
    };
    for (const Strip& s : {Strip{ChildOf<KVLHeaderFrame>(main), {0, 0}, 24}, Strip{panel, {0, 24}, 369},
                           Strip{ChildOf<KVLMasterAlarmFrame>(main), {0, 393}, 41},
                           Strip{ChildOf<KVLGlobalFrame>(main), {0, 434}, 36}}) {
        ASSERT_NE(s.frame, nullptr);
        EXPECT_EQ(s.frame->GetPosition(), s.position);
        EXPECT_EQ(s.frame->GetSize(), (Point{399, s.height}));
    }
    // The master alarm groups the five alarms that the panel registered.
    const auto* master = editor.Alarms().FindAlarm(ValueNames::kMasterAlarm);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->params.memberNames, Panel::AlarmNames());
    for (const std::string& name : Panel::AlarmNames()) EXPECT_NE(editor.Alarms().FindAlarm(name), nullptr) << name;
}

TEST_F(PanelFixture, PanelPlacesItsMetersAndControls) {
    struct Place {
        Frame* frame;
        Rect bounds;  // x, y, width, height
    };
    const auto at = [](Frame* f) {
        return f == nullptr ? Rect{-1, -1, -1, -1}
                            : Rect{f->GetPosition().x, f->GetPosition().y, f->GetSize().x, f->GetSize().y};
    };
    EXPECT_EQ(at(ChildOf<KavrelBalanceMeterFrame>(panel)), (Rect{14, 39, 189, 6}));
    EXPECT_EQ(at(panel->GetPhaseFrame()), (Rect{9, 88, 200, 200}));
    EXPECT_EQ(at(ChildOf<KVLPhaseCorrelationMeterFrame>(panel)).left, 245);
    EXPECT_EQ(at(panel->GetMidMeter()), (Rect{48, 331, 137, 7}));
    EXPECT_EQ(at(panel->GetSideMeter()), (Rect{48, 345, 137, 7}));
    EXPECT_EQ(at(panel->GetRatioMeter()), (Rect{236, 331, 137, 3}));
    EXPECT_EQ(at(panel->GetGainSlider()), (Rect{284, 228, 62, 11}));
    EXPECT_EQ(at(panel->GetAutoGainBox()), (Rect{284, 242, 10, 10}));
    EXPECT_EQ(at(panel->GetSwatch()), (Rect{365, 269, 9, 9}));
    EXPECT_EQ(at(panel->GetPicker()), (Rect{285, 269, 76, 9}));
    EXPECT_EQ(at(panel->GetPlotStyleField()).left, 284);
    EXPECT_EQ(at(panel->GetPlotStyleField()).top, 165);
    EXPECT_EQ(at(panel->GetSettingTextFrame(Panel::kDensityText)), (Rect{348, 194, 28, 11}));
    // The panel's skin is picture 5200 from (0, 0): a pixel of the sampled
    // mid colour lies outside it, the scope's field inside.
    EXPECT_EQ(panel->GetSource(), (Point{0, 0}));
}

TEST_F(PanelFixture, PlotTypeStepsWrapAndTheStyleFollowsTheType) {
    KVLPhaseConfig& config = editor.Config();
    ASSERT_EQ(config.GetPlotType(), KVLPhaseConfig::kPolar);
    EXPECT_EQ(panel->GetSettingText(Panel::kPlotTypeText), "Polar");
    const Point up{284 + 42 + 10 + 4, 148 + 5};
    const Point down{284 + 42 + 4, 148 + 5};
    editor.Click(X(up.x), Y(up.y));
    EXPECT_EQ(config.GetPlotType(), KVLPhaseConfig::kXY);
    EXPECT_EQ(panel->GetSettingText(Panel::kPlotTypeText), "XY");
    EXPECT_FALSE(panel->GetPlotStyleField()->GetValueText()->IsEnabled());
    // Style buttons change nothing outside polar; the text shows the XY style.
    const int32_t polarStyle = config.GetPolarPlotStyle();
    panel->GetPlotStyleField()->GetIncrementButton()->ForceSetValue(0);
    EXPECT_EQ(config.GetPolarPlotStyle(), polarStyle);
    EXPECT_EQ(panel->GetSettingText(Panel::kPlotStyleText), "Points");
    editor.Click(X(down.x), Y(down.y));
    EXPECT_EQ(config.GetPlotType(), KVLPhaseConfig::kPolar);
    editor.Click(X(down.x), Y(down.y));
    EXPECT_EQ(config.GetPlotType(), KVLPhaseConfig::kXYCentered);
    EXPECT_EQ(panel->GetSettingText(Panel::kPlotTypeText), "Vector");
    editor.Click(X(up.x), Y(up.y));
    // Polar again: the style steps over Points, Rays, Lines and wraps.
    EXPECT_TRUE(panel->GetPlotStyleField()->GetValueText()->IsEnabled());
    config.SetPolarPlotStyle(2, true);
    EXPECT_EQ(panel->GetSettingText(Panel::kPlotStyleText), "Lines");
    panel->GetPlotStyleField()->GetIncrementButton()->ForceSetValue(0);
    EXPECT_EQ(config.GetPolarPlotStyle(), 0);
    EXPECT_EQ(panel->GetSettingText(Panel::kPlotStyleText), "Points");
    panel->GetPlotStyleField()->GetDecrementButton()->ForceSetValue(0);
    EXPECT_EQ(panel->GetSettingText(Panel::kPlotStyleText), "Lines");
}

TEST_F(PanelFixture, PolarDisablesGainAndAutoGainAndManualGainNeedsAutoOff) {
    KVLPhaseConfig& config = editor.Config();
    EXPECT_FALSE(panel->GetAutoGainBox()->IsEnabled());
    EXPECT_FALSE(panel->GetGainSlider()->IsEnabled());
    config.SetPlotType(KVLPhaseConfig::kXY, true);
    EXPECT_TRUE(panel->GetAutoGainBox()->IsEnabled());
    EXPECT_FALSE(panel->GetGainSlider()->IsEnabled());  // automatic gain is on
    editor.Click(X(284 + 5), Y(242 + 5));               // the auto-gain box
    EXPECT_FALSE(config.GetAutoGain());
    EXPECT_TRUE(panel->GetGainSlider()->IsEnabled());
    EXPECT_TRUE(panel->GetSettingTextFrame(Panel::kGainText)->IsEnabled());
    // A click on the gain slider's track sets the manual gain.
    editor.Click(X(284 + 56), Y(228 + 5));
    EXPECT_FLOAT_EQ(config.GetGainDb(), 25.0f);
    EXPECT_EQ(panel->GetSettingText(Panel::kGainText), "25");
    // The configuration's own changes come back into the controls quietly.
    config.SetGainDb(12.7f, true);
    EXPECT_EQ(panel->GetGainSlider()->GetValue(), 12);
    EXPECT_EQ(panel->GetSettingText(Panel::kGainText), "12");
    config.SetPlotDensity(9, true);
    EXPECT_EQ(panel->GetSettingText(Panel::kDensityText), "9");
    config.SetLowLevelGate(false, true);
    editor.Click(X(334 + 5), Y(242 + 5));
    EXPECT_TRUE(config.GetLowLevelGate());
    config.SetPlotType(KVLPhaseConfig::kPolar, true);
    EXPECT_FALSE(panel->GetGainSlider()->IsEnabled());
    EXPECT_FALSE(panel->GetAutoGainBox()->IsEnabled());
}

TEST_F(PanelFixture, SlidersSetDensityAndDecayOfTheCurrentPlotType) {
    KVLPhaseConfig& config = editor.Config();
    editor.Click(X(284 + 56), Y(194 + 5));
    EXPECT_EQ(config.GetPlotDensity(), 10);
    EXPECT_EQ(panel->GetSettingText(Panel::kDensityText), "10");
    editor.Click(X(284 + 2), Y(211 + 5));
    EXPECT_EQ(config.GetPlotDecay(), 1);
    EXPECT_EQ(panel->GetSettingText(Panel::kDecayText), "1");
    // Another plot type keeps its own values; the sliders follow.
    config.SetPlotType(KVLPhaseConfig::kXY, true);
    EXPECT_EQ(panel->GetSettingText(Panel::kDensityText), std::to_string(config.GetPlotDensity()));
}

TEST_F(PanelFixture, PickingAColourChangesTheSwatchAndTheScopeAtOnce) {
    KVLPhaseConfig& config = editor.Config();
    MessageLog log(config.GetMsgClass(KVLPhaseConfig::kMsgClass));
    editor.Click(X(285 + 10), Y(269 + 2));
    HVWCanvas::ColorSpec picked;
    panel->GetPicker()->GetColor(picked);
    EXPECT_NE(picked, (HVWCanvas::ColorSpec{0, 0, 0}));
    EXPECT_EQ(config.GetPhaseColor(), picked);
    EXPECT_EQ(panel->GetSwatch()->GetColor(), picked);
    EXPECT_NE(std::find(log.codes.begin(), log.codes.end(), FourCharCode("colr")), log.codes.end());
    editor.root.Paint();
    EXPECT_EQ(editor.PixelAt(X(365 + 4), Y(269 + 4)),
              Raster::MakePixel(picked.red & 0xFF, picked.green & 0xFF, picked.blue & 0xFF));
}

// Below -50 dB the ratio bar stops while the alarm value follows the smoothed
// ratio, down to "-inf" for mono material (never a silent side's -1000 dB).
TEST_F(PanelFixture, RatioBarStopsAtMinusFiftyWhileTheAlarmGetsTheRatio) {
    // The left channel alone: mid and side are equal, the ratio near 0 dB.
    editor.Play(Signal::LeftOnly, 3.0);
    EXPECT_NEAR(panel->GetRatio(), 0.0f, 1.0f);
    EXPECT_NEAR(panel->GetRatioMeter()->GetValue(), 0.0f, 1.0f);
    // In phase: the side dies away, the ratio smoothed over seconds.
    for (double seconds = 0.0; panel->GetRatio() > -100.0f && seconds < 20.0; seconds += 0.051) {
        editor.Play(Signal::InPhase, 0.05);
    }
    EXPECT_LT(panel->GetRatio(), -100.0f);
    EXPECT_GT(panel->GetRatio(), -110.0f);
    EXPECT_NEAR(panel->GetRatioMeter()->GetValue(), -50.0f, 0.01f);
    EXPECT_FLOAT_EQ(editor.AlarmValue(ValueNames::kSideToMidRatio), panel->GetRatio());
    // Mono material: the ratio settles where its value reads "-inf".
    editor.Play(Signal::InPhase, 40.0);
    EXPECT_FLOAT_EQ(panel->GetRatio(), KVLSideMidRatioDbConvertor::kMinusInfinityDb);
    EXPECT_NEAR(panel->GetRatioMeter()->GetValue(), -50.0f, 0.01f);
    EXPECT_FLOAT_EQ(editor.AlarmValue(ValueNames::kSideToMidRatio), panel->GetRatio());
    EXPECT_EQ(RatioText(), "-inf");
    // Two updates within one tick: no time to smooth over, no change.
    const float ratio = panel->GetRatio();
    panel->UpdateMidSideMeters();
    panel->UpdateMidSideMeters();
    EXPECT_FLOAT_EQ(panel->GetRatio(), ratio);
    EXPECT_FALSE(std::isnan(panel->GetRatio()));
}

// After mono material the ratio comes back within its smoothing time once side
// content appears (from a silent side's -1000 dB it stayed pinned for seconds).
TEST_F(PanelFixture, RatioFollowsSideContentSoonAfterMonoMaterial) {
    editor.Play(Signal::InPhase, 40.0);
    EXPECT_FLOAT_EQ(editor.AlarmValue(ValueNames::kSideToMidRatio), KVLSideMidRatioDbConvertor::kMinusInfinityDb);
    // One channel alone: mid and side equal, the ratio heads for 0 dB and
    // passes -20 dB within the smoothing time (3 s).
    double seconds = 0.0;
    while (panel->GetRatio() < -20.0f && seconds < 10.0) {
        editor.Play(Signal::LeftOnly, 0.05);
        seconds += 0.051;
    }
    EXPECT_LT(seconds, 3.0);
}

TEST_F(PanelFixture, MetersMoveWithTheSignal) {
    struct Case {
        Signal signal;
        bool midLoud, sideLoud;
        float correlation;  // of the latest window; NaN: not checked
    };
    for (const Case c : {Case{Signal::InPhase, true, false, 1.0f}, Case{Signal::AntiPhase, false, true, -1.0f},
                         Case{Signal::LeftOnly, true, true, NAN}}) {
        const int signal = static_cast<int>(c.signal);
        editor.Play(c.signal, 2.0);
        const float mid = panel->GetMidMeter()->GetLevel(0);
        const float side = panel->GetSideMeter()->GetLevel(0);
        // Amplitude 0.5 in phase: |L + R| peaks at 1 (0 dB), shown at -6 dB.
        EXPECT_EQ(mid > -20.0f, c.midLoud) << signal << " mid " << mid;
        EXPECT_EQ(side > -20.0f, c.sideLoud) << signal << " side " << side;
        if (c.midLoud) {
            EXPECT_NEAR(mid, c.sideLoud ? -12.0f : -6.0f, 1.0f) << signal;
        }
        if (!std::isnan(c.correlation)) {
            EXPECT_NEAR(editor.Phase().GetCorrelation(), c.correlation, 0.05f) << signal;
        }
    }
}

TEST_F(PanelFixture, ClearingACorrelationAlarmResetsTheServicesHeldValue) {
    editor.Play(Signal::AntiPhase, 2.0);
    EXPECT_LT(editor.Phase().GetMinCorrelation(), -0.9f);
    EXPECT_LT(editor.AlarmValue(ValueNames::kCorrelationInst), -90.0f);
    editor.Alarms().ResetAlarm(ValueNames::kCorrelationInst);
    EXPECT_FLOAT_EQ(editor.Phase().GetMinCorrelation(), 1.0f);
    panel->PostAlarmValues();
    EXPECT_FLOAT_EQ(editor.AlarmValue(ValueNames::kCorrelationInst), 100.0f);
    // The balance alarm resets the peak balance.
    editor.Play(Signal::LeftOnly, 1.0);
    EXPECT_NE(editor.Balance().GetPeakBalance(), 0.0f);
    editor.Alarms().ResetAlarm(ValueNames::kBalanceLevel);
    EXPECT_EQ(editor.Balance().GetPeakBalance(), 0.0f);
}

TEST_F(PanelFixture, SnapshotsOfEachScopeMode) {
    struct Mode {
        int32_t type;
        int32_t style;
        Signal signal;
        const char* file;
    };
    KVLPhaseConfig& config = editor.Config();
    for (const Mode m : {Mode{KVLPhaseConfig::kXY, 0, Signal::InPhase, "stereo_analyzer_editor_xy.png"},
                         Mode{KVLPhaseConfig::kXYCentered, 1, Signal::AntiPhase, "stereo_analyzer_editor_vector.png"},
                         Mode{KVLPhaseConfig::kPolar, 1, Signal::LeftOnly, "stereo_analyzer_editor_polar.png"}}) {
        config.SetPlotType(m.type, true);
        if (m.type == KVLPhaseConfig::kPolar) config.SetPolarPlotStyle(m.style, true);
        editor.Play(m.signal, 2.0);
        editor.Snapshot(m.file);
    }
}

// The scope drew while the signal played, as in a host: after an in-phase
// signal, the centred view of an anti-phase one shows the anti-phase signal
// (across, through the middle row) in the newest trace's full colour, and
// nothing of the in-phase one (up, through the middle column).
TEST_F(PanelFixture, ScopePictureShowsTheSignalPlayingNow) {
    KVLPhaseConfig& config = editor.Config();
    config.SetPlotType(KVLPhaseConfig::kXY, true);
    editor.Play(Signal::InPhase, 1.0);
    config.SetPlotType(KVLPhaseConfig::kXYCentered, true);
    editor.Play(Signal::AntiPhase, 1.0);
    editor.Paint();
    const Point scope = panel->GetPhaseFrame()->GetPosition();
    const int x0 = X(scope.x);
    const int y0 = Y(scope.y);
    const HVWCanvas::ColorSpec c = config.GetPhaseColor();
    const auto low = [](std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
    const Raster::Pixel trace = Raster::MakePixel(low(c.red), low(c.green), low(c.blue));
    int across = 0, up = 0;
    for (int i = 2; i < 198; ++i) {
        across += editor.PixelAt(x0 + i, y0 + 100) == trace;
        if (i < 90 || i > 110) up += editor.PixelAt(x0 + 100, y0 + i) == trace;
    }
    EXPECT_GT(across, 5);
    EXPECT_EQ(up, 0);
}

}  // namespace

namespace {

TEST(StereoAnalyzerEditorHook, InstalledWithTheMetaClassForBothPlugInKinds) {
    for (const HostFormat format : {HostFormat::VST, HostFormat::RTAS}) {
        InstallEditionEditor(nullptr);
        InstallEditionMetaClass(Edition::StereoAnalyzer, format);
        EXPECT_EQ(GetEditionEditor(), &StereoAnalyzerEdition::GetEditionEditor());
    }
    InstallEditionEditor(nullptr);
}

}  // namespace
