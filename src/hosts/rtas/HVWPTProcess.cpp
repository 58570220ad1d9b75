// HVWPTProcess: construction, initialisation, controls and the platform answers.

#include "hosts/rtas/HVWPTProcess.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "framework/core/AppFrameException.h"
#include "framework/meta/RTASPluginMetaClassInterface.h"
#include "framework/plugin/PluginCore.h"
#include "framework/system/DefaultSettings.h"
#include "hosts/rtas/ControlIDs.h"
#include "hosts/rtas/HVWGroup.h"
#include "hosts/rtas/HVWPTPluginViewBridge.h"
#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/HVWPluginControl_Discrete.h"
#include "platform/rtas/DAEError.h"

namespace {

constexpr int32_t kDefaultSampleRate = 44100;
constexpr double kGenericSteps = 512.0;
// Packs the characters 'b', 'y', 'p' and 'a' into one 32-bit value, the first in the top byte; it
// becomes the ID of the bypass control added in InitializeEffect.
const int32_t kMasterBypassID = ('b' << 24) | ('y' << 16) | ('p' << 8) | 'a';

// The eleven unit prefixes from femto to peta.
const SIPrefix kPrefixRange[] = {{"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"", 1.0},
                                 {"k", 1e3},   {"M", 1e6},   {"G", 1e9},  {"T", 1e12}, {"P", 1e15}};
// 11 entries; passed with the table to the time and ratio controls.
constexpr int32_t kPrefixCount = sizeof kPrefixRange / sizeof kPrefixRange[0];

// (max - min) / step as the number of steps, or the generic count when the
// step cannot divide the range (zero, negative or not a number).
double StepsOver(double span, double step) {
    // Example: span 10 and step 0.5 give 20. Step 0 gives an infinite or NaN quotient and, like a
    // negative step, falls back to 10 / 512, about 0.0195.
    const double steps = span / step;
    return step > 0.0 && std::isfinite(steps) ? steps : span / kGenericSteps;
}

// The same, truncated to an integer, for the controls that take a count.
int32_t WholeStepsOver(double span, double step) {
    // Example: span 19980 and step 1 give 19980, and span 1000 and step 3 give 333.33, truncated
    // to 333. A zero or negative step, or a quotient beyond the int32 range, gives 512.
    const double steps = span / step;
    if (!(step > 0.0) || !std::isfinite(steps) || steps >= std::numeric_limits<int32_t>::max() ||
        steps <= std::numeric_limits<int32_t>::min()) {
        return static_cast<int32_t>(kGenericSteps);
    }
    return static_cast<int32_t>(steps);
}

// A float truncated toward zero, clamped into 32 bits; NaN gives 0.
int32_t TruncateToInt(double value) {
    // Example: 44100.9 gives 44100, -2.7 gives -2 and 1e12 gives INT32_MAX. The bounds are checked
    // before the cast because converting an out-of-range double to int32_t is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// The library control for one parameter descriptor; the bool tells whether the
// control takes the descriptor's text-format word. Discrete controls report their
// failures to the process's log.
std::pair<CPluginControl*, bool> MakeControl(const ParameterDescriptor& d, int32_t id, const char* names, float value,
                                             EntryFailureLog& failures) {
    // Any nonzero host flag in the descriptor makes the control automatable.
    const bool automatable = d.mHostFlag != 0;
    const double min = d.mMinimum;
    const double max = d.mMaximum;
    const double f4 = d.mStep;
    const double v = value;
    switch (d.mKind) {
        case kParamKindSwitch:
        case kParamKindList:
        case kParamKindChoice:
            // Switch, list and choice share the discrete control, with range and value truncated:
            // a 0 to 2.9 range with value 1.6 becomes 0 to 2 with value 1.
            return {new HVWPluginControl_Discrete(failures, id, names, TruncateToInt(min), TruncateToInt(max),
                                                  TruncateToInt(v), automatable),
                    false};
        case kParamKindLevel: return {new CPluginControl_LinearLevel(id, names, min, max, f4, v, automatable), true};
        case kParamKindBoostCut:
            return {new CPluginControl_LinearBoostCut(id, names, min, max, f4, v, automatable), true};
        case kParamKindFrequency:
            // Frequency and ratio take a whole step count. Level, boost-cut and octaves pass the
            // descriptor's step itself, and factor passes StepsOver.
            return {new CPluginControl_LogFrequency(id, names, min, max, WholeStepsOver(max - min, f4), v, automatable),
                    false};
        case kParamKindFactor:
            return {new CPluginControl_Linear(id, names, min, max, StepsOver(max - min, f4), v, automatable), true};
        case kParamKindOctaves: return {new CPluginControl_Linear(id, names, min, max, f4, v, automatable), true};
        case kParamKindTime: {
            auto* control = new CPluginControl_LinearTime(id, names, min, max, f4, v, automatable);
            control->SetPrefixRange(kPrefixRange, kPrefixCount);
            return {control, false};
        }
        case kParamKindLogTime: {
            // Log time ignores the descriptor's step and always uses 512.
            auto* control = new CPluginControl_LogTimeS(id, names, min, max, kGenericSteps, v, automatable);
            control->SetPrefixRange(kPrefixRange, kPrefixCount);
            return {control, false};
        }
        case kParamKindRatio: {
            auto* control =
                new CPluginControl_LogRatio(id, names, min, max, WholeStepsOver(max - min, f4), v, automatable);
            control->SetPrefixRange(kPrefixRange, kPrefixCount);
            return {control, false};
        }
        default:
            // Unknown kinds get a linear control whose step argument is the span over 512 (0 to 1
            // gives about 0.00195), and they take the text format.
            return {new CPluginControl_Linear(id, names, min, max, (max - min) / kGenericSteps, v, automatable), true};
    }
}

}  // namespace

CEffectProcess* CreateEffectProcess() {
    // With nothrow the factory returns null instead of throwing when allocation fails.
    auto* process = new (std::nothrow) HVWPTProcessAS();
    return process;
}

HVWPTProcess::HVWPTProcess()
    : CEffectProcess(),
      mMetaClass(),
      mIOConfig{0, 0},
      mOwnChunkId(0),
      mOwnChunkDeclared(false),
      mMasterBypass(false),
      mLatency(0),
      mSampleRate(kDefaultSampleRate),
      mBlockSize(kBlockSize),
      mHostFlag(false),
      mCoreOpened(false),
      mProcessing(false),
      mInitialised(false),
      mSideChainActive(false),
      mSideChainSupported(false),
      mHostName(),
      mSilentInput(kBlockSize, 0.0f),
      mScratchOutput(kBlockSize, 0.0f),
      mCore(nullptr),
      mViewBridge(nullptr),
      mHighlights(),
      mParameterCount(0) {
    {
        // The edition's chunk, if it declares one, is registered while the process is being built,
        // with its ID and name taken from the meta class.
        MetaClassHolder meta;
        RTASPluginMetaClassInterface& rtas = RtasAdapter::GetRtasInterface(meta.Get());
        int32_t chunkId = 0;
        std::string chunkName;
        if (rtas.GetChunkInfo(chunkId, chunkName)) {
            mOwnChunkId = chunkId;
            mOwnChunkDeclared = true;
            RegisterChunk(chunkId, chunkName.c_str(), kChunkRegistrationValue);
        }
    }
    // The process kind is not known yet while the object is built (0), so the
    // name always carries the TDM suffix.
    mHostName = "Pro Tools";
    if (GetProcessKind() == 0) {
        mHostName += " TDM";
    }
}

HVWPTProcess::~HVWPTProcess() {
    // The editor may show the core, so the bridge is detached before the core is closed and
    // deleted.
    DetachViewBridge();
    if (mCoreOpened) {
        try {
            mCore->Suspend();
            mCore->Close();
        } catch (...) {
            // The instance goes away whatever the core reports.
            mFailures.Note("DeleteInstance");
        }
        delete mCore;
        mCore = nullptr;
        mCoreOpened = false;
        mInitialised = false;
    }
    // Also frees a core that was set but never opened, as when Open threw in InitializeEffect;
    // after the branch above the pointer is null and this does nothing.
    delete mCore;
    mCore = nullptr;
}

bool HVWPTProcess::ReadDefaultSettings(const char* editionName, std::string& text) {
    return ReadDefaultSettingsFile(editionName, text);
}

bool HVWPTProcess::WriteDefaultSettings(const char* editionName, const std::string& text) {
    return WriteDefaultSettingsFile(editionName, text);
}

void HVWPTProcess::InitializeEffect() {
    mBlockSize = kBlockSize;
    const double libraryRate = GetLibrarySampleRate();
    // The library rate is truncated, so 44100.0 gives 44100 and 88200.5 gives 88200.
    mSampleRate.store(TruncateToInt(libraryRate), std::memory_order_relaxed);
    mIOConfig = IOConfig{GetLibraryNumInputs(), GetLibraryNumOutputs()};

    MetaClassHolder meta;
    // Each call asks the meta class for a fresh core built for the current input and output
    // counts. A null core is reported as an unexpected DAE error.
    HostCoreInterface* core = meta->CreateCore(this, mIOConfig);
    if (core == nullptr) {
        throw CDAEError(RtasErr::kUnexpected);
    }
    // A repeated initialisation replaces the old core; if the same pointer comes back, it is kept
    // as it is.
    if (mCore != nullptr && mCore != core) {
        // An editor shows the old core; it closes before that core goes.
        DetachViewBridge();
        HostCoreInterface* old = mCore;
        mCore = nullptr;
        if (mCoreOpened) {
            try {
                old->Suspend();
                old->Close();
            } catch (...) {
                // The old core is replaced whatever it reports.
                mFailures.Note("InitializeEffect");
            }
        }
        mCoreOpened = false;
        delete old;
    }
    mCore = core;
    mAudioPath.Attach(core);
    // Sample rate and block size are given to the audio path between Suspend and Resume, while the
    // core is open but not running.
    mCore->Open();
    mCoreOpened = true;
    mCore->Suspend();
    mAudioPath.SetSampleRate(static_cast<float>(GetSampleRate()));
    mAudioPath.SetBlockSize(kBlockSize);
    mCore->Resume();

    // These flags are set only once the core runs; if anything above throws, the process stays
    // uninitialised.
    mProcessing = true;
    mInitialised = true;
    RTASPluginMetaClassInterface& rtas = RtasAdapter::GetRtasInterface(meta.Get());
    if (rtas.HasSideChainInput()) {
        mSideChainSupported = true;
    }

    // The bypass is added before any parameter, which gives it the control number the header names
    // as 1.
    const int32_t bypass = AddControl(new CPluginControl_OnOff(kMasterBypassID, kMasterBypassNames, false, true));
    SetMasterBypassControl(bypass);
    DeclareControls(meta.Get());
    // The table is indexed by control number. Parameters reach number count + 1, so count + 2
    // entries cover 0 to count + 1, each starting as (0, 0).
    mHighlights.assign(static_cast<size_t>(mParameterCount) + 2, {0, 0});
    DeclareHostMeters();
}

void HVWPTProcess::DeclareControls(HVWPluginMetaClass* meta) {
    // The control IDs hold at most 676 parameters; further ones get no control.
    mParameterCount = std::min(meta->GetNumParameters(), RtasAdapter::kMaxControlParameters);
    for (int32_t i = 0; i < mParameterCount; ++i) {
        const int32_t id = RtasAdapter::ControlIndexToID(i);
        const ParameterDescriptor* descriptor = meta->GetParameter(i);
        if (descriptor == nullptr) {
            APPFRAME_THROW(AppFrame::BadParameter);
        }
        const std::string names = meta->GetParameterDisplayName(mIOConfig, i);
        float value = mCore->GetParameterByIndex(i);
        // Written as a negated range test so that NaN also falls back: with range 0 to 1, a core
        // value of 1.5 or NaN becomes the descriptor's default.
        if (!(value >= descriptor->mMinimum && value <= descriptor->mMaximum)) {
            value = descriptor->mDefault;
        }
        auto [control, takesTextFormat] = MakeControl(*descriptor, id, names.c_str(), value, mFailures);
        const int32_t number = AddControl(control);
        // Only kinds that MakeControl marks get the text format, and only if the added control is
        // continuous.
        if (takesTextFormat) {
            auto* continuous = dynamic_cast<CPluginControl_Continuous*>(GetControl(number));
            if (continuous != nullptr) {
                continuous->SetTextFormat(descriptor->mReserved);
            }
        }
    }
}

int32_t HVWPTProcess::StoreSampleRate(double rate) {
    // Only stores the rate, truncated as in InitializeEffect; the core is not told and the result
    // is always 0.
    mSampleRate.store(TruncateToInt(rate), std::memory_order_relaxed);
    return 0;
}

int32_t HVWPTProcess::HandleRequest(int32_t) { return RtasErr::kRequestNotHandled; }

int32_t HVWPTProcess::UpdateControlValueInAlgorithm(int32_t controlNumber) {
    try {
        const int32_t index = RtasAdapter::ControlToParameterIndex(controlNumber);
        // Only the upper bound is tested here. A negative index, which the bypass control may map
        // to, is left to the bypass test and the index < 0 test below.
        if (index > mParameterCount - 1) {
            return 0;
        }
        CPluginControl* control = GetControl(controlNumber);
        if (control == nullptr) {
            return 0;
        }
        if (controlNumber == RtasAdapter::kMasterBypassControl) {
            auto* onOff = dynamic_cast<CPluginControl_Discrete*>(control);
            if (onOff != nullptr) {
                // Any nonzero discrete value turns bypass on; the audio thread reads the flag
                // through GetMasterBypass.
                mMasterBypass.store(onOff->GetDiscrete() != 0, std::memory_order_relaxed);
            }
            return 0;
        }
        if (index < 0 || mCore == nullptr) {
            return 0;
        }
        float value = 0.0f;
        // A discrete control is tested first, then a continuous one; any other control type sends
        // nothing.
        if (auto* discrete = dynamic_cast<CPluginControl_Discrete*>(control)) {
            value = static_cast<float>(discrete->GetDiscrete());
        } else if (auto* continuous = dynamic_cast<CPluginControl_Continuous*>(control)) {
            value = static_cast<float>(continuous->GetContinuous());
        } else {
            return 0;
        }
        // The descriptor is looked up again by index, and the value is dropped when it is missing.
        MetaClassHolder meta;
        const ParameterDescriptor* descriptor = meta->GetParameter(index);
        if (descriptor != nullptr) {
            mCore->SetParameter(*descriptor, value);
        }
    } catch (...) {
        // A control change the core cannot take is dropped.
        mFailures.Note("UpdateControlValueInAlgorithm");
    }
    return 0;
}

void HVWPTProcess::AutomateParameter(int32_t parameterIndex, float value) {
    try {
        // The control number is computed before the range check; an index below 0 or at the count
        // is dropped.
        const int32_t number = RtasAdapter::ParameterToControlIndex(parameterIndex);
        if (parameterIndex < 0 || parameterIndex >= mParameterCount) {
            return;
        }
        CPluginControl* control = GetControl(number);
        if (auto* continuous = dynamic_cast<CPluginControl_Continuous*>(control)) {
            // Continuous values are converted by the control; discrete ones are truncated first,
            // so 2.7 selects 2.
            SetControlValue(number, continuous->ContinuousToControl(static_cast<double>(value)));
        } else if (auto* discrete = dynamic_cast<CPluginControl_Discrete*>(control)) {
            SetControlValue(number, discrete->DiscreteToControl(TruncateToInt(value)));
        }
    } catch (...) {
        // Automation that the library cannot take is dropped. The core may automate from
        // any thread, the audio thread too: told by the next Idle.
        mFailures.NoteFromAudio("AutomateParameter");
    }
}

int32_t HVWPTProcess::EnableSideChain() {
    // The byte is set before the meta class is asked, so an edition without side chain input gets
    // the byte but never an active side chain.
    SetSideChainByte(true);
    try {
        MetaClassHolder meta;
        if (RtasAdapter::GetRtasInterface(meta.Get()).HasSideChainInput()) {
            mSideChainActive.store(true, std::memory_order_relaxed);
        }
    } catch (...) {
        // Without the meta class the side chain stays off.
        mFailures.Note("EnableSideChain");
    }
    return 0;
}

int32_t HVWPTProcess::DisableSideChain() {
    SetSideChainByte(false);
    // Clears both the byte and the flag that Render checks.
    mSideChainActive.store(false, std::memory_order_relaxed);
    return 0;
}
