#include "framework/core/MessagePublisher.h"

#include <new>
#include <stdexcept>

#include "framework/core/MessagingServer.h"

namespace {
constexpr const char* kPublisherPath = "VSTFramework\\Source\\CoreFramework\\Core\\MessagePublisher";
}  // namespace

MessagePublisher::MessagePublisher(PluginServices* services) : PluginServicesClient(services), mClasses() {}

MessagePublisher::~MessagePublisher() {
    // The virtual Unpublish of a derived class is gone by now; ours is used.
    while (!mClasses.empty()) {
        try {
            MessagePublisher::Unpublish(mClasses.begin()->first);
        } catch (...) {
            // A subscriber's removal handler failed; the class is gone all the same.
        }
    }
}

void MessagePublisher::Publish(int32_t msgClassRef) {
    if (mClasses.count(msgClassRef) != 0) {
        throw std::invalid_argument("MessagePublisher::Publish: msgClassRef is not unique.");
    }
    MsgClassRecord* record = GetMessagingServer()->RegisterMsgClass(msgClassRef);
    mClasses.emplace(msgClassRef, record);
}

void MessagePublisher::Unpublish(int32_t msgClassRef) {
    auto it = mClasses.find(msgClassRef);
    if (it == mClasses.end()) {
        throw BadMsgClassRef(kPublisherPath, 62);
    }
    MsgClassRecord* record = it->second;
    // Forget the key first: a removal handler that throws must not leave the
    // map pointing at a freed class.
    mClasses.erase(it);
    GetMessagingServer()->UnregisterMsgClass(record);
}

void MessagePublisher::SendMsg(int32_t msgClassRef, int32_t code, intptr_t b, intptr_t c,
                               SubscriptionRecord* excluded) {
    MessagingServer::Broadcast(Find(msgClassRef, 106), code, b, c, excluded);
}

void MessagePublisher::PostMsg(int32_t msgClassRef, int32_t code, intptr_t b, intptr_t c, bool freeC) {
    auto it = mClasses.find(msgClassRef);
    if (it == mClasses.end()) {
        if (freeC && c != 0) {
            ::operator delete(reinterpret_cast<void*>(c));  // the block was handed over
        }
        throw BadMsgClassRef(kPublisherPath, 120);
    }
    MsgClassRecord* record = it->second;
    GetMessagingServer()->QueueMessage(record, code, b, c, freeC, nullptr);
}

void MessagePublisher::SetMsgClassBlocked(bool block, int32_t msgClassRef) {
    MessagingServer::Block(Find(msgClassRef, 133), block);
}

MsgClassRecord* MessagePublisher::GetMsgClass(int32_t msgClassRef) const { return Find(msgClassRef, 79); }

void MessagePublisher::UnpublishAll() {
    while (!mClasses.empty()) {
        Unpublish(mClasses.begin()->first);
    }
}

MsgClassRecord* MessagePublisher::Find(int32_t msgClassRef, int line) const {
    auto it = mClasses.find(msgClassRef);
    if (it == mClasses.end()) {
        throw BadMsgClassRef(kPublisherPath, line);
    }
    return it->second;
}
