// The editor's building blocks drawn headless over a real product core: the
// main frame and the core's editor operations, the header strip's settings
// buttons, the global strip and its logos, the fill frame, the import button,
// the value field with arrows, and the settings-file archive helper.

#include <gtest/gtest.h>

#include "framework/controls/PixMapButton.h"
#include "framework/gui/AboutFrame.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "product/AlarmTestSupport.h"
#include "product/editor/KCGImportButton.h"
#include "product/editor/KVLFillFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KVLValueIncDecFrame.h"
#include "product/editor/OpenSettingsFileArchive.h"
#include "product/editor/ProductEditorHarness.h"
#include "support/EditorHarness.h"

namespace {

using ProductEditorTest::ControlPixel;
using ProductEditorTest::Harness;
using Raster::Pixel;

// Picture id under which RegisterTestSkin puts its 400 by 100 skin; the header tests pass it as
// their skin picture.
constexpr std::uint16_t kTestSkinId = 9160;

// A skin whose every pixel tells its position.
Pixel SkinPixel(int x, int y) { return Raster::MakePixel(x & 0xFF, y & 0xFF, 0x40); }

// Draws SkinPixel(x, y) at every (x, y). Only the low eight bits of each coordinate are used, so x
// 4 and x 260 give the same pixel.
void RegisterTestSkin() {
    Raster::PictureRegistry::Instance().Register(kTestSkinId, 400, 100, [](Raster::Canvas& c) {
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 400; ++x) c.PlotPixel(x, y, SkinPixel(x, y));
        }
    });
}

// Runs once in stereo {2, 2} and once in mono {1, 1}. Harness::Size picks the mono size (250 by
// 120 by default) when there is one input and the stereo size (300 by 120) otherwise, and the core
// must report and lay out that size.
TEST(EditorOperations, CoreBuildsTheInstalledEditionsMainFrameOfItsSize) {
    for (IOConfig config : {IOConfig{2, 2}, IOConfig{1, 1}}) {
        Harness h(config);
        Frame* builtIn = nullptr;
        ASSERT_TRUE(h.Open([&](Kavrel*, KavrelMainFrame* main) { builtIn = main; }));
        EditorSize size;
        h.core->GetEditorSize(size);
        const EditorSize expected = Harness::Size(config);
        EXPECT_EQ(size.width, expected.width);
        EXPECT_EQ(size.height, expected.height);
        Frame* top = h.root.GetTopFrame();
        ASSERT_NE(dynamic_cast<KavrelMainFrame*>(top), nullptr);
        // The builder stored the pointer it was handed, so this shows that the frame on top is the
        // very frame the builder received.
        EXPECT_EQ(top, builtIn) << "the builder fills the main frame itself";
        EXPECT_EQ(top->GetParent(), h.root.GetMainFrame());
        EXPECT_EQ(top->GetPosition(), (Point{0, 0}));
        EXPECT_EQ(top->GetSize(), (Point{expected.width, expected.height}));

        // The about frame goes under the main frame and takes the top frame's size; the test
        // deletes it itself.
        Frame* about = h.core->CreateAboutFrame(&h.root, top);
        ASSERT_NE(dynamic_cast<AboutFrame*>(about), nullptr);
        EXPECT_EQ(about->GetParent(), h.root.GetMainFrame());
        EXPECT_EQ(about->GetSize(), top->GetSize());
        delete about;
    }
    InstallEditionEditor(nullptr);
    Harness bare;
    // The harness's installs put the test edition in while the harness is built, so it is removed
    // again afterwards. The size starts at {1, 1}, so a width of 0 shows the core wrote to it.
    InstallEditionEditor(nullptr);
    EditorSize size{1, 1};
    bare.core->GetEditorSize(size);
    EXPECT_EQ(size.width, 0) << "no edition editor installed";
}

class EditorFramesTest : public ::testing::Test {
protected:
    // The skin is registered before each test. The harness member exists but is not yet open; each
    // test opens it with its own builder.
    void SetUp() override { RegisterTestSkin(); }
    Harness h;
};

TEST_F(EditorFramesTest, HeaderShowsTheSkinAndTwoFileButtons) {
    KVLHeaderFrame* header = nullptr;
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        // Header at (0, 0), 300 wide, reading its skin from (10, 20): frame pixel (2, 3) comes
        // from skin (12, 23) and (250, 20) from (260, 40). Its height is the fixed 24 that
        // GetFrameHeight reports.
        header = new KVLHeaderFrame(core, main, 0, 0, 300, 10, 20, kTestSkinId);
    }));
    h.Snapshot("header_strip.png");
    EXPECT_EQ(header->GetSize(), (Point{300, 24}));
    EXPECT_EQ(KVLHeaderFrame::GetFrameHeight(), 24);
    // The load and save buttons sit 36 and 22 pixels in from the right edge, 5 down. The loop
    // checks their diagonals every 3 pixels against fixed cells of the control picture.
    EXPECT_EQ(header->GetLoadButton()->GetPosition(), (Point{264, 5}));
    EXPECT_EQ(header->GetSaveButton()->GetPosition(), (Point{278, 5}));
    EXPECT_EQ(h.PixelAt(2, 3), SkinPixel(12, 23));
    EXPECT_EQ(h.PixelAt(250, 20), SkinPixel(260, 40));
    for (int d = 0; d < 14; d += 3) {
        EXPECT_EQ(h.PixelAt(264 + d, 5 + d), ControlPixel(173 + d, 334 + d)) << d;
        EXPECT_EQ(h.PixelAt(278 + d, 5 + d), ControlPixel(187 + d, 334 + d)) << d;
    }
}

TEST_F(EditorFramesTest, HeaderSavesAndLoadsSettingsFilesAndRedrawsTheEditor) {
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        // The threshold starts at 10, so the saved settings carry 10, and loading them undoes the
        // change to 42 made below.
        core->GetAlarmManager()->RegisterAlarm("test.a", AlarmTest::Params(0, 100, 10));
        new KVLHeaderFrame(core, main, 0, 0, 300, 0, 0, kTestSkinId);
    }));
    auto threshold = [&] { return h.Alarms().FindAlarm("test.a")->params.threshold; };
    // Save: the settings text with its terminating zero, named after the edition.
    h.Click(282, 10);
    // (282, 10) lies on the save button, so exactly one save must reach the scripted window.
    ASSERT_EQ(h.Files()->saved.size(), 1u);
    const ScriptedWindow::SavedFile saved = h.Files()->saved[0];
    EXPECT_EQ(saved.defaultName, "KVL Test Settings");
    EXPECT_EQ(saved.extension, ".kavrel");
    ASSERT_FALSE(saved.bytes.empty());
    // The first zero lies at size - 1, so it is the last byte and the only zero.
    EXPECT_EQ(saved.bytes.find('\0'), saved.bytes.size() - 1) << "one terminating zero";
    EXPECT_NE(saved.bytes.find("KVLAlarmManager"), std::string::npos);

    // Load, cancelled: nothing changes, but the whole editor is redrawn.
    h.Alarms().SetAlarmThreshold("test.a", 42.0f);
    h.Paint();
    // (268, 10) hits the load button. With no file queued the open is cancelled, yet the whole
    // main frame is still marked dirty.
    h.Click(268, 10);
    EXPECT_EQ(h.Files()->openExtensions, (std::vector<std::string>{".kavrel"}));
    EXPECT_EQ(threshold(), 42.0f);
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{h.root.GetMainFrame()})) << "the whole editor";
    EXPECT_TRUE(h.ErrorFrames().empty());

    // Load of the saved file (as it lies on disk, zero included).
    h.Files()->nextFile = saved.bytes;
    // The window hands back the saved bytes, trailing zero included, and the threshold returns to
    // the saved 10.
    h.Click(268, 10);
    EXPECT_EQ(threshold(), 10.0f);
    EXPECT_TRUE(h.ErrorFrames().empty());
    // A damaged file is reported by the core and changes nothing.
    h.Files()->nextFile = "<obj_archive type=";
    // A truncated archive leaves the threshold at 10 and raises exactly one error frame.
    h.Click(268, 10);
    EXPECT_EQ(threshold(), 10.0f);
    EXPECT_EQ(h.ErrorFrames().size(), 1u);
}

TEST_F(EditorFramesTest, HeaderWithShiftUsesTheDefaultSettings) {
    ASSERT_TRUE(h.Open(
        [&](Kavrel* core, KavrelMainFrame* main) { new KVLHeaderFrame(core, main, 0, 0, 300, 0, 0, kTestSkinId); }));
    struct Step {
        int x;
        bool writable;
        const char* caption;
        int severity;
    };
    // The order matters. The first load fails because nothing has been saved yet, and the last
    // step's successful save creates the default file that the load after the loop finds.
    const Step steps[] = {
        {268, true, "Can't load default settings.", 2},  // none saved yet
        {282, false, "Can't save default settings.", 2},
        {282, true, "Default settings saved.", 1},
    };
    for (const Step& s : steps) {
        h.platform.mDefaultSettingsWritable = s.writable;
        h.Click(s.x, 10, true);
        ASSERT_EQ(h.ErrorFrames().size(), 1u) << s.caption;
        EXPECT_EQ(h.ErrorFrames().back()->GetCaption(), s.caption);
        EXPECT_EQ(h.ErrorFrames().back()->GetMessage(), "");
        EXPECT_EQ(h.ErrorFrames().back()->GetSeverity(), s.severity);
        // Clicking inside the message dismisses it; the tick lets the editor's idle remove the
        // frame before the next step counts again.
        h.Click(150, 60);  // a press on the message removes it
        h.Tick();
        ASSERT_TRUE(h.ErrorFrames().empty());
    }
    // Shift-clicks bypass the file dialogs, so nothing passed through the scripted window's save
    // or open.
    EXPECT_TRUE(h.Files()->saved.empty());
    EXPECT_TRUE(h.Files()->openExtensions.empty());
    // Now a default file exists: loading it shows nothing.
    h.Click(268, 10, true);
    EXPECT_TRUE(h.ErrorFrames().empty());
    EXPECT_EQ(h.platform.mDefaultReads.back(), "KVL Test");
}

TEST_F(EditorFramesTest, GlobalStripDrawsItsEdgesAndItsLogosOpenTheAboutBox) {
    KVLGlobalFrame* open = nullptr;
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        // The first strip at y 10 gets false and the second at y 60 gets true. Probes are given
        // relative to each strip's top.
        open = new KVLGlobalFrame(core, main, 0, 10, 300, false);
        new KVLGlobalFrame(core, main, 0, 60, 300, true);
    }));
    h.Snapshot("global_strip.png");
    EXPECT_EQ(open->GetSize(), (Point{300, 36}));
    const Pixel fill = ControlPixel(6, 325);
    const Pixel edge = ControlPixel(0, 322);
    struct Probe {
        int x, y;
        Pixel open, closed;
    };
    // Only (150, 0) tells the two strips apart: it shows fill without the top edge and edge with
    // it. The sides and row 35 are edge in both, and row 34 is fill.
    const Probe probes[] = {{150, 0, fill, edge},  {0, 20, edge, edge},   {299, 20, edge, edge},
                            {150, 35, edge, edge}, {150, 34, fill, fill}, {200, 3, fill, fill}};
    for (const Probe& p : probes) {
        EXPECT_EQ(h.PixelAt(p.x, 10 + p.y), p.open) << "without top edge at " << p.x << "," << p.y;
        EXPECT_EQ(h.PixelAt(p.x, 60 + p.y), p.closed) << "with top edge at " << p.x << "," << p.y;
    }
    for (int d = 0; d < 24; d += 5) {
        EXPECT_EQ(h.PixelAt(6 + d, 10 + 6 + d), ControlPixel(5 + d, 356 + d));
        EXPECT_EQ(h.PixelAt(186 + d, 10 + 7 + d), ControlPixel(285 + d, 358 + d));
    }
    for (int logo : {0, 1}) {
        const Point at = open->GetLogoButton(logo)->GetPosition();
        // Each click lands inside a logo button and makes the about box the top frame. The top
        // frame is then set back to the main frame's first child, so the second logo starts from
        // the same state.
        h.Click(at.x + 20, 10 + at.y + 10);
        EXPECT_NE(dynamic_cast<AboutFrame*>(h.root.GetTopFrame()), nullptr) << logo;
        h.root.SetTopFrame(h.root.GetMainFrame()->GetChildren().front());
    }
}

TEST_F(EditorFramesTest, FillFrameEdgeFollowsItsInsets) {
    ASSERT_TRUE(h.Open([&](Kavrel*, KavrelMainFrame* main) {
        // Frame (10, 10), 40 by 20, with insets left 2, top 3, right 4 and bottom 5. The edge runs
        // at x 12 and at x 10 + 40 - 1 - 4 = 45, and at y 13 and y 10 + 20 - 1 - 5 = 24. At x 46
        // the fill shows again.
        new KVLFillFrame(main, 10, 10, 40, 20, 2, 3, 4, 5);
        // With every inset at -1 the edge lies one pixel outside the frame. The frame's first and
        // last rows (10 and 29) show fill, and the pixels beside the frame stay white.
        new KVLFillFrame(main, 60, 10, 40, 20, -1, -1, -1, -1);
    }));
    const Pixel fill = ControlPixel(200, 65);
    const Pixel edge = ControlPixel(200, 75);
    // The two colours must differ, or the edge checks would pass on fill alone.
    ASSERT_NE(fill, edge);
    EXPECT_EQ(h.PixelAt(10, 10), fill);
    EXPECT_EQ(h.PixelAt(12, 20), edge) << "left edge 2 in";
    EXPECT_EQ(h.PixelAt(30, 13), edge) << "top edge 3 in";
    EXPECT_EQ(h.PixelAt(45, 20), edge) << "right edge 4 in";
    EXPECT_EQ(h.PixelAt(30, 24), edge) << "bottom edge 5 in";
    EXPECT_EQ(h.PixelAt(46, 20), fill);
    // Insets -1: the edge lies outside the frame, only the fill shows.
    for (int x = 60; x < 100; ++x) {
        EXPECT_EQ(h.PixelAt(x, 10), fill);
        EXPECT_EQ(h.PixelAt(x, 29), fill);
    }
    EXPECT_EQ(h.PixelAt(59, 20), Raster::kWhite);
    EXPECT_EQ(h.PixelAt(100, 20), Raster::kWhite);
}

TEST_F(EditorFramesTest, ImportButtonsShowTheirImageSets) {
    std::vector<KCGImportButton*> buttons;
    ASSERT_TRUE(h.Open([&](Kavrel*, KavrelMainFrame* main) {
        for (int set = 0; set < 3; ++set) buttons.push_back(new KCGImportButton(main, 10 + 20 * set, 10, set));
        // Only image sets 0 to 2 exist; set 3 throws BadParameter at construction.
        EXPECT_THROW(new KCGImportButton(main, 0, 0, 3), AppFrame::BadParameter);
    }));
    // Source x of each set's enabled image, 38 apart. Each set's disabled image lies 24 further
    // right.
    const int origins[3] = {72, 110, 148};
    for (int set = 0; set < 3; ++set) {
        EXPECT_EQ(buttons[set]->GetSize(), (Point{11, 11}));
        EXPECT_EQ(h.PixelAt(10 + 20 * set + 5, 15), ControlPixel(origins[set] + 5, 7)) << set;
        buttons[set]->SetEnabled(false);
        h.Paint();
        EXPECT_EQ(h.PixelAt(10 + 20 * set + 5, 15), ControlPixel(origins[set] + 24 + 5, 7)) << "disabled " << set;
    }
}

TEST_F(EditorFramesTest, ValueFieldWithArrowsLaysOutGreysAndRepeats) {
    KVLValueIncDecFrame* narrow = nullptr;
    KVLValueIncDecFrame* wide = nullptr;
    ASSERT_TRUE(h.Open([&](Kavrel*, KavrelMainFrame* main) {
        // A text width of 0 gives the narrow field 36 pixels of text: its arrows start at 36 and
        // 46, and it is 55 wide. The wide field's 60 puts its arrows at 60 and 70 and makes it 79
        // wide, so the arrows add 19 in both.
        narrow = new KVLValueIncDecFrame(main, 10, 10, 0, 4, 2, TextFrame::kAlignRight);
        wide = new KVLValueIncDecFrame(main, 10, 30, 60, 4, 2, TextFrame::kAlignLeft);
    }));
    EXPECT_EQ(narrow->GetSize(), (Point{55, 11}));
    EXPECT_EQ(wide->GetSize(), (Point{79, 11}));
    EXPECT_EQ(narrow->GetDecrementButton()->GetPosition(), (Point{36, 0}));
    EXPECT_EQ(narrow->GetIncrementButton()->GetPosition(), (Point{46, 0}));
    EXPECT_EQ(wide->GetDecrementButton()->GetPosition(), (Point{60, 0}));
    EXPECT_EQ(wide->GetIncrementButton()->GetPosition(), (Point{70, 0}));
    wide->GetValueText()->SetText("-12.5 dB", true);
    h.Paint();
    EXPECT_EQ(h.PixelAt(10 + 50, 30 + 5), ControlPixel(1 + 50, 129 + 5)) << "text background";
    EXPECT_EQ(h.PixelAt(10 + 60 + 5, 30 + 5), ControlPixel(1 + 5, 1 + 5)) << "left arrow";
    h.Snapshot("value_field.png");

    // Disabled: arrows grey, text hidden, the frame's own flag unchanged.
    wide->SetEnabled(false);
    h.Paint();
    // The arrows grey out by drawing from picture x 41 and 51. Only the value text is disabled;
    // the field itself still reports enabled.
    EXPECT_TRUE(wide->IsEnabled());
    EXPECT_FALSE(wide->GetValueText()->IsEnabled());
    EXPECT_EQ(h.PixelAt(10 + 60 + 5, 30 + 5), ControlPixel(41 + 5, 1 + 5));
    EXPECT_EQ(h.PixelAt(10 + 70 + 4, 30 + 5), ControlPixel(51 + 4, 1 + 5));
    // Every pixel of the 60 by 11 text area equals the bare background, so no text is drawn while
    // disabled.
    for (int x = 0; x < 60; ++x) {
        for (int y = 0; y < 11; ++y)
            ASSERT_EQ(h.PixelAt(10 + x, 30 + y), ControlPixel(1 + x, 129 + y)) << x << "," << y;
    }

    // Held: one change at the press, then from 20 ticks every 6.
    int changes = 0;
    // Counts only kValueChanged messages of the increment button's message class.
    MessageLog log(narrow->GetIncrementButton()->GetControlMsgClass());
    log.onMessage = [&](std::int32_t code, std::intptr_t) { changes += code == ControlMsg::kValueChanged ? 1 : 0; };
    // (60, 15) lies on the narrow field's increment arrow, which starts at 10 + 46 = 56. It stays
    // held until the MouseUp at the end.
    h.root.MouseDown(10 + 50, 15);
    EXPECT_EQ(changes, 1);
    // Ticks 1 to 19 bring no repeat. Tick 20 brings the second change, and 6 more ticks bring the
    // third.
    h.Tick(19);
    EXPECT_EQ(changes, 1);
    h.Tick(1);
    EXPECT_EQ(changes, 2);
    h.Tick(6);
    EXPECT_EQ(changes, 3);
    h.root.MouseUp(Point{10 + 50, 15});
}

TEST_F(EditorFramesTest, SettingsFileArchiveOpensChosenFilesAndAnswersNoneOtherwise) {
    Frame* main = nullptr;
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* m) {
        main = m;
        core->GetAlarmManager()->RegisterAlarm("test.a", AlarmTest::Params(0, 100, 33));
    }));
    int reads = 0;
    auto count = [&](Serialization::XMLArchive&) { ++reads; };
    // With no file queued the open is cancelled and the callback never runs, though the dialog was
    // asked for .kavrel.
    OpenSettingsFileArchive(main, count);
    EXPECT_EQ(reads, 0) << "cancelled";
    EXPECT_EQ(h.Files()->openExtensions, (std::vector<std::string>{".kavrel"}));

    std::string settings;
    h.core->SaveSettingsToString(settings);
    // The core's settings plus one trailing zero. They are read into a separate manager whose
    // threshold starts at 1, so reading 33 shows the archive carried the core's value.
    h.Files()->nextFile = settings + std::string(1, '\0');
    OpenSettingsFileArchive(main, [&](Serialization::XMLArchive& archive) {
        ++reads;
        KVLAlarmManager other(nullptr);
        other.RegisterAlarm("test.a", AlarmTest::Params(0, 100, 1));
        other.ReadObject(archive, "KVLAlarmManager");
        EXPECT_EQ(other.FindAlarm("test.a")->params.threshold, 33.0f);
    });
    EXPECT_EQ(reads, 1);

    // An empty file, non-XML text and a truncated archive each leave the callback uncalled.
    for (const char* damaged : {"", "not xml at all", "<obj_archive type=\"x\"><obj"}) {
        h.Files()->nextFile = damaged;
        OpenSettingsFileArchive(main, count);
        EXPECT_EQ(reads, 1) << damaged;
    }
    // Without a frame the callback is not called either.
    OpenSettingsFileArchive(nullptr, count);
    EXPECT_EQ(reads, 1);
}

}  // namespace
