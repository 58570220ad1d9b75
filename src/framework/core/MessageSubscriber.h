#pragma once
// Base class template of objects that subscribe to message classes: routes each
// message of a subscription to a member function of T and keeps the
// subscriptions of one object together. A subscribing class T derives from
// MessageSubscriber<T> and names itself as T.
//
// While a handler runs, GetCurrentSubRef/GetCurrentMsgClass/GetCurrentB/
// GetCurrentC describe the message it handles (the code is its argument).
//
// Threads: the thread that delivers (GUI thread, or the sender's thread).
// Lifetime: destroying the object unsubscribes everything. When a class goes
// away the entry is dropped before the handler sees kMsgClassRemoved, and an
// entry whose subscription was freed while blocked is dropped silently, so no
// entry ever points at a freed record. A handler may unsubscribe, subscribe or
// delete its own object.
// Failures: Subscribe of a subRef in use (replace false) throws BadSubRef and
// subscribes nothing; Unsubscribe of an unknown subRef does nothing.

#include <cstddef>
#include <cstdint>
#include <map>

#include "framework/core/AppFrameException.h"
#include "framework/core/MessagingServer.h"
#include "framework/core/PluginServices.h"

template <typename T>
class MessageSubscriber : public PluginServicesClient {
public:
    class BadSubRef : public AppFrame::BadParameter {
    public:
        BadSubRef(const char* path, int line) : AppFrame::BadParameter(path, line) {}
    };

    using Handler = void (T::*)(int32_t code);

    explicit MessageSubscriber(PluginServices* services)
        : PluginServicesClient(services),
          mSubscriptions(),
          mCurrentSubRef(0),
          mCurrentMsgClass(nullptr),
          mCurrentB(0),
          mCurrentC(0) {}
    MessageSubscriber(const MessageSubscriber&) = delete;
    MessageSubscriber& operator=(const MessageSubscriber&) = delete;

    ~MessageSubscriber() override {
        while (!mSubscriptions.empty()) {
            auto it = mSubscriptions.begin();
            MsgClassRecord* msgClass = it->second.msgClass;
            SubscriptionRecord* subscription = it->second.subscription;
            mSubscriptions.erase(it);
            ReleaseSubscription(msgClass, subscription);
        }
    }

    // Subscribes to the class under subRef; `handler` may be null. A null
    // class subscribes nothing (after a replaced subscription was removed).
    void Subscribe(MsgClassRecord* msgClass, int32_t subRef, Handler handler, bool replace = false) {
        if (mSubscriptions.count(subRef) != 0) {
            if (!replace) {
                throw BadSubRef("..\\..\\VSTFramework\\Source\\CoreFramework\\Core\\MessageSubscriber", 137);
            }
            Unsubscribe(subRef);
        }
        SubscriptionRecord* subscription =
            GetMessagingServer()->Subscribe(msgClass, &MessageSubscriber::Dispatch, this, subRef, &Detach);
        if (subscription == nullptr) {
            return;
        }
        Entry& entry = mSubscriptions[subRef];
        entry = Entry{subRef, subscription, msgClass, handler};
        MessagingServer::SetSubscriptionUserData(subscription, &entry);
    }

    void Unsubscribe(int32_t subRef) {
        auto it = mSubscriptions.find(subRef);
        if (it == mSubscriptions.end()) {
            return;
        }
        MsgClassRecord* msgClass = it->second.msgClass;
        SubscriptionRecord* subscription = it->second.subscription;
        mSubscriptions.erase(it);
        ReleaseSubscription(msgClass, subscription);
    }

    bool IsSubscribed(int32_t subRef) const { return mSubscriptions.count(subRef) != 0; }
    // The server's record for subRef, or null (for blocking or excluding it).
    SubscriptionRecord* GetSubscription(int32_t subRef) const {
        auto it = mSubscriptions.find(subRef);
        return it == mSubscriptions.end() ? nullptr : it->second.subscription;
    }
    size_t GetSubscriptionCount() const { return mSubscriptions.size(); }

    int32_t GetCurrentSubRef() const { return mCurrentSubRef; }
    MsgClassRecord* GetCurrentMsgClass() const { return mCurrentMsgClass; }
    intptr_t GetCurrentB() const { return mCurrentB; }
    intptr_t GetCurrentC() const { return mCurrentC; }

private:
    struct Entry {
        int32_t subRef;
        SubscriptionRecord* subscription;
        MsgClassRecord* msgClass;
        Handler handler;
    };

    void ReleaseSubscription(MsgClassRecord* msgClass, SubscriptionRecord* subscription) {
        MessagingServer* server = GetServices() != nullptr ? GetServices()->GetMessagingServerOrNull() : nullptr;
        if (server != nullptr) {
            server->Unsubscribe(msgClass, subscription);
        }
    }

    static void Dispatch(SubscriptionRecord* subscription, void* client, int32_t subRef, MsgClassRecord* msgClass,
                         int32_t code, intptr_t b, intptr_t c) {
        if (client == nullptr) {
            return;
        }
        auto* self = static_cast<MessageSubscriber*>(client);
        // Null while the T part is being destroyed.
        T* owner = dynamic_cast<T*>(self);
        auto* entry = static_cast<Entry*>(MessagingServer::GetSubscriptionUserData(subscription));
        Handler handler = entry != nullptr ? entry->handler : nullptr;
        self->mCurrentSubRef = subRef;
        self->mCurrentMsgClass = msgClass;
        self->mCurrentB = b;
        self->mCurrentC = c;
        if (code == kMsgClassRemoved) {
            // The server frees the record; drop the entry before the handler
            // runs, since the handler may delete this object.
            self->EraseEntry(subRef, subscription);
        }
        if (owner != nullptr && handler != nullptr) {
            (owner->*handler)(code);
        }
    }

    static void Detach(SubscriptionRecord* subscription, void* client, int32_t subRef) {
        static_cast<MessageSubscriber*>(client)->EraseEntry(subRef, subscription);
    }

    void EraseEntry(int32_t subRef, const SubscriptionRecord* subscription) {
        auto it = mSubscriptions.find(subRef);
        if (it != mSubscriptions.end() && it->second.subscription == subscription) {
            mSubscriptions.erase(it);
        }
    }

    std::map<int32_t, Entry> mSubscriptions;
    int32_t mCurrentSubRef;
    MsgClassRecord* mCurrentMsgClass;
    intptr_t mCurrentB;
    intptr_t mCurrentC;
};
