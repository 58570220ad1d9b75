#pragma once
// The panel of the level meter edition (321 x 548, on picture 5300): the
// vertical meters of the meter container, the headroom and full-scale-sample
// alarm rows, and an editor of the current meter type's preset: nineteen
// value fields with step buttons, six check boxes, the weighting buttons,
// six colour swatches and a colour picker.
//
// Every user action calls one setter of the level meter configuration with
// notify on; the controls change only when the configuration's 'lmMn' comes
// back, quietly, so the panel always shows what the configuration holds.
// Controls a meter type does not let the user change are disabled while it
// is current: the K-System types leave only the meter type and the hold
// settings, the Digital PPM only the meter type.
//
// Threads: GUI thread only; a sample-rate change announced on another thread
// is applied by the panel's timer on the editor's thread.
// Ownership: a frame of the tree; its children go with the tree. Owns the
// weighting group and its references on pictures 5300 and 2000; the core and
// the configuration are not owned.
// Failures: AppFrame::BadParameter when the core has no level service;
// children's exceptions pass on.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/ControlContainer.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/gui/DeferredGuiAction.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "meters/level/KavrelLevelService.h"
#include "product/services/KavrelServiceClient.h"

class BooleanButton;
class KCGCheckbox;
class Kavrel;
class KVLAlarmManager;
class KVLLevelMeterConfig;
class KVLMeterContainerFrame;
class KVLValueIncDecFrame;
class RadioControlGroup;
class StaticTextPMFrame;
namespace HVWCanvas {
class ColorFillFrame;
class ColorPickerFrame;
}  // namespace HVWCanvas

class KavrelVerticalMeterFrame : public PixMapDrawFrame,
                                 public MessageSubscriber<KavrelVerticalMeterFrame>,
                                 public ControlContainer,
                                 public KavrelServiceClient<KavrelLevelService> {
public:
    static constexpr int kWidth = 321;
    static constexpr int kHeight = 548;
    static constexpr int32_t kWeightingGroupId = 22;
    static constexpr int kMeterTypeCount = 6;

    KavrelVerticalMeterFrame(Kavrel* core, Frame* parent, int x, int y);
    ~KavrelVerticalMeterFrame() override;

    // Rewrites the text of settings field 0..18 from the configuration.
    void UpdateSettingText(int field);
    // Re-reads every control from the configuration and applies the current
    // type's locks and the sample rate's limits.
    void RefreshAllSettings();
    // Selects swatch i (keep: Shift held, add to the selection) and gives
    // every selected swatch the colour of the oldest one.
    void SelectColorSwatch(int index, bool keep);
    // The step buttons' and boxes' actions (also reachable by tests).
    void HandleControl(int32_t id, int32_t value);

    // Parts, for tests.
    StaticTextPMFrame* GetFieldText(int field) const { return mFieldTexts.at(static_cast<size_t>(field)); }
    KVLValueIncDecFrame* GetField(int field) const { return mFields.at(static_cast<size_t>(field)); }
    KCGCheckbox* GetCheckbox(int32_t id) const;
    BooleanButton* GetWeightingButton(int i) const { return mWeightingButtons.at(static_cast<size_t>(i)); }
    RadioControlGroup* GetWeightingGroup() const { return mWeightingGroup.get(); }
    HVWCanvas::ColorFillFrame* GetSwatch(int i) const { return mSwatches.at(static_cast<size_t>(i)); }
    HVWCanvas::ColorPickerFrame* GetPicker() const { return mPicker; }
    KVLMeterContainerFrame* GetContainer() const { return mContainer; }
    const std::vector<int>& GetSelection() const { return mSelection; }
    const std::vector<Frame*>& GetLockedGroup(int type) const { return mLockedGroups.at(static_cast<size_t>(type)); }

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    void BuildAlarmRow(const char* left, const char* right, const char* group, int y, bool headroom);
    void BuildFields();
    void BuildCheckboxes();
    void BuildWeighting();
    void BuildColours();
    void Lock(Frame* frame, int lock);
    void RefreshColorSwatches();
    void RefreshCheckboxes();
    void UpdateWeightingButtons();
    void SetControlQuietly(int32_t id, int32_t value);
    void StepHoldTime(bool peak, bool up);
    void StepHoldFallTime(bool peak, bool up);
    void ApplyColorToSelection(const HVWCanvas::ColorSpec& colour);

    void HandleLevelConfigMessage(int32_t code);
    void HandleCoreConfigMessage(int32_t code);
    void HandleSwatchMouse(int32_t code);
    void OnColorPicked(int32_t code);
    void OnValueTextEdited(int32_t code);

    PixMapRef mSkin;
    PixMapRef mControls;
    Kavrel* mCore;
    KVLLevelMeterConfig* mConfig;
    KVLAlarmManager* mAlarmManager;
    KVLMeterContainerFrame* mContainer;
    std::array<StaticTextPMFrame*, 19> mFieldTexts;
    std::array<KVLValueIncDecFrame*, 19> mFields;
    std::array<KCGCheckbox*, 6> mCheckboxes;
    std::unique_ptr<RadioControlGroup> mWeightingGroup;
    std::array<BooleanButton*, 4> mWeightingButtons;
    std::array<HVWCanvas::ColorFillFrame*, 6> mSwatches;
    std::vector<int> mSelection;
    HVWCanvas::ColorPickerFrame* mPicker;
    std::array<std::vector<Frame*>, kMeterTypeCount> mLockedGroups;
    // A sample-rate change announced off the editor's thread: refreshed at the editor's next tick.
    DeferredGuiAction mRefreshAtTick;
};
