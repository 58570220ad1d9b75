// PluginCore: host parameter changes, their delivery to the GUI thread, and
// notifications of the plug-in's own changes to the host.

#include <cfloat>
#include <cmath>

#include "framework/plugin/PluginCore.h"
#include "framework/plugin/PluginPlatform.h"

namespace {

constexpr float kNoValueSent = FLT_MAX;

HVWPluginMetaClass& Meta() { return *HVWPluginMetaClass::GetInstance(); }

// The notification in progress on this thread. A host answers a notification
// synchronously, on the notifying thread, with a change of the same parameter:
// that echo is ignored. A change that the host makes on another thread at the
// same moment is a real change and is taken.
thread_local const PluginCore* tNotifyingCore = nullptr;
thread_local int32_t tNotifyingId = -1;

class NotifyingScope {
public:
    NotifyingScope(const PluginCore* core, int32_t id) : mPreviousCore(tNotifyingCore), mPreviousId(tNotifyingId) {
        tNotifyingCore = core;
        tNotifyingId = id;
    }
    ~NotifyingScope() {
        tNotifyingCore = mPreviousCore;
        tNotifyingId = mPreviousId;
    }
    NotifyingScope(const NotifyingScope&) = delete;
    NotifyingScope& operator=(const NotifyingScope&) = delete;

private:
    const PluginCore* mPreviousCore;
    int32_t mPreviousId;
};

bool IsEcho(const PluginCore* core, int32_t id) { return tNotifyingCore == core && tNotifyingId == id; }

}  // namespace

void PluginCore::ResetParameterCache() {
    mDeliveredChangeCount = 0;
    mChangeCount.store(0, std::memory_order_relaxed);
    const size_t count = static_cast<size_t>(std::max<int32_t>(0, Meta().GetNumParameters()));
    mPendingValues = std::vector<std::atomic<float>>(count);
    mDeliveredValues.assign(count, kNoValueSent);
    mHostValueCache = std::vector<std::atomic<float>>(count);
    for (size_t i = 0; i < count; ++i) {
        mPendingValues[i].store(kNoValueSent, std::memory_order_relaxed);
        mHostValueCache[i].store(kNoValueSent, std::memory_order_relaxed);
    }
}

void PluginCore::SetParameter(const ParameterDescriptor& descriptor, float value) {
    // The host echoing the core's own notification.
    if (IsEcho(this, descriptor.mId)) {
        return;
    }
    HoldScope hold(mNotifyDepth);
    const int32_t index = descriptor.mIndex;
    if (index < 0 || static_cast<size_t>(index) >= mPendingValues.size()) {
        return;
    }
    if ((descriptor.mFlags & kParamFlagEditorOnly) != 0 && !IsEditorOpen()) {
        return;
    }
    if (ApplyParameter(descriptor, value)) {
        mPendingValues[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
        // Release: the GUI side that sees the new count also sees the value.
        mChangeCount.fetch_add(1, std::memory_order_release);
    }
    mHostValueCache[static_cast<size_t>(index)].store(kNoValueSent, std::memory_order_relaxed);
}

void PluginCore::SetParameterByIndex(int32_t index, float value) {
    if (const ParameterDescriptor* descriptor = Meta().GetParameter(index)) {
        SetParameter(*descriptor, value);
    }
}

float PluginCore::GetParameterByIndex(int32_t index) {
    const ParameterDescriptor* descriptor = Meta().GetParameter(index);
    return descriptor != nullptr ? GetParameter(*descriptor) : 0.0f;
}

void PluginCore::ForceHostUpdates(bool force) {
    if (force) {
        mForceCount.Raise();
    } else {
        mForceCount.Lower();
    }
}

void PluginCore::DeliverParameterChanges() {
    const int32_t changes = mChangeCount.load(std::memory_order_acquire);
    if (changes == mDeliveredChangeCount) {
        return;
    }
    mDeliveredChangeCount = changes;
    for (size_t i = 0; i < mPendingValues.size(); ++i) {
        const float pending = mPendingValues[i].load(std::memory_order_relaxed);
        if (pending == mDeliveredValues[i]) {  // a NaN differs from everything
            continue;
        }
        HoldScope hold(mNotifyDepth);
        if (const ParameterDescriptor* descriptor = Meta().GetParameter(static_cast<int32_t>(i))) {
            OnParameterChanged(*descriptor, pending);
        }
        mDeliveredValues[i] = pending;
    }
}

void PluginCore::NotifyParameterChanged(int32_t id, float value, bool force) {
    NotifyingScope notifying(this, id);
    const ParameterDescriptor* descriptor = Meta().GetParameterById(id);
    if (descriptor == nullptr || mHostValueCache.empty() || descriptor->mIndex < 0 ||
        static_cast<size_t>(descriptor->mIndex) >= mHostValueCache.size()) {
        return;
    }
    float v = value;
    if (v < descriptor->mMinimum) {
        v = descriptor->mMinimum;
    } else if (v > descriptor->mMaximum) {
        v = descriptor->mMaximum;
    }
    const bool forced = mForceCount.IsHeld();
    if (mNotifyDepth.IsHeld() && !forced) {
        return;
    }
    std::atomic<float>& cached = mHostValueCache[static_cast<size_t>(descriptor->mIndex)];
    if (!force && !forced && cached.load(std::memory_order_relaxed) == v) {
        return;
    }
    cached.store(v, std::memory_order_relaxed);
    mPlatform->AutomateParameter(descriptor->mIndex, v);
}
