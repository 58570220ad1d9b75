/*
 * Implements an integer control and a controller that shares one value among several controls. A
 * set runs SetValue, then StoreValue, which clamps, then the controller's ControlValueChanged with
 * the value mapped into the controller's range, then a publish on the control's own class. The
 * controller stores the value and broadcasts it on its class, and each attached control maps it
 * back through OnControllerMessage. mBroadcasting keeps this loop from feeding itself.
 */
#include "framework/controls/GenericControl.h"

#include "framework/core/MessagingServer.h"

namespace {

// Clears a flag on every way out of a scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
};

}  // namespace

GenericControl::GenericControl(PluginServices* services, int32_t minimum, int32_t maximum, int32_t defaultValue,
                               int32_t msgClassId, CentralController* controller)
    : PluginServicesClient(services),
      mValue(defaultValue),
      mPrevious(defaultValue),
      mMaximum(maximum),
      mMinimum(minimum),
      mDefault(defaultValue),
      mMsgClassId(msgClassId),
      mController(nullptr),
      mMsgClass(nullptr),
      mControllerSubscription(nullptr),
      mQuiet(false),
      mForced(false) {
    // Registered before attaching, since AttachControl subscribes under mMsgClassId and at once
    // delivers the controller's value; during this constructor that delivery reaches
    // GenericControl::SetValue, not a subclass override.
    mMsgClass = GetMessagingServer()->RegisterMsgClass(msgClassId);
    if (controller != nullptr) {
        controller->AttachControl(this);
    }
}

GenericControl::~GenericControl() {
    try {
        if (mController != nullptr) {
            mController->DetachControl(this);
        }
        MessagingServer* server = GetServices() != nullptr ? GetServices()->GetMessagingServerOrNull() : nullptr;
        if (server != nullptr) {
            server->UnregisterMsgClass(mMsgClass);
        }
    } catch (...) {
        // A listener's failure must not escape a destructor.
    }
}

int32_t GenericControl::GetValue() const { return mValue; }

// old is read after mValue is assigned, so it holds the unclamped request. Example with range
// 0..10 and a request of 15: old is 15 and mValue becomes 10, so the virtual SetValue(10) runs.
// The base version finds 10 equal and unforced and returns, so only an override's extra work, such
// as a redraw, happens.
void GenericControl::StoreValue(int32_t value) {
    mPrevious = mValue;
    mValue = value;
    mForced = false;
    const int32_t old = GetValue();
    if (mValue > mMaximum) {
        mValue = mMaximum;
    } else if (mValue < mMinimum) {
        mValue = mMinimum;
    }
    if (old != mValue) {
        SetValue(mValue);
    }
}

void GenericControl::Publish(int32_t code) {
    MessagingServer::Broadcast(mMsgClass, code, mValue, reinterpret_cast<intptr_t>(this));
}

void GenericControl::SetValue(int32_t value) {
    if (value == mValue && !mForced) {
        return;
    }
    StoreValue(value);
    // The controller hears the change first, in its own range; while the controller has
    // mBroadcasting set, this call returns at once.
    if (mController != nullptr) {
        mController->ControlValueChanged(MapToController(), this);
    }
    if (!mQuiet) {
        Publish(ControlMsg::kValueChanged);
    }
}

void GenericControl::ForceSetValue(int32_t value) {
    // StoreValue clears mForced again, so only this call skips the equality test.
    mForced = true;
    SetValue(value);
}

void GenericControl::SetValueQuietly(int32_t value) {
    FlagScope quiet(mQuiet);
    SetValue(value);
}

void GenericControl::ResetToDefault() {
    mForced = true;
    SetValue(mDefault);
}

void GenericControl::SetRange(int32_t minimum, int32_t maximum) {
    mMinimum = minimum;
    mMaximum = maximum;
    const int32_t before = GetValue();
    if (mValue > mMaximum) {
        mValue = mMaximum;
    } else if (mValue < mMinimum) {
        mValue = mMinimum;
    }
    if (mValue != before) {
        SetValue(mValue);
    }
}

// Called only with mController set. Range ends map exactly, and equal ranges pass the value
// through. Otherwise the value is scaled linearly and truncated, and 0.00001 keeps a near-whole
// result from dropping a unit. Example: control 0..100, controller 0..1000, value 25 gives
// 25/100*1000 = 250.
int32_t GenericControl::MapToController() const {
    const CentralController* c = mController;
    if (mValue == mMaximum) {
        return c->mMaximum;
    }
    if (mValue == mMinimum) {
        return c->mMinimum;
    }
    if (mMinimum == c->mMinimum && mMaximum == c->mMaximum) {
        return mValue;
    }
    const double span = static_cast<double>(mMaximum) - mMinimum;
    const double controllerSpan = static_cast<double>(c->mMaximum) - c->mMinimum;
    return static_cast<int32_t>((mValue - static_cast<double>(mMinimum)) / span * controllerSpan + c->mMinimum +
                                0.00001);
}

// Inverse of MapToController. Example: controller 0..1000, control 0..10, controller value 333
// gives 3.33, truncated to 3; 1000 maps straight to 10.
int32_t GenericControl::MapFromController(int32_t controllerValue) const {
    const CentralController* c = mController;
    if (mMinimum == c->mMinimum && mMaximum == c->mMaximum) {
        return controllerValue;
    }
    if (controllerValue == c->mMaximum) {
        return mMaximum;
    }
    if (controllerValue == c->mMinimum) {
        return mMinimum;
    }
    const double span = static_cast<double>(mMaximum) - mMinimum;
    const double controllerSpan = static_cast<double>(c->mMaximum) - c->mMinimum;
    return static_cast<int32_t>((controllerValue - static_cast<double>(c->mMinimum)) / controllerSpan * span +
                                mMinimum + 0.0000000005);
}

void GenericControl::OnControllerMessage(SubscriptionRecord* /*subscription*/, void* client, int32_t /*subRef*/,
                                         MsgClassRecord* /*msgClass*/, int32_t code, intptr_t b, intptr_t /*c*/) {
    auto* self = static_cast<GenericControl*>(client);
    // Clearing both pointers on kMsgClassRemoved stops later sets from calling into a controller
    // that is going away.
    if (code == kMsgClassRemoved) {
        self->mControllerSubscription = nullptr;
        self->mController = nullptr;
    } else if (code == ControlMsg::kValueChanged && self->mController != nullptr) {
        self->SetValue(self->MapFromController(static_cast<int32_t>(b)));
    }
}

void GenericControl::OnControllerDetached(SubscriptionRecord* /*subscription*/, void* client, int32_t /*subRef*/) {
    auto* self = static_cast<GenericControl*>(client);
    self->mControllerSubscription = nullptr;
    self->mController = nullptr;
}

CentralController::CentralController(PluginServices* services, int32_t minimum, int32_t maximum, int32_t defaultValue,
                                     int32_t msgClassId)
    : GenericControl(services, minimum, maximum, defaultValue, msgClassId, nullptr), mBroadcasting(false) {}

void CentralController::SetValue(int32_t value) {
    if (value == mValue && !IsForced()) {
        return;
    }
    ControlValueChanged(value, nullptr);
}

void CentralController::ControlValueChanged(int32_t value, GenericControl* source) {
    // During the broadcast, each attached control's SetValue calls back here and is dropped, so
    // the update ends after one round.
    if (mBroadcasting) {
        return;
    }
    StoreValue(value);
    ValueStored();
    if (!IsQuiet()) {
        // The source's subscription goes to Broadcast, so the control that started the change does
        // not get its own value back.
        FlagScope broadcasting(mBroadcasting);
        MessagingServer::Broadcast(GetMsgClass(), ControlMsg::kValueChanged, mValue, reinterpret_cast<intptr_t>(this),
                                   source != nullptr ? source->mControllerSubscription : nullptr);
    }
}

void CentralController::AttachControl(GenericControl* control) {
    if (control->mController != nullptr) {
        control->mController->DetachControl(control);
    }
    control->mControllerSubscription =
        GetMessagingServer()->Subscribe(GetMsgClass(), &GenericControl::OnControllerMessage, control,
                                        control->mMsgClassId, &GenericControl::OnControllerDetached);
    control->mController = this;
    // Only this control receives the value, and mBroadcasting stops its callback from
    // re-broadcasting to the other controls.
    FlagScope broadcasting(mBroadcasting);
    MessagingServer::DeliverToSubscriber(GetMsgClass(), control->mControllerSubscription, ControlMsg::kValueChanged,
                                         mValue, reinterpret_cast<intptr_t>(this));
}

void CentralController::DetachControl(GenericControl* control) {
    SubscriptionRecord* subscription = control->mControllerSubscription;
    control->mControllerSubscription = nullptr;
    control->mController = nullptr;
    GetMessagingServer()->Unsubscribe(GetMsgClass(), subscription);
}
