/*
 * Implements the clip lamp and its clear group. A lamp repaints whenever its state or its colours
 * change. The group subscribes to each added lamp's messages under a fresh sub-reference. In the
 * group's handler, a mouse-down clears every member and publishes one cleared-all message, while a
 * destroyed message drops that lamp by its sub-reference.
 */
#include "framework/meters/AudioOverloadIndicator.h"

#include "framework/gui/DrawContext.h"

AudioOverloadIndicator::AudioOverloadIndicator(Frame* parent, int x, int y, int width, int height, unsigned flags,
                                               int id)
    : Frame(parent, x, y, width, height, flags, id), mLit(false), mOffColor{0, 0, 0}, mOnColor{0, 0, 0} {}

void AudioOverloadIndicator::SetColors(const HVWCanvas::ColorSpec& off, const HVWCanvas::ColorSpec& on) {
    mOffColor = off;
    mOnColor = on;
    Redraw();
}

void AudioOverloadIndicator::Trigger() {
    mLit = true;
    Redraw();
}

void AudioOverloadIndicator::Clear() {
    mLit = false;
    Redraw();
}

void AudioOverloadIndicator::Draw(DrawContext* context, const Rect* /*area*/) {
    context->SetForeColor(mLit ? mOnColor : mOffColor);
    context->FillRect(GetLocalBounds());
}

void AudioOverloadIndicator::HandleMouse(int code, Point local) {
    // Only a press clears the lamp; every code, the press included, still goes on to Frame's
    // handling.
    if (code == kMouseDown) Clear();
    Frame::HandleMouse(code, local);
}

AudioOverloadIndicatorClearGroup::AudioOverloadIndicatorClearGroup(PluginServices* services)
    : MessagePublisher(services),
      MessageSubscriber<AudioOverloadIndicatorClearGroup>(services),
      mMembers(),
      mSubRefs(),
      mNextSubRef(0) {
    // Announces the group's message class so ClearAll can send on it.
    Publish(kMsgClass);
}

void AudioOverloadIndicatorClearGroup::AddIndicator(AudioOverloadIndicator* indicator) {
    // The post-increment hands each lamp a distinct reference, starting at 0.
    const int32_t subRef = mNextSubRef++;
    Subscribe(indicator->GetMsgClass(), subRef, &AudioOverloadIndicatorClearGroup::OnIndicatorMessage, true);
    mMembers.push_back(indicator);
    mSubRefs.push_back(subRef);
}

void AudioOverloadIndicatorClearGroup::ClearAll() {
    for (AudioOverloadIndicator* lamp : mMembers) {
        lamp->Clear();
    }
    SendMsg(kMsgClass, kClearedAll, 0, 0);
}

void AudioOverloadIndicatorClearGroup::OnIndicatorMessage(int32_t code) {
    if (code == Frame::kMouseDown) {
        ClearAll();
    } else if (code == Frame::kDestroyed) {
        // The reference names the destroyed lamp's subscription; the parallel vectors are searched
        // for it, and both entries are erased at the same position.
        const int32_t subRef = GetCurrentSubRef();
        for (size_t i = 0; i < mSubRefs.size(); ++i) {
            if (mSubRefs[i] == subRef) {
                mMembers.erase(mMembers.begin() + static_cast<std::ptrdiff_t>(i));
                mSubRefs.erase(mSubRefs.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        Unsubscribe(subRef);
    }
}
