#include "framework/core/MessagingServer.h"

#include <exception>
#include <new>

#include "framework/core/IntrusiveList.h"

namespace {
constexpr const char* kServerPath = "VSTFramework\\Source\\CoreFramework\\Core\\MessagingServer";
}  // namespace

// Holds a class record alive while a delivery on it is under way; the records
// marked removed meanwhile are freed when the outermost delivery ends, also
// when a callback throws.
struct DeliveryScope {
    explicit DeliveryScope(MsgClassRecord* msgClass) : mClass(msgClass) { ++mClass->deliveryDepth; }
    ~DeliveryScope() { MessagingServer::EndDelivery(mClass); }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

    MsgClassRecord* mClass;
};

MessagingServer::~MessagingServer() {
    while (mQueue != nullptr) {
        QueuedMessage* message = mQueue;
        mQueue = message->next;
        FreeQueuedMessage(message);
    }
    while (mClasses != nullptr) {
        try {
            UnregisterMsgClass(mClasses);
        } catch (...) {
            // A removal callback failed; the class is gone all the same.
        }
    }
}

MsgClassRecord* MessagingServer::RegisterMsgClass(int32_t msgClassRef) {
    auto* record = new MsgClassRecord{};
    record->msgClassRef = msgClassRef;
    record->server = this;
    IntrusiveList::PushFront(mClasses, record);
    return record;
}

void MessagingServer::UnregisterMsgClass(MsgClassRecord* msgClass) {
    if (msgClass == nullptr) {
        return;
    }
    if (!IntrusiveList::Unlink(mClasses, msgClass)) {
        throw BadMsgClassId(kServerPath, 89);
    }
    DiscardQueuedFor(msgClass);
    msgClass->removed = true;

    std::exception_ptr firstFailure;
    {
        DeliveryScope scope(msgClass);
        for (;;) {
            SubscriptionRecord* s = msgClass->subscriptions;
            while (s != nullptr && s->removed) {
                s = s->next;
            }
            if (s == nullptr) {
                break;
            }
            s->removed = true;
            --msgClass->subscriptionCount;
            ForgetExcluded(s);
            if (s->blockCount <= 0 && msgClass->blockCount <= 0) {
                s->detach = nullptr;  // told through its callback
                try {
                    if (s->callback != nullptr) {
                        s->callback(s, s->client, s->subRef, msgClass, kMsgClassRemoved, 0, 0);
                    }
                } catch (...) {
                    if (!firstFailure) {
                        firstFailure = std::current_exception();
                    }
                }
            } else if (s->detach != nullptr) {
                SubscriptionDetach detach = s->detach;
                s->detach = nullptr;
                detach(s, s->client, s->subRef);
            }
        }
    }  // frees the class unless an outer delivery on it is still under way
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

SubscriptionRecord* MessagingServer::Subscribe(MsgClassRecord* msgClass, SubscriptionCallback callback,
                                               void* client, int32_t subRef, SubscriptionDetach detach) {
    auto* record = new SubscriptionRecord{};
    record->callback = callback;
    record->client = client;
    record->subRef = subRef;
    record->detach = detach;
    IntrusiveList::PushFront(msgClass->subscriptions, record);
    ++msgClass->subscriptionCount;
    return record;
}

void MessagingServer::Unsubscribe(MsgClassRecord* msgClass, SubscriptionRecord* subscription) {
    if (msgClass == nullptr || subscription == nullptr ||
        !IntrusiveList::Contains(msgClass->subscriptions, subscription)) {
        return;
    }
    // The owner lets go: whatever happens to the record now, it is not told.
    subscription->detach = nullptr;
    if (subscription->removed) {
        return;
    }
    subscription->removed = true;
    --msgClass->subscriptionCount;
    ForgetExcluded(subscription);
    if (msgClass->deliveryDepth == 0) {
        IntrusiveList::Unlink(msgClass->subscriptions, subscription);
        delete subscription;
    }
}

void MessagingServer::Block(MsgClassRecord* msgClass, bool block) {
    msgClass->blockCount = block ? msgClass->blockCount + 1 : (msgClass->blockCount > 1 ? msgClass->blockCount - 1 : 0);
}

void MessagingServer::Block(SubscriptionRecord* subscription, bool block) {
    subscription->blockCount =
        block ? subscription->blockCount + 1 : (subscription->blockCount > 1 ? subscription->blockCount - 1 : 0);
}

void MessagingServer::DeliverToSubscriber(MsgClassRecord* msgClass, SubscriptionRecord* subscription, int32_t code,
                                          intptr_t b, intptr_t c) {
    if (msgClass == nullptr || subscription == nullptr || subscription->removed || subscription->blockCount > 0 ||
        msgClass->blockCount > 0 || subscription->callback == nullptr) {
        return;
    }
    DeliveryScope scope(msgClass);
    subscription->callback(subscription, subscription->client, subscription->subRef, msgClass, code, b, c);
}

void MessagingServer::Broadcast(MsgClassRecord* msgClass, int32_t code, intptr_t b, intptr_t c,
                                SubscriptionRecord* excluded) {
    if (msgClass == nullptr || msgClass->subscriptions == nullptr) {
        return;
    }
    DeliveryScope scope(msgClass);
    SubscriptionRecord* s = msgClass->subscriptions;
    while (s != nullptr) {
        // Removed records stay linked until the delivery ends, so the successor
        // is valid whatever the callback unsubscribes.
        SubscriptionRecord* next = s->next;
        if (!s->removed && s != excluded && s->blockCount <= 0 && msgClass->blockCount <= 0 &&
            s->callback != nullptr) {
            s->callback(s, s->client, s->subRef, msgClass, code, b, c);
        }
        s = next;
    }
}

void MessagingServer::SetSubscriptionUserData(SubscriptionRecord* subscription, void* userData) {
    subscription->userData = userData;
}

void* MessagingServer::GetSubscriptionUserData(const SubscriptionRecord* subscription) {
    return subscription->userData;
}

void MessagingServer::QueueMessage(MsgClassRecord* msgClass, int32_t code, intptr_t b, intptr_t c, bool freeC,
                                   SubscriptionRecord* excluded) {
    auto* message = new QueuedMessage{};
    message->flags = freeC ? QueuedMessage::kFreeC : 0u;
    message->msgClass = msgClass;
    message->code = code;
    message->b = b;
    message->c = c;
    message->excluded = excluded;
    if (msgClass == nullptr || msgClass->removed) {
        FreeQueuedMessage(message);
        return;
    }
    IntrusiveList::Append(mQueue, message);
}

void MessagingServer::DispatchQueuedMessages() {
    if (mDispatching) {
        return;
    }
    struct DispatchFlag {
        explicit DispatchFlag(bool& flag) : mFlag(flag) { mFlag = true; }
        ~DispatchFlag() { mFlag = false; }
        bool& mFlag;
    } dispatching(mDispatching);

    while (mQueue != nullptr) {
        QueuedMessage* message = mQueue;
        mQueue = message->next;
        struct Release {
            ~Release() { FreeQueuedMessage(mMessage); }
            QueuedMessage* mMessage;
        } release{message};
        Broadcast(message->msgClass, message->code, message->b, message->c, message->excluded);
    }
}

int32_t MessagingServer::GetQueuedMessageCount() const {
    int32_t count = 0;
    for (const QueuedMessage* m = mQueue; m != nullptr; m = m->next) {
        ++count;
    }
    return count;
}

void MessagingServer::FreeSubscriptions(MsgClassRecord* msgClass, bool onlyRemoved) {
    SubscriptionRecord** link = &msgClass->subscriptions;
    while (*link != nullptr) {
        SubscriptionRecord* s = *link;
        if (onlyRemoved && !s->removed) {
            link = &s->next;
            continue;
        }
        *link = s->next;
        if (!s->removed) {
            // Subscribed to a class that was already going away: tell the owner.
            --msgClass->subscriptionCount;
            if (s->detach != nullptr) {
                s->detach(s, s->client, s->subRef);
            }
        }
        delete s;
    }
}

void MessagingServer::EndDelivery(MsgClassRecord* msgClass) {
    if (--msgClass->deliveryDepth > 0) {
        return;
    }
    if (msgClass->removed) {
        FreeSubscriptions(msgClass, false);
        delete msgClass;
    } else {
        FreeSubscriptions(msgClass, true);
    }
}

void MessagingServer::DiscardQueuedFor(const MsgClassRecord* msgClass) {
    QueuedMessage** link = &mQueue;
    while (*link != nullptr) {
        QueuedMessage* m = *link;
        if (m->msgClass == msgClass) {
            *link = m->next;
            FreeQueuedMessage(m);
        } else {
            link = &m->next;
        }
    }
}

void MessagingServer::ForgetExcluded(const SubscriptionRecord* subscription) {
    // A queued message must not exclude a later record that reuses this address.
    for (QueuedMessage* m = mQueue; m != nullptr; m = m->next) {
        if (m->excluded == subscription) {
            m->excluded = nullptr;
        }
    }
}

void MessagingServer::FreeQueuedMessage(QueuedMessage* message) {
    if ((message->flags & QueuedMessage::kFreeC) != 0 && message->c != 0) {
        ::operator delete(reinterpret_cast<void*>(message->c));
    }
    delete message;
}
