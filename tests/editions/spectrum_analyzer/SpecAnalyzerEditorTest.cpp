// The spectrum analyser's editor as a host opens it: the strips at their
// places, the panel's children in each view, mono and stereo, and snapshots
// of the editor in each view with a test signal (build tree).

#include <gtest/gtest.h>

#include "SpecAnalyzerHarness.h"
#include "editions/common/EditionEditors.h"
#include "editions/spectrum_analyzer/BlinkingBooleanButton.h"
#include "editions/spectrum_analyzer/KVLSpecBandLevelAlarmFrame.h"
#include "editions/spectrum_analyzer/KVLSpectrogramColorFrame.h"
#include "editions/spectrum_analyzer/KVLSpectrumColorFrame.h"
#include "editions/spectrum_analyzer/KVLZoomRangeFrame.h"
#include "editions/spectrum_analyzer/SpectrumColorLegendFrame.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

namespace {

using SpecAnalyzerTest::Harness;

TEST(SpecAnalyzerEditor, StripsStackAtTheirPlacesAndTheMasterAlarmWatchesTheBands) {
    Harness h;
    ASSERT_TRUE(h.Open());
    // The main frame's first child holds the three strips: header, panel and global frame, in that
    // order.
    Frame* main = h.root.GetMainFrame()->GetChildren().front();
    const auto& strips = main->GetChildren();
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_NE(dynamic_cast<KVLHeaderFrame*>(strips[0]), nullptr);
    EXPECT_NE(dynamic_cast<KavrelSpecFrame*>(strips[1]), nullptr);
    EXPECT_NE(dynamic_cast<KVLGlobalFrame*>(strips[2]), nullptr);
    // The header is 24 high, and the panel's 369 rows end at 24 + 369 = 393, where the global
    // strip starts.
    const int expectedY[3] = {0, 24, 393};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(strips[i]->GetPosition().y, expectedY[i]);
    EXPECT_EQ(strips[1]->GetSize(), (Point{588, 369}));
    const auto* master = h.Alarms().FindAlarm(Kavrel::kMasterAlarmName);
    ASSERT_NE(master, nullptr);
    // The vector comparison depends on order, so the master alarm's members must be exactly the
    // two band-level alarms, left before right.
    EXPECT_EQ(master->params.memberNames, (std::vector<std::string>{"spectrum.band_level.L", "spectrum.band_level.R"}));
}

TEST(SpecAnalyzerEditor, ChildrenSitAtTheirPicturePlaces) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KavrelSpecFrame* panel = h.Panel();
    ASSERT_NE(panel, nullptr);
    // Picture coordinates appear 3 pixels higher inside the panel.
    EXPECT_EQ(panel->GetPlot()->GetPosition(), (Point{9, 30}));
    EXPECT_EQ(panel->GetPlot()->GetSize(), (Point{501, 200}));
    EXPECT_EQ(panel->GetZoomFrame()->GetPosition(), (Point{9, 234}));
    EXPECT_EQ(panel->GetFreezeButton()->GetPosition(), (Point{568, 3}));
    EXPECT_EQ(panel->GetLegend()->GetPosition(), (Point{35, 252}));
    EXPECT_EQ(panel->GetBandLevelFrame()->GetPosition(), (Point{34, 340}));
    EXPECT_EQ(panel->GetSpectrumColorFrame(0)->GetPosition(), (Point{518, 41}));
    // Each control found by its id must also be a Frame. Otherwise the cast gives null and the
    // assertion stops the test.
    const struct {
        int32_t id;
        Point position;
    } controls[] = {{KavrelSpecFrame::kZoom, {9, 247}},
                    {KavrelSpecFrame::kInstant, {39, 256}},
                    {KavrelSpecFrame::kPeakHold, {180, 256}},
                    {KavrelSpecFrame::kAverage, {321, 256}},
                    {KavrelSpecFrame::kLogScale, {474, 256}},
                    {KavrelSpecFrame::kAmpScale, {474, 274}},
                    {KavrelSpecFrame::kMemory0, {343, 312}},
                    {KavrelSpecFrame::kExport, {528, 344}},
                    {KavrelSpecFrame::kDisplayFlag0 + 3, {470, 325}}};
    for (const auto& c : controls) {
        auto* frame = dynamic_cast<Frame*>(panel->GetControl(c.id));
        ASSERT_NE(frame, nullptr) << c.id;
        EXPECT_EQ(frame->GetPosition(), c.position) << c.id;
    }
}

TEST(SpecAnalyzerEditor, TheWindowNameIsCentredInItsField) {
    Harness h;
    ASSERT_TRUE(h.Open());
    // Readout field 5 shows the window name, "Hann" by default.
    StaticTextPMFrame* field = h.Panel()->GetReadoutField(5);
    ASSERT_EQ(field->GetText(), "Hann");
    const Point size = field->GetSize();
    const Point origin = field->LocalToGlobal(0, 0);
    // The lambda paints the editor and then copies the field's pixels column by column, using the
    // field's global origin.
    auto columns = [&] {
        h.Paint();
        std::vector<std::vector<Raster::Pixel>> pixels(static_cast<size_t>(size.x));
        for (int x = 0; x < size.x; ++x) {
            for (int y = 0; y < size.y; ++y)
                pixels[static_cast<size_t>(x)].push_back(h.PixelAt(origin.x + x, origin.y + y));
        }
        return pixels;
    };
    const auto withText = columns();
    // Painting again with an empty text gives the bare background. Any column that differs from it
    // holds ink.
    field->SetText("", true);
    const auto empty = columns();
    // The ink's first and last columns: the text sits in the middle of the field (2 pixels right of it,
    // give or take the glyphs' side bearings).
    int first = -1;
    int last = -1;
    for (int x = 0; x < size.x; ++x) {
        // A column counts as ink when any one of its pixels differs.
        if (withText[static_cast<size_t>(x)] == empty[static_cast<size_t>(x)]) continue;
        if (first < 0) first = x;
        last = x;
    }
    ASSERT_GE(first, 0);
    // The ink's midpoint must lie within 3 pixels of the field's centre plus 2. For example, a
    // field 60 wide expects a midpoint from 29 to 35.
    EXPECT_NEAR((first + last) / 2.0, size.x / 2.0 + 2.0, 3.0) << first << ".." << last;
}

TEST(SpecAnalyzerEditor, EachViewShowsItsChildren) {
    for (const bool mono : {false, true}) {
        // Each channel configuration gets a fresh harness, so mono and stereo share no state.
        Harness h(mono ? IOConfig{1, 1} : IOConfig{2, 2});
        ASSERT_TRUE(h.Open());
        KavrelSpecFrame* panel = h.Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetMonoCover() != nullptr, mono);
        // The channel group stays registered; its buttons hide in mono.
        ASSERT_NE(panel->GetControl(KavrelSpecFrame::kChannel), nullptr);
        int shownChannelButtons = 0;
        for (Frame* child : panel->GetChildren()) {
            // The channel buttons are found by place: x 8, y from 306 to 348, with the visible
            // flag set. Stereo shows four of them, and mono shows none.
            if (child->GetPosition().x == 8 && child->GetPosition().y >= 306 && child->GetPosition().y <= 348 &&
                child->IsVisibleFlagSet()) {
                ++shownChannelButtons;
            }
        }
        EXPECT_EQ(shownChannelButtons, mono ? 0 : 4);
        h.Feed(0.5, 1000.0);
        const char* names[3] = {"fft", "spectrogram", "third_octave"};
        for (int view : {0, 1, 2}) {
            // Pressing the view control with an index stores that index in the spectrum
            // configuration, which the next line checks.
            h.Press(KavrelSpecFrame::kView, view);
            EXPECT_EQ(h.Config().GetSpectrumView(), view);
            h.Feed(0.5, 1000.0);
            for (int v = 0; v < 3; ++v) {
                for (Frame* frame : panel->GetViewFrames(v)) {
                    // A frame listed under view v must be visible exactly when v is the current
                    // view, or when the current view lists the same frame. Frames shared between
                    // views therefore stay shown.
                    EXPECT_EQ(
                        frame->IsVisibleFlagSet(), v == view || [&] {
                            for (Frame* f : panel->GetViewFrames(view)) {
                                if (f == frame) return true;
                            }
                            return false;
                        }());
                }
            }
            EXPECT_EQ(panel->GetSpectrogramColorFrame()->IsVisibleFlagSet(), view == 1);
            EXPECT_EQ(panel->GetSpectrumColorFrame(0)->IsVisibleFlagSet(), view == 0);
            EXPECT_EQ(panel->GetSpectrumColorFrame(2)->IsVisibleFlagSet(), view == 2);
            // Export is disabled only in the spectrogram view (1), and zoom only in the
            // third-octave view (2).
            EXPECT_EQ(dynamic_cast<Frame*>(panel->GetControl(KavrelSpecFrame::kExport))->IsEnabled(), view != 1);
            EXPECT_EQ(dynamic_cast<Frame*>(panel->GetControl(KavrelSpecFrame::kZoom))->IsEnabled(), view != 2);
            if (view == 2) {
                // The 1 kHz band shows a bar: the sum of 0.5 and 0.25 peaks near -8.5 dB.
                h.Paint();
                // Painting first brings the plot's band values up to date before band 17 is read.
                // Band 17 must lie within 2 dB of -8.5.
                EXPECT_NEAR(panel->GetPlot()->GetBandInstant(0)[17], -8.5f, 2.0f);
            }
            // Each view gets its own snapshot, such as
            // "spectrum_analyzer_editor_spectrogram_mono.png" for view 1 in mono, six files in
            // all.
            h.Snapshot(std::string("spectrum_analyzer_editor_") + names[view] + (mono ? "_mono" : "") + ".png");
        }
    }
}

}  // namespace
