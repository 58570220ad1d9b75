/*
 * Implements the plug-in core: builds the service list, attaches each service, keeps the
 * audio-processing ones apart, and owns the alarm manager and the editor common state. Audio is
 * copied from input to output, then fed to the services as two channels, a zero scratch channel
 * standing in for a missing second input. Suspend resets the services, PrepareServices sizes the
 * scratch and services to the block, and saved state holds the satellites followed by the alarm
 * manager object.
 */
#include "product/core/Kavrel.h"

#include <cassert>

#include "framework/core/AppFrameException.h"
#include "framework/core/FourCharCode.h"
#include "framework/gui/AboutFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/pictures/CommonPictures.h"
#include "product/KVLAlarmManager.h"
#include "product/core/KavrelEditorCommon.h"
#include "product/editor/EditionEditor.h"
#include "product/editor/KavrelMainFrame.h"

namespace {

// Parameter whose nonzero value resets the master alarm.
constexpr int32_t kResetParameterId = FourCharCode("rest");
constexpr const char* kVersionText = "1.0.1";

}  // namespace

Kavrel::Kavrel(PluginPlatform* platform, const IOConfig& config, ServiceListFactory serviceListFactory)
    : PluginCore(platform, config), mStereoInput(config.inputs >= 2) {
    if (serviceListFactory == nullptr) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    // Sizes the scratch to the current block size at once; PrepareServices sizes it again later.
    mScratchChannel.Prepare(GetBlockSize());
    mAlarmManager = std::make_unique<KVLAlarmManager>(this);
    mServiceList = serviceListFactory();
    if (!mServiceList) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    const std::vector<KavrelServiceBase*>& services = mServiceList->GetServices();
    // Three passes: every service is attached before any gets SetCore, and the audio list is built
    // only after all have their core.
    for (KavrelServiceBase* service : services) {
        AttachSatellite(service);
    }
    for (KavrelServiceBase* service : services) {
        service->SetCore(this);
    }
    for (KavrelServiceBase* service : services) {
        if (service->IsProcessingAudio()) {
            mAudioServices.push_back(service);
        }
    }
    // With no audio service, ProcessAudio only copies input to output.
    mFeedsAudio = !mAudioServices.empty();
    Publish(KavrelEditorCommon::kMsgClass);
    mEditorCommon = std::make_unique<KavrelEditorCommon>(*this);
}

// Tears down in a fixed order: the alarm manager first, then the audio list and the service list,
// the editor common last.
Kavrel::~Kavrel() {
    mAlarmManager.reset();
    mFeedsAudio = false;
    mAudioServices.clear();
    mServiceList.reset();
    mEditorCommon.reset();
}

void Kavrel::Open() {
    HVWPluginMetaClass* meta = HVWPluginMetaClass::GetInstance();
    LoadDefaultSettings(meta->GetName().c_str());
}

Frame* Kavrel::CreateMainFrame(PluginUIRoot* root) {
    // The pictures every editor draws from (idempotent).
    Pictures::RegisterCommonPictures();
    return new KavrelMainFrame(this, root->GetMainFrame(), 0, 0);
}

Frame* Kavrel::CreateAboutFrame(PluginUIRoot* root, Frame* currentTopFrame) {
    const Point bitmapSize{Pictures::kAboutPictureWidth, Pictures::kAboutPictureHeight};
    const HVWCanvas::ColorSpec white{0xFFFF, 0xFFFF, 0xFFFF};
    const Point kDefaultTextPosition{0, 0};
    return new AboutFrame(root->GetMainFrame(), currentTopFrame, root, Pictures::kAboutPictureId, &bitmapSize,
                          kVersionText, &kDefaultTextPosition, &white, nullptr);
}

void Kavrel::GetEditorSize(EditorSize& size) { size = EditionMainFrameSize(IsMonoConfiguration()); }

void Kavrel::Suspend() {
    // Resets every service, whether it processes audio or not.
    for (KavrelServiceBase* service : mServiceList->GetServices()) {
        service->Reset();
    }
}

void Kavrel::OnParameterChanged(const ParameterDescriptor& descriptor, float value) {
    // The negated comparison makes any nonzero value, NaN included, reset the master alarm.
    if (descriptor.mId == kResetParameterId && !(value == 0.0f)) {
        mAlarmManager->ResetAlarm(kMasterAlarmName);
    }
}

void Kavrel::PrepareServices() {
    const int32_t blockSize = GetBlockSize();
    mScratchChannel.Prepare(blockSize);
    const float sampleRate = GetSampleRate();
    for (KavrelServiceBase* service : mServiceList->GetServices()) {
        // Every service is prepared for two channels, matching the two channels FeedAudio always
        // receives.
        service->Prepare(sampleRate, blockSize, 2);
    }
}

void Kavrel::ProcessAudio(float** inputs, float** outputs, int32_t frames, int32_t processingState) {
    if (frames <= 0) {
        return;
    }
    // Decided before the copy: the state need not be kept across its calls.
    const bool feed = processingState != 1 && mFeedsAudio;
    // The output copy happens whether or not the services are fed.
    CopyInputToOutput(inputs, outputs, frames);
    if (!feed) {
        return;
    }
    // Stereo with both channel pointers present feeds the host buffers directly; any missing piece
    // falls back to the scratch path.
    if (mStereoInput && inputs != nullptr && inputs[0] != nullptr && inputs[1] != nullptr) {
        float* channels[2] = {inputs[0], inputs[1]};
        // Marked unknown before each fed block so the peaks never describe an earlier block.
        mBlockPeaks.known = false;
        mServiceList->FeedAudio(channels, frames);
        return;
    }
    FeedWithScratch(inputs, frames);
}

void Kavrel::FeedWithScratch(float** inputs, int32_t frames) {
    // One input (or a missing channel): the second channel is the zero scratch,
    // prepared with the services, so it is as long as any block the core hands over.
    const ScratchChannel::View scratch = mScratchChannel.Get();
    // With no scratch buffer this block is not fed.
    if (scratch.data == nullptr) {
        return;
    }
    float* zeros = const_cast<float*>(scratch.data);
    // The host's first channel is used when a first input exists; otherwise both channels are
    // zeros.
    float* first = (inputs != nullptr && GetIOConfiguration()->inputs >= 1) ? inputs[0] : nullptr;
    assert(frames <= scratch.frames && "block longer than the services were prepared for");
    float* channels[2] = {first != nullptr ? first : zeros, zeros};
    mBlockPeaks.known = false;
    mServiceList->FeedAudio(channels, frames);
}

void Kavrel::SaveState(Serialization::Archive& archive) {
    // LoadState reads in this same order: the satellites first, then the alarm manager object.
    WriteSatellites(archive);
    mAlarmManager->WriteObject(archive, kAlarmManagerObjectName);
}

void Kavrel::LoadState(Serialization::Archive& archive, const HVWPluginSettingsMetaData&) {
    ReadSatellites(archive);
    mAlarmManager->ReadObject(archive, kAlarmManagerObjectName);
}
