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
// Threads: the class and subscription lists have no lock: one thread at a time
// registers, subscribes or sends (the host adapter's effect lock keeps a host
// thread's sends apart from the editor's work). The queue has its own lock.
//
// The editor's thread: while an editor is open, the thread that owns it is
// named here (SetEditorThread). Subscriptions made on that thread meanwhile are
// the editor's (its frames, controls and their helpers); a message for one of
// them sent from any other thread is not delivered there but queued for that
// subscription alone and delivered by the editor's next DispatchQueuedMessages,
// so an editor object is only ever called on its own thread. A message equal to
// one still waiting for the same subscription replaces it (at the end of the
// queue). A subscription that goes away takes its queued messages with it.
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

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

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
    bool removed = false;      // unsubscribed; freed once no delivery on its class is under way
    bool editorBound = false;  // made on the editor's thread while it was open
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
    SubscriptionRecord* target = nullptr;  // set: for this subscription only (see header)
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
    // `detach` (optional) is called if the server frees it untold. A null
    // class subscribes nothing and returns null.
    SubscriptionRecord* Subscribe(MsgClassRecord* msgClass, SubscriptionCallback callback, void* client, int32_t subRef,
                                  SubscriptionDetach detach = nullptr);

    // Removes the subscription. Null, or one not in that class's list, is ignored.
    // Unsubscribing a record that is already being removed only releases it
    // (its detach function will not be called).
    void Unsubscribe(MsgClassRecord* msgClass, SubscriptionRecord* subscription);

    // +1 (block) or -1 (unblock); never below 0. Blocking nests. Null does nothing.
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

    // The thread that owns the open editor; a default id (no editor) ends the
    // deferral. Any thread may ask.
    void SetEditorThread(std::thread::id thread) { mEditorThread.store(thread, std::memory_order_release); }
    // True when a message for an editor subscription must wait for the editor's
    // thread: an editor is open and the caller runs on another thread.
    bool DefersEditorMessages() const;
    // Delivers only the messages held back for editor subscriptions (a closing
    // editor's own objects are gone by then; what remains belongs to others).
    void DeliverDeferredMessages();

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
    // Calls the subscription now, or queues the message for the editor's thread.
    static void Deliver(MsgClassRecord* msgClass, SubscriptionRecord* subscription, int32_t code, intptr_t b,
                        intptr_t c);
    void QueueFor(MsgClassRecord* msgClass, SubscriptionRecord* subscription, int32_t code, intptr_t b, intptr_t c);
    enum Selection { kAnyMessage, kTargeted, kUntargeted };
    // The oldest queued message of the selection, unlinked; null when none.
    QueuedMessage* TakeNext(Selection selection);

    MsgClassRecord* mClasses = nullptr;
    mutable std::mutex mQueueMutex;
    QueuedMessage* mQueue = nullptr;
    bool mDispatching = false;
    std::atomic<std::thread::id> mEditorThread{};
};
