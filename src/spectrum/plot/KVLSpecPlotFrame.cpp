// Construction, timers, messages, the update cycle and the top of the drawing.
#include "spectrum/plot/KVLSpecPlotFrame.h"

#include "framework/audio/MeteringManager.h"
#include "framework/core/Ticks.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/plugin/CoreMessages.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"
#include "spectrum/plot/SpectrogramColorMaps.h"

namespace {

template <class T>
T* ServiceOf(Kavrel* core) {
    return core->GetServiceList()->template GetService<T>();
}

}  // namespace

// Layout sizes switch to the small set below kSmallLayoutWidth. Every tick stamp starts at the
// construction tick, so the first update measures time from here.
KVLSpecPlotFrame::KVLSpecPlotFrame(Kavrel* core, Frame* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                   uint32_t flags, int32_t id)
    : Frame(parent, x, y, w, h, flags | kFrameFlags, id),
      TimerClient<KVLSpecPlotFrame>(core, this),
      MessageSubscriber<KVLSpecPlotFrame>(core),
      KavrelServiceClient<KavrelSpecService>(*core->GetServiceList()),
      KavrelServiceClient<Kavrel3rdOctAnalysisService>(*core->GetServiceList()),
      KavrelServiceClient<KVLGeneralSpecService>(*core->GetServiceList()),
      mCore(core),
      mConfig(nullptr),
      mAlarmManager(nullptr),
      mFreeze(),
      mColorMapPicture(),
      mSmall(w < kSmallLayoutWidth),
      mBandPairWidth(mSmall ? 5 : 10),
      mChannelBarWidth(mSmall ? 2 : 5),
      mBandGap(mSmall ? 3 : 6),
      mLabelAreaHeight(mSmall ? 10 : 20),
      mAnalysisChannel(0),
      mChannelChanged(false),
      mNoCapture(false),
      mNow(GetTicks()),
      mLastAccumulationTick(mNow),
      mDecayReferenceTick(mNow),
      mDrawTick(mNow),
      mLastDrawTick(mNow),
      mDt(0.0),
      mZoomReadout(false),
      mCoreConfigPending(false),
      mCollected(),
      mPixelsPerDb(2.0f),
      mTopLevel(0.0f),
      mBottomLevel(-100.0f),
      mPlotWidth(w),
      mAxisRate(44100.0),
      mFMin(0.0),
      mFMax(0.5),
      mZoomMin(0.0),
      mZoomMax(0.5),
      mZoom(false),
      mLinLabelWidth(0),
      mBinCount(0),
      mLevelReference(0.0f),
      mImageRect(),
      mRows(0),
      mBandCount(0) {
    // The configuration may be missing; every later use of mConfig checks for null, and the views
    // fall back to defaults.
    KVLGeneralSpecService* general = KavrelServiceClient<KVLGeneralSpecService>::GetService();
    mConfig = general != nullptr ? general->GetSpecConfig() : nullptr;
    mFreeze = std::make_unique<BooleanController>(core, 0, 1, 0, 0);
    // The colour maps are registered before the picture is looked up by kPictureId.
    SpectrogramColorMaps::Register();
    mColorMapPicture = std::make_unique<PixMapRef>(GetUIRoot(), SpectrogramColorMaps::kPictureId);

    mAlarmManager = core->GetAlarmManager();
    // Capture switches to slot mode before anything is collected, since OnTick gathers and hands
    // back whole slots.
    if (KavrelSpecService* fft = Fft()) fft->SetCaptureMode(SpecCaptureAgentDyn::kSlotMode);
    mAnalysisChannel = mConfig != nullptr ? mConfig->GetAnalysisChannel() : 0;
    mCollected.reserve(KavrelSpecService::kCaptureSlots);

    LoadSpectrogramColorMaps();
    UpdateLevelScale();
    // SetUpCurveView sets mPlotWidth and the frequency mapping before the spectrogram view and the
    // bin buffers are set up.
    SetUpCurveView();
    SetUpSpectrogramView();
    ResizeBinBuffers();

    // Timer 0 drives the update cycle. Timer 1 is a one-shot that hides the zoom readout, and it
    // is restarted when the zoom changes.
    StartTimer(TimerManager::kPeriodic, kUpdatePeriod, &KVLSpecPlotFrame::OnTick, 0);
    StartTimer(TimerManager::kOneShot, kZoomReadoutTicks, &KVLSpecPlotFrame::OnZoomReadoutTimer, 1);
    mZoomReadout = true;

    // Subscription ids 0, 1 and 2 follow the three message sources; id 2 is dropped explicitly in
    // the destructor.
    Subscribe(core->GetMsgClass(CoreMessages::kConfigClass), 0, &KVLSpecPlotFrame::OnCoreConfigMessage, true);
    if (mConfig != nullptr) {
        Subscribe(mConfig->GetMsgClass(SpecConfigMsg::kClass), 1, &KVLSpecPlotFrame::OnConfigMessage, true);
    }
    Subscribe(mFreeze->GetMsgClass(), 2, &KVLSpecPlotFrame::OnFreezeChanged, true);
    if (KavrelSpecService* fft = Fft()) fft->Enable(true);

    // The band analysis is set up before UpdateClientActivity picks which of the two services
    // runs.
    SetUpThirdOctave();
    UpdateClientActivity();

    // Without a window context yet, label widths are measured on the first Draw, which checks for
    // an empty width list.
    if (DrawContext* window = GetUIRoot()->GetWindowContext()) MeasureLabelWidths(window);
    mPointsX.resize(512);
    mPointsY.resize(512);
    if (mConfig != nullptr && mConfig->GetFreqZoom()) UpdateFrequencyMapping();
}

KVLSpecPlotFrame::~KVLSpecPlotFrame() {
    // Pairs with the Enable(true) in the constructor.
    if (KavrelSpecService* fft = Fft()) fft->Enable(false);
    for (auto& list : mPeakMeters) list.clear();
    for (auto& list : mRmsMeters) list.clear();
    mColorMapPicture.reset();
    // The subscription on the controller's class goes before the controller.
    Unsubscribe(2);
    mFreeze.reset();
}

// Without a configuration the frame behaves as the FFT view; FftSize likewise falls back to 2048.
int32_t KVLSpecPlotFrame::View() const {
    return mConfig != nullptr ? mConfig->GetSpectrumView() : KVLSpecConfig::anaFFT;
}

int32_t KVLSpecPlotFrame::FftSize() const { return mConfig != nullptr ? mConfig->GetFftSize() : 2048; }

HVWCanvas::ColorSpec KVLSpecPlotFrame::GetViewColor(int32_t index) const {
    return mConfig != nullptr ? mConfig->GetColor(View(), index) : HVWCanvas::ColorSpec{};
}

// A missing service, or a rate of 0 or below, gives 44100, so callers always get a positive rate.
float KVLSpecPlotFrame::GetSampleRate() const {
    const KavrelSpecService* fft = Fft();
    const float rate = fft != nullptr ? fft->GetSampleRate() : 0.0f;
    return rate > 0.0f ? rate : 44100.0f;
}

// Traced: analysis channel 0 gives 1, 1 gives 2, and 2 gives 3. Channel 3 gives 1 in the
// third-octave view and 2 otherwise, and any other value gives 0.
int32_t KVLSpecPlotFrame::GetShownChannels() const {
    switch (mAnalysisChannel) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 3;
        case 3: return View() == KVLSpecConfig::ana3rdOct ? 1 : 2;
        default: return 0;
    }
}

// ---- messages and timers -------------------------------------------------------

void KVLSpecPlotFrame::OnConfigMessage(int32_t code) {
    if (code == kMsgClassRemoved) {
        // The configuration is going away: draw and update nothing from now on.
        mConfig = nullptr;
        return;
    }
    // Every other message needs the configuration to read from.
    if (mConfig == nullptr) return;
    namespace M = SpecConfigMsg;
    // Switching view reshapes the plot and changes which analysis service should run.
    if (code == M::kSpectrumView) {
        if (View() == KVLSpecConfig::anaSpectrogram) {
            SetUpSpectrogramView();
        } else {
            SetUpCurveView();
        }
        UpdateClientActivity();
    } else if (code == M::kAnalysisChannel) {
        mAnalysisChannel = mConfig->GetAnalysisChannel();
        if (View() == KVLSpecConfig::anaSpectrogram) SetUpSpectrogramView();
        UpdateThirdOctChannel();
        ResetBinLevels();
        ResetBandLevels();
        ResetSpectrumCurves();
        mChannelChanged = true;
    } else if (code == M::kFftSize) {
        ResizeBinBuffers();
        UpdateFrequencyMapping();
        ClearSpectrogram();
    } else if (code == M::kLogScale) {
        UpdateFrequencyMapping();
    } else if (code == M::kFreqZoom) {
        // A zoom change shows the readout again and restarts the one-shot timer 1 that hides it.
        UpdateFrequencyMapping();
        mZoomReadout = true;
        ResetTimer(1, kZoomReadoutTicks);
    } else if (code == M::kAmpScale) {
        UpdateLevelScale();
    } else if (code == M::kColorMap) {
        LoadSpectrogramColorMaps();
    } else if (code == M::kMemSlot) {
        UpdateMemorySlotMaps();
    } else if (code == M::kStoreInstant || code == M::kStoreAverage || code == M::kStorePeakHold) {
        // The message code itself selects which curve goes into the memory slot.
        SaveCurveToMemorySlot(code);
    } else if (code == M::kAnalysisEnabled) {
        Redraw();
    }
}

void KVLSpecPlotFrame::OnCoreConfigMessage(int32_t code) {
    // A dying core removes its class: nothing to reconfigure then.
    if (code == kMsgClassRemoved) return;
    PluginUIRoot* root = GetUIRoot();
    // With no UI root the change is applied at once.
    if (root != nullptr && !root->IsGuiThread()) {
        // A host may change the rate from its own thread: the frame's state
        // belongs to the GUI thread, so the change waits for the next tick.
        mCoreConfigPending.store(true, std::memory_order_release);
        return;
    }
    ApplyCoreConfig();
}

void KVLSpecPlotFrame::ApplyCoreConfig() {
    // The flag is cleared before applying, so a change arriving meanwhile sets it again and is
    // applied on the next tick or draw.
    mCoreConfigPending.store(false, std::memory_order_relaxed);
    UpdateFrequencyMapping();
    ResizeBinBuffers();
    SetUpThirdOctave();
    ClearSpectrogram();
}

void KVLSpecPlotFrame::ApplyPendingCoreConfig() {
    // The acquire load pairs with the release store in OnCoreConfigMessage.
    if (mCoreConfigPending.load(std::memory_order_acquire)) ApplyCoreConfig();
}

void KVLSpecPlotFrame::OnFreezeChanged(int32_t code) {
    // Only value changes count. Activity is updated on both freezing and unfreezing, but peak
    // holds restart only when the display runs again.
    if (code != ControlMsg::kValueChanged) return;
    UpdateClientActivity();
    if (!IsFrozen()) {
        RestartBandPeakHold();
        RestartBinPeakHold();
    }
}

void KVLSpecPlotFrame::OnZoomReadoutTimer() { mZoomReadout = false; }

void KVLSpecPlotFrame::UpdateClientActivity() {
    const int32_t view = View();
    const bool running = !IsFrozen();
    using OctClient = KavrelServiceClient<Kavrel3rdOctAnalysisService>;
    // At most one client is active: the band service in the third-octave view, the spectrum
    // service in other views, and neither while frozen.
    const bool octWasActive = OctClient::IsActive();
    const bool octActive = view == KVLSpecConfig::ana3rdOct && running;
    KavrelServiceClient<KavrelSpecService>::SetActive(view != KVLSpecConfig::ana3rdOct && running);
    OctClient::SetActive(octActive);
    // The band service restarts from silence when it runs again; peaks held
    // from before it stopped belong to another signal.
    if (octActive && !octWasActive) ClearBandPeakHolds();
}

void KVLSpecPlotFrame::UpdateThirdOctChannel() {
    Kavrel3rdOctAnalysisService* oct = Oct();
    if (oct == nullptr) return;
    // Analysis channels 0 and 1 pass as they are, 2 becomes -1, and any other value becomes -2.
    int32_t selection = -2;
    if (mAnalysisChannel == 0 || mAnalysisChannel == 1) {
        selection = mAnalysisChannel;
    } else if (mAnalysisChannel == 2) {
        selection = -1;
    }
    oct->SetChannelSelection(selection);
}

void KVLSpecPlotFrame::SetUpCurveView() {
    mPlotWidth = GetSize().x;
    UpdateFrequencyMapping();
}

void KVLSpecPlotFrame::ResetSpectrumCurves() {
    const int32_t view = View();
    // In the FFT view peaks drop to -200 with their times at 0, the third-octave view clears its
    // band holds, and the spectrogram view keeps its state.
    if (view == KVLSpecConfig::anaFFT) {
        for (size_t c = 0; c < 2; ++c) {
            std::fill(mPeak[c].begin(), mPeak[c].end(), -200.0f);
            std::fill(mPeakTime[c].begin(), mPeakTime[c].end(), 0u);
        }
    } else if (view == KVLSpecConfig::ana3rdOct) {
        ClearBandPeakHolds();
    }
}

void KVLSpecPlotFrame::HandleMouse(int code, Point) {
    // Only a press in the small layout does anything; it steps the view through three values,
    // wrapping back to 0.
    if (code != kMouseDown || !mSmall || mConfig == nullptr) return;
    mConfig->SetSpectrumView((View() + 1) % 3, true);
}

// ---- the update cycle -----------------------------------------------------------

void KVLSpecPlotFrame::ReleaseCollected() {
    // Each slot goes back once; clearing the list keeps a later call from releasing it again.
    for (SpecCaptureAgentDyn::CaptureSlot* slot : mCollected) SpecCaptureAgentDyn::Release(slot);
    mCollected.clear();
}

void KVLSpecPlotFrame::DiscardCaptures() {
    KavrelSpecService* fft = Fft();
    if (fft == nullptr) return;
    // Slots are gathered and handed back unread, so the writer keeps getting free slots while
    // nothing is shown.
    fft->Collect(mCollected);
    ReleaseCollected();
}

void KVLSpecPlotFrame::RequestRedraw() {
    // Redraws at most once per kUpdatePeriod ticks, counted from the last draw.
    if (static_cast<int32_t>(mNow - mLastDrawTick) >= kUpdatePeriod) Redraw();
}

void KVLSpecPlotFrame::OnTick() {
    ApplyPendingCoreConfig();
    mNow = GetTicks();
    // A pending rate change is applied even without a configuration, before this early return.
    if (mConfig == nullptr) return;
    if (!mConfig->IsAnalysisEnabled()) {
        DiscardCaptures();
        return;
    }
    if (IsFrozen()) {
        DiscardCaptures();
        RequestRedraw();
        return;
    }
    const int32_t view = View();
    if (view != KVLSpecConfig::ana3rdOct) {
        // timedOut lets the display update without new data when capture is flagged as absent or
        // no accumulation has happened for more than kNoCaptureTicks.
        const bool timedOut = mNoCapture || (mNow - mLastAccumulationTick) > static_cast<uint32_t>(kNoCaptureTicks);
        KavrelSpecService* fft = Fft();
        if (fft != nullptr) {
            fft->Collect(mCollected);
        } else {
            mCollected.clear();
        }
        // With nothing collected while audio is processing, the tick waits for data and leaves
        // everything as it was, skipping the redraw too.
        if (mCollected.empty() && mCore->IsProcessing() && !timedOut) return;
        // mDt is the ticks since the last accumulation divided by 60.
        mDt = static_cast<double>(mNow - mLastAccumulationTick) / 60.0;
        // Every collected slot goes back to the writer after the update, read
        // or not, also when drawing a row throws.
        try {
            if (view == KVLSpecConfig::anaSpectrogram) {
                UpdateSpectrogram();
            } else {
                UpdateCurves(timedOut);
            }
        } catch (...) {
            ReleaseCollected();
            throw;
        }
        ReleaseCollected();
    }
    // The third-octave view collects nothing here and only asks for a redraw.
    RequestRedraw();
}

// ---- drawing ---------------------------------------------------------------------

void KVLSpecPlotFrame::Draw(DrawContext* dc, const Rect*) {
    // Drawing may come before the next tick, so a pending rate change is applied first.
    ApplyPendingCoreConfig();
    // mDrawTick stands still while frozen, so mLastDrawTick does too, and RequestRedraw then
    // passes its check on every frozen tick.
    if (!IsFrozen()) mDrawTick = GetTicks();
    if (mLogLabelWidths.empty()) MeasureLabelWidths(dc);
    const int32_t view = View();
    const HVWCanvas::ColorSpec background =
        view == KVLSpecConfig::anaSpectrogram ? HVWCanvas::ColorSpec{0, 0, 0} : GetViewColor(clrBG);
    dc->SetForeColor(background);
    dc->FillRect(GetLocalBounds());
    // Without a configuration only the background is drawn.
    if (mConfig == nullptr) return;
    if (mConfig->IsAnalysisEnabled()) {
        if (view == KVLSpecConfig::anaFFT) {
            DrawFrequencyGridLines(dc);
            DrawFrequencyLabels(dc);
            DrawLevelGrid(dc);
            DrawFftCurves(dc);
        } else if (view == KVLSpecConfig::ana3rdOct) {
            DrawLevelGrid(dc);
            DrawThirdOctave(dc);
        } else {
            DrawFrequencyGridLines(dc);
            DrawSpectrogram(dc);
        }
    }
    // Readouts are drawn even while analysis is disabled.
    DrawReadouts(dc);
    mLastDrawTick = mDrawTick;
}
