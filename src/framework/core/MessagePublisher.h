#pragma once
// Base of objects that own message classes under small integer keys
// (msgClassRef, normally four-character codes) and send or post on them.
//
// Threads: GUI thread, except SendMsg, which delivers in the caller's thread.
// Ownership: the publisher's classes live in its services' messaging server;
// the publisher unpublishes them all when destroyed, so it must be destroyed
// before its services.
// Failures: an unknown key throws MessagePublisher::BadMsgClassRef; publishing
// a key twice throws std::invalid_argument.

#include <cstdint>
#include <map>

#include "framework/core/AppFrameException.h"
#include "framework/core/PluginServices.h"

struct MsgClassRecord;
struct SubscriptionRecord;

class MessagePublisher : public PluginServicesClient {
public:
    class BadMsgClassRef : public AppFrame::BadParameter {
    public:
        BadMsgClassRef(const char* path, int line) : AppFrame::BadParameter(path, line) {}
    };

    explicit MessagePublisher(PluginServices* services);
    MessagePublisher(const MessagePublisher&) = delete;
    MessagePublisher& operator=(const MessagePublisher&) = delete;
    // Unpublishes every remaining class, smallest key first.
    ~MessagePublisher() override;

    // Registers a class under the key.
    virtual void Publish(int32_t msgClassRef);
    // Forgets the key, then unregisters its class (its unblocked subscribers
    // receive kMsgClassRemoved).
    virtual void Unpublish(int32_t msgClassRef);
    // Delivers at once, in the caller's thread, to every unblocked subscription
    // except `excluded`.
    virtual void SendMsg(int32_t msgClassRef, int32_t code, intptr_t b, intptr_t c,
                         SubscriptionRecord* excluded = nullptr);
    // Queues for the next DispatchQueuedMessages (GUI thread). With freeC, c is
    // a block from ::operator new that the server releases; it is
    // handed over also when the call throws.
    virtual void PostMsg(int32_t msgClassRef, int32_t code, intptr_t b, intptr_t c, bool freeC = false);
    virtual void SetMsgClassBlocked(bool block, int32_t msgClassRef);

    // The class record, which subscribers need to subscribe.
    MsgClassRecord* GetMsgClass(int32_t msgClassRef) const;
    bool IsPublished(int32_t msgClassRef) const { return mClasses.count(msgClassRef) != 0; }
    void UnpublishAll();

private:
    MsgClassRecord* Find(int32_t msgClassRef, int line) const;

    std::map<int32_t, MsgClassRecord*> mClasses;
};
