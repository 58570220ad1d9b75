// The about box and the error frame: layout of their drawing, their mouse handling, and
// errors reported while the editor is open.

#include <gtest/gtest.h>

#include <thread>

#include "framework/gui/AboutFrame.h"
#include "framework/gui/ErrorFrame.h"
#include "framework/plugin/ErrorDisplay.h"
#include "support/EditorHarness.h"
#include "support/ErrorRecorder.h"
#include "support/TestFrames.h"

namespace {

// Reads the four recorded coordinates of a drawing call as a rectangle.
Rect RectOf(const RecordingContext::Call& call) { return Rect{call.a, call.b, call.c, call.d}; }

// Collects only direct children of main that are error frames; other children are skipped.
std::vector<ErrorFrame*> ErrorFramesOf(Frame* main) {
    std::vector<ErrorFrame*> found;
    for (Frame* child : main->GetChildren()) {
        if (auto* error = dynamic_cast<ErrorFrame*>(child)) found.push_back(error);
    }
    return found;
}

class ErrorFrameTest : public ::testing::Test {
protected:
    // The editor under test is 400 by 300, which fixes where error frames are centred.
    ErrorFrameTest() : h(Rect{0, 0, 400, 300}) {}
    void SetUp() override { ASSERT_TRUE(h.root.Open()); }

    ErrorRecorder errors;  // installed before the editor opens, so it is the fallback
    EditorHarness h;
};

TEST_F(ErrorFrameTest, ErrorsShowInTheOpenEditorAndFallBackWhenItIsClosed) {
    // The 260 by 100 frame centred in 400 by 300 lands at (70, 75); the last argument becomes its
    // overlay z, and the number is kept as given.
    ErrorDisplay(&h.core, "Disk full", "Try again", 7, 2);
    const auto shown = ErrorFramesOf(h.Main());
    ASSERT_EQ(shown.size(), 1u);
    ErrorFrame* frame = shown[0];
    EXPECT_EQ(frame->GetPosition(), (Point{70, 75}));
    EXPECT_EQ(frame->GetSize(), (Point{260, 100}));
    EXPECT_EQ(frame->GetOverlayZ(), 2);
    EXPECT_EQ(frame->GetNumber(), 7);
    // With the editor open nothing reaches the fallback recorder, and the new frame is the only
    // dirty frame.
    EXPECT_TRUE(errors.mErrors.empty());
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{frame}));

    h.root.Close();
    // Once the editor is closed the error goes to the fallback, with the null message turned into
    // an empty string.
    ErrorDisplay(&h.core, "Closed", nullptr, 0, 2);
    EXPECT_EQ(errors.mErrors, (std::vector<ShownError>{{"Closed", "", 0, 2}}));
}

// Frames are GUI-thread objects: an error noticed on a host thread while the editor is open
// goes to the alert instead of building a frame under the GUI thread's feet.
TEST_F(ErrorFrameTest, ErrorsFromAnotherThreadGoToTheAlert) {
    std::thread host([this] { ErrorDisplay(&h.core, "From the host", "chunk", 0, 2); });
    // Joining first means the host-thread call has returned before the checks run.
    host.join();
    EXPECT_TRUE(ErrorFramesOf(h.Main()).empty());
    EXPECT_EQ(errors.mErrors, (std::vector<ShownError>{{"From the host", "chunk", 0, 2}}));
}

TEST_F(ErrorFrameTest, TextLayoutAndIcon) {
    struct Case {
        const char* caption;
        const char* message;
        int severity;
        bool oneLine;
        const char* text;
        const char* icon;
    };
    // Severity 1 picks a different bitmap name from 0 and 2, a null caption becomes placeholder
    // text, and an empty message counts as none; the long caption is 64 characters, 320 pixels,
    // too wide for the 229-pixel span, so it is boxed.
    const Case cases[] = {
        {"Disk full", nullptr, 2, true, "Disk full", "8001"},
        {"Disk full", "", 1, true, "Disk full", "8000"},
        {nullptr, nullptr, 0, true, "<unknown error>", "8001"},
        // A message always brings line breaks, so it goes to the box, however short.
        {"Disk full", "Retry", 2, false, "Disk full\n\nRetry", "8001"},
        {"A caption that is long enough to need more than one line of text", nullptr, 2, false,
         "A caption that is long enough to need more than one line of text", "8001"},
    };
    for (const Case& c : cases) {
        ErrorFrame frame(&h.core, c.caption, c.message, 0, c.severity);
        RecordingContext context;
        frame.Draw(&context, &frame.GetLocalBounds());
        ASSERT_EQ(context.Named("Bitmap").size(), 1u);
        EXPECT_EQ(context.Named("Bitmap")[0].text, c.icon);
        // The bitmap and the background fill always cover the whole 260 by 100 frame.
        EXPECT_EQ(RectOf(context.Named("Bitmap")[0]), (Rect{0, 0, 260, 100}));
        EXPECT_EQ(RectOf(context.Named("FillRect")[0]), (Rect{0, 0, 260, 100}));
        const auto moves = context.Named("MoveTo");
        ASSERT_EQ(moves.size(), 1u);
        if (c.oneLine) {
            // One-line text is centred in the 229-pixel span from x 15 to 244 at 5 pixels per
            // character: Disk full is 45 wide, so x is (229 - 45) / 2 + 15 = 107, on baseline 50.
            const int width = static_cast<int>(std::string(c.text).size()) * 5;
            EXPECT_EQ(moves[0].a, (229 - width) / 2 + 15) << c.text;
            EXPECT_EQ(moves[0].b, 50);
            EXPECT_EQ(context.Named("DrawString")[0].text, c.text);
            EXPECT_TRUE(context.Named("DrawStringInRect").empty());
        } else {
            // Boxed text starts at (15, 22) and wraps within 15 to 244 across and 22 to 82 down.
            EXPECT_EQ(moves[0].a, 15);
            EXPECT_EQ(moves[0].b, 22);
            const auto boxed = context.Named("DrawStringInRect");
            ASSERT_EQ(boxed.size(), 1u) << c.text;
            EXPECT_EQ(boxed[0].text, c.text);
            EXPECT_EQ(RectOf(boxed[0]), (Rect{15, 22, 244, 82}));
        }
    }
}

// A second press before the removal timer has fired used to be refused with a timer error,
// which showed a new "An unknown error occurred." frame; repeat presses are now ignored.
TEST_F(ErrorFrameTest, APressRemovesTheFrameAtTheNextTickAndRepeatPressesAreIgnored) {
    // Covers the whole editor under the overlay, so its colour shows once the error frame is gone
    // and it logs any press that reaches it.
    auto* below = new ColourFrame(h.Main(), 0, 0, 400, 300, HVWCanvas::ColorSpec{0, 0, 0xFFFF});
    ErrorDisplay(&h.core, "Disk full", nullptr, 0, 2);
    h.root.Paint();
    ASSERT_EQ(ErrorFramesOf(h.Main()).size(), 1u);
    // (100, 100) falls inside the error frame, which spans 70 to 330 across and 75 to 175 down.
    EXPECT_EQ(h.PixelAt(100, 100), Raster::kWhite);  // a press anywhere reaches the overlay
    // The first press only schedules removal; the presses at (6, 6) and (300, 200), both outside
    // the frame's rectangle, are taken by the overlay too and raise no new error.
    h.root.MouseDown(5, 5);
    h.root.MouseDown(6, 6);
    h.root.MouseDown(300, 200);
    EXPECT_TRUE(below->handled.empty());
    EXPECT_EQ(ErrorFramesOf(h.Main()).size(), 1u);
    EXPECT_TRUE(errors.mErrors.empty());

    // After the tick the overlay list is empty and main is marked dirty, so the area the frame
    // covered gets redrawn.
    h.root.Idle();  // the timer tick
    EXPECT_TRUE(ErrorFramesOf(h.Main()).empty());
    EXPECT_TRUE(h.root.GetOverlayFrames().empty());
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{h.Main()}));
    h.root.Paint();
    EXPECT_EQ(h.PixelAt(100, 100), 0x0000FFu);
    h.root.MouseDown(5, 5);
    // With the overlay gone, presses reach the frame below.
    EXPECT_EQ(below->handled.back(), Frame::kMouseDown);
}

// Reports through pointers into the fixture: Attach counts attachments, Shown records each count
// it is given, and ClickAllowed answers with whatever allow holds at the time of the press.
class CountingCustomizer : public AboutFrame::Customizer {
public:
    CountingCustomizer(int* attached, std::vector<int>* shown, bool* allow)
        : mAttached(attached), mShown(shown), mAllow(allow) {}
    void Attach(AboutFrame*) override { ++*mAttached; }
    void Shown(int count) override { mShown->push_back(count); }
    bool ClickAllowed(int) override { return *mAllow; }

private:
    int* mAttached;
    std::vector<int>* mShown;
    bool* mAllow;
};

class AboutFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Main frame of 200 by 120, which the about frame's drawing is laid out against.
        h.core.mBuildMain = [](PluginUIRoot* root) { return new Frame(root->GetMainFrame(), 0, 0, 200, 120, 0, 0); };
        // Built on demand; the size and version are what the picture view draws, and the
        // customizer writes into the fixture fields.
        h.core.mBuildAbout = [this](PluginUIRoot* root, Frame* top) -> Frame* {
            const Point size{40, 20};
            return new AboutFrame(root->GetMainFrame(), top, root, 9141, &size, "v1.0", nullptr, nullptr,
                                  new CountingCustomizer(&attached, &shown, &allow));
        };
        ASSERT_TRUE(h.root.Open());
        // Kept so the tests can check that the editor is hidden and restored around the about
        // frame.
        editor = h.root.GetTopFrame();
    }

    // Null whenever the top frame is not an about frame.
    AboutFrame* About() { return dynamic_cast<AboutFrame*>(h.root.GetTopFrame()); }

    EditorHarness h;
    Frame* editor = nullptr;
    int attached = 0;
    std::vector<int> shown;
    bool allow = true;
};

TEST_F(AboutFrameTest, ShiftSwitchesViewsAndAPlainPressReturns) {
    h.root.ShowAboutFrame();
    AboutFrame* about = About();
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(editor->IsVisibleFlagSet());
    EXPECT_EQ(attached, 1);
    // With shift held, each press toggles between the picture and description views instead of
    // leaving.
    h.Window()->SetModifiers(false, true);
    h.root.MouseDown(50, 50);
    EXPECT_TRUE(about->IsDescriptionView());
    h.root.MouseDown(60, 50);
    EXPECT_FALSE(about->IsDescriptionView());
    // A third shift press leaves the description view on, which showing the frame again must undo.
    h.root.MouseDown(50, 50);
    h.Window()->SetModifiers(false, false);

    allow = false;
    // A plain press refused by the customizer keeps the about frame on top.
    h.root.MouseDown(50, 50);
    EXPECT_EQ(h.root.GetTopFrame(), about);
    allow = true;
    h.root.MouseDown(50, 50);
    EXPECT_EQ(h.root.GetTopFrame(), editor);
    EXPECT_TRUE(editor->IsVisibleFlagSet());
    EXPECT_FALSE(about->IsVisibleFlagSet());

    h.root.ShowAboutFrame();
    // Showing again reuses the frame: Attach stays at one, the view is back to the picture, and
    // Shown has now received 1 and then 2.
    EXPECT_EQ(About(), about);  // built once, shown again
    EXPECT_FALSE(about->IsDescriptionView());
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
}

TEST_F(AboutFrameTest, PictureViewCentresTheBitmapAndEndsTheVersionAtTheRightEdge) {
    h.root.ShowAboutFrame();
    RecordingContext context;
    About()->Draw(&context, &About()->GetLocalBounds());
    EXPECT_EQ(RectOf(context.Named("FillRect")[0]), (Rect{0, 0, 200, 120}));
    EXPECT_EQ(context.Named("SetForeColor")[0].a, 0);  // black without a background colour
    ASSERT_EQ(context.Named("Bitmap").size(), 1u);
    // The 40 by 20 bitmap is centred in 200 by 120: x = (200 - 40) / 2 = 80, y = (120 - 20) / 2 =
    // 50.
    EXPECT_EQ(RectOf(context.Named("Bitmap")[0]), (Rect{80, 50, 120, 70}));
    EXPECT_EQ(context.Named("Bitmap")[0].text, "9141");
    ASSERT_EQ(context.Named("MoveTo").size(), 1u);
    // v1.0 is 4 characters of 5 pixels, so starting at 180 ends it at the right edge, on baseline
    // 10.
    EXPECT_EQ(context.Named("MoveTo")[0].a, 200 - 4 * 5);
    EXPECT_EQ(context.Named("MoveTo")[0].b, 10);
    EXPECT_EQ(context.Named("DrawString")[0].text, "v1.0");
}

TEST_F(AboutFrameTest, DescriptionViewListsOneItemPerLine) {
    h.root.ShowAboutFrame();
    h.Window()->SetModifiers(false, true);
    h.root.MouseDown(50, 50);
    RecordingContext context;
    About()->Draw(&context, &About()->GetLocalBounds());
    const auto moves = context.Named("MoveTo");
    const auto lines = context.Named("DrawString");
    ASSERT_GE(moves.size(), 2u);
    // Items start at x 3, with baselines 11 pixels apart.
    EXPECT_EQ((Point{moves[0].a, moves[0].b}), (Point{3, 11}));
    EXPECT_EQ((Point{moves[1].a, moves[1].b}), (Point{3, 22}));
    EXPECT_EQ(lines[0].text, "Name = KVL Test Product");
    EXPECT_EQ(lines[1].text, "Version = 1.0.1");
    EXPECT_EQ(context.Named("SetForeColor")[0].a, 0xFFFF);  // white background
}

}  // namespace
