/*
 * Keeps message classes in an intrusive list, each with its own list of subscriptions, and
 * delivers messages either at once through Broadcast or through a mutex-guarded queue. Records are
 * never freed during a delivery: while a DeliveryScope is open, removal only marks them, and
 * EndDelivery frees them when the outermost delivery on that class ends. A subscription made on
 * the editor thread is editor-bound, and a delivery to it from any other thread is queued for it
 * instead.
 */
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
    // Each delivery and each UnregisterMsgClass opens one of these; the depth count tells
    // Unsubscribe and EndDelivery whether records may be freed now.
    explicit DeliveryScope(MsgClassRecord* msgClass) : mClass(msgClass) { ++mClass->deliveryDepth; }
    ~DeliveryScope() { MessagingServer::EndDelivery(mClass); }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

    MsgClassRecord* mClass;
};

// The editor thread is cleared first, so DefersEditorMessages is false while the classes are
// unregistered below, and removal callbacks run directly instead of being queued.
MessagingServer::~MessagingServer() {
    mEditorThread.store(std::thread::id(), std::memory_order_release);
    while (mQueue != nullptr) {
        QueuedMessage* message = mQueue;
        mQueue = message->next;
        FreeQueuedMessage(message);
    }
    // UnregisterMsgClass unlinks the head before anything can throw, so each pass shortens the
    // list even when a callback fails.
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

// Unlinking the class and discarding its queued messages first means no later dispatch can reach
// it, and marking it removed makes QueueMessage drop anything a callback posts to it.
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
        // The scan restarts from the head because a callback may subscribe or unsubscribe; each
        // record is marked before it is handled, so a restart skips it.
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
            // An unblocked subscription learns of the removal from kMsgClassRemoved, so its detach
            // is cleared; a blocked one gets no message and is told only through detach, so its
            // owner can drop its pointer.
            if (s->blockCount <= 0 && msgClass->blockCount <= 0) {
                s->detach = nullptr;  // told through its callback
                try {
                    if (s->callback != nullptr) {
                        s->callback(s, s->client, s->subRef, msgClass, kMsgClassRemoved, 0, 0);
                    }
                } catch (...) {
                    // Only the first failure is kept, so every subscription is handled before
                    // anything propagates.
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

SubscriptionRecord* MessagingServer::Subscribe(MsgClassRecord* msgClass, SubscriptionCallback callback, void* client,
                                               int32_t subRef, SubscriptionDetach detach) {
    // A null class yields a null record, which callers treat as nothing subscribed.
    if (msgClass == nullptr) {
        return nullptr;
    }
    auto* record = new SubscriptionRecord{};
    record->callback = callback;
    record->client = client;
    record->subRef = subRef;
    record->detach = detach;
    // Example: if the editor thread is T and this call runs on T, the record is editor-bound; with
    // no editor thread registered, nothing is bound.
    const std::thread::id editor = msgClass->server->mEditorThread.load(std::memory_order_acquire);
    record->editorBound = editor != std::thread::id() && editor == std::this_thread::get_id();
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
    // A record already marked removed, for instance during UnregisterMsgClass, needs nothing more
    // here; EndDelivery frees it.
    if (subscription->removed) {
        return;
    }
    subscription->removed = true;
    --msgClass->subscriptionCount;
    ForgetExcluded(subscription);
    // During a delivery the record stays linked, since a Broadcast loop may hold it as its next
    // pointer; EndDelivery frees it later.
    if (msgClass->deliveryDepth == 0) {
        IntrusiveList::Unlink(msgClass->subscriptions, subscription);
        delete subscription;
    }
}

void MessagingServer::Block(MsgClassRecord* msgClass, bool block) {
    if (msgClass == nullptr) {
        return;
    }
    // Blocks nest: two blocks and one unblock leave the count at 1, still blocked, and an unblock
    // at 0 keeps it at 0 instead of going negative.
    msgClass->blockCount = block ? msgClass->blockCount + 1 : (msgClass->blockCount > 1 ? msgClass->blockCount - 1 : 0);
}

void MessagingServer::Block(SubscriptionRecord* subscription, bool block) {
    if (subscription == nullptr) {
        return;
    }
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
    Deliver(msgClass, subscription, code, b, c);
}

void MessagingServer::Deliver(MsgClassRecord* msgClass, SubscriptionRecord* subscription, int32_t code, intptr_t b,
                              intptr_t c) {
    MessagingServer* server = msgClass->server;
    // A message deferred here comes back through DeliverDeferredMessages or DispatchQueuedMessages
    // on the editor thread, where DefersEditorMessages is false and the callback is called.
    if (subscription->editorBound && server != nullptr && server->DefersEditorMessages()) {
        server->QueueFor(msgClass, subscription, code, b, c);
        return;
    }
    subscription->callback(subscription, subscription->client, subscription->subRef, msgClass, code, b, c);
}

bool MessagingServer::DefersEditorMessages() const {
    const std::thread::id editor = mEditorThread.load(std::memory_order_acquire);
    return editor != std::thread::id() && editor != std::this_thread::get_id();
}

void MessagingServer::QueueFor(MsgClassRecord* msgClass, SubscriptionRecord* subscription, int32_t code, intptr_t b,
                               intptr_t c) {
    // Targeted messages are built without kFreeC, so FreeQueuedMessage never releases their c.
    auto* message = new QueuedMessage{};
    message->msgClass = msgClass;
    message->code = code;
    message->b = b;
    message->c = c;
    message->target = subscription;
    std::lock_guard<std::mutex> lock(mQueueMutex);
    // The same message waiting already says nothing new: it moves to the end, so that a
    // host thread that repeats a change cannot grow the queue without bound.
    QueuedMessage** link = &mQueue;
    // Example: a host thread sends the same change twice before the editor idles; the second call
    // frees the first waiting copy and appends the new one, leaving one message.
    while (*link != nullptr) {
        QueuedMessage* m = *link;
        if (m->target == subscription && m->msgClass == msgClass && m->code == code && m->b == b && m->c == c) {
            *link = m->next;
            FreeQueuedMessage(m);
            break;
        }
        link = &m->next;
    }
    IntrusiveList::Append(mQueue, message);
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
        if (!s->removed && s != excluded && s->blockCount <= 0 && msgClass->blockCount <= 0 && s->callback != nullptr) {
            Deliver(msgClass, s, code, b, c);
        }
        s = next;
    }
}

void MessagingServer::SetSubscriptionUserData(SubscriptionRecord* subscription, void* userData) {
    if (subscription != nullptr) {
        subscription->userData = userData;
    }
}

void* MessagingServer::GetSubscriptionUserData(const SubscriptionRecord* subscription) {
    return subscription != nullptr ? subscription->userData : nullptr;
}

void MessagingServer::QueueMessage(MsgClassRecord* msgClass, int32_t code, intptr_t b, intptr_t c, bool freeC,
                                   SubscriptionRecord* excluded) {
    // The message is built before the class check, so a dropped message still goes through
    // FreeQueuedMessage, which releases a handed-over c block.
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
    std::lock_guard<std::mutex> lock(mQueueMutex);
    IntrusiveList::Append(mQueue, message);
}

void MessagingServer::DispatchQueuedMessages() {
    // A callback that calls this again returns at once; the outer loop still picks up anything it
    // queued, because TakeNext rereads the queue on each pass.
    if (mDispatching) {
        return;
    }
    struct DispatchFlag {
        explicit DispatchFlag(bool& flag) : mFlag(flag) { mFlag = true; }
        ~DispatchFlag() { mFlag = false; }
        bool& mFlag;
    } dispatching(mDispatching);

    // Messages held for the editor stay queued unless this is the editor's thread.
    const bool editorThread = !DefersEditorMessages();
    // Each message is taken out under the lock and delivered without it, so callbacks may queue
    // more; Release frees the message even when a callback throws, and the remaining messages stay
    // queued.
    while (QueuedMessage* message = TakeNext(editorThread ? kAnyMessage : kUntargeted)) {
        struct Release {
            ~Release() { FreeQueuedMessage(mMessage); }
            QueuedMessage* mMessage;
        } release{message};
        if (message->target != nullptr) {
            DeliverToSubscriber(message->msgClass, message->target, message->code, message->b, message->c);
        } else {
            Broadcast(message->msgClass, message->code, message->b, message->c, message->excluded);
        }
    }
}

void MessagingServer::DeliverDeferredMessages() {
    if (DefersEditorMessages()) {
        return;
    }
    while (QueuedMessage* message = TakeNext(kTargeted)) {
        struct Release {
            ~Release() { FreeQueuedMessage(mMessage); }
            QueuedMessage* mMessage;
        } release{message};
        DeliverToSubscriber(message->msgClass, message->target, message->code, message->b, message->c);
    }
}

QueuedMessage* MessagingServer::TakeNext(Selection selection) {
    std::lock_guard<std::mutex> lock(mQueueMutex);
    QueuedMessage** link = &mQueue;
    while (*link != nullptr) {
        QueuedMessage* m = *link;
        const bool targeted = m->target != nullptr;
        // kAnyMessage takes the first message; otherwise the first whose targeted state matches,
        // so kUntargeted skips held editor messages ahead of it.
        if (selection == kAnyMessage || (selection == kTargeted) == targeted) {
            *link = m->next;
            m->next = nullptr;
            return m;
        }
        link = &m->next;
    }
    return nullptr;
}

int32_t MessagingServer::GetQueuedMessageCount() const {
    std::lock_guard<std::mutex> lock(mQueueMutex);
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
    // Example: Broadcast opens depth 1; a callback unregisters the class, and that scope goes from
    // 2 back to 1, so the record survives; Broadcast's own scope reaches 0 and frees it here.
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

// Frees each message on the class, releasing handed-over c blocks, so the queue never refers to a
// class about to be freed.
void MessagingServer::DiscardQueuedFor(const MsgClassRecord* msgClass) {
    std::lock_guard<std::mutex> lock(mQueueMutex);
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
    // A queued message must not exclude a later record that reuses this address, and
    // one held for the subscription goes with it.
    std::lock_guard<std::mutex> lock(mQueueMutex);
    QueuedMessage** link = &mQueue;
    while (*link != nullptr) {
        QueuedMessage* m = *link;
        if (m->target == subscription) {
            *link = m->next;
            FreeQueuedMessage(m);
            continue;
        }
        if (m->excluded == subscription) {
            m->excluded = nullptr;
        }
        link = &m->next;
    }
}

void MessagingServer::FreeQueuedMessage(QueuedMessage* message) {
    if ((message->flags & QueuedMessage::kFreeC) != 0 && message->c != 0) {
        ::operator delete(reinterpret_cast<void*>(message->c));
    }
    delete message;
}
