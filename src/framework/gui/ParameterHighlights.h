#pragma once
// ParameterHighlights: the host's highlight state of every edition parameter (on, colour)
// and the frames that show it.
//
// A frame registers for a parameter with a corner set (see DefaultParameterHighlighter;
// 1 registers a frame that shows nothing). When the host turns a highlight on or off, each
// registered frame shows it: a ParameterHiliteAwareFrame through its own HighlightList
// (keyed by the parameter's id in the edition), any other frame through a highlighter
// overlay.
//
// Threads: the host's GUI thread only. Ownership: frames are not owned (a dying frame is
// forgotten); the overlays made here belong to their frames.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class Frame;
class FrameOverlay;

// One parameter's highlight state: on, the host's colour index and the frames that show it
// with their corner sets.
struct ParameterHighlightEntry {
    bool on = false;
    std::int32_t colour = 0;
    std::vector<std::pair<Frame*, std::int32_t>> frames;
};

class ParameterHighlights {
public:
    using FrameList = std::vector<std::pair<Frame*, std::int32_t>>;
    // A new overlay for (parameter index, colour, corner set).
    using HighlighterFactory = std::function<FrameOverlay*(std::int32_t, std::int32_t, std::int32_t)>;

    // count entries, each off without frames.
    void Reset(std::size_t count);
    // Null when index is negative or not below the count.
    FrameList* FramesOf(std::int32_t index);
    const ParameterHighlightEntry* StateOf(std::int32_t index) const;
    // False for an index outside the table or a null frame.
    bool AddFrame(std::int32_t index, Frame* frame, std::int32_t cornerSet);
    // The frame leaves every entry.
    void Forget(Frame* frame);
    // Stores the state and shows it in the entry's frames (nothing for an index outside the
    // table). The id for aware frames is the edition's id of the parameter, or all bits set
    // when the edition has no parameter at index.
    void Set(std::int32_t index, bool on, std::int32_t colour, const HighlighterFactory& makeHighlighter);

private:
    ParameterHighlightEntry* EntryAt(std::int32_t index);

    std::vector<ParameterHighlightEntry> mEntries;
};
