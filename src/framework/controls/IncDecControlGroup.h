#pragma once
// Joins an increment and a decrement button into an auto-repeating step
// control: each click steps once (from the button's own change to 1); a held
// button repeats 20 ticks after the press, then every 6 ticks, and every tick
// once it has been held 120 ticks. With a target value the group steps it
// (clamped, or wrapped when wrap is on); without one, each repeat republishes
// the held button's value so its listeners see one more step.
//
// Threads: GUI thread only.
// Ownership: owned by nobody: the group deletes itself when its last button
// is gone. The buttons and the target are not owned.
#include <cstdint>

#include "framework/controls/ControlContainer.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/TimerClient.h"

class GraphicControl;

class IncDecControlGroup : public ControlContainer,
                           public MessageSubscriber<IncDecControlGroup>,
                           public TimerClient<IncDecControlGroup> {
public:
    static constexpr int32_t kRepeatDelay = 20;
    static constexpr int32_t kRepeatPeriod = 6;
    static constexpr int32_t kFastAfter = 120;

    // target may be null.
    static IncDecControlGroup* Create(PluginServices* services, GraphicControl* increment, GraphicControl* decrement,
                                      GenericControl* target);
    ~IncDecControlGroup() override;

    // Steps the target by step x direction; nothing without a target.
    void Step(int32_t direction);
    GenericControl* GetTarget() const { return mTarget; }

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;
    void OnControlRemoved(int32_t id) override;

private:
    IncDecControlGroup(PluginServices* services, GraphicControl* increment, GraphicControl* decrement,
                       GenericControl* target);
    void OnButtonMessage(int32_t code);
    void OnRepeatTimer();

    GraphicControl* mIncrement;
    GraphicControl* mDecrement;
    GenericControl* mTarget;
    int32_t mStep;
    uint32_t mPressTick;
    bool mWrap;
};
