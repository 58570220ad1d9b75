/*
 * Keeps a map from id to control, its subscription and a flag, and subscribes to each control's
 * message class with static callbacks that carry this container as client and the id. A value
 * change is handed to OnControlValueChanged and then rebroadcast on the container's own class with
 * the id. Removal messages and detach callbacks erase an entry only when it still holds the
 * subscription that fired, so an id re-added later keeps its newer entry.
 */
#include "framework/controls/ControlContainer.h"

#include "framework/controls/GenericControl.h"
#include "framework/core/MessagingServer.h"

namespace {

constexpr const char* kContainerPath = "VSTFramework\\Source\\CoreFramework\\Controls\\ControlContainer";

}  // namespace

ControlContainer::ControlContainer(PluginServices* services, void* owner)
    : MessagePublisher(services), mOwner(owner), mEntries() {
    // Publishes the container's class, which OnControlMessage sends on.
    Publish(kMsgClass);
}

ControlContainer::~ControlContainer() { RemoveAllControls(); }

void ControlContainer::AddControl(GenericControl* control, int32_t id, bool flag) {
    // A duplicate id throws before any subscription is made, so the existing entry stays as it is.
    if (mEntries.count(id) != 0) {
        throw AppFrame::DuplicateEntry(kContainerPath, 62);
    }
    SubscriptionRecord* subscription = GetMessagingServer()->Subscribe(
        control->GetMsgClass(), &ControlContainer::OnControlMessage, this, id, &ControlContainer::OnControlDetached);
    mEntries[id] = Entry{control, subscription, flag};
}

GenericControl* ControlContainer::GetControl(int32_t id) const {
    auto it = mEntries.find(id);
    // Unknown ids give null, here and in GetControlSubscription.
    return it == mEntries.end() ? nullptr : it->second.control;
}

SubscriptionRecord* ControlContainer::GetControlSubscription(int32_t id) const {
    auto it = mEntries.find(id);
    return it == mEntries.end() ? nullptr : it->second.subscription;
}

void ControlContainer::RemoveAllControls() {
    // Without services or a server, entries are dropped without unsubscribing.
    MessagingServer* server = GetServices() != nullptr ? GetServices()->GetMessagingServerOrNull() : nullptr;
    while (!mEntries.empty()) {
        auto it = mEntries.begin();
        const Entry entry = it->second;
        // The entry is erased before Unsubscribe, so any callback it triggers for this id finds no
        // entry.
        mEntries.erase(it);
        if (server != nullptr) {
            server->Unsubscribe(entry.control->GetMsgClass(), entry.subscription);
        }
    }
}

void ControlContainer::OnControlMessage(SubscriptionRecord* subscription, void* client, int32_t id,
                                        MsgClassRecord* /*msgClass*/, int32_t code, intptr_t b, intptr_t c) {
    // client is the container passed to Subscribe.
    auto* self = static_cast<ControlContainer*>(client);
    if (code == kMsgClassRemoved) {
        auto it = self->mEntries.find(id);
        if (it != self->mEntries.end() && it->second.subscription == subscription) {
            self->mEntries.erase(it);
        }
        // OnControlRemoved runs even when the entry was stale or already gone.
        self->OnControlRemoved(id);
    } else if (code == ControlMsg::kValueChanged) {
        // b carries the new value and c the control.
        self->OnControlValueChanged(id, static_cast<int32_t>(b), reinterpret_cast<GenericControl*>(c));
        self->SendMsg(kMsgClass, 0, id, 0);
    } else {
        self->OnOtherControlMessage(id, code, b, c);
    }
}

void ControlContainer::OnControlDetached(SubscriptionRecord* subscription, void* client, int32_t id) {
    auto* self = static_cast<ControlContainer*>(client);
    auto it = self->mEntries.find(id);
    // This uses the same subscription check as the removal message.
    if (it != self->mEntries.end() && it->second.subscription == subscription) {
        self->mEntries.erase(it);
    }
}
