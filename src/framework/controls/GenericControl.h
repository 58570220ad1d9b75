#pragma once
// A user-settable integer value with a range and a default, published on a
// message class of its own (registered under the creator's class id), so any
// number of listeners hear each change:
//   0x20000 value changed (b = value, c = the control as GenericControl*)
//   0x20001 pressed, 0x20002 released, 0x20003 dragged (graphic controls)
// A control may be attached to a CentralController that keeps one shared
// value for several controls of different ranges and maps between them.
//
// Threads: GUI thread only; delivery is synchronous.
// Ownership: the control owns its message class (unregistered by the
// destructor, which first tells every subscriber with kMsgClassRemoved). The
// controller is not owned; either may die first.
// Failures: the messaging exceptions of the server pass through.
#include <cstdint>

#include "framework/core/PluginServices.h"

struct MsgClassRecord;
struct SubscriptionRecord;
class CentralController;

namespace ControlMsg {
inline constexpr int32_t kValueChanged = 0x20000;
inline constexpr int32_t kPressed = 0x20001;
inline constexpr int32_t kReleased = 0x20002;
inline constexpr int32_t kDragged = 0x20003;
}  // namespace ControlMsg

class GenericControl : public PluginServicesClient {
public:
    // Registers the message class; without a controller the value is the
    // default, with one the controller attaches the control and sets its value.
    GenericControl(PluginServices* services, int32_t minimum, int32_t maximum, int32_t defaultValue, int32_t msgClassId,
                   CentralController* controller);
    GenericControl(const GenericControl&) = delete;
    GenericControl& operator=(const GenericControl&) = delete;
    // Detaches from the controller, then unregisters the message class.
    ~GenericControl() override;

    virtual int32_t GetValue() const;
    // Clamps to the range; an unchanged value (unless forced) does nothing.
    // Informs the controller, then publishes 0x20000 unless quiet.
    virtual void SetValue(int32_t value);
    // Publishes even when the value is unchanged.
    virtual void ForceSetValue(int32_t value);
    // Changes the value and informs the controller, but sends no 0x20000.
    virtual void SetValueQuietly(int32_t value);
    virtual void ResetToDefault();
    // Stores the bounds and clamps the value into them without publishing.
    virtual void SetRange(int32_t minimum, int32_t maximum);

    int32_t GetPrevious() const { return mPrevious; }
    int32_t GetMinimum() const { return mMinimum; }
    int32_t GetMaximum() const { return mMaximum; }
    int32_t GetDefault() const { return mDefault; }
    int32_t GetMsgClassId() const { return mMsgClassId; }
    MsgClassRecord* GetMsgClass() const { return mMsgClass; }
    CentralController* GetController() const { return mController; }
    SubscriptionRecord* GetControllerSubscription() const { return mControllerSubscription; }

protected:
    // Steps 2 to 4 of a set: previous, value, clamp, virtual re-set when the
    // clamp changed the value.
    void StoreValue(int32_t value);
    void Publish(int32_t code);
    bool IsQuiet() const { return mQuiet; }
    bool IsForced() const { return mForced; }
    void SetForced() { mForced = true; }

    int32_t mValue;
    int32_t mPrevious;
    int32_t mMaximum;
    int32_t mMinimum;
    int32_t mDefault;
    int32_t mMsgClassId;

private:
    friend class CentralController;
    int32_t MapToController() const;
    int32_t MapFromController(int32_t controllerValue) const;
    static void OnControllerMessage(SubscriptionRecord* subscription, void* client, int32_t subRef,
                                    MsgClassRecord* msgClass, int32_t code, intptr_t b, intptr_t c);
    static void OnControllerDetached(SubscriptionRecord* subscription, void* client, int32_t subRef);

    CentralController* mController;
    MsgClassRecord* mMsgClass;
    SubscriptionRecord* mControllerSubscription;
    bool mQuiet;
    bool mForced;
};

// One shared value for several controls; sends 0x20000 on its own class with
// c = the controller. A change coming from a control is not echoed back to it.
class CentralController : public GenericControl {
public:
    CentralController(PluginServices* services, int32_t minimum, int32_t maximum, int32_t defaultValue,
                      int32_t msgClassId);

    void SetValue(int32_t value) override;
    // A new value from an attached control (source) or from SetValue (null).
    virtual void ControlValueChanged(int32_t value, GenericControl* source);
    // Moves the control to this controller and gives it the current value.
    virtual void AttachControl(GenericControl* control);
    virtual void DetachControl(GenericControl* control);
    // Called after each stored value; empty here.
    virtual void ValueStored() {}

private:
    bool mBroadcasting;
};

// A controller for two-state shared values.
class BooleanController : public CentralController {
public:
    using CentralController::CentralController;
};
