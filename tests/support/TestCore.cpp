/*
 * Records what the framework hands a TestCore: every parameter apply and change as an id and value
 * pair, a summary of each audio block, and how often state is loaded. Audio passes through with
 * mAddToOutput added on top, and TestState is saved and loaded under its one fixed object name,
 * unless mSaveThrows makes saving fail.
 */
#include "support/TestCore.h"

#include <stdexcept>

#include "framework/plugin/HVWPluginSettingsMetaData.h"
#include "framework/serialization/Archive.h"

void TestState::Write(Serialization::Archive& archive) {
    archive.WriteInt("level", mLevel);
    archive.WriteString("label", mLabel.c_str());
}

void TestState::Read(Serialization::Archive& archive) {
    mLevel = archive.ReadInt("level");
    mLabel = archive.ReadString("label");
}

// Logs the call whether or not it is accepted; the answer comes from mAccept alone, so a test
// picks it.
bool TestCore::ApplyParameter(const ParameterDescriptor& descriptor, float value) {
    mApplied.emplace_back(descriptor.mId, value);
    return mAccept;
}

void TestCore::OnParameterChanged(const ParameterDescriptor& descriptor, float value) {
    mChanged.emplace_back(descriptor.mId, value);
    if (mOnChanged) {
        mOnChanged(descriptor, value);
    }
}

// The block is logged before any output is written, keeping only sample 0 of channels 0 and 1; a
// null inputs array, a missing channel or a null channel pointer leaves that field at 0.
void TestCore::ProcessAudio(float** inputs, float** outputs, int32_t frames, int32_t state) {
    ProcessCall call;
    call.frames = frames;
    call.state = state;
    const int32_t inputCount = GetIOConfiguration()->inputs;
    if (inputs != nullptr && inputCount > 0 && inputs[0] != nullptr) {
        call.firstInput = inputs[0][0];
    }
    if (inputs != nullptr && inputCount > 1 && inputs[1] != nullptr) {
        call.secondInput = inputs[1][0];
    }
    mProcessCalls.push_back(call);
    // The offset is added only after the copy, so it lands on the copied samples: with an input
    // sample of 0.25 and mAddToOutput 0.5, the output is 0.75.
    CopyInputToOutput(inputs, outputs, frames);
    for (int32_t c = 0; c < GetIOConfiguration()->outputs; ++c) {
        // Null output channels are skipped rather than written.
        if (outputs[c] == nullptr) {
            continue;
        }
        for (int32_t i = 0; i < frames; ++i) {
            outputs[c][i] += mAddToOutput;
        }
    }
}

void TestCore::SaveState(Serialization::Archive& archive) {
    // Throws before anything goes into the archive.
    if (mSaveThrows) {
        throw std::runtime_error("save failed");
    }
    mState.WriteObject(archive, TestState::kObjectName);
}

void TestCore::LoadState(Serialization::Archive& archive, const HVWPluginSettingsMetaData&) {
    ++mLoads;
    // Captures the notify depth as it stands during the load; it stays -1 until the first load.
    mDepthDuringLoad = GetNotifyDepth().Get();
    mState.ReadObject(archive, TestState::kObjectName);
}
