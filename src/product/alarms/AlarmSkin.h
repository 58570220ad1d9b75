#pragma once
// Small helpers shared by the alarm frames: the severity look of a record,
// the image cell of a look, and colours read from a picture.
//
// Threads: GUI thread (pixel reads touch a picture's world).

#include <cstdint>

#include "framework/gui/ColorSpec.h"
#include "framework/gui/Point.h"
#include "product/KVLAlarmManager.h"

class OGWorld;

namespace AlarmSkin {

// The look a severity frame shows: the severity of a triggered record, else 0.
inline int32_t SeverityLook(const KVLAlarmManager::AlarmInfo& record) {
    return record.triggered ? record.severity : 0;
}

// base + look x step, each coordinate computed in 16 bits as the cells are
// addressed.
inline Point LookCell(Point base, Point step, int32_t look) {
    return Point{static_cast<int16_t>(base.x + look * step.x), static_cast<int16_t>(base.y + look * step.y)};
}

// The colour of one pixel of a picture; white without one.
HVWCanvas::ColorSpec PixelColour(OGWorld* picture, int32_t x, int32_t y);

}  // namespace AlarmSkin
