/*
 * Ties two buttons to stepping, with repeat while a button is held. The ids +1 and -1 serve as
 * container ids, subscription refs, timer ids and step directions, so one value flows through all
 * of them. A button's change to 1 steps once, and its kPressed starts a periodic timer that
 * kReleased stops. Each firing steps again and shortens the period once the button has been held
 * long enough.
 */
#include "framework/controls/IncDecControlGroup.h"

#include "framework/controls/GraphicControl.h"
#include "framework/core/Ticks.h"

IncDecControlGroup* IncDecControlGroup::Create(PluginServices* services, GraphicControl* increment,
                                               GraphicControl* decrement, GenericControl* target) {
    // The constructor is private, so groups exist only on the heap, as OnControlRemoved's delete
    // this needs.
    return new IncDecControlGroup(services, increment, decrement, target);
}

IncDecControlGroup::IncDecControlGroup(PluginServices* services, GraphicControl* increment, GraphicControl* decrement,
                                       GenericControl* target)
    : ControlContainer(services, nullptr),
      MessageSubscriber<IncDecControlGroup>(services),
      TimerClient<IncDecControlGroup>(services, this),
      mIncrement(increment),
      mDecrement(decrement),
      mTarget(target),
      mStep(1),
      mPressTick(0),
      mWrap(false) {
    AddControl(increment, +1, false);
    AddControl(decrement, -1, false);
    Subscribe(increment->GetControlMsgClass(), +1, &IncDecControlGroup::OnButtonMessage);
    Subscribe(decrement->GetControlMsgClass(), -1, &IncDecControlGroup::OnButtonMessage);
}

IncDecControlGroup::~IncDecControlGroup() {
    StopTimer(+1);
    StopTimer(-1);
    Unsubscribe(+1);
    Unsubscribe(-1);
}

void IncDecControlGroup::Step(int32_t direction) {
    // Most groups are made without a target: their buttons' listeners do the
    // stepping, so there is nothing to change here.
    if (mTarget == nullptr) return;
    // Widened to 64 bits so value + step cannot overflow. Example with range 0..9 and wrap on: 9 +
    // 1 = 10 exceeds the maximum and becomes 0.
    int64_t v = static_cast<int64_t>(mTarget->GetValue()) + static_cast<int64_t>(mStep) * direction;
    if (mWrap) {
        if (v > mTarget->GetMaximum()) {
            v = mTarget->GetMinimum();
        } else if (v < mTarget->GetMinimum()) {
            v = mTarget->GetMaximum();
        }
    } else if (v > mTarget->GetMaximum()) {
        v = mTarget->GetMaximum();
    } else if (v < mTarget->GetMinimum()) {
        v = mTarget->GetMinimum();
    }
    mTarget->SetValue(static_cast<int32_t>(v));
}

void IncDecControlGroup::OnControlValueChanged(int32_t id, int32_t value, GenericControl* /*control*/) {
    if (value == 1) Step(id);
}

void IncDecControlGroup::OnControlRemoved(int32_t id) {
    const int32_t subRef = id;
    StopTimer(subRef);
    if (GetControlCount() == 0) {
        // Runs after the last button is removed; nothing may touch members after it.
        delete this;
    }
}

void IncDecControlGroup::OnButtonMessage(int32_t code) {
    const int32_t subRef = GetCurrentSubRef();
    if (code == ControlMsg::kPressed) {
        mPressTick = GetTicks();
        StopTimer(subRef);
        // The timer is restarted, so a second press does not stack timers.
        StartTimer(TimerManager::kPeriodic, kRepeatDelay, &IncDecControlGroup::OnRepeatTimer, subRef);
    } else if (code == ControlMsg::kReleased) {
        StopTimer(subRef);
    }
}

void IncDecControlGroup::OnRepeatTimer() {
    const int32_t userId = GetCurrentUserId();
    const uint32_t held = GetTicks() - mPressTick;
    // Unsigned subtraction stays correct across tick wraparound. Example: pressed at 1000 and
    // firing at 1122, held is 122, which is at least 120, so the period becomes 1.
    ResetTimer(userId, held >= static_cast<uint32_t>(kFastAfter) ? 1 : kRepeatPeriod);
    if (mTarget != nullptr) {
        Step(userId);
    } else if (GenericControl* button = GetControl(userId)) {
        // Re-setting the unchanged value is forced, so listeners hear one more kValueChanged.
        button->ForceSetValue(button->GetValue());
    }
}
