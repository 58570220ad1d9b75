#pragma once
// The clip statistics panel (401 x 318, on picture 5400): per statistic a
// row with the counter bars, the values, the threshold and the severity of
// both channels; the section group selectors and strips of the clip and over
// sections; and the five settings fields of the clip definition (sample
// length, threshold logic, threshold) and of the hidden-clip detection
// (sensitivity, level threshold).
//
// The panel owns no count. Every 15 ticks it feeds the service's 14 counts
// into their alarms; clearing one of those alarms, wherever the reset comes
// from, sets the matching counter of the service to 0. A change of the clip
// definition clears the clip statistics, a change of the hidden-clip settings
// the hidden-clip statistic. Settings go through the configuration's setters
// (which clamp and announce 'csMn'); the fields follow the announcements.
//
// Threads: GUI thread only; the service's counters are read and reset there
// while the audio thread counts (they are atomics).
// Ownership: a frame of the tree; its children are owned by the tree, the
// service and the configuration by the core.
// Failures: AppFrame::BadParameter when the core has no clip statistics
// service; children's exceptions pass on.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/controls/ControlContainer.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/TimerClient.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "meters/clip/KVLClipStatsService.h"
#include "product/services/KavrelServiceClient.h"

class Kavrel;
class KVLAlarmManager;
class KVLClipStatsConfig;
class StaticTextPMFrame;

class KVLLevelStatsFrame : public PixMapDrawFrame,
                           public TimerClient<KVLLevelStatsFrame>,
                           public MessageSubscriber<KVLLevelStatsFrame>,
                           public ControlContainer,
                           public KavrelServiceClient<KVLClipStatsService> {
public:
    static constexpr int kWidth = 401;
    static constexpr int kHeight = 318;
    static constexpr int32_t kUpdatePeriodTicks = 15;

    // Field numbers; field n's arrows are the controls 2n (up) and 2n + 1 (down).
    enum Field : int32_t {
        kHiddenClipLevelThreshold = 0,
        kHiddenClipSampleRunLength = 1,
        kClipDefThreshold = 2,
        kClipDefSampleLen = 3,
        kClipDefThresholdLogic = 4,
    };

    using ResetOperation = void (KVLClipStatsService::*)(int32_t channel);
    struct ResetEntry {
        ResetOperation reset;
        int32_t channel;
    };

    KVLLevelStatsFrame(Kavrel* core, Frame* parent, int x, int y);
    ~KVLLevelStatsFrame() override;

    // Rewrites field n's text from the configuration (n 0 to 4).
    void RefreshField(int32_t field);
    // Feeds the 14 counts into their alarms (the timer's work).
    void UpdateAlarmValues();

    StaticTextPMFrame* GetFieldText(int32_t field) const { return mFieldTexts.at(field); }
    const std::map<std::string, ResetEntry>& GetResetMap() const { return mResetMap; }

    // The settings buttons' actions.
    void HandleControl(int32_t id);

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    void AddStatisticRow(const std::string& left, const std::string& right, const std::string& group, int y);
    void AddField(int32_t field);
    void ResetClipGroups();
    void OnAlarmMessage(int32_t code);
    void OnConfigMessage(int32_t code);
    void OnFieldEdited(int32_t code);

    std::vector<StaticTextPMFrame*> mFieldTexts;
    PixMapRef mPicture;
    Kavrel* mCore;
    KVLAlarmManager* mAlarmManager;
    KVLClipStatsConfig* mConfig;
    std::map<std::string, ResetEntry> mResetMap;
};
