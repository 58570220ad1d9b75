/*
 * Draws the master lamp by copying pieces of one pixmap row, chosen by the highest triggered
 * member severity, into the frame: left cap, right cap, a tiled middle, then the centred label on
 * top. Nothing is drawn without a context, a pixmap or a registered group record.
 */
#include "product/alarms/KVLMasterAlarmNotificationFrame.h"

#include <algorithm>

#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "product/alarms/AlarmSkin.h"

KVLMasterAlarmNotificationFrame::~KVLMasterAlarmNotificationFrame() = default;

// Severity 4 draws row 3, and -1 draws row 0.
int32_t KVLMasterAlarmNotificationFrame::LampLook(int32_t highestSeverity) { return std::clamp(highestSeverity, 0, 3); }

void KVLMasterAlarmNotificationFrame::Draw(DrawContext* context, const Rect*) {
    OGWorld* pixmap = GetPixMap();
    const KVLAlarmManager::AlarmInfo* record = GetAlarmManager()->FindAlarm(GetGroupName());
    if (context == nullptr || pixmap == nullptr || record == nullptr) {
        return;
    }
    const Point row =
        AlarmSkin::LookCell(GetLookBase(), GetLookStep(), LampLook(record->highestTriggeredMemberSeverity));
    const int32_t width = GetSize().x;
    const int32_t height = GetSize().y;
    const auto piece = [&](int32_t sourceColumn, int32_t pieceWidth, int32_t x) {
        const Rect source{row.x + sourceColumn, row.y, row.x + sourceColumn + pieceWidth, row.y + height};
        context->CopyBits(pixmap, source, Point{x, 0}, true);
    };
    context->ResetColors();
    piece(0, kCapWidth, 0);
    piece(kRightCapSource, kCapWidth, width - kCapWidth);
    // At width 60 the middle gets pieces at x 8, 28 and 48 with widths 20, 20 and 4, ending
    // exactly at the right cap.
    for (int32_t x = kCapWidth; x < width - kCapWidth; x += kTileWidth) {
        piece(kTileSource, std::min(kTileWidth, width - kCapWidth - x), x);
    }
    // Drawn last so the label lies over the tiles; at width 200 it starts at x 56.
    piece(kLabelSource, kLabelWidth, width / 2 - kLabelWidth / 2);
}
