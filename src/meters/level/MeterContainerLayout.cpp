/*
 * Computes where the meter container's meters, scale, lamps, severity button and hold texts go,
 * from the orientation, the mono flag and the size. In mono, only the left-channel items move.
 */
#include "meters/level/MeterContainerLayout.h"

MeterContainerLayout ComputeMeterContainerLayout(bool vertical, bool mono, int w, int h) {
    // In mono, the left-channel items shift 33 pixels across the bars: right when vertical, down
    // when horizontal. The right-channel items never use this offset.
    const int off = mono ? 33 : 0;
    MeterContainerLayout l{};
    if (vertical) {
        l.contentOffset = Point{-9, -6};
        l.meters[0] = Rect{off + 27, 24, off + 47, h - 25};
        l.meters[1] = Rect{91, 24, 111, h - 25};
        l.meters[2] = Rect{off + 13, 24, off + 23, h - 25};
        l.meters[3] = Rect{115, 24, 125, h - 25};
        l.scale = Rect{off + 48, 24, off + 48 + 42, 24 + (h - 49)};
        l.lamps[0] = Rect{off + 13, 12, off + 13 + 34, 12 + 5};
        l.lamps[1] = Rect{91, 12, 91 + 34, 12 + 5};
        l.severityButton = mono ? Point{9, 6} : Point{64, 6};
        l.holdTexts[0] = Point{off + 13, h - 21};
        l.holdTexts[1] = Point{91, h - 21};
        l.holdTexts[2] = Point{off + 13, h - 6};
        l.holdTexts[3] = Point{91, h - 6};
        // The long side equals the main meters' span. For example, h = 324 gives bars from 24 to
        // 299, a length of 275.
        l.barLength = h - 49;
    } else {
        l.contentOffset = Point{-9, -9};
        l.meters[0] = Rect{93, off + 27, w - 14, off + 47};
        l.meters[1] = Rect{93, 91, w - 14, 111};
        l.meters[2] = Rect{93, off + 13, w - 14, off + 23};
        l.meters[3] = Rect{93, 115, w - 14, 125};
        l.scale = Rect{93, off + 48, 93 + (w - 107), off + 48 + 42};
        l.lamps[0] = Rect{680, off + 13, 680 + 7, off + 13 + 34};
        l.lamps[1] = Rect{680, 91, 680 + 7, 91 + 33};
        l.severityButton = mono ? Point{680, 9} : Point{680, 63};
        l.holdTexts[0] = Point{14, off + 32};
        l.holdTexts[1] = Point{14, 96};
        l.holdTexts[2] = Point{54, off + 32};
        l.holdTexts[3] = Point{54, 96};
        // The bars run from 93 to w - 14. For example, w = 700 gives 607. The lamps and the
        // severity button stay at x = 680 whatever the width.
        l.barLength = w - 107;
    }
    return l;
}
