/*
 * Builds the analyzer's main panel and keeps its per-view layout. The constructor first finds the
 * configuration through the general spectrum service. The Build methods then create the curve,
 * button and memory/save controls, reading the configuration for initial values. After them come
 * the colour editors, plot, legend, zoom strip, band-level frame and freeze button. Frames are
 * registered with AddToViews or DisableIn against view indices 0 to 2; ApplyViewLayout hides and
 * disables by those lists, and ShowColorFrameForView shows the colour editor of the current view.
 */
#include "editions/spectrum_analyzer/KavrelSpecFrame.h"

#include <algorithm>

#include "dsp/KVLWeightingProcessor.h"
#include "editions/spectrum_analyzer/BlinkingBooleanButton.h"
#include "editions/spectrum_analyzer/KVLSpecBandLevelAlarmFrame.h"
#include "editions/spectrum_analyzer/KVLSpectrogramColorFrame.h"
#include "editions/spectrum_analyzer/KVLSpectrumColorFrame.h"
#include "editions/spectrum_analyzer/KVLZoomRangeFrame.h"
#include "editions/spectrum_analyzer/SpectrumAnalyzerPicture.h"
#include "editions/spectrum_analyzer/SpectrumColorLegendFrame.h"
#include "framework/controls/PixMapButton.h"
#include "framework/controls/RadioControlGroup.h"
#include "framework/core/AppFrameException.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/pictures/CommonPictures.h"
#include "framework/plugin/CoreMessages.h"
#include "product/alarms/AlarmSkin.h"
#include "product/core/Kavrel.h"
#include "product/editor/ColorFillFrame.h"
#include "product/editor/KCGImportButton.h"
#include "product/editor/KVLFillFrame.h"
#include "product/editor/KVLValueIncDecFrame.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

namespace {

// View indices: they index mViewFrames and mViewDisabledControls, match the values of the view tab
// group, and order the colour editors in ShowColorFrameForView.
constexpr int kFFT = 0;
constexpr int kSpectrogram = 1;
constexpr int kThirdOct = 2;

// Subscription references.
constexpr int32_t kConfigSubscription = 1;
constexpr int32_t kCoreSubscription = 2;
constexpr int32_t kSaveLocationSubscription0 = 3;  // 3, 4, 5: instant, peak-hold, average
// The tick that applies a sample-rate change heard on another thread.

// The picture must be registered before the panel's skin reference is made.
int32_t SkinPictureId() {
    SpectrumAnalyzerPicture::Register();
    return SpectrumAnalyzerPicture::kPictureId;
}

// Throws BadParameter when the core or its service list is missing. It is called in the
// initializer list because the service-client base needs the list before the body can check
// anything.
ServiceList& ServicesOf(Kavrel* core) {
    if (core == nullptr || core->GetServiceList() == nullptr) throw AppFrame::BadParameter(__FILE__, __LINE__);
    return *core->GetServiceList();
}

}  // namespace

// parent is dereferenced for its UI root while the skin references are made, so it must not be
// null.
KavrelSpecFrame::KavrelSpecFrame(Kavrel* core, Frame* parent, Point position)
    : PixMapDrawFrame(parent, position.x, position.y, kWidth, kHeight, 0, 0, nullptr, 0, 0),
      MessageSubscriber<KavrelSpecFrame>(static_cast<PluginServices*>(core)),
      ControlContainer(static_cast<PluginServices*>(core), this),
      KavrelServiceClient<KVLGeneralSpecService>(ServicesOf(core)),
      mCore(core),
      mConfig(nullptr),
      mSkin(parent->GetUIRoot(), SkinPictureId()),
      mControlStrip(parent->GetUIRoot(), Pictures::kControlPictureId),
      mPlot(nullptr),
      mLegend(nullptr),
      mSpectrogramColors(nullptr),
      mFftColors(nullptr),
      mOctColors(nullptr),
      mZoom(nullptr),
      mBandLevel(nullptr),
      mFreeze(nullptr),
      mMonoCover(nullptr),
      mControlTable{},
      mReadoutFields{},
      mWeightingButtons{},
      mWeightingAtTick(parent->GetUIRoot()->GetDeferredActions(), [this] { EnableWeightingButtons(); }) {
    KVLGeneralSpecService* service = KavrelServiceClient<KVLGeneralSpecService>::GetService();
    mConfig = service != nullptr ? service->GetSpecConfig() : nullptr;
    // Without a configuration nothing is built, since every builder below reads it for initial
    // values.
    if (mConfig == nullptr) throw AppFrame::BadParameter(__FILE__, __LINE__);

    SetPixMap(mSkin.GetWorld(), 0, 3, false);
    SetContentOffset(Point{0, -3});

    // Each section adds its controls to the container and, where needed, to mControlTable for
    // SetQuietly's fallback.
    BuildCurveSection();
    BuildButtons();
    BuildMemoryAndSave();

    OGWorld* skin = mSkin.GetWorld();
    // The three colour editors share one rectangle; ShowColorFrameForView makes only the current
    // view's one visible.
    mSpectrogramColors = new KVLSpectrogramColorFrame(mCore, mConfig, this, 518, 44, 62, 276, skin);
    mFftColors = new KVLSpectrumColorFrame(mCore, mConfig, kFFT, this, 518, 44, 62, 276, skin);
    mOctColors = new KVLSpectrumColorFrame(mCore, mConfig, kThirdOct, this, 518, 44, 62, 276, skin);
    auto* exportButton = new ActionButton(this, Point{528, 347}, Point{43, 14}, Point{-32, 215}, Point{528, 347}, skin,
                                          0, kExport, nullptr);
    exportButton->SetDisabledImageOrigin(Point{496, 577});
    AddControl(exportButton, kExport, false);
    // DisableIn only records that export is off in the spectrogram view; ApplyViewLayout applies
    // it.
    DisableIn(exportButton, kSpectrogram);

    ShowColorFrameForView();
    UpdateMemoryVisibilityButtons();
    UpdateSaveButtons();
    UpdateMemorySlotButtons();
    Subscribe(mConfig->GetMsgClass(SpecConfigMsg::kClass), kConfigSubscription, &KavrelSpecFrame::OnConfigMessage);

    // The plot is made after the surrounding panels; the legend, zoom strip, band-level frame and
    // freeze button all take it, so they must follow.
    mPlot = new KVLSpecPlotFrame(mCore, this, 9, 33, 501, 200, 0x100, 0);
    mLegend = new SpectrumColorLegendFrame(mPlot, mConfig, this, 35, 255, skin);
    AddToViews(mLegend, {kSpectrogram});
    mZoom = new KVLZoomRangeFrame(mCore, mPlot, mConfig, this, 9, 237, 501, 10, skin);
    mFreeze =
        new BlinkingBooleanButton(this, 568, 6, 15, 15, 0, 16, 451, 376, skin, 0, 0, &mPlot->GetFreezeController());
    mBandLevel = new KVLSpecBandLevelAlarmFrame(mCore, mPlot, mConfig, this, 34, 343, skin);
    AddToViews(mBandLevel, {kThirdOct});
    // This label shares its place at 34,343 with the band-level frame but is listed for the other
    // two views, so only one of them shows.
    AddToViews(AddLabel(34, 343, 477, 21, 34, 539), {kFFT, kSpectrogram});
    AddToViews(AddLabel(34, 320, 280, 21, 9, 577), {kThirdOct});

    // Layout runs after every AddToViews and DisableIn call, so it covers all registered frames.
    ApplyViewLayout();
    Subscribe(mCore->GetMsgClass(CoreMessages::kConfigClass), kCoreSubscription, &KavrelSpecFrame::OnCoreMessage, true);
}

KavrelSpecFrame::~KavrelSpecFrame() {
    // Controls are removed from the container and from each group while all of them still exist;
    // the groups themselves are freed afterwards with mGroups.
    RemoveAllControls();
    for (auto& group : mGroups) group->RemoveAllControls();
}

void KavrelSpecFrame::BuildCurveSection() {
    OGWorld* skin = mSkin.GetWorld();
    auto* zoom =
        new BooleanButton(this, Point{9, 250}, Point{18, 18}, Point{420, 144}, Point{9, 250}, skin, 0, kZoom, nullptr);
    zoom->SetDisabledImageOrigin(Point{406, 412});
    SetQuietly(kZoom, 0);
    AddControl(zoom, kZoom, false);
    mControlTable[kZoom] = zoom;
    DisableIn(zoom, kThirdOct);

    AddToViews(AddLabel(34, 279, 43, 11, 34, 498), {kFFT, kThirdOct});
    auto* instant = new BooleanButton(this, Point{39, 259}, Point{60, 10}, Point{0, 85}, Point{39, 478}, skin, 0,
                                      kInstant, nullptr);
    AddControl(instant, kInstant, false);
    mControlTable[kInstant] = instant;
    AddToViews(instant, {kFFT, kThirdOct});
    AddToViews(AddValueField(77, 279, 0, kDecayUp, kDecayDown, true, -1), {kFFT, kThirdOct});
    AddToViews(AddLabel(175, 280, 42, 11, 175, 499), {kFFT, kThirdOct});
    AddToViews(AddLabel(175, 302, 42, 11, 175, 521), {kFFT, kThirdOct});
    auto* peak = new BooleanButton(this, Point{180, 259}, Point{70, 10}, Point{0, 85}, Point{180, 478}, skin, 0,
                                   kPeakHold, nullptr);
    AddControl(peak, kPeakHold, false);
    mControlTable[kPeakHold] = peak;
    AddToViews(peak, {kFFT, kThirdOct});
    auto* reset = new ActionButton(this, Point{296, 302}, Point{14, 11}, Point{15, 0}, Point{371, 412}, skin, 0,
                                   kResetPeak, nullptr);
    AddControl(reset, kResetPeak, false);
    AddToViews(reset, {kFFT, kThirdOct});
    AddToViews(AddValueField(218, 280, 1, kHoldUp, kHoldDown, true, -1), {kFFT, kThirdOct});
    AddToViews(AddValueField(218, 302, 2, kFallUp, kFallDown, true, -1), {kFFT, kThirdOct});
    AddToViews(AddLabel(316, 279, 42, 11, 316, 498), {kFFT, kThirdOct});
    auto* average = new BooleanButton(this, Point{321, 259}, Point{60, 10}, Point{0, 85}, Point{321, 478}, skin, 0,
                                      kAverage, nullptr);
    AddControl(average, kAverage, false);
    mControlTable[kAverage] = average;
    AddToViews(average, {kFFT});
    // Average and average-bars sit at the same spot, 321,259, but are listed for different views
    // (FFT and third-octave), so only one shows at a time.
    auto* bars = new BooleanButton(this, Point{321, 259}, Point{80, 10}, Point{0, 13}, Point{465, 499}, skin, 0,
                                   kAverageBars, nullptr);
    AddControl(bars, kAverageBars, false);
    mControlTable[kAverageBars] = bars;
    AddToViews(bars, {kThirdOct});
    // Instant and peak-hold take their own getters, while average and average-bars both start from
    // GetShowAverage.
    for (int32_t id : {kInstant, kPeakHold, kAverage, kAverageBars}) {
        const bool on = id == kInstant    ? mConfig->GetInstantaneous()
                        : id == kPeakHold ? mConfig->GetPeakHold()
                                          : mConfig->GetShowAverage();
        SetQuietly(id, on ? 1 : 0);
    }
    SetQuietly(kZoom, mConfig->GetFreqZoom() ? 1 : 0);
    AddToViews(AddValueField(359, 279, 3, kAvgTimeUp, kAvgTimeDown, true, -1), {kFFT, kThirdOct});

    AddToViews(AddLabel(316, 261, 57, 11, 316, 438), {kSpectrogram});
    AddToViews(AddValueField(373, 261, 6, kGainUp, kGainDown, true, -1), {kSpectrogram});
    AddToViews(AddLabel(316, 278, 57, 11, 316, 455), {kSpectrogram});
    AddToViews(AddValueField(373, 278, 7, kFloorUp, kFloorDown, true, -1), {kSpectrogram});
    AddToViews(new KVLFillFrame(this, 434, 255, 20, 39, -1, -1, -1, -1), {kSpectrogram});
    AddToViews(new KVLFillFrame(this, 175, 295, 139, 23, 0, 2, 0, 0), {kSpectrogram});
    // The FFT-size and window fields are read-only and shared by the FFT and spectrogram views.
    // Only the window field has a fixed 61-pixel text width, with centred text.
    AddToViews(AddValueField(103, 325, 4, kFftSizeUp, kFftSizeDown, false, -1), {kFFT, kSpectrogram});
    KVLValueIncDecFrame* window = AddValueField(226, 325, 5, kWindowUp, kWindowDown, false, 61);
    window->GetValueText()->SetTextOffset(2, 2, false);
    window->GetValueText()->SetAlignment(TextFrame::kAlignCentre, false);
    AddToViews(window, {kFFT, kSpectrogram});
}

void KavrelSpecFrame::BuildButtons() {
    OGWorld* skin = mSkin.GetWorld();
    // The sample rate is truncated to whole hertz for the weighting support check.
    const int32_t rate = static_cast<int32_t>(mCore->GetSampleRate());
    RadioControlGroup* weighting = AddGroup(kWeighting, 3, mConfig->GetSpecWeighting());
    for (int i = 0; i < 4; ++i) {
        auto* button = new BooleanButton(this, Point{102 + 16 * i, 301}, Point{14, 12}, Point{205, 111},
                                         Point{102 + 16 * i, 301}, skin, 0, 0, nullptr);
        button->SetDisabledImageOrigin(Point{243 + 16 * i, 412});
        // Weighting buttons start enabled only when KVLWeightingProcessor supports the current
        // rate; the group's range 0..3 matches the four buttons.
        button->SetEnabled(KVLWeightingProcessor::IsSampleRateSupported(rate));
        weighting->AddButton(button, i);
        mWeightingButtons[static_cast<size_t>(i)] = button;
    }
    EnableWeightingButtons();

    RadioControlGroup* views = AddGroup(kView, 2, mConfig->GetSpectrumView());
    for (int i = 0; i < 3; ++i) {
        // Three tabs, each 139 pixels wide, sit at x 0, 139 and 278 with values 0 to 2, the view
        // indices.
        auto* tab = new PixMapButton(this, Point{139 * i, 5}, Point{139, 18}, Point{0, 386}, Point{139 * i, 5}, skin, 0,
                                     0, 1, 0, 0, nullptr);
        views->AddButton(tab, i);
    }

    auto* axis = new MultiStateButton(this, Point{474, 259}, Point{31, 14}, Point{0, 15}, Point{473, 430}, skin, 0, 0,
                                      1, 0, kLogScale, nullptr);
    axis->SetDisabledImageOrigin(Point{507, 475});
    AddControl(axis, kLogScale, false);
    SetQuietly(kLogScale, mConfig->GetLogScale() ? 1 : 0);
    DisableIn(axis, kThirdOct);
    auto* amplitude = new MultiStateButton(this, Point{474, 277}, Point{31, 14}, Point{0, 15}, Point{555, 447}, skin, 0,
                                           0, 2, 0, kAmpScale, nullptr);
    amplitude->SetDisabledImageOrigin(Point{507, 475});
    AddControl(amplitude, kAmpScale, false);
    SetQuietly(kAmpScale, mConfig->GetAmplitudeScale());
    DisableIn(amplitude, kSpectrogram);

    // In mono the four channel buttons stay in the group but are disabled and hidden, and a fill
    // frame coloured from a skin pixel covers their place.
    const bool mono = mCore->IsMonoConfiguration();
    RadioControlGroup* channels = AddGroup(kChannel, 3, mConfig->GetAnalysisChannel());
    for (int i = 0; i < 4; ++i) {
        const int y = 309 + 14 * i;
        auto* button = new PixMapButton(this, Point{8, y}, Point{20, i == 3 ? 13 : 12}, Point{0, 149}, Point{8, y},
                                        skin, 0, 0, 1, 0, 0, nullptr);
        button->SetDisabledImageOrigin(Point{8, y + 206});
        channels->AddButton(button, i);
        if (mono) {
            button->SetEnabled(false);
            button->SetVisible(false, true);
        }
    }
    if (mono) {
        auto* cover = new HVWCanvas::ColorFillFrame(this, 6, 301, 26, 67, 0);
        cover->SetColor(AlarmSkin::PixelColour(skin, 12, 294), false);
        mMonoCover = cover;
    }

    RadioControlGroup* barView = AddGroup(kBarView, 2, mConfig->GetThirdOctBarView());
    // Three bar-view buttons with values 0 to 2, shown only in the third-octave view.
    const int barX[3] = {122, 275, 406};
    for (int i = 0; i < 3; ++i) {
        auto* button = new PixMapButton(this, Point{barX[i], 258}, Point{9, 12}, Point{0, -16}, Point{542, 414}, skin,
                                        0, 0, 1, 0, 0, nullptr);
        barView->AddButton(button, i);
        AddToViews(button, {kThirdOct});
    }
}

void KavrelSpecFrame::BuildMemoryAndSave() {
    OGWorld* skin = mSkin.GetWorld();
    for (int i = 0; i < 3; ++i) {
        // Memory buttons are spaced 15 pixels apart, at x 343, 358 and 373; their ids and the
        // indicator ids below run consecutively from kMemory0 and kIndicator0.
        const int x = 343 + 15 * i;
        auto* memory = new PixMapButton(this, Point{x, 315}, Point{13, 14}, Point{200, 225}, Point{x, 315}, skin, 0, 0,
                                        1, 0, kMemory0 + i, nullptr);
        memory->SetDisabledImageOrigin(Point{543 + 15 * i, 555});
        memory->SetTrackingFlags(false, false, false, true);
        AddControl(memory, kMemory0 + i, false);
        DisableIn(memory, kSpectrogram);
    }
    for (int i = 0; i < 3; ++i) {
        const int x = 343 + 15 * i;
        auto* indicator = new BooleanButton(this, Point{x, 330}, Point{13, 6}, Point{200, 242}, Point{x, 330}, skin, 0,
                                            kIndicator0 + i, nullptr);
        // Indicators are created disabled, and ApplyViewLayout disables them again after each
        // layout.
        indicator->SetEnabled(false);
        AddControl(indicator, kIndicator0 + i, false);
        AddToViews(indicator, {kFFT, kThirdOct});
    }
    auto* importSlots = new KCGImportButton(this, 399, 301, 2);
    AddControl(importSlots, kImportSlots, false);
    DisableIn(importSlots, kSpectrogram);
    AddControl(new KCGImportButton(this, 563, 324, 0), kImportColors, false);
    AddControl(new KCGImportButton(this, 569, 28, 0), kImportSettings, false);
    AddControl(new ActionButton(this, Point{524, 324}, Point{14, 11}, Point{15, 0}, Point{371, 412}, skin, 0,
                                kRevertColors, nullptr),
               kRevertColors, false);
    for (int i = 0; i < 3; ++i) {
        // Save buttons sit at x 156, 297 and 438, with ids consecutive from kSaveInstant.
        auto* save = new InstantActionButton(this, Point{156 + 141 * i, 268}, Point{13, 11}, Point{0, 12},
                                             Point{481, 392}, skin, 0, kSaveInstant + i, nullptr);
        save->SetDisabledImageOrigin(Point{495, 392});
        AddControl(save, kSaveInstant + i, false);
        AddToViews(save, {kFFT, kThirdOct});
    }
    // Each slot selector stands on its save-location controller, so whatever
    // sets the controller (a settings read, a program, a chunk) moves it, and
    // a change re-images the selectors for the slot each now points at.
    CentralController* controllers[3] = {&mConfig->GetInstantSaveLocationController(),
                                         &mConfig->GetPeakHoldSaveLocationController(),
                                         &mConfig->GetAverageSaveLocationController()};
    for (int i = 0; i < 3; ++i) {
        auto* selector = new MultiStateButton(this, Point{157 + 141 * i, 280}, Point{11, 11}, Point{12, 0},
                                              Point{128, 413}, skin, 0, 0, 2, 0, kSaveSlot0 + i, controllers[i]);
        selector->SetDisabledImageOrigin(Point{495, 392});
        AddControl(selector, kSaveSlot0 + i, false);
        AddToViews(selector, {kFFT, kThirdOct});
    }
    for (int i = 0; i < 3; ++i) {
        // Reference 3 + i pairs each subscription with controllers[i], so the three controllers'
        // messages stay distinguishable.
        Subscribe(controllers[i]->GetMsgClass(), kSaveLocationSubscription0 + i,
                  &KavrelSpecFrame::OnSaveLocationMessage);
    }
    const Point flagPos[4] = {{421, 315}, {467, 315}, {426, 328}, {470, 328}};
    const Point flagSize[4] = {{38, 8}, {38, 8}, {33, 8}, {35, 8}};
    const Point flagDisabled[4] = {{307, 576}, {353, 576}, {312, 589}, {356, 589}};
    for (int i = 0; i < 4; ++i) {
        auto* flag = new BooleanButton(this, flagPos[i], flagSize[i], Point{-17, 261}, flagPos[i], skin, 0,
                                       kDisplayFlag0 + i, nullptr);
        flag->SetDisabledImageOrigin(flagDisabled[i]);
        AddControl(flag, kDisplayFlag0 + i, true);
        // Each flag starts from the configuration's display flag of the same index; only the first
        // two are disabled in the spectrogram view.
        SetQuietly(kDisplayFlag0 + i, mConfig->IsDisplayFlagSet(i) ? 1 : 0);
        if (i < 2) DisableIn(flag, kSpectrogram);
    }
}

KVLValueIncDecFrame* KavrelSpecFrame::AddValueField(int x, int y, int field, int32_t firstId, int32_t secondId,
                                                    bool editable, int textWidth) {
    // A negative text width becomes 0. The text frame is stored under its field index before
    // UpdateReadoutText(field) runs, so that call can find it; field must fit within
    // mReadoutFields.
    auto* frame = new KVLValueIncDecFrame(this, x, y, textWidth < 0 ? 0 : textWidth, 4, 2, 2);
    mReadoutFields[static_cast<size_t>(field)] = frame->GetValueText();
    UpdateReadoutText(field);
    if (editable) MakeReadoutEditable(field);
    // The increment and decrement buttons become controls under the two ids given; the value frame
    // itself is not added as a control.
    AddControl(frame->GetIncrementButton(), firstId, false);
    AddControl(frame->GetDecrementButton(), secondId, false);
    return frame;
}

Frame* KavrelSpecFrame::AddLabel(int x, int y, int w, int h, int sx, int sy) {
    // A label is a plain w by h patch copied from the skin at sx,sy and is not registered as a
    // control.
    return new PixMapDrawFrame(this, x, y, w, h, sx, sy, mSkin.GetWorld(), 0, 0);
}

RadioControlGroup* KavrelSpecFrame::AddGroup(int32_t id, int32_t maximum, int32_t value) {
    auto group = std::make_unique<RadioControlGroup>(static_cast<PluginServices*>(mCore), this);
    group->SetRange(0, maximum);
    // The starting value is clamped to the group's range; a stored weighting of 7 with maximum 3
    // starts at 3.
    static_cast<GenericControl*>(group.get())->SetValueQuietly(std::clamp(value, 0, maximum));
    AddControl(group.get(), id, false);
    // mGroups owns the group; the returned raw pointer stays valid because moving the unique_ptr
    // does not move its target.
    mGroups.push_back(std::move(group));
    return mGroups.back().get();
}

void KavrelSpecFrame::AddToViews(Frame* frame, std::initializer_list<int> views) {
    // A frame may be listed for several views; view must be 0, 1 or 2 since it indexes the fixed
    // lists directly.
    for (int view : views) mViewFrames[static_cast<size_t>(view)].push_back(frame);
}

void KavrelSpecFrame::DisableIn(Frame* frame, int view) {
    mViewDisabledControls[static_cast<size_t>(view)].push_back(frame);
}

void KavrelSpecFrame::ApplyViewLayout() {
    // Every listed frame is hidden first and then the current view's frames are shown, so a frame
    // listed for several views ends visible when any of them is current. Frames in no list keep
    // their state.
    for (const auto& list : mViewFrames) {
        for (Frame* frame : list) frame->SetVisible(false, false);
    }
    // A view outside 0..2 (only a damaged file could give one) shows the
    // FFT view's children rather than reading past the lists.
    const int view = std::clamp(mConfig->GetSpectrumView(), 0, 2);
    for (Frame* frame : mViewFrames[static_cast<size_t>(view)]) frame->SetVisible(true, false);
    // Enabling is reset the same way: all recorded controls are enabled, then the current view's
    // list is disabled.
    for (const auto& list : mViewDisabledControls) {
        for (Frame* frame : list) frame->SetEnabled(true);
    }
    for (Frame* frame : mViewDisabledControls[static_cast<size_t>(view)]) frame->SetEnabled(false);
    // The memory indicators stay disabled whatever the view.
    for (int i = 0; i < 3; ++i) {
        if (auto* indicator = dynamic_cast<Frame*>(GetControl(kIndicator0 + i))) indicator->SetEnabled(false);
    }
}

void KavrelSpecFrame::ShowColorFrameForView() {
    const int view = mConfig->GetSpectrumView();
    // Unlike ApplyViewLayout, an out-of-range view leaves the colour editors as they are.
    if (view < 0 || view > 2) return;
    // The array order of FFT, spectrogram and third-octave matches the view indices.
    Frame* frames[3] = {mFftColors, mSpectrogramColors, mOctColors};
    for (int i = 0; i < 3; ++i) {
        if (frames[i] != nullptr && i != view) frames[i]->SetVisible(false, false);
    }
    if (frames[view] != nullptr) frames[view]->SetVisible(true, false);
}

void KavrelSpecFrame::SetQuietly(int32_t id, int32_t value) {
    GenericControl* control = GetControl(id);
    // A control not found in the container is looked up in mControlTable, with the id clamped into
    // its range; if neither has one, the call does nothing.
    if (control == nullptr) control = mControlTable[static_cast<size_t>(std::clamp(id, 0, kControlCount - 1))];
    if (control == nullptr) return;
    // An unchanged value returns early, so no redraw happens.
    if (control->GetValue() == value) return;
    control->SetValueQuietly(value);
    if (auto* frame = dynamic_cast<Frame*>(control)) frame->Redraw();
}
