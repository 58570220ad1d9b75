// The parameter highlight table on its own (the edition of the test meta class has two
// parameters), and the per-frame-id parameter-edit records.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "framework/gui/DefaultParameterHighlighter.h"
#include "framework/gui/ParameterHighlights.h"
#include "framework/gui/ParameterHiliteAwareFrame.h"
#include "support/EditorHarness.h"
#include "support/TestFrames.h"

namespace {

// The 0x8000 channels make a mid grey for the plain frame.
constexpr HVWCanvas::ColorSpec kGrey{0x8000, 0x8000, 0x8000};

// A frame that receives highlights through its own HighlightList rather than through an overlay
// drawn on it.
class SelfDrawnHighlights : public Frame, public ParameterHiliteAwareFrame {
public:
    explicit SelfDrawnHighlights(Frame* parent) : Frame(parent, 0, 0, 10, 10, 0, 0), mList(this) {}
    HighlightList& GetHighlightList() override { return mList; }
    HighlightList mList;
};

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST(ParameterHighlightsTest, TheHostsStateReachesEveryRegisteredFrameOfItsParameter) {
    EditorHarness h;
    ASSERT_TRUE(h.root.Open());
    auto* plain = new ColourFrame(h.Main(), 20, 20, 10, 10, kGrey);
    auto* aware = new SelfDrawnHighlights(h.Main());
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> made;
    const ParameterHighlights::HighlighterFactory make = [&](std::int32_t index, std::int32_t colour,
                                                             std::int32_t corners) {
        made.emplace_back(index, colour, corners);
        return new DefaultParameterHighlighter(colour, corners);
    };

    ParameterHighlights highlights;
    // Reset(3) allows indices 0 to 2, so index 3 is rejected below, and so is a null frame.
    highlights.Reset(3);  // one entry more than the edition has parameters
    EXPECT_FALSE(highlights.AddFrame(3, plain, 0));
    EXPECT_FALSE(highlights.AddFrame(0, nullptr, 0));
    // The third AddFrame argument (6) reaches the factory as its corners value, as the records
    // below show.
    ASSERT_TRUE(highlights.AddFrame(1, plain, 6));
    ASSERT_TRUE(highlights.AddFrame(1, aware, 0));
    ASSERT_TRUE(highlights.AddFrame(2, aware, 0));

    highlights.Set(1, true, 2, make);
    // Each Set that turns a parameter on calls the factory for every plain frame registered under
    // it.
    highlights.Set(1, true, 3, make);  // the new overlay replaces the old one (freed)
    EXPECT_EQ(made, (std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{{1, 2, 6}, {1, 3, 6}}));
    EXPECT_NE(plain->GetOverlay(), nullptr);
    highlights.Set(2, true, 0, make);  // no such parameter in the edition: all bits set
    // aware gets one pair per index it is registered under: index 1 with its colour 3, and index 2
    // as -1 with colour 0.
    EXPECT_EQ(aware->mList.GetPairs(), (Pairs{{kTestGainId, 3}, {-1, 0}}));
    EXPECT_TRUE(highlights.StateOf(2)->on);
    EXPECT_EQ(highlights.StateOf(1)->colour, 3);

    highlights.Set(1, false, 3, make);
    // Turning index 1 off removes the plain frame's overlay and drops the matching pair from
    // aware's list.
    EXPECT_EQ(plain->GetOverlay(), nullptr);
    EXPECT_EQ(aware->mList.GetPairs(), (Pairs{{-1, 0}}));

    // Forget removes aware from every index, leaving plain as the only frame under 1.
    highlights.Forget(aware);
    EXPECT_EQ(highlights.FramesOf(1)->size(), 1u);
    EXPECT_TRUE(highlights.FramesOf(2)->empty());
    highlights.Reset(1);
    // After Reset(1), index 1 is out of range and FramesOf returns null; index 0 starts off.
    EXPECT_EQ(highlights.FramesOf(1), nullptr);
    EXPECT_FALSE(highlights.StateOf(0)->on);
}

}  // namespace
