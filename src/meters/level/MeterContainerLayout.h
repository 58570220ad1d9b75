#pragma once
// Where the meter container puts its parts, vertically (meters standing, the
// multimeter's 120 x 324 panel) or horizontally (meters lying, the horizontal
// level meter), in stereo or mono. Positions are content coordinates: the
// container's content offset moves them into its own coordinates.
//
// Threads: any (pure).

#include "framework/gui/Point.h"
#include "framework/gui/Rect.h"

struct MeterContainerLayout {
    Point contentOffset;
    Rect meters[4];  // 0 left main, 1 right main, 2 left secondary, 3 right secondary
    Rect scale;
    Rect lamps[2];
    Point severityButton;
    Point holdTexts[4];  // 0 peak L, 1 peak R, 2 RMS L, 3 RMS R
    int barLength;       // the meters' long side
};

MeterContainerLayout ComputeMeterContainerLayout(bool vertical, bool mono, int width, int height);

// A content rectangle moved into the frame's own coordinates.
inline Rect ToLocal(const MeterContainerLayout& layout, const Rect& r) {
    return Rect{r.left + layout.contentOffset.x, r.top + layout.contentOffset.y, r.right + layout.contentOffset.x,
                r.bottom + layout.contentOffset.y};
}
