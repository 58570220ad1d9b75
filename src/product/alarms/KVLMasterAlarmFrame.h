#pragma once
// The master alarm strip at the bottom of an editor (above the global
// frame): registers the master alarm over the edition's members, shows it
// with a stretched lamp and offers the trigger-severity selector (0 off, 1 to
// 3 the lowest member severity that counts). Clicking the lamp resets every
// member, with Shift only the triggered ones. Enabling and disabling the strip
// does nothing.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree; the lamp and the selector are its children.
// The master alarm record stays in the alarm manager after the strip is gone.

#include <string>
#include <vector>

#include "framework/core/MessageSubscriber.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"

class Kavrel;
class KVLAlarmManager;
class KVLMasterAlarmNotificationFrame;
class MultiStateButton;

class KVLMasterAlarmFrame : public PixMapDrawFrame, public MessageSubscriber<KVLMasterAlarmFrame> {
public:
    static constexpr int kStandardHeight = 41;

    // height 0: the standard 41 pixels. The insets narrow the lamp and move
    // the selector in from the strip's edges.
    KVLMasterAlarmFrame(Kavrel* core, Frame* parent, int x, int y, int width, std::vector<std::string> memberNames,
                        int height, int leftInset, int rightInset);
    ~KVLMasterAlarmFrame() override;

    static int GetFrameHeight() { return kStandardHeight; }

    void SetEnabled(bool) override {}
    void Draw(DrawContext* context, const Rect* area) override;

    KVLMasterAlarmNotificationFrame* GetLamp() const { return mLamp; }
    MultiStateButton* GetTriggerSeverityButton() const { return mTriggerSeverityButton; }

private:
    void OnTriggerSeverityChanged(int32_t code);
    void OnAlarmMessage(int32_t code);

    PixMapRef mSkin;
    KVLAlarmManager* mAlarmManager;
    KVLMasterAlarmNotificationFrame* mLamp;
    MultiStateButton* mTriggerSeverityButton;
    HVWCanvas::ColorSpec mFillColour;
    HVWCanvas::ColorSpec mEdgeColour;
};
