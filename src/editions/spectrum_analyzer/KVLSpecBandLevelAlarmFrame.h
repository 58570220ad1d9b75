#pragma once
// The band-level alarm row of the spectrum panel (third-octave view): a low
// and a high band field (stepped or typed as a frequency, "1,25k" allowed),
// the two alarms "spectrum.band_level.L" and "spectrum.band_level.R" fed
// twice a second with the level of the loudest band in the range, their
// value displays, the common threshold and the common severity. The alarms
// are active only in the third-octave view and for the analysed channels.
//
// Threads: GUI thread only; the third-octave service's loudest bands are
// read through its getter (atomics of the audio side).
// Ownership: a frame of the tree; the alarms stay registered after it goes.

#include <array>
#include <cstdint>
#include <string>

#include "framework/controls/ControlContainer.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/TimerClient.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"

class Kavrel;
class Kavrel3rdOctAnalysisService;
class KVLAlarmManager;
class KVLSpecConfig;
class KVLSpecPlotFrame;
class KVLValueIncDecFrame;
class StaticTextPMFrame;

class KVLSpecBandLevelAlarmFrame : public PixMapDrawFrame,
                                   public MessageSubscriber<KVLSpecBandLevelAlarmFrame>,
                                   public TimerClient<KVLSpecBandLevelAlarmFrame>,
                                   public ControlContainer {
public:
    static constexpr const char* kLeftAlarm = "spectrum.band_level.L";
    static constexpr const char* kRightAlarm = "spectrum.band_level.R";

    KVLSpecBandLevelAlarmFrame(Kavrel* core, KVLSpecPlotFrame* plot, KVLSpecConfig* config, Frame* parent, int x, int y,
                               OGWorld* picture);
    ~KVLSpecBandLevelAlarmFrame() override;

    // Registers both alarms (again: an existing record is kept).
    static void RegisterAlarms(KVLAlarmManager& manager);

    void UpdateAlarmActivation();
    void UpdateAlarmValues();
    int32_t ClampLowBand(int32_t band) const;
    int32_t ClampHighBand(int32_t band) const;
    StaticTextPMFrame* GetBandText(int index) const { return mBandTexts[static_cast<size_t>(index)]; }

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    void HandleConfigMessage(int32_t code);
    void HandleAlarmMessage(int32_t code);
    void HandleBandTextEdited(int32_t code);
    void ShowBandTexts();
    std::pair<int32_t, int32_t> Range() const;

    KVLSpecConfig* mConfig;
    Kavrel* mCore;
    KVLSpecPlotFrame* mPlot;
    KVLAlarmManager* mAlarmManager;
    Kavrel3rdOctAnalysisService* mService;
    PixMapRef mSkin;
    std::array<StaticTextPMFrame*, 3> mBandTexts;
};
