// The dirty list on its own: which frames it keeps, and a flush whose redraws change it.

#include <gtest/gtest.h>

#include <functional>

#include "framework/gui/DirtyFrameList.h"
#include "framework/gui/UIUpdateScope.h"
#include "support/EditorHarness.h"
#include "support/PureColors.h"
#include "support/TestFrames.h"

namespace {

// Runs a hook from its Draw, then draws as a ColourFrame does.
class HookFrame : public ColourFrame {
public:
    HookFrame(Frame* parent, int x) : ColourFrame(parent, x, 0, 10, 10, kBlue) {}
    void Draw(DrawContext* context, const Rect* area) override {
        if (onDraw) onDraw();
        ColourFrame::Draw(context, area);
    }
    std::function<void()> onDraw;
};

TEST(DirtyFrameListTest, KeepsNoFrameBesideAnAncestorAndIgnoresNull) {
    EditorHarness h;
    ASSERT_TRUE(h.root.Open());
    auto* a = new ColourFrame(h.Main(), 0, 0, 50, 50, kBlue);
    auto* b = new ColourFrame(a, 0, 0, 20, 20, kBlue);
    auto* c = new ColourFrame(b, 0, 0, 5, 5, kBlue);
    auto* d = new ColourFrame(h.Main(), 60, 0, 20, 20, kBlue);

    DirtyFrameList list;
    list.Invalidate(nullptr);
    list.Invalidate(c);
    list.Invalidate(d);
    list.Invalidate(c);
    EXPECT_EQ(list.Frames(), (std::vector<Frame*>{c, d}));
    list.Invalidate(a);  // the grandparent takes the grandchild's place, at the end
    EXPECT_EQ(list.Frames(), (std::vector<Frame*>{d, a}));
    list.Invalidate(b);
    EXPECT_EQ(list.Frames(), (std::vector<Frame*>{d, a}));
    list.Remove(a);
    list.Remove(a);
    EXPECT_EQ(list.Frames(), (std::vector<Frame*>{d}));
}

// A redraw that takes a later frame off the list (as a dying frame does) must not leave the
// flush drawing it; one that lists a frame again has it drawn in the same flush.
TEST(DirtyFrameListTest, AFlushFollowsTheChangesItsRedrawsMake) {
    EditorHarness h;
    ASSERT_TRUE(h.root.Open());
    auto* first = new HookFrame(h.Main(), 0);
    auto* removed = new HookFrame(h.Main(), 20);
    auto* added = new HookFrame(h.Main(), 40);
    DirtyFrameList list;
    first->onDraw = [&] {
        list.Remove(removed);
        list.Invalidate(added);
    };
    list.Invalidate(first);
    list.Invalidate(removed);
    {
        UIUpdateScope scope(&h.root, false);
        list.Flush();
    }
    EXPECT_TRUE(list.Frames().empty());
    EXPECT_EQ(first->draws, 1);
    EXPECT_EQ(removed->draws, 0);
    EXPECT_EQ(added->draws, 1);
}

}  // namespace
