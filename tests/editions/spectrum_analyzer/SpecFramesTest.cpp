// Picture 1000 and the spectrum panel's own frames: the colour frames' picks
// and Shift behaviour, the zoom strip's handles, the blinking freeze button,
// the colour legend and the band-level alarm row.

#include <gtest/gtest.h>

#include "SpecAnalyzerHarness.h"
#include "editions/spectrum_analyzer/BlinkingBooleanButton.h"
#include "editions/spectrum_analyzer/KVLSpecBandLevelAlarmFrame.h"
#include "editions/spectrum_analyzer/KVLSpectrogramColorFrame.h"
#include "editions/spectrum_analyzer/KVLSpectrumColorFrame.h"
#include "editions/spectrum_analyzer/KVLZoomRangeFrame.h"
#include "editions/spectrum_analyzer/SpectrumAnalyzerPicture.h"
#include "editions/spectrum_analyzer/SpectrumColorLegendFrame.h"
#include "platform/png/PngWriter.h"
#include "product/editor/ColorFillFrame.h"
#include "product/editor/ColorPickerFrame.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

namespace {

using Raster::Pixel;
using SpecAnalyzerTest::Harness;

std::shared_ptr<const Raster::Surface> Picture() {
    SpectrumAnalyzerPicture::Register();
    return Raster::PictureRegistry::Instance().Acquire(SpectrumAnalyzerPicture::kPictureId);
}

TEST(SpecAnalyzerPicture, SizeCellsAndSampledPixels) {
    const auto p = Picture();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetWidth(), 723);
    EXPECT_EQ(p->GetHeight(), 630);
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(*p, SnapshotPath("picture_1000.png"), &error)) << error;
    // Selected tabs differ from the background's tabs; on looks from off looks.
    const struct {
        int ax, ay, bx, by;
    } differing[] = {{70, 14, 70, 400},  {45, 264, 45, 568},   {186, 264, 186, 568}, {120, 307, 325, 418},
                     {18, 315, 18, 464}, {548, 322, 548, 547}, {560, 6, 455, 398},   {300, 307, 376, 418}};
    for (const auto& d : differing) EXPECT_NE(p->GetPixel(d.ax, d.ay), p->GetPixel(d.bx, d.by)) << d.bx << "," << d.by;
    // The zoom handle masks: black where the sprite shows, white elsewhere.
    EXPECT_EQ(p->GetPixel(535, 449), 0x000000u);
    EXPECT_EQ(p->GetPixel(542, 458), 0xFFFFFFu);
    EXPECT_EQ(p->GetPixel(542, 460), 0x000000u);
    // The colour field's hover and normal images differ (normal is dimmer).
    EXPECT_NE(p->GetPixel(610, 480), p->GetPixel(669, 480));
    // The colour-map previews: map 0 and map 15 differ.
    EXPECT_NE(p->GetPixel(598 + 20, 33 + 8), p->GetPixel(598 + 20, 33 + 8 + 7 * 15));
}

TEST(SpecColourFrames, PicksSelectionAndShift) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    KVLSpectrumColorFrame* frame = h.Panel()->GetSpectrumColorFrame(0);
    ASSERT_NE(frame, nullptr);
    // Picking with nothing selected changes nothing.
    const HVWCanvas::ColorSpec before = c.GetColor(0, 3);
    frame->GetPicker()->HandleMouse(Frame::kMouseDown, Point{10, 10});
    frame->GetPicker()->HandleMouse(Frame::kMouseUp, Point{10, 10});
    EXPECT_EQ(c.GetColor(0, 3), before);
    // A click selects one swatch; both large swatches show its colour.
    frame->SelectSwatch(3, false);
    EXPECT_EQ(frame->GetBeforeSwatch()->GetColor(), before);
    frame->GetPicker()->HandleMouse(Frame::kMouseDown, Point{30, 20});
    HVWCanvas::ColorSpec picked;
    frame->GetPicker()->GetColor(picked);
    frame->GetPicker()->HandleMouse(Frame::kMouseUp, Point{30, 20});
    EXPECT_EQ(c.GetColor(0, 3), picked);
    EXPECT_EQ(frame->GetAfterSwatch()->GetColor(), picked);
    EXPECT_EQ(frame->GetSwatch(3)->GetColor(), picked);
    // Shift adds swatches, which take the first one's colour at once.
    frame->SelectSwatch(9, true);
    EXPECT_EQ(c.GetColor(0, 9), picked);
    frame->SelectSwatch(3, true);
    EXPECT_EQ(frame->GetSelection(), (std::list<int32_t>{9, 3}));
    // The before swatch switches the selection back to the old colour.
    // The before swatch: skin (604, 460), the frame at (518, 44), window y 24 - 3.
    h.Click(518 + 6 + 4, 24 + 41 + 143 + 4);
    EXPECT_EQ(c.GetColor(0, 3), before);
    EXPECT_EQ(c.GetColor(0, 9), before);
    // Without Shift a click replaces the selection.
    frame->SelectSwatch(18, false);
    EXPECT_EQ(frame->GetSelection(), (std::list<int32_t>{18}));
    EXPECT_FALSE(frame->GetSwatch(3)->IsSelected());
    h.Snapshot("spectrum_analyzer_colour_edit.png");
}

TEST(SpecColourFrames, MonoDisablesTheRightAndMixCurveSwatches) {
    Harness h(IOConfig{1, 1});
    ASSERT_TRUE(h.Open());
    KVLSpectrumColorFrame* frame = h.Panel()->GetSpectrumColorFrame(2);
    for (int32_t i : {1, 2, 4, 5, 7, 8}) EXPECT_FALSE(frame->GetSwatch(i)->IsEnabled()) << i;
    for (int32_t i : {0, 3, 6, 12, 15}) EXPECT_TRUE(frame->GetSwatch(i)->IsEnabled()) << i;
}

TEST(SpecColourFrames, SpectrogramMapsFollowTheDragWithAndWithoutShift) {
    for (const bool mono : {false, true}) {
        Harness h(mono ? IOConfig{1, 1} : IOConfig{2, 2});
        ASSERT_TRUE(h.Open());
        KVLSpecConfig& c = h.Config();
        KVLSpectrogramColorFrame* frame = h.Panel()->GetSpectrogramColorFrame();
        EXPECT_EQ(frame->AreaAt(6, 50), -1);  // the border
        EXPECT_EQ(frame->AreaAt(7, 118), -1);
        EXPECT_EQ(frame->AreaAt(20, 200), mono ? -1 : 1);
        frame->HandleMouse(Frame::kMouseDown, Point{20, 6 + 7 * 4 + 2});
        EXPECT_EQ(c.GetSpectrogramChannelColor(0), 4);
        EXPECT_EQ(c.GetSpectrogramChannelColor(1), mono ? 2 : 4);
        frame->HandleMouse(Frame::kMouseMove, Point{200, 500});
        frame->HandleMouse(Frame::kMouseUp, Point{200, 500});
        EXPECT_EQ(c.GetSpectrogramChannelColor(0), 15);
        EXPECT_EQ(frame->GetTrackedArea(), -1);
        Rect left, right;
        frame->GetMarkerRects(0, left, right);
        EXPECT_EQ(left, (Rect{3, 6 + 105, 5, 6 + 111}));
    }
}

TEST(SpecZoomStrip, HandlesKeepTheirGapAndFloor) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    c.SetFreqZoom(true, true);
    c.SetFreqZoomRange(100.0f, 10000.0f, true);
    KVLZoomRangeFrame* zoom = h.Panel()->GetZoomFrame();
    const int32_t lo = zoom->LowerColumn();
    const int32_t hi = zoom->UpperColumn();
    ASSERT_LT(lo + 40, hi);
    // The top row of a handle does not grab it; between the handles nothing moves.
    zoom->HandleMouse(Frame::kMouseDown, Point{(lo + hi) / 2, 5});
    EXPECT_EQ(zoom->GetDragMode(), 0);
    zoom->HandleMouse(Frame::kMouseUp, Point{(lo + hi) / 2, 5});
    EXPECT_EQ(c.GetFreqZoomRange().first, 100.0f);
    // Dragging the lower handle right stops 16 columns before the upper one.
    zoom->HandleMouse(Frame::kMouseDown, Point{lo + 3, 5});
    EXPECT_EQ(zoom->GetDragMode(), 1);
    zoom->HandleMouse(Frame::kMouseMove, Point{hi + 50, 5});
    zoom->HandleMouse(Frame::kMouseUp, Point{hi + 50, 5});
    EXPECT_LE(zoom->LowerColumn(), hi - 16);
    EXPECT_GE(zoom->LowerColumn(), hi - 18);
    // Dragging it past the left end gives the configuration's floor, 10 Hz.
    zoom->HandleMouse(Frame::kMouseDown, Point{-5, 5});
    zoom->HandleMouse(Frame::kMouseMove, Point{-400, 5});
    zoom->HandleMouse(Frame::kMouseUp, Point{-400, 5});
    EXPECT_EQ(c.GetFreqZoomRange().first, 10.0f);
    // The upper handle stops at half the sample rate.
    zoom->HandleMouse(Frame::kMouseDown, Point{500, 5});
    EXPECT_EQ(zoom->GetDragMode(), 2);
    zoom->HandleMouse(Frame::kMouseMove, Point{900, 5});
    zoom->HandleMouse(Frame::kMouseUp, Point{900, 5});
    EXPECT_EQ(c.GetFreqZoomRange().second, 24000.0f);
    h.Snapshot("spectrum_analyzer_zoom.png");
}

TEST(SpecFreezeButton, BlinksWhileOn) {
    Harness h;
    ASSERT_TRUE(h.Open());
    BlinkingBooleanButton* freeze = h.Panel()->GetFreezeButton();
    ASSERT_NE(freeze, nullptr);
    h.Tick(31);
    EXPECT_FALSE(freeze->IsBlinkPhase());
    h.Panel()->GetPlot()->GetFreezeController().SetValue(1);
    EXPECT_EQ(freeze->GetValue(), 1);
    h.Tick(31);
    EXPECT_TRUE(freeze->IsBlinkPhase());
    EXPECT_EQ(freeze->GetStep(), (Point{0, 32}));
    h.Tick(30);
    EXPECT_FALSE(freeze->IsBlinkPhase());
    h.Tick(30);
    EXPECT_TRUE(freeze->IsBlinkPhase());
    // Off during the alternate phase: the next tick restores the step.
    h.Panel()->GetPlot()->GetFreezeController().SetValue(0);
    h.Tick(30);
    EXPECT_FALSE(freeze->IsBlinkPhase());
    EXPECT_EQ(freeze->GetStep(), (Point{0, 16}));
}

TEST(SpecLegend, BarsFollowTheChannelAndTheFloor) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    c.SetSpectrumView(1, true);
    c.SetAnalysisChannel(1, true);
    c.SetSpecFloor(-40.0f, true);
    h.Paint();
    KVLSpecPlotFrame* plot = h.Panel()->GetPlot();
    // The legend at (35, 255) in the picture: window (35, 24 + 252).
    const int x0 = 35, y0 = 24 + 252;
    const auto rgb = [](const HVWCanvas::ColorSpec& s) {
        return static_cast<Pixel>(((s.red & 0xFF) << 16) | ((s.green & 0xFF) << 8) | (s.blue & 0xFF));
    };
    EXPECT_EQ(h.PixelAt(x0 + 238, y0 + 16), rgb(plot->GetColorMapEntry(1, 0)));
    EXPECT_EQ(h.PixelAt(x0 + 40, y0 + 16), rgb(plot->GetColorMapEntry(1, 80)));
    EXPECT_EQ(h.PixelAt(x0 + 158, y0 + 16), rgb(plot->GetColorMapEntry(1, 80)));
    // Right only: the upper bar's rows keep the background.
    const auto picture = Picture();
    EXPECT_EQ(h.PixelAt(x0 + 200, y0 + 10), picture->GetPixel(35 + 200, 432 + 10));
}

TEST(SpecBandLevel, RangeTypedAndSteppedAndAlarmActivation) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    KVLAlarmManager& a = h.Alarms();
    const auto* left = a.FindAlarm(KVLSpecBandLevelAlarmFrame::kLeftAlarm);
    const auto* right = a.FindAlarm(KVLSpecBandLevelAlarmFrame::kRightAlarm);
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->active);
    EXPECT_FALSE(right->active);
    c.SetSpectrumView(2, true);
    c.SetAnalysisChannel(3, true);
    EXPECT_TRUE(left->active);
    EXPECT_FALSE(right->active);
    c.SetAnalysisChannel(2, true);
    EXPECT_TRUE(right->active);
    KVLSpecBandLevelAlarmFrame* row = h.Panel()->GetBandLevelFrame();
    const auto type = [&](int field, const std::string& text) { row->GetBandText(field)->EditFinished(&text); };
    c.SetBandLevelRange(13, 43, true);
    type(0, "1,25k");
    EXPECT_EQ(c.GetBandLevelRange().first, 31);
    EXPECT_EQ(row->GetBandText(0)->GetText(), "1.25k");
    type(0, "abc");
    EXPECT_EQ(c.GetBandLevelRange().first, 13);
    type(1, "30000");
    EXPECT_EQ(c.GetBandLevelRange().second, 43);
    type(1, "inf");
    EXPECT_EQ(c.GetBandLevelRange().second, 43);
    // Stepping the low band stops at the high band.
    c.SetBandLevelRange(20, 21, true);
    row->GetControl(1)->ForceSetValue(1);
    row->GetControl(1)->ForceSetValue(1);
    EXPECT_EQ(c.GetBandLevelRange(), (std::pair<int32_t, int32_t>{21, 21}));
    row->GetControl(3)->ForceSetValue(1);
    EXPECT_EQ(c.GetBandLevelRange().second, 22);
    // A triggered alarm is reset before it is deactivated on leaving the view.
    h.Feed(0.5, 1000.0, 0.9);
    h.Tick(31);
    EXPECT_TRUE(a.FindAlarm(KVLSpecBandLevelAlarmFrame::kLeftAlarm)->currentValue > -200.0f);
    c.SetSpectrumView(0, true);
    EXPECT_FALSE(left->active);
    EXPECT_FALSE(left->triggered);
}

}  // namespace
