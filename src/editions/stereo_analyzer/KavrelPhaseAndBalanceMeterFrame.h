#pragma once
// The panel of the stereo analyser: the balance meter, the phase scope and the
// correlation meter, mid and side level bars, the side-to-mid ratio bar, the
// alarm rows of the five phase-and-balance alarms, and the phase scope's
// settings (plot type and style, automatic or manual gain, low-level gate,
// density, decay, colour, scope on/off). It registers the alarms, posts the
// correlation and balance alarm values every 30 ticks and the side-to-mid
// ratio every 2 ticks, and resets a service's held value when the user clears
// its alarm. Settings go through the phase configuration's setters; the
// configuration's 'phMn' messages bring them back into the controls, quietly.
//
// Threads: GUI thread only. The services' values are read through MeterValue
// readers and their getters (atomics written by the audio side).
// Ownership: a frame of the tree; its children go with it. Owns its meter
// values and its references on pictures 5200 and 2000; the core and the
// services are not owned.
// Failures: construction throws what the frames, the pictures and the
// messaging server throw; the frame built so far is deleted with the tree.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/ControlContainer.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/TimerClient.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"

class BooleanButton;
class DualLevelAudioMeter;
class GainReductionMeter;
class GraphicControl;
class Kavrel;
class KavrelBalanceService;
class KavrelPhaseFrame;
class KavrelPhaseService;
class KVLAlarmManager;
class KVLPhaseConfig;
class KVLValueIncDecFrame;
class MeterValue;
class PixMapSlider;
class StaticTextPMFrame;
class TextFrame;
namespace HVWCanvas {
class ColorFillFrame;
class ColorPickerFrame;
}  // namespace HVWCanvas

class KavrelPhaseAndBalanceMeterFrame : public PixMapDrawFrame,
                                        public TimerClient<KavrelPhaseAndBalanceMeterFrame>,
                                        public MessageSubscriber<KavrelPhaseAndBalanceMeterFrame>,
                                        public ControlContainer {
public:
    static constexpr int kWidth = 399;
    static constexpr int kHeight = 369;

    // Control ids.
    enum : int32_t {
        kAutoGainBox = 0,
        kGateBox = 1,
        kGainSlider = 2,
        kPlotTypeUp = 3,
        kPlotTypeDown = 4,
        kPlotStyleUp = 5,
        kPlotStyleDown = 6,
        kDensitySlider = 7,
        kDecaySlider = 8,
    };
    // Setting texts.
    enum : int { kGainText = 0, kPlotTypeText = 1, kPlotStyleText = 2, kDensityText = 3, kDecayText = 4 };

    KavrelPhaseAndBalanceMeterFrame(Kavrel* core, Frame* parent, int x, int y);
    ~KavrelPhaseAndBalanceMeterFrame() override;

    // The names of the five alarms, in the master alarm's order.
    static const std::vector<std::string>& AlarmNames();
    static const char* PlotTypeName(int32_t type);
    // The style text of a plot type: the polar style or the XY style.
    static const char* PlotStyleName(int32_t plotType, int32_t xyStyle, int32_t polarStyle);

    // Parts, for tests.
    const std::string& GetSettingText(int index) const;
    TextFrame* GetSettingTextFrame(int index) const { return mTexts[index]; }
    KVLValueIncDecFrame* GetPlotStyleField() const { return mStyleField; }
    PixMapSlider* GetGainSlider() const { return mGainSlider; }
    BooleanButton* GetAutoGainBox() const { return mAutoGainBox; }
    HVWCanvas::ColorFillFrame* GetSwatch() const { return mSwatch; }
    HVWCanvas::ColorPickerFrame* GetPicker() const { return mPicker; }
    DualLevelAudioMeter* GetMidMeter() const { return mMidMeter; }
    DualLevelAudioMeter* GetSideMeter() const { return mSideMeter; }
    GainReductionMeter* GetRatioMeter() const { return mRatioMeter; }
    KavrelPhaseFrame* GetPhaseFrame() const { return mPhaseFrame; }
    float GetRatio() const { return mRatio; }

    // The timers' work, also reachable by tests.
    void PostAlarmValues();
    void UpdateMidSideMeters();

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    void BuildMeters(Kavrel* core);
    void BuildAlarmRows(Kavrel* core);
    void BuildSettings();
    void AddSlider(PixMapSlider*& slider, int x, int y, int32_t id, int32_t minimum, int32_t maximum,
                   int32_t defaultValue);
    StaticTextPMFrame* AddSliderText(int y);
    void ShowSettings();
    void UpdateSettingText(int index);
    void UpdateControlStates();
    void StepPlotType(int32_t step);
    void StepPolarStyle(int32_t step);
    void SetQuietly(GraphicControl* control, int32_t value);

    void OnColorPicked(int32_t code);
    void HandleAlarmMessage(int32_t code);
    void HandlePhaseConfigMessage(int32_t code);

    PixMapRef mSkin;
    PixMapRef mControls;
    KVLAlarmManager* mAlarmManager;
    KavrelPhaseService* mPhaseService;
    KVLPhaseConfig* mPhaseConfig;
    KavrelBalanceService* mBalanceService;
    // Mid peak, side peak, smoothed mid, smoothed side.
    std::array<std::unique_ptr<MeterValue>, 4> mMeterValues;
    float mRatio;
    uint32_t mLastTick;
    HVWCanvas::ColorSpec mTextColour;
    HVWCanvas::ColorSpec mDisabledTextColour;

    DualLevelAudioMeter* mMidMeter;
    DualLevelAudioMeter* mSideMeter;
    GainReductionMeter* mRatioMeter;
    KavrelPhaseFrame* mPhaseFrame;
    std::array<TextFrame*, 5> mTexts;
    KVLValueIncDecFrame* mTypeField;
    KVLValueIncDecFrame* mStyleField;
    PixMapSlider* mDensitySlider;
    PixMapSlider* mDecaySlider;
    PixMapSlider* mGainSlider;
    BooleanButton* mAutoGainBox;
    BooleanButton* mGateBox;
    BooleanButton* mScopeButton;
    HVWCanvas::ColorFillFrame* mSwatch;
    HVWCanvas::ColorPickerFrame* mPicker;
};
