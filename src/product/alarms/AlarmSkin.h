#pragma once
// Small helpers shared by the alarm frames: the record an alarm message is
// about, the severity look of a record, the image cell of a look, and colours
// read from a picture.
//
// Threads: GUI thread (pixel reads touch a picture's world).

#include <cstdint>
#include <string_view>

#include "framework/core/MessagingServer.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/Point.h"
#include "product/KVLAlarmManager.h"

class OGWorld;

namespace AlarmSkin {

// The record an alarm manager's message (code, c) carries when it is about the
// alarm name; null for another alarm and for the message class's removal.
inline const KVLAlarmManager::AlarmInfo* MessageRecord(int32_t code, intptr_t c, std::string_view name) {
    if (code == kMsgClassRemoved) return nullptr;
    const auto* record = reinterpret_cast<const KVLAlarmManager::AlarmInfo*>(c);
    return record != nullptr && record->name == name ? record : nullptr;
}

// Whether an alarm message of this code may change its alarm's severity look.
inline bool ChangesSeverityLook(int32_t code) {
    return code == KVLAlarmManager::kSeverityChanged || code == KVLAlarmManager::kCleared ||
           code == KVLAlarmManager::kTriggered;
}

// The look a severity frame shows: the severity of a triggered record, else 0.
inline int32_t SeverityLook(const KVLAlarmManager::AlarmInfo& record) { return record.triggered ? record.severity : 0; }

// base + look x step, each coordinate computed in 16 bits as the cells are
// addressed.
inline Point LookCell(Point base, Point step, int32_t look) {
    return Point{static_cast<int16_t>(base.x + look * step.x), static_cast<int16_t>(base.y + look * step.y)};
}

// The colour of one pixel of a picture; white without one.
HVWCanvas::ColorSpec PixelColour(OGWorld* picture, int32_t x, int32_t y);

}  // namespace AlarmSkin
