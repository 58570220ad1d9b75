#pragma once
// Collects controls by integer id and republishes their value changes on the
// class 'ccac' (code 0, b = the control's id, c = 0). Subclasses react in the
// hooks OnControlValueChanged, OnControlRemoved and OnOtherControlMessage.
//
// Threads: GUI thread only.
// Ownership: the container owns none of its controls; a control's destruction
// removes it from every container (through kMsgClassRemoved on its class).
// Failures: AddControl with an id already present throws
// AppFrame::DuplicateEntry and leaves the container unchanged.
#include <cstddef>
#include <cstdint>
#include <map>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagePublisher.h"

class GenericControl;

class ControlContainer : public MessagePublisher {
public:
    static constexpr int32_t kMsgClass = FourCharCode("ccac");

    ControlContainer(PluginServices* services, void* owner);
    // Removes every control, then withdraws 'ccac'.
    ~ControlContainer() override;

    virtual void AddControl(GenericControl* control, int32_t id, bool flag);
    virtual GenericControl* GetControl(int32_t id) const;
    // The subscription through which the container hears the control of that
    // id (to block it while the owner sets the control), or null.
    SubscriptionRecord* GetControlSubscription(int32_t id) const;
    void RemoveAllControls();
    size_t GetControlCount() const { return mEntries.size(); }
    void* GetOwner() const { return mOwner; }

protected:
    virtual void OnControlRemoved(int32_t id) {}
    virtual void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) {}
    virtual void OnOtherControlMessage(int32_t id, int32_t code, intptr_t b, intptr_t c) {}

    // Entries in id order, for subclasses that walk their controls.
    struct Entry {
        GenericControl* control;
        SubscriptionRecord* subscription;
        bool flag;
    };
    const std::map<int32_t, Entry>& GetEntries() const { return mEntries; }

private:
    static void OnControlMessage(SubscriptionRecord* subscription, void* client, int32_t id, MsgClassRecord* msgClass,
                                 int32_t code, intptr_t b, intptr_t c);
    static void OnControlDetached(SubscriptionRecord* subscription, void* client, int32_t id);

    void* mOwner;
    std::map<int32_t, Entry> mEntries;
};
