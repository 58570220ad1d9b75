#pragma once
// The subscriber through which a spectrum service follows the configuration's
// message class 'main': every message reaches Owner::HandleConfigMessage in the
// sender's thread. Owned by the service; its destructor unsubscribes.
#include <cstddef>

#include "framework/core/MessageSubscriber.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"

template <class Owner>
class SpecConfigProxy : public MessageSubscriber<SpecConfigProxy<Owner>> {
public:
    SpecConfigProxy(PluginServices* services, Owner& owner, KVLSpecConfig& config)
        : MessageSubscriber<SpecConfigProxy<Owner>>(services), mOwner(owner) {
        this->Subscribe(config.GetMsgClass(SpecConfigMsg::kClass), 0, &SpecConfigProxy::OnConfigMessage, true);
    }
    void OnConfigMessage(int32_t code) { mOwner.HandleConfigMessage(code); }

private:
    Owner& mOwner;
};
