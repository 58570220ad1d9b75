// Pixmap frames, text frames and the in-place text editing link.

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/gui/OGWorld.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/gui/TextFrame.h"
#include "support/EditorHarness.h"
#include "support/FakeClock.h"
#include "support/TestFrames.h"

namespace {

using HVWCanvas::ColorSpec;

// Resource id for the 20 x 20 quadrant picture used by the pixmap frame test.
constexpr std::uint16_t kQuadrantsId = 9111;

// 20 x 20: red top left, green top right, blue bottom left, black bottom right.
void RegisterQuadrants() {
    // Pixels with x or y under 10 fall in the left or top half, so each quadrant is 10 x 10.
    RegisterTestPicture(kQuadrantsId, 20, 20, [](Raster::Canvas& canvas) {
        Raster::Surface* s = canvas.GetSurface();
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                s->SetPixel(x, y, y < 10 ? (x < 10 ? 0xFF0000 : 0x00FF00) : (x < 10 ? 0x0000FF : 0x000000));
            }
        }
    });
}

class TextFramesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.root.Open()); }
    EditorHarness h;
};

// The frame is 20 x 10 and shows its pixmap from source point 7, 3. A clip reaching beyond the
// frame is trimmed to the frame, so the copied source rectangle is 7, 3 to 27, 13, and the
// recorded text holds the destination's top left. Clipping to 4, 2 moves both the destination and
// the source, so the source left becomes 7 + 4 = 11. With no pixmap set, nothing is drawn.
TEST_F(TextFramesTest, PixMapFrameCopiesOnlyThePartInsideItsBounds) {
    OGWorld pixmap(Rect{0, 0, 50, 50});
    PixMapDrawFrame frame(h.Main(), 0, 0, 20, 10, 7, 3, &pixmap, 0, 0);
    RecordingContext context;
    const Rect beyond{-5, -5, 30, 30};
    frame.Draw(&context, &beyond);
    const auto copies = context.Named("CopyBits");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ((Rect{copies[0].a, copies[0].b, copies[0].c, copies[0].d}), (Rect{7, 3, 27, 13}));
    EXPECT_EQ(copies[0].text, "0,0");

    const Rect inner{4, 2, 6, 5};
    RecordingContext part;
    frame.Draw(&part, &inner);
    EXPECT_EQ(part.Named("CopyBits")[0].text, "4,2");
    EXPECT_EQ(part.Named("CopyBits")[0].a, 11);

    RecordingContext none;
    frame.SetPixMap(nullptr, 0, 0, false);
    frame.Draw(&none, &beyond);
    EXPECT_TRUE(none.calls.empty());
}

// The first frame shows source 10, 0 and so is entirely the green quadrant, while pixel 40, 40
// just past it stays white. The centre frame shows source 5, 5, so its corners map to source 5, 5
// (red), 14, 5 (green), 5, 14 (blue) and 14, 14 (black).
TEST_F(TextFramesTest, PixMapFrameShowsItsPartOfThePicture) {
    RegisterQuadrants();
    PixMapRef skin(&h.root, kQuadrantsId);
    new PixMapDrawFrame(h.Main(), 30, 40, 10, 10, 10, 0, skin.GetWorld(), 0, 0);  // the green quadrant
    new PixMapDrawFrame(h.Main(), 50, 40, 10, 10, 5, 5, skin.GetWorld(), 0, 0);   // the centre
    h.root.Paint();
    EXPECT_EQ(h.PixelAt(30, 40), 0x00FF00u);
    EXPECT_EQ(h.PixelAt(39, 49), 0x00FF00u);
    EXPECT_EQ(h.PixelAt(40, 40), Raster::kWhite);
    EXPECT_EQ(h.PixelAt(50, 40), 0xFF0000u);
    EXPECT_EQ(h.PixelAt(59, 40), 0x00FF00u);
    EXPECT_EQ(h.PixelAt(50, 49), 0x0000FFu);
    EXPECT_EQ(h.PixelAt(59, 49), 0x000000u);
}

TEST_F(TextFramesTest, TextIsPlacedByAlignmentAndOffsets) {
    TextFrame frame(h.Main(), 0, 0, 60, 20, 0, 0);
    frame.SetText("abc", false);  // 15 pixels in the recording context
    struct Case {
        std::int16_t alignment;
        int xOffset, baseline;
        int x, y;
    };
    // In a 60 x 20 frame, the centred 15-pixel text starts at x 23 and shifts right by the x
    // offset, to 27. Right alignment ends at 60 - 3, so the text starts at 42. The y value is the
    // height minus the baseline: 20 - 2 = 18 and 20 - 5 = 15.
    const Case cases[] = {
        {TextFrame::kAlignCentre, 0, 2, 23, 18},  // the defaults
        {TextFrame::kAlignCentre, 4, 2, 27, 18},
        {TextFrame::kAlignLeft, 3, 5, 3, 15},
        {TextFrame::kAlignRight, 3, 2, 42, 18},  // ends 3 pixels left of the right edge
    };
    for (const Case& c : cases) {
        frame.SetAlignment(c.alignment, false);
        frame.SetTextOffset(c.xOffset, c.baseline, false);
        RecordingContext context;
        frame.Draw(&context, &frame.GetLocalBounds());
        ASSERT_EQ(context.Named("MoveTo").size(), 1u);
        EXPECT_EQ(context.Named("MoveTo")[0].a, c.x) << c.alignment << " " << c.xOffset;
        EXPECT_EQ(context.Named("MoveTo")[0].b, c.y);
        EXPECT_EQ(context.Named("DrawString")[0].text, "abc");
    }
    RecordingContext defaults;
    TextFrame fresh(h.Main(), 0, 0, 60, 20, 0, 0);
    fresh.Draw(&defaults, &fresh.GetLocalBounds());
    const auto font = defaults.Named("SetFont");
    ASSERT_EQ(font.size(), 1u);
    EXPECT_EQ(font[0].a, 1);                          // the 7-point font
    EXPECT_EQ(font[0].b + font[0].c + font[0].d, 0);  // black
}

// A disabled frame sets its font with the disabled colour. After SetHiddenWhenDisabled, it records
// no calls at all, not even the font.
TEST_F(TextFramesTest, DisabledTextUsesItsColourOrIsHidden) {
    TextFrame frame(h.Main(), 0, 0, 60, 20, 0, 0);
    frame.SetText("x", false);
    frame.SetDisabledTextColor(ColorSpec{0x8080, 0x8080, 0x8080}, false);
    frame.SetEnabled(false);
    RecordingContext grey;
    frame.Draw(&grey, &frame.GetLocalBounds());
    EXPECT_EQ(grey.Named("SetFont")[0].b, 0x8080);
    frame.SetHiddenWhenDisabled();
    RecordingContext hidden;
    frame.Draw(&hidden, &frame.GetLocalBounds());
    EXPECT_TRUE(hidden.calls.empty());
}

// Constructing the frame alone makes the root create its shared offscreen world.
TEST_F(TextFramesTest, AStaticTextFrameIsAlwaysBuffered) {
    StaticTextPMFrame frame(h.Main(), 0, 0, 40, 12, 0, 0, nullptr, 0, 0);
    EXPECT_TRUE(frame.IsOffscreenBuffered());
    EXPECT_NE(h.root.GetOffscreenWorld(), nullptr);
}

class TextEditingTest : public TextFramesTest {
protected:
    // Edit mode 1 makes a plain press open the editor. The log subscribes to the frame's edit
    // message class. A confirmed message carries a TextEditRecord pointer, and its frame and text
    // are copied while the message is delivered.
    void SetUp() override {
        TextFramesTest::SetUp();
        frame = new TextFrame(h.Main(), 10, 10, 60, 20, 0, 0);
        frame->SetText("old", false);
        frame->SetEditMode(1);
        log = std::make_unique<MessageLog>(frame->GetEditMsgClass());
        log->onMessage = [this](std::int32_t code, std::intptr_t c) {
            if (code == TextFrame::kEditCodeConfirmed) {
                auto* record = reinterpret_cast<TextEditRecord*>(c);
                confirmedFrame = record->frame;
                confirmedText = *record->text;
            }
        };
    }

    TextFrame* frame = nullptr;
    std::unique_ptr<MessageLog> log;
    TextFrame* confirmedFrame = nullptr;
    std::string confirmedText;
};

// The editor area is the frame's bounds in window coordinates, 10, 10 to 70, 30. The opening
// message carries the frame pointer as its c value.
TEST_F(TextEditingTest, APlainPressOpensTheEditorAndConfirmingReportsFrameAndText) {
    h.root.MouseDown(20, 20);
    ASSERT_TRUE(h.Window()->IsTextEditorOpen());
    EXPECT_EQ(h.Window()->GetTextEditorArea(), (Rect{10, 10, 70, 30}));
    EXPECT_EQ(h.Window()->GetTextEditorText(), "old");
    EXPECT_EQ(log->codes, (std::vector<std::int32_t>{TextFrame::kEditCodeOpening}));
    EXPECT_EQ(reinterpret_cast<TextFrame*>(log->cs[0]), frame);

    const std::string typed = "-12.5";
    h.Window()->FinishTextEdit(&typed);
    EXPECT_EQ(log->codes.back(), TextFrame::kEditCodeConfirmed);
    EXPECT_EQ(confirmedFrame, frame);
    EXPECT_EQ(confirmedText, "-12.5");
    EXPECT_EQ(frame->GetText(), "old");  // a subscriber sets it, not the frame
    EXPECT_FALSE(h.Window()->IsTextEditorOpen());
}

TEST_F(TextEditingTest, CancellingReportsTheFrame) {
    h.root.MouseDown(20, 20);
    h.Window()->FinishTextEdit(nullptr);
    EXPECT_EQ(log->codes, (std::vector<std::int32_t>{TextFrame::kEditCodeOpening, TextFrame::kEditCodeCancelled}));
    EXPECT_EQ(reinterpret_cast<TextFrame*>(log->cs[1]), frame);
}

// Any combination of the two modifiers keeps the editor closed and sends no edit messages.
TEST_F(TextEditingTest, ModifierKeysKeepTheEditorClosed) {
    const bool modifiers[][2] = {{true, false}, {false, true}, {true, true}};
    for (const auto& m : modifiers) {
        h.Window()->SetModifiers(m[0], m[1]);
        h.root.MouseDown(20, 20);
        EXPECT_FALSE(h.Window()->IsTextEditorOpen());
    }
    EXPECT_TRUE(log->codes.empty());
}

// In mode 2 a single press opens nothing, while a second press shortly after and 1 pixel away
// opens the editor. The longer advance keeps the press in mode 0 from pairing with the earlier
// ones, and mode 0 never opens the editor.
TEST_F(TextEditingTest, ModeTwoOpensOnADoubleClickOnly) {
    FakeClock clock(100000);
    frame->SetEditMode(2);
    h.root.MouseDown(20, 20);
    EXPECT_FALSE(h.Window()->IsTextEditorOpen());
    clock.Advance(17 * 3);
    h.root.MouseDown(21, 20);
    EXPECT_TRUE(h.Window()->IsTextEditorOpen());
    h.Window()->FinishTextEdit(nullptr);

    frame->SetEditMode(0);
    clock.Advance(17 * 100);
    h.root.MouseDown(20, 20);
    EXPECT_FALSE(h.Window()->IsTextEditorOpen());
}

// The log is dropped before the frame is deleted. Finishing the edit afterwards still closes the
// editor and calls nothing.
TEST_F(TextEditingTest, AnEditorOutlivingItsFrameReportsToNobody) {
    h.root.MouseDown(20, 20);
    ASSERT_TRUE(h.Window()->IsTextEditorOpen());
    log.reset();
    delete frame;
    const std::string typed = "late";
    h.Window()->FinishTextEdit(&typed);  // no frame to call; nothing happens
    EXPECT_FALSE(h.Window()->IsTextEditorOpen());
}

}  // namespace

namespace {

// A root whose window cannot open an editor.
class FailingEditorRoot : public HeadlessUIRoot {
public:
    using HeadlessUIRoot::HeadlessUIRoot;
    void OpenTextEditor(const Rect*, const char*, TextEditDialogUser*) override {
        throw std::runtime_error("no editor");
    }
};

}  // namespace

// When opening the editor throws, MouseDown does not pass the exception on. It sends the opening
// message and then a cancelled message that carries the frame.
TEST(TextEditingFailureTest, AnEditorThatCannotOpenIsReportedAsCancelled) {
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    EditorTestCore core(&platform, IOConfig{2, 2});
    FailingEditorRoot root(&core, Rect{0, 0, 100, 100});
    ASSERT_TRUE(root.Open());
    auto* frame = new TextFrame(root.GetMainFrame(), 10, 10, 60, 20, 0, 0);
    frame->SetEditMode(1);
    MessageLog log(frame->GetEditMsgClass());
    root.MouseDown(20, 20);
    EXPECT_EQ(log.codes, (std::vector<std::int32_t>{TextFrame::kEditCodeOpening, TextFrame::kEditCodeCancelled}));
    EXPECT_EQ(reinterpret_cast<TextFrame*>(log.cs[1]), frame);
}
