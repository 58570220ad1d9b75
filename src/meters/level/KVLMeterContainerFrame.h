#pragma once
// The level-meter panel: peak and RMS bars for two channels (one in mono) with
// a dB scale, an overload lamp per channel, four hold readouts and a severity
// button for the overload alarms.
//
// Every tick it reads the level service's snapshot (GetLevels, the service's
// mutex-guarded hand-off) and drives the meters with levels relative to the
// top of the scale; every 6 ticks it shows the hold levels; every 30 ticks it
// offers headroom and full-scale runs (atomics of the service) to the alarm
// manager. It registers the level-meter alarms, clears lamps and resets the
// service's readings when their alarms are reset or cleared, and rebuilds the
// meters from the level-meter configuration whenever that changes.
//
// Threads: GUI thread only (timers, messages, drawing). The core's sample-rate message
// may come from a host thread; the rebuild it asks for then waits for the next tick.
// Ownership: a frame of the tree; owns its mappers and the lamps' clear group;
// its child frames go with the frame tree. The core, the configuration and the
// alarm manager are not owned; the alarms stay registered after the frame.
// Failures: construction throws AppFrame::BadParameter when the core has no
// level service, and the framework's exceptions when a picture cannot be made.
// An exception while the meters are rebuilt shows the frame again and passes on.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/ControlContainer.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/TimerClient.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/meters/DualLevelAudioMeter.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/level/MeterContainerLayout.h"
#include "product/services/KavrelServiceClient.h"

class AudioOverloadIndicator;
class AudioOverloadIndicatorClearGroup;
class Kavrel;
class KVLAlarmManager;
class KVLAlarmSeverityButton;
class KVLLevelMeterConfig;
class MeterScaleFrame;
class MeterValue;
class StaticTextPMFrame;

class KVLMeterContainerFrame : public PixMapDrawFrame,
                               public TimerClient<KVLMeterContainerFrame>,
                               public MessageSubscriber<KVLMeterContainerFrame>,
                               public ControlContainer,
                               public KavrelServiceClient<KavrelLevelService> {
public:
    // Timers.
    static constexpr int32_t kHighlightTimer = 0;
    static constexpr int32_t kHoldTextTimer = 1;
    static constexpr int32_t kRefreshTimer = 2;
    static constexpr int32_t kAlarmTimer = 3;
    // Skin colours sampled from picture 5912.
    enum SkinColor { kOutline = 0, kReadout = 1, kReadoutHighlight = 2, kScaleLabel = 3, kScaleTick = 4 };

    KVLMeterContainerFrame(Kavrel* core, Frame* parent, int x, int y, int width, int height, OGWorld* pixmap,
                           int sourceX, int sourceY);
    ~KVLMeterContainerFrame() override;

    void Draw(DrawContext* context, const Rect* area) override;

    // Re-applies the current meter type to the meters.
    void ApplyConfiguration();
    void HandleLevelMeterMessage(int32_t code);

    // Half-open meter index ranges of the current type.
    std::pair<int, int> GetPeakMeterRange() const;
    std::pair<int, int> GetRmsMeterRange() const;
    // A hold level in scale units as the readouts show it.
    std::string FormatHoldValue(float value) const;

    DualLevelAudioMeter* GetMeter(int index) const { return mMeters[static_cast<size_t>(index)]; }
    AudioOverloadIndicator* GetIndicator(int index) const { return mIndicators[static_cast<size_t>(index)]; }
    StaticTextPMFrame* GetHoldText(int index) const { return mHoldTexts[static_cast<size_t>(index)]; }
    MeterScaleFrame* GetScale() const { return mScale; }
    KVLAlarmSeverityButton* GetSeverityButton() const { return mSeverityButton; }
    const HVWCanvas::ColorSpec& GetSkinColor(int index) const { return mSkinColors[static_cast<size_t>(index)]; }
    const MeterContainerLayout& GetLayout() const { return mLayout; }
    const float* GetLevelsDb() const { return mLevelsDb; }

    // For frames that own metering value holders: detaches and deletes one; returns null.
    static MeterValue* DeleteMeterHolder(MeterValue* value);

private:
    void BuildMeters();
    void BuildIndicators();
    void BuildHoldTexts();
    void RefreshMeters();
    void PostAlarmValues();
    void UpdateHoldTexts();
    void HandleAlarmMessage(int32_t code);
    void HandleClearGroupMessage(int32_t code);
    void HandleCoreConfigMessage(int32_t code);
    void HandleHoldTextClick(int32_t code);
    void EndHoldTextHighlight();
    void ResetAllHolds();
    void UpdateSegmentThresholds();
    void ApplyColors();
    void SetHoldTextColors(const HVWCanvas::ColorSpec& colour);
    int ChannelCount() const { return mMono ? 1 : 2; }
    // Calls f on the first meter of the range and, unless mono, its second.
    template <class F>
    void ForRange(std::pair<int, int> range, F&& f);

    Kavrel* mCore;
    KVLLevelMeterConfig* mConfig;
    KVLAlarmManager* mAlarmManager;
    PixMapRef mSkin;
    PixMapRef mPanelRef;
    std::array<HVWCanvas::ColorSpec, 5> mSkinColors;
    bool mVertical;
    bool mMono;
    MeterContainerLayout mLayout;
    std::array<DualLevelAudioMeter*, 4> mMeters;
    std::array<std::unique_ptr<DualLevelAudioMeter::Mapper>, 6> mMappers;
    std::array<AudioOverloadIndicator*, 2> mIndicators;
    std::unique_ptr<AudioOverloadIndicatorClearGroup> mClearGroup;
    MeterScaleFrame* mScale;
    KVLAlarmSeverityButton* mSeverityButton;
    std::array<StaticTextPMFrame*, 4> mHoldTexts;
    std::vector<std::string> mAlarmNames;
    std::vector<float> mLevels;
    float mLevelsDb[4];
    uint32_t mLastPublishTick;
    // A sample-rate change announced on another thread than the editor's: the meters are
    // rebuilt at the next tick, on the editor's thread.
    std::atomic<bool> mRebuildPending;
};
