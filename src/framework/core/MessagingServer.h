#pragma once
// The per-instance registry of message classes and their subscriptions.
//
// A message is a class (the record it is sent on), a code and two
// pointer-sized argument words b and c. `Broadcast` delivers at once in the
// caller's thread; `QueueMessage` appends to a queue that
// `DispatchQueuedMessages` delivers later, oldest first, on the GUI thread.
// Classes and subscriptions are pushed at the front of their lists, so the
// newest class and the newest subscription are visited first.
//
// Threads: no lock. One server is used by one thread at a time (sends happen
// in the sender's thread; the queue is dispatched on the GUI thread).
//
// Ownership and lifetime:
// - The server owns every class, subscription and queued-message record.
// - A record is never freed while a delivery on its class is under way: a
//   callback may unsubscribe any subscription of the class, or unregister the
//   class itself, in the middle of a broadcast; the records are marked removed
//   and freed when the outermost delivery on the class returns.
// - Every subscription record that the server frees without its owner's
//   `Unsubscribe` is announced: unblocked ones receive `kMsgClassRemoved`
//   through their callback, blocked ones through their detach function (given
//   at `Subscribe`), so an owner never keeps a pointer to a freed record.
// - Unregistering a class also discards the messages still queued for it.
//
// Failures: exceptions thrown by a callback propagate out of `Broadcast` (the
// later subscriptions of that send are skipped) and out of
// `DispatchQueuedMessages` (the message being delivered has already left the
// queue and is not delivered again; the rest stay queued).

#include <cstdint>

#include "framework/core/AppFrameException.h"

class MessagingServer;
struct MsgClassRecord;
struct SubscriptionRecord;

// The code that unblocked subscriptions of a class receive (b = c = 0) when the
// class is unregistered.
inline constexpr int32_t kMsgClassRemoved = -32768;

// Called for each delivered message; client and subRef are passed back as given
// at subscription.
using SubscriptionCallback = void (*)(SubscriptionRecord* subscription, void* client, int32_t subRef,
                                      MsgClassRecord* msgClass, int32_t code, intptr_t b, intptr_t c);

// Called when the server frees a subscription whose callback was not told
// (because it or its class was blocked when the class went away). Must not throw.
using SubscriptionDetach = void (*)(SubscriptionRecord* subscription, void* client, int32_t subRef);

struct SubscriptionRecord {
    SubscriptionRecord* next = nullptr;
    int32_t blockCount = 0;  // blocked while > 0
    SubscriptionCallback callback = nullptr;
    void* client = nullptr;
    void* userData = nullptr;
    int32_t subRef = 0;
    SubscriptionDetach detach = nullptr;
    bool removed = false;  // unsubscribed; freed once no delivery on its class is under way
};

struct MsgClassRecord {
    MsgClassRecord* next = nullptr;
    int32_t blockCount = 0;  // blocked while > 0
    SubscriptionRecord* subscriptions = nullptr;
    int32_t subscriptionCount = 0;  // live (not removed) subscriptions
    int32_t msgClassRef = 0;
    MessagingServer* server = nullptr;
    int32_t deliveryDepth = 0;  // deliveries on this class under way
    bool removed = false;       // unregistered; freed once deliveryDepth falls to 0
};

struct QueuedMessage {
    static constexpr uint32_t kFreeC = 1;

    QueuedMessage* next = nullptr;
    uint32_t flags = 0;
    MsgClassRecord* msgClass = nullptr;
    int32_t code = 0;
    intptr_t b = 0;
    intptr_t c = 0;
    SubscriptionRecord* excluded = nullptr;
};

class MessagingServer {
public:
    class BadMsgClassId : public AppFrame::Exception {
    public:
        BadMsgClassId(const char* path, int line) : AppFrame::Exception(path, line) {}
    };

    MessagingServer() = default;
    MessagingServer(const MessagingServer&) = delete;
    MessagingServer& operator=(const MessagingServer&) = delete;
    // Discards the queued messages, then unregisters every class, newest first
    // (subscribers are told as by UnregisterMsgClass; exceptions of callbacks
    // are swallowed here).
    virtual ~MessagingServer();

    // A new class with no subscriptions, pushed at the front. Duplicate keys are
    // not detected here (MessagePublisher does that).
    MsgClassRecord* RegisterMsgClass(int32_t msgClassRef);

    // Discards the class's queued messages, tells every subscription (newest
    // first; see the header comment), frees the subscriptions and the class.
    // Null does nothing. A record this server does not hold throws BadMsgClassId
    // and is left untouched. If a removal callback throws, the removal is
    // completed and the first exception is rethrown.
    void UnregisterMsgClass(MsgClassRecord* msgClass);

    // A new subscription (block count 0, user data null) pushed at the front.
    // `detach` (optional) is called if the server frees it untold.
    SubscriptionRecord* Subscribe(MsgClassRecord* msgClass, SubscriptionCallback callback, void* client,
                                  int32_t subRef, SubscriptionDetach detach = nullptr);

    // Removes the subscription. Null, or one not in that class's list, is ignored.
    // Unsubscribing a record that is already being removed only releases it
    // (its detach function will not be called).
    void Unsubscribe(MsgClassRecord* msgClass, SubscriptionRecord* subscription);

    // +1 (block) or -1 (unblock); never below 0. Blocking nests.
    static void Block(MsgClassRecord* msgClass, bool block);
    static void Block(SubscriptionRecord* subscription, bool block);

    // Calls one subscription's callback unless it or its class is blocked.
    static void DeliverToSubscriber(MsgClassRecord* msgClass, SubscriptionRecord* subscription, int32_t code,
                                    intptr_t b, intptr_t c);

    // Synchronous delivery to every unblocked subscription except `excluded`,
    // newest first. The class's block count is read again before each call.
    // Subscriptions added during the broadcast are first called by the next one.
    static void Broadcast(MsgClassRecord* msgClass, int32_t code, intptr_t b, intptr_t c,
                          SubscriptionRecord* excluded = nullptr);

    static void SetSubscriptionUserData(SubscriptionRecord* subscription, void* userData);
    static void* GetSubscriptionUserData(const SubscriptionRecord* subscription);

    // Appends a message; nothing is delivered yet. With freeC, c (when not 0)
    // is a block from ::operator new that the server releases with
    // ::operator delete after delivery or when the message is discarded.
    // Posting to a class that is being removed discards the message at once.
    void QueueMessage(MsgClassRecord* msgClass, int32_t code, intptr_t b, intptr_t c, bool freeC,
                      SubscriptionRecord* excluded = nullptr);

    // Delivers the queue oldest first, including messages posted meanwhile.
    // Each message leaves the queue before it is delivered. A nested call from
    // inside a delivery returns at once.
    void DispatchQueuedMessages();

    // Introspection for owners and tests.
    const MsgClassRecord* GetFirstMsgClass() const { return mClasses; }
    int32_t GetQueuedMessageCount() const;

private:
    friend struct DeliveryScope;

    static void FreeSubscriptions(MsgClassRecord* msgClass, bool onlyRemoved);
    static void EndDelivery(MsgClassRecord* msgClass);
    void DiscardQueuedFor(const MsgClassRecord* msgClass);
    void ForgetExcluded(const SubscriptionRecord* subscription);
    static void FreeQueuedMessage(QueuedMessage* message);

    MsgClassRecord* mClasses = nullptr;
    QueuedMessage* mQueue = nullptr;
    bool mDispatching = false;
};
