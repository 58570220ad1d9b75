// HVWPTProcess: the editor view, its port and the host's control highlights.

#include "framework/plugin/HostCoreInterface.h"
#include "hosts/rtas/ControlIDs.h"
#include "hosts/rtas/HVWPTPluginViewBridge.h"
#include "hosts/rtas/HVWPTProcess.h"

CPlugInView* HVWPTProcess::CreateView() {
    try {
        auto* bridge = new HVWPTPluginViewBridge(this, mCore);
        if (mViewBridge != nullptr) {
            // The host keeps the earlier bridge; it no longer belongs to this process.
            mViewBridge->DetachProcess();
        }
        mViewBridge = bridge;
    } catch (...) {
        // The previous bridge, if any, stays.
        mFailures.Note("CreateView");
    }
    return mViewBridge;
}

void HVWPTProcess::DetachViewBridge() {
    if (mViewBridge != nullptr) {
        // The host still owns the bridge: it must not reach this process or its
        // core any more.
        mViewBridge->DetachProcess();
        mViewBridge = nullptr;
    }
}

void HVWPTProcess::ForgetViewBridge(HVWPTPluginViewBridge* bridge) {
    if (mViewBridge == bridge) {
        mViewBridge = nullptr;
    }
}

int32_t HVWPTProcess::SetViewPort(const HostPort* port) {
    try {
        CEffectProcess::SetViewPort(port);
        if (port != nullptr) {
            if (mViewBridge != nullptr) {
                mViewBridge->OpenView(PortToNativeWindow(port));
            }
            for (size_t c = 2; c < mHighlights.size(); ++c) {
                if (mViewBridge != nullptr) {
                    mViewBridge->SetHighlight(static_cast<int32_t>(c) - 2, mHighlights[c].first != 0,
                                              mHighlights[c].second);
                }
            }
        } else if (mViewBridge != nullptr && mViewBridge->IsViewOpen()) {
            mViewBridge->CloseView();
        }
    } catch (...) {
        // What the editor did not report itself is told here; the host sees no failure.
        mFailures.Note("SetViewPort");
    }
    return 0;
}

int32_t HVWPTProcess::Idle() {
    // The host's regular main-thread call: tells what failed on the audio thread.
    mFailures.TellAudioFailure();
    CEffectProcess::Idle();
    if (mViewBridge != nullptr) {
        mViewBridge->Idle();
    }
    return 0;
}

int32_t HVWPTProcess::SetControlHighlightInfo(int32_t controlNumber, int16_t on, int16_t colour) {
    try {
        const int32_t index = RtasAdapter::ControlToParameterIndex(controlNumber);
        if (controlNumber == RtasAdapter::kMasterBypassControl || index < 0 || index > mParameterCount - 1 ||
            static_cast<size_t>(controlNumber) >= mHighlights.size()) {
            return 0;
        }
        mHighlights[static_cast<size_t>(controlNumber)] = {on, colour};
        if (mViewBridge != nullptr && mViewBridge->IsViewOpen()) {
            mViewBridge->SetHighlight(index, on != 0, colour);
        }
    } catch (...) {
        // A highlight the editor cannot show is dropped.
        mFailures.Note("SetControlHighlightInfo");
    }
    return 0;
}

int32_t HVWPTProcess::SetControlHighlightEntry(int32_t controlNumber, int16_t on, int16_t colour, int16_t, int16_t) {
    if (controlNumber >= 0 && static_cast<size_t>(controlNumber) < mHighlights.size()) {
        mHighlights[static_cast<size_t>(controlNumber)] = {on, colour};
    }
    return 0;
}

int32_t HVWPTProcess::GetControlHighlightEntry(int32_t controlNumber, int16_t* on, int16_t* colour) {
    if (controlNumber >= 0 && static_cast<size_t>(controlNumber) < mHighlights.size()) {
        *on = mHighlights[static_cast<size_t>(controlNumber)].first;
        *colour = mHighlights[static_cast<size_t>(controlNumber)].second;
    } else {
        *on = 0;
        *colour = 0;
    }
    return 0;
}
