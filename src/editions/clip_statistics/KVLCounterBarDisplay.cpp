/*
 * Draws one alarm's count and threshold over an empty track, reading the alarm record from the
 * alarm manager at each draw rather than keeping a copy. The constructor subscribes to the
 * manager's alarm and evaluation message classes. Each handler first checks that the message's
 * record carries this bar's value name, then asks for a redraw, which runs Draw again. BarLength
 * maps a count to pixels, and CopyStrip copies that many pixels of a strip from the picture.
 */
#include "editions/clip_statistics/KVLCounterBarDisplay.h"

#include "editions/clip_statistics/ClipStatisticsPicture.h"
#include "editions/common/WholeNumber.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "product/KVLAlarmManager.h"
#include "product/core/Kavrel.h"

namespace {

// Sub-references of the two subscriptions; each handler is bound to its own message class.
constexpr int32_t kValueSubRef = 0;
constexpr int32_t kAlarmSubRef = 1;

// Severity 4 (a sub-alarm) shows like no severity: white.
int ColourIndex(int32_t severity) { return severity >= 0 && severity <= 3 ? severity : 0; }

}  // namespace

KVLCounterBarDisplay::KVLCounterBarDisplay(Kavrel* core, Frame* parent, int x, int y, std::string valueName,
                                           std::string groupName, bool halfHeight)
    : PixMapDrawFrame(parent, x, y, kWidth, halfHeight ? kHalfHeight : kHeight, 0, 0, nullptr, 0, 0),
      MessageSubscriber<KVLCounterBarDisplay>(static_cast<PluginServices*>(core)),
      mHalfHeight(halfHeight),
      mPicture(parent->GetUIRoot(), ClipStatsPicture::kPictureId),
      mAlarmManager(core->GetAlarmManager()),
      mValueName(std::move(valueName)),
      mGroupName(std::move(groupName)),
      mSegments{29, 36, 18, 9} {
    // The frame's background is the empty track, so a bar shorter than the strip leaves the rest
    // of the track showing.
    SetPixMap(mPicture.GetWorld(), ClipStatsPicture::kTrackX, ClipStatsPicture::kTrackY, true);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), kAlarmSubRef,
              &KVLCounterBarDisplay::OnAlarmMessage);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kEvalMsgClass), kValueSubRef,
              &KVLCounterBarDisplay::OnAlarmValueMessage);
}

// The picture is detached from the frame before its reference is released.
KVLCounterBarDisplay::~KVLCounterBarDisplay() {
    SetPixMap(nullptr, 0, 0, false);
    mPicture.Release();
}

// With segments {29, 36, 18, 9}: 1 gives 29, 9 gives 29 + 8 x 4 = 61, 10 gives 65, 99 gives 65 + 8
// x 2 = 81, 100 gives 83, 999 gives 91, and 1000 or more gives 92, the strip length. Integer
// division keeps only the leading digit, so 15 draws like 10.
int KVLCounterBarDisplay::BarLength(int32_t count) const {
    const int a = mSegments[0], b = mSegments[1], c = mSegments[2], d = mSegments[3];
    if (count < 1) return 0;
    if (count < 10) return a + (count - 1) * (b / 9);
    if (count < 100) return a + b + (count / 10 - 1) * (c / 9);
    if (count < 1000) return a + b + c + (d / 9) * (count / 100 - 1);
    return a + b + c + d;
}

void KVLCounterBarDisplay::CopyStrip(DrawContext* context, int sourceX, int sourceY, int width, int destinationX) {
    // A zero width, as for a count below 1, copies nothing.
    if (width <= 0 || mPicture.GetWorld() == nullptr) return;
    const int height = GetLocalBounds().bottom;
    const Rect source{sourceX, sourceY, sourceX + width, sourceY + height};
    context->CopyBits(mPicture.GetWorld(), source, Point{destinationX, 0}, true);
}

void KVLCounterBarDisplay::Draw(DrawContext* context, const Rect* area) {
    PixMapDrawFrame::Draw(context, area);
    if (context == nullptr) return;
    const KVLAlarmManager::AlarmInfo* alarm = mAlarmManager->FindAlarm(mValueName);
    if (alarm == nullptr) return;
    const int32_t count = TruncateToWhole(alarm->currentValue);
    const int32_t threshold = TruncateToWhole(alarm->params.threshold);
    const int colourX = ClipStatsPicture::kStripX + ClipStatsPicture::kStripStep * ColourIndex(alarm->severity);

    const int stripX = alarm->triggered ? colourX : ClipStatsPicture::kStripX;
    const int barY = mHalfHeight ? ClipStatsPicture::kHalfBarY : ClipStatsPicture::kBarY;
    CopyStrip(context, stripX, barY, BarLength(count), 0);

    const int mark = BarLength(threshold);
    const int markY = mHalfHeight ? ClipStatsPicture::kHalfMarkY : ClipStatsPicture::kMarkY;
    // The 2-pixel mark ends at the threshold's bar length: a threshold of 10 puts it at x 63 and
    // 64, and a threshold below 1 puts it at x 0.
    CopyStrip(context, colourX, markY, 2, mark != 0 ? mark - 2 : 0);
}

void KVLCounterBarDisplay::HandleMouse(int code, Point) {
    if (code != kMouseDown) return;
    if (GetUIRoot()->IsShiftDown()) {
        mAlarmManager->ResetAlarm(mValueName);
    } else {
        mAlarmManager->ResetAlarm(mGroupName);
    }
}

bool KVLCounterBarDisplay::IsOwnAlarm() const {
    const auto* record = reinterpret_cast<const KVLAlarmManager::AlarmInfo*>(GetCurrentC());
    return record != nullptr && record->name == mValueName;
}

void KVLCounterBarDisplay::OnAlarmMessage(int32_t code) {
    if (code == kMsgClassRemoved || !IsOwnAlarm()) return;
    switch (code) {
        case KVLAlarmManager::kDeactivated:
        case KVLAlarmManager::kSeverityChanged:
        case KVLAlarmManager::kCleared:
        case KVLAlarmManager::kTriggered: Redraw(); break;
        default: break;
    }
}

void KVLCounterBarDisplay::OnAlarmValueMessage(int32_t code) {
    if (code == kMsgClassRemoved || !IsOwnAlarm()) return;
    if (code == KVLAlarmManager::kNewValue) Redraw();
}
