#pragma once
// Frames that draw the host's parameter highlights themselves, instead of getting the
// default corner marks laid over them: such a frame keeps a HighlightList of the parameters
// shown highlighted in it and their colours, and draws from it.
//
// GUI thread only.

#include <cstdint>
#include <utility>
#include <vector>

class Frame;

// Pairs {parameter id, colour index} that a frame draws itself, and the frame to redraw.
class HighlightList {
public:
    explicit HighlightList(Frame* frame) : mPairs(), mFrame(frame) {}
    // Every pair of id removed, (id, colour) appended, the frame redrawn.
    void Replace(std::int32_t id, std::int32_t colour);
    // Every pair of id removed, the frame redrawn.
    void Remove(std::int32_t id);
    const std::vector<std::pair<std::int32_t, std::int32_t>>& GetPairs() const { return mPairs; }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> mPairs;
    Frame* mFrame;
};

// Frames that draw parameter highlights themselves derive from this as well as Frame.
class ParameterHiliteAwareFrame {
public:
    virtual ~ParameterHiliteAwareFrame() = default;
    virtual HighlightList& GetHighlightList() = 0;
};
