/*
 * Subscribes to one message class and appends each message's code and two arguments to a public
 * vector that tests compare against. The subscription handle is cleared when the server reports
 * that the class was removed or that the subscriber was detached. As a result, the destructor
 * unsubscribes only while the subscription still exists. Copying is disabled because the server
 * holds this object's address.
 */
#pragma once
// Records the messages of one message class, for the control tests.
#include <cstdint>
#include <vector>

#include "framework/core/MessagingServer.h"

// Equality compares every member, so tests can compare whole vectors of recorded messages.
struct RecordedMsg {
    int32_t code;
    intptr_t b;
    intptr_t c;
    bool operator==(const RecordedMsg&) const = default;
};

class MsgRecorder {
public:
    MsgRecorder(MessagingServer& server, MsgClassRecord* msgClass) : mServer(server), mClass(msgClass) {
        mSubscription = server.Subscribe(msgClass, &MsgRecorder::OnMsg, this, 0, &MsgRecorder::OnDetach);
    }
    ~MsgRecorder() {
        if (mSubscription != nullptr) {
            mServer.Unsubscribe(mClass, mSubscription);
        }
    }
    MsgRecorder(const MsgRecorder&) = delete;
    MsgRecorder& operator=(const MsgRecorder&) = delete;

    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const RecordedMsg& m : messages) {
            codes.push_back(m.code);
        }
        return codes;
    }

    std::vector<RecordedMsg> messages;

private:
    static void OnMsg(SubscriptionRecord*, void* client, int32_t, MsgClassRecord*, int32_t code, intptr_t b,
                      intptr_t c) {
        auto* self = static_cast<MsgRecorder*>(client);
        self->messages.push_back({code, b, c});
        // After a class-removed message the server has dropped the subscription, so the destructor
        // must not unsubscribe it.
        if (code == kMsgClassRemoved) {
            self->mSubscription = nullptr;
        }
    }
    static void OnDetach(SubscriptionRecord*, void* client, int32_t) {
        static_cast<MsgRecorder*>(client)->mSubscription = nullptr;
    }

    MessagingServer& mServer;
    MsgClassRecord* mClass;
    SubscriptionRecord* mSubscription = nullptr;
};
