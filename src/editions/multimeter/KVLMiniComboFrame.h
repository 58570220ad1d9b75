#pragma once
// The multimeter panel (419 x 490 with two channels, 419 x 360 with one, on
// picture 5420): the level meters, the small spectrum plot, the clip
// statistics rows and, with two channels, the phase scope, correlation and
// balance meters; beside them the alarm rows (value, threshold, severity),
// four value fields (meter type, clip threshold, sample length, threshold
// logic), the spectrum hold and scope switches and four buttons that import
// one section's settings and alarm values from a settings file.
//
// Every 15 ticks it feeds the clip statistics, correlation and balance values
// into their alarms; clearing one of those alarms, by a reset or because its
// value no longer triggers, resets the statistic behind it in its service and
// the alarm's held value with it. A change of the clip definition restarts
// the clip counts, runs and incidents. Settings go through the
// configurations' setters (which clamp and announce); the fields follow the
// announcements.
//
// Threads: GUI thread only; the services' statistics are atomics the audio
// thread writes.
// Ownership: a frame of the tree; its children are owned by the tree, the
// services and configurations by the core.
// Failures: AppFrame::BadParameter when the core lacks one of the
// multimeter's services; children's exceptions pass on. Import failures are
// reported to the user ("No data was found.").

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/controls/ControlContainer.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/TimerClient.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"

class Kavrel;
class KavrelBalanceService;
class KavrelPhaseFrame;
class KavrelPhaseService;
class KVLAlarmManager;
class KVLClipStatsConfig;
class KVLClipStatsService;
class KVLLevelMeterConfig;
class KVLPhaseConfig;
class KVLSpecConfig;
class KVLSpecPlotFrame;
class KVLValueIncDecFrame;
class StaticTextPMFrame;
namespace Serialization {
class Serializable;
}

class KVLMiniComboFrame : public PixMapDrawFrame,
                          public MessageSubscriber<KVLMiniComboFrame>,
                          public TimerClient<KVLMiniComboFrame>,
                          public ControlContainer {
public:
    static constexpr int32_t kAlarmPeriodTicks = 15;

    KVLMiniComboFrame(Kavrel* core, Frame* parent, int x, int y);
    ~KVLMiniComboFrame() override;

    // The picture, then with one channel the bottom line in pixel (0, 0)'s colour.
    void Draw(DrawContext* context, const Rect* area) override;

    // Rewrites value field n (0 to 3) from its configuration.
    void UpdateValueText(int32_t field);
    // Offers the statistics to their alarms (the timer's work).
    void PostAlarmValues();

    // The four imports: a settings file's configuration and alarm values of
    // one section.
    void ImportSpecSettings();
    void ImportLevelSettings();
    void ImportPhaseSettings();
    void ImportClipStatsSettings();

    // The alarm names each import takes from a settings file.
    static const std::vector<std::string>& LevelImportAlarmNames();
    static const std::vector<std::string>& ClipStatsImportAlarmNames();
    static const std::vector<std::string>& PhaseImportAlarmNames();

    StaticTextPMFrame* GetValueField(int32_t field) const { return mValueFields.at(static_cast<size_t>(field)); }
    KVLSpecPlotFrame* GetSpecPlot() const { return mSpecPlot; }
    KavrelPhaseFrame* GetPhaseFrame() const { return mPhaseFrame; }

    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    void RegisterAlarms();
    void BuildChildren();
    void AddAlarmRow(int32_t index, bool channelRow);
    KVLValueIncDecFrame* AddValueIncDecField(int32_t field);
    void MakeValueTextEditable(int32_t field);
    void AddSwitches();
    void OnAlarmMessage(int32_t code);
    void OnLevelConfigMessage(int32_t code);
    void OnClipConfigMessage(int32_t code);
    void OnValueTextEdited(int32_t code);
    // Imports the object `configName` of the service object `serviceName` into
    // config and, unless alarmNames is null, those alarms' values.
    void ImportSettings(const char* serviceName, Serialization::Serializable& config, const char* configName,
                        const std::vector<std::string>* alarmNames);
    void ReportNoData();

    PixMapRef mSkin;
    PixMapRef mControls;
    Kavrel* mCore;
    KVLAlarmManager* mAlarmManager;
    KVLClipStatsService* mClipService;
    KavrelPhaseService* mPhaseService;
    KavrelBalanceService* mBalanceService;
    KVLSpecConfig* mSpecConfig;
    KVLLevelMeterConfig* mLevelConfig;
    KVLClipStatsConfig* mClipConfig;
    KVLPhaseConfig* mPhaseConfig;
    bool mStereo;
    KVLSpecPlotFrame* mSpecPlot;
    KavrelPhaseFrame* mPhaseFrame;
    std::array<StaticTextPMFrame*, 4> mValueFields;
};
