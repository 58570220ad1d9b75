#pragma once
// A clip lamp: a small frame filled with its off or on colour. The owner
// lights it (Trigger); a press on it, the owner (Clear) or its clear group
// puts it out.
//
// AudioOverloadIndicatorClearGroup ties lamps together: a press on any
// member clears every member and sends ('genp', 'clal') once. A destroyed
// lamp leaves its group.
//
// Threads: GUI thread only.
// Ownership: lamps are frames of the tree; the group owns none of them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagePublisher.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"

class AudioOverloadIndicator : public Frame {
public:
    AudioOverloadIndicator(Frame* parent, int x, int y, int width, int height, unsigned flags, int id);

    void SetColors(const HVWCanvas::ColorSpec& off, const HVWCanvas::ColorSpec& on);
    void Trigger();
    void Clear();
    bool IsLit() const { return mLit; }

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;

private:
    bool mLit;
    HVWCanvas::ColorSpec mOffColor;
    HVWCanvas::ColorSpec mOnColor;
};

class AudioOverloadIndicatorClearGroup : public MessagePublisher,
                                         public MessageSubscriber<AudioOverloadIndicatorClearGroup> {
public:
    static constexpr int32_t kMsgClass = FourCharCode("genp");
    static constexpr int32_t kClearedAll = FourCharCode("clal");

    explicit AudioOverloadIndicatorClearGroup(PluginServices* services);

    void AddIndicator(AudioOverloadIndicator* indicator);
    void ClearAll();
    const std::vector<AudioOverloadIndicator*>& GetMembers() const { return mMembers; }

private:
    void OnIndicatorMessage(int32_t code);

    std::vector<AudioOverloadIndicator*> mMembers;
    std::vector<int32_t> mSubRefs;  // parallel to mMembers
    // Subscription references are never reused: a reference equal to the
    // member count could still belong to a remaining member after a removal.
    int32_t mNextSubRef;
};
