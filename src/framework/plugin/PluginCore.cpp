// PluginCore: construction, the host platform forwarders, sample rate and block size.

#include "framework/plugin/PluginCore.h"

#include <algorithm>

#include "framework/core/AppFrameException.h"
#include "framework/plugin/CoreMessages.h"
#include "framework/plugin/PluginPlatform.h"

namespace {

// The count is clamped at zero, so a negative program count gives no names. A single program takes
// the meta class's name; otherwise each is numbered from 1, e.g. three programs give "User Config
// 1" to "User Config 3".
std::vector<std::string> ProgramNames(HVWPluginMetaClass& meta) {
    const int32_t count = std::max<int32_t>(0, meta.GetNumPrograms());
    std::vector<std::string> names(static_cast<size_t>(count));
    if (count == 1) {
        names[0] = meta.GetName();
    } else {
        for (int32_t i = 0; i < count; ++i) {
            names[static_cast<size_t>(i)] = "User Config " + std::to_string(i + 1);
        }
    }
    return names;
}

}  // namespace

// The initializer list computes mCopiedChannels from mIOConfig, which works because mIOConfig is
// declared before it; 2 inputs and 4 outputs give 2.
PluginCore::PluginCore(PluginPlatform* platform, const IOConfig& config)
    : PluginServices(),
      MessagePublisher(this),
      mIOConfig(config),
      mCopiedChannels(std::min(InputChannelCount(), OutputChannelCount())),
      mPlatform(platform) {
    if (platform == nullptr) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    // A throw below leaves without running the destructor, so the catch releases the instance that
    // the destructor would otherwise release.
    HVWPluginMetaClass::AcquireInstance();
    try {
        HVWPluginMetaClass& meta = *HVWPluginMetaClass::GetInstance();
        mProgramNames = ProgramNames(meta);
        mProgramTexts.assign(mProgramNames.size(), std::string());

        // One pointer per input channel, sized here so that ProcessWithLatency only rewrites them
        // on the audio thread and never allocates.
        mLatencyInputs.assign(static_cast<size_t>(InputChannelCount()), nullptr);

        Publish(CoreMessages::kConfigClass);
        Publish(CoreMessages::kClipClass);
        ParsePrograms(meta.GetFactoryProgramsText());
        // Sizes the parameter caches to the meta class's parameter count; SetParameter drops any
        // index beyond them.
        ResetParameterCache();
        // Sizes the buffers for the default block size of 1024 and sets mBufferFrames, the limit
        // of Process's direct path.
        ResizeChannelBuffers();
    } catch (...) {
        // The bases unpublish and free the rest; the meta class is ours to release.
        HVWPluginMetaClass::ReleaseInstance();
        throw;
    }
}

PluginCore::~PluginCore() {
    UnpublishAll();
    HVWPluginMetaClass::ReleaseInstance();
}

const char* PluginCore::GetHostName() { return mPlatform->GetHostName(); }

void PluginCore::SetLatency(int32_t frames) { mPlatform->SetLatency(frames); }

void PluginCore::SetLatencyAndNotify(int32_t frames) { mPlatform->SetLatencyAndNotify(frames); }

void PluginCore::PlatformReserved6(intptr_t word) { mPlatform->Reserved6(word); }

void PluginCore::PlatformReserved7(intptr_t word) { mPlatform->Reserved7(word); }

int32_t PluginCore::GetLatency() { return mPlatform->GetLatency(); }

bool PluginCore::IsInputConnected(int32_t pin) { return mPlatform->IsInputConnected(pin); }

bool PluginCore::IsOutputConnected(int32_t pin) { return mPlatform->IsOutputConnected(pin); }

bool PluginCore::IsProcessing() { return mPlatform->IsProcessing(); }

bool PluginCore::IsHostFlagSet() { return mPlatform->GetHostFlag(); }

bool PluginCore::IsEditorOpen() { return mPlatform->IsEditorOpen(); }

void PluginCore::SetSampleRate(float rate) {
    if (!HostAudioPath::IsUsableSampleRate(rate)) {
        return;
    }
    // The hold stays raised over the change and the message, so NotifyParameterChanged calls made
    // meanwhile reach the host only when forced.
    HoldScope hold(mNotifyDepth);
    {
        // The product rebuilds its measurements for the rate: not under a running Process.
        const Platform::ProcessGate::Closure closure(mProcessGate);
        OnSampleRateChanging(rate);
        mSampleRate.store(rate, std::memory_order_relaxed);
        OnSampleRateChanged(rate);
    }
    SendMsg(CoreMessages::kConfigClass, CoreMessages::kSampleRateCode, 0, 0, nullptr);
    OnSampleRatePublished();
}

void PluginCore::SetBlockSize(int32_t size) {
    // For example, 0 becomes 1, and anything above kMaxBlockSize becomes kMaxBlockSize.
    size = std::clamp<int32_t>(size, 1, kMaxBlockSize);
    HoldScope hold(mNotifyDepth);
    {
        const Platform::ProcessGate::Closure closure(mProcessGate);
        mBlockSize.store(size, std::memory_order_relaxed);
        OnBlockSizeChanged(size);
        // This runs inside the closed gate because ProcessAccumulating copies into these buffers
        // and Process compares frames with mBufferFrames, so neither may change under a running
        // block.
        ResizeChannelBuffers();
    }
    SendMsg(CoreMessages::kConfigClass, CoreMessages::kBlockSizeCode, 0, 0, nullptr);
    OnBlockSizePublished();
}

void PluginCore::ResizeChannelBuffers() {
    const size_t frames = static_cast<size_t>(std::max<int32_t>(1, GetBlockSize()));
    mChannelBuffers.resize(static_cast<size_t>(OutputChannelCount()));
    for (std::vector<float>& buffer : mChannelBuffers) {
        buffer.resize(frames);
    }
    // Without output channels this stays 0, so Process's direct path never applies and
    // ProcessOtherBlock measures blocks against the block size instead.
    mBufferFrames = mChannelBuffers.empty() ? 0 : static_cast<int32_t>(frames);
}

void PluginCore::ClearClipIndicators() {
    SendMsg(CoreMessages::kClipClass, CoreMessages::kClearClipCode, 0, 0, nullptr);
}
