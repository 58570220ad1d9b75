#pragma once
// The spectrum analyser's panel (588 x 369): the spectrum plot with its zoom
// strip and freeze button, the view tabs, the curve switches and their time
// fields, the FFT size and window fields, weighting, channel, bar-view,
// memory, save and display-flag buttons, the imports, the colour frames and
// the colour legend. Every control reaches the spectrum configuration through
// its setters (OnControlValueChanged); the configuration's 'main' messages
// bring the values back into the controls, quietly (OnConfigMessage). Many
// children are shown, or enabled, only in some of the three views.
//
// Positions are coordinates in picture 1000: the panel draws the picture from
// (0, 3) with a content offset of (0, -3).
//
// Threads: GUI thread only; a sample-rate change announced on another thread
// is applied at the panel's next tick.
// Ownership: a frame of the tree; its children go with it. Owns its radio
// groups and its references on pictures 1000 and 2000; the core and the
// configuration are not owned.
// Failures: construction throws what the frames and the messaging server
// throw; the imports and the revert report their failures (ErrorDisplay).

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/controls/ControlContainer.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/gui/DeferredGuiAction.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "product/services/KavrelServiceClient.h"
#include "spectrum/KVLGeneralSpecService.h"

class BlinkingBooleanButton;
class GenericControl;
class Kavrel;
class KVLSpecBandLevelAlarmFrame;
class KVLSpecConfig;
class KVLSpecPlotFrame;
class KVLSpectrogramColorFrame;
class KVLSpectrumColorFrame;
class KVLValueIncDecFrame;
class KVLZoomRangeFrame;
class RadioControlGroup;
class SpectrumColorLegendFrame;
class StaticTextPMFrame;

class KavrelSpecFrame : public PixMapDrawFrame,
                        public MessageSubscriber<KavrelSpecFrame>,
                        public ControlContainer,
                        public KavrelServiceClient<KVLGeneralSpecService> {
public:
    static constexpr int kWidth = 588;
    static constexpr int kHeight = 369;
    static constexpr int kControlCount = 49;
    static constexpr int kReadoutCount = 8;

    // Control ids (value fields: increment id, then decrement id).
    enum ControlId : int32_t {
        kZoom = 0,
        kPeakHold = 1,
        kHoldUp = 2,
        kHoldDown = 3,
        kFallUp = 4,
        kFallDown = 5,
        kResetPeak = 6,
        kInstant = 7,
        kDecayUp = 8,
        kDecayDown = 9,
        kAverage = 10,
        kAverageBars = 11,
        kAvgTimeUp = 12,
        kAvgTimeDown = 13,
        kGainUp = 14,
        kGainDown = 15,
        kFloorUp = 16,
        kFloorDown = 17,
        kFftSizeUp = 18,
        kFftSizeDown = 19,
        kWindowUp = 20,
        kWindowDown = 21,
        kWeighting = 22,
        kMemory0 = 23,
        kIndicator0 = 26,
        kSaveInstant = 29,
        kSavePeakHold = 30,
        kSaveAverage = 31,
        kSaveSlot0 = 32,
        kLogScale = 38,
        kAmpScale = 39,
        kImportSlots = 40,
        kImportColors = 41,
        kImportSettings = 42,
        kRevertColors = 43,
        kDisplayFlag0 = 44,
        kExport = 48,
        kChannel = 49,
        kBarView = 50,
        kView = 51
    };

    KavrelSpecFrame(Kavrel* core, Frame* parent, Point position);
    ~KavrelSpecFrame() override;

    static Point GetPanelSize() { return Point{kWidth, kHeight}; }

    // View layout.
    void ApplyViewLayout();
    void ShowColorFrameForView();

    // Readouts and refreshes.
    void UpdateReadoutText(int field);
    static std::string ReadoutText(const KVLSpecConfig& config, int field);
    void MakeReadoutEditable(int field);
    void UpdateMemorySlotButtons();
    void UpdateSaveLocationImages(int32_t indicatorId, bool occupied);
    void UpdateMemoryVisibilityButtons();
    void UpdateSaveButtons();
    void EnableWeightingButtons();
    void UpdateWeightingSelector();

    // Actions.
    void ImportViewSettings();
    void ImportViewColors();
    void ImportMemorySlots();
    void RevertColors();
    void ExportSpectrum();

    // Parts, for tests.
    KVLSpecConfig* GetConfig() const { return mConfig; }
    KVLSpecPlotFrame* GetPlot() const { return mPlot; }
    StaticTextPMFrame* GetReadoutField(int field) const { return mReadoutFields[static_cast<size_t>(field)]; }
    SpectrumColorLegendFrame* GetLegend() const { return mLegend; }
    KVLSpectrogramColorFrame* GetSpectrogramColorFrame() const { return mSpectrogramColors; }
    KVLSpectrumColorFrame* GetSpectrumColorFrame(int view) const { return view == 2 ? mOctColors : mFftColors; }
    KVLZoomRangeFrame* GetZoomFrame() const { return mZoom; }
    KVLSpecBandLevelAlarmFrame* GetBandLevelFrame() const { return mBandLevel; }
    BlinkingBooleanButton* GetFreezeButton() const { return mFreeze; }
    const std::vector<Frame*>& GetViewFrames(int view) const { return mViewFrames[static_cast<size_t>(view)]; }
    Frame* GetMonoCover() const { return mMonoCover; }

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    void BuildCurveSection();
    void BuildButtons();
    void BuildMemoryAndSave();
    KVLValueIncDecFrame* AddValueField(int x, int y, int field, int32_t firstId, int32_t secondId, bool editable,
                                       int textWidth);
    Frame* AddLabel(int x, int y, int w, int h, int sx, int sy);
    void AddToViews(Frame* frame, std::initializer_list<int> views);
    void DisableIn(Frame* frame, int view);
    void SetQuietly(int32_t id, int32_t value);
    void SetGuarded(int32_t id, int32_t value);
    RadioControlGroup* AddGroup(int32_t id, int32_t maximum, int32_t value);
    void RunAction(int32_t id, int32_t value, GenericControl* control);

    void OnConfigMessage(int32_t code);
    void OnCoreMessage(int32_t code);
    void OnSaveLocationMessage(int32_t code);
    void OnReadoutEdited(int32_t code);

    Kavrel* mCore;
    KVLSpecConfig* mConfig;
    PixMapRef mSkin;
    PixMapRef mControlStrip;
    KVLSpecPlotFrame* mPlot;
    SpectrumColorLegendFrame* mLegend;
    KVLSpectrogramColorFrame* mSpectrogramColors;
    KVLSpectrumColorFrame* mFftColors;
    KVLSpectrumColorFrame* mOctColors;
    KVLZoomRangeFrame* mZoom;
    KVLSpecBandLevelAlarmFrame* mBandLevel;
    BlinkingBooleanButton* mFreeze;
    Frame* mMonoCover;
    std::array<GenericControl*, kControlCount> mControlTable;
    std::array<StaticTextPMFrame*, kReadoutCount> mReadoutFields;
    std::vector<std::unique_ptr<RadioControlGroup>> mGroups;
    std::array<GenericControl*, 4> mWeightingButtons;
    std::array<std::vector<Frame*>, 3> mViewFrames;
    std::array<std::vector<Frame*>, 3> mViewDisabledControls;
    // The weighting buttons follow a new sample rate at the editor's next tick.
    DeferredGuiAction mWeightingAtTick;
};

// Writes what the plot shows now as the spectrum export text.
void SpectrumExportWriter(const KVLSpecPlotFrame& plot, Kavrel& core, const KVLSpecConfig& config, std::ostream& out);
