/*
 * Tests the subscriber layer over the messaging server. PluginServices hands one timer manager and
 * one messaging server to all its clients. MessagePublisher publishes classes keyed by
 * four-character codes and sends or posts to them, and MessageSubscriber routes each delivery to a
 * member function while exposing the current sub-ref, class and arguments. Sends run handlers at
 * once; posts wait for DispatchQueuedMessages on the shared server. The tests cover the error
 * types and locations each operation records, sub-ref replacement, unpublish notices, blocked
 * subscriptions, and handlers that delete their own subscriber mid-delivery.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagePublisher.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/MessagingServer.h"
#include "framework/core/PluginServices.h"
#include "framework/core/TimerManager.h"

namespace {

constexpr int32_t kLevel = FourCharCode("lmMn");
constexpr int32_t kPhase = FourCharCode("phMn");

// One delivery as the handler saw it. The defaulted == lets whole logs be compared at once.
struct Seen {
    int32_t subRef;
    int32_t code;
    intptr_t b;
    intptr_t c;
    bool operator==(const Seen&) const = default;
};

// Logs each OnMessage delivery with the sub-ref and arguments the subscriber base holds for the
// current call, then runs onMessage, which tests use to delete the listener from inside its own
// handler. OnOther is a second target, used to tell subscriptions apart.
class Listener : public MessageSubscriber<Listener> {
public:
    explicit Listener(PluginServices* services) : MessageSubscriber<Listener>(services) {}

    void OnMessage(int32_t code) {
        seen.push_back({GetCurrentSubRef(), code, GetCurrentB(), GetCurrentC()});
        if (onMessage) {
            onMessage(code);
        }
    }
    void OnOther(int32_t code) { other.push_back(code); }

    std::vector<Seen> seen;
    std::vector<int32_t> other;
    std::function<void(int32_t)> onMessage = nullptr;
};

class MessagingFixture : public ::testing::Test {
protected:
    // The publisher is declared after services, so it is built from them and destroyed before
    // them.
    PluginServices services;
    MessagePublisher publisher{&services};
};

TEST(FourCharCode, FirstCharacterInTheMostSignificantByte) {
    EXPECT_EQ(FourCharCode("lmMn"), 0x6C6D4D6E);
    EXPECT_EQ(FourCharCode("edit"), 0x65646974);
    // The literal is split so the \xFF escape ends there; as one literal, the hex escape would
    // also swallow the hex digits a, b and c.
    EXPECT_LT(FourCharCode("\xFF"
                           "abc"),
              0);  // compared as signed
}

TEST(PluginServices, ClientsOfOneServicesShareItsObjects) {
    PluginServices services;
    PluginServicesClient first(&services), second(&services);
    EXPECT_NE(first.GetTimerManager(), nullptr);
    EXPECT_EQ(first.GetTimerManager(), second.GetTimerManager());
    EXPECT_EQ(first.GetMessagingServer(), second.GetMessagingServer());
}

TEST(PluginServices, MissingObjectsThrowNotReadyWithTheirLines) {
    // Both service objects are null, so each getter throws PluginServicesNotReady and records its
    // own location.
    PluginServices empty(nullptr, nullptr);
    PluginServicesClient client(&empty);
    struct Case {
        std::function<void()> call;
        int line;
    };
    const Case cases[] = {{[&] { client.GetTimerManager(); }, 42}, {[&] { client.GetMessagingServer(); }, 52}};
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "expected PluginServicesNotReady";
        } catch (const PluginServices::PluginServicesNotReady&) {
            EXPECT_STREQ(AppFrame::LastErrorLocation().path, "VSTFramework\\Source\\PluginServices");
            EXPECT_EQ(AppFrame::LastErrorLocation().line, c.line);
        }
    }
    // A client with no services at all fails the same way.
    PluginServicesClient orphan(nullptr);
    EXPECT_THROW(orphan.GetMessagingServer(), PluginServices::PluginServicesNotReady);
}

TEST_F(MessagingFixture, PublishTwiceIsRefusedWithItsMessage) {
    publisher.Publish(kLevel);
    try {
        // A second Publish of the same key throws rather than being ignored.
        publisher.Publish(kLevel);
        FAIL() << "expected invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "MessagePublisher::Publish: msgClassRef is not unique.");
    }
}

TEST_F(MessagingFixture, UnknownKeysThrowBadMsgClassRefWithTheLineOfEachOperation) {
    struct Case {
        const char* operation;
        std::function<void()> call;
        int line;
    };
    // Each operation on an unpublished key records a distinct line, so a failure points to the
    // operation that raised it.
    const Case cases[] = {
        {"Unpublish", [&] { publisher.Unpublish(kPhase); }, 62},
        {"GetMsgClass", [&] { publisher.GetMsgClass(kPhase); }, 79},
        {"SendMsg", [&] { publisher.SendMsg(kPhase, 0, 0, 0); }, 106},
        {"PostMsg", [&] { publisher.PostMsg(kPhase, 0, 0, 0, false); }, 120},
        {"SetMsgClassBlocked", [&] { publisher.SetMsgClassBlocked(true, kPhase); }, 133},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.operation;
        } catch (const AppFrame::BadParameter&) {
            EXPECT_STREQ(AppFrame::LastErrorLocation().path,
                         "VSTFramework\\Source\\CoreFramework\\Core\\MessagePublisher");
            EXPECT_EQ(AppFrame::LastErrorLocation().line, c.line) << c.operation;
        }
    }
}

TEST_F(MessagingFixture, PostedBlockIsReleasedEvenWhenTheKeyIsUnknown) {
    // Ownership passes with the call; the leak check catches a lost block.
    void* block = ::operator new(32);
    EXPECT_THROW(publisher.PostMsg(kPhase, 1, 0, reinterpret_cast<intptr_t>(block), true),
                 MessagePublisher::BadMsgClassRef);
}

TEST_F(MessagingFixture, SendReachesHandlersWithSubRefAndArgumentsPostWaitsForDispatch) {
    publisher.Publish(kLevel);
    Listener listener(&services);
    listener.Subscribe(publisher.GetMsgClass(kLevel), 3, &Listener::OnMessage);
    // Send delivers at once with sub-ref 3; post only queues, so just the first entry exists
    // before dispatch.
    publisher.SendMsg(kLevel, 10, -1, 2);
    publisher.PostMsg(kLevel, 11, 4, 5);
    EXPECT_EQ(listener.seen, (std::vector<Seen>{{3, 10, -1, 2}}));
    services.GetMessagingServerOrNull()->DispatchQueuedMessages();
    EXPECT_EQ(listener.seen, (std::vector<Seen>{{3, 10, -1, 2}, {3, 11, 4, 5}}));
    // After dispatch the subscriber still reports the class of its last delivery.
    EXPECT_EQ(listener.GetCurrentMsgClass(), publisher.GetMsgClass(kLevel));
}

TEST_F(MessagingFixture, SubscribeWithAnExistingSubRefReplacesOrThrows) {
    publisher.Publish(kLevel);
    publisher.Publish(kPhase);
    Listener listener(&services);
    listener.Subscribe(publisher.GetMsgClass(kLevel), 1, &Listener::OnMessage);

    // Reusing sub-ref 1 for another class without the replace flag throws and leaves both the old
    // subscription and the new class untouched.
    EXPECT_THROW(listener.Subscribe(publisher.GetMsgClass(kPhase), 1, &Listener::OnOther), AppFrame::BadParameter);
    EXPECT_EQ(AppFrame::LastErrorLocation().line, 137);
    publisher.SendMsg(kLevel, 1, 0, 0);
    EXPECT_EQ(listener.seen.size(), 1u);  // the old subscription stays
    EXPECT_EQ(publisher.GetMsgClass(kPhase)->subscriptionCount, 0);

    // The trailing true replaces sub-ref 1: kLevel loses its subscriber and kPhase gains it, so
    // only OnOther hears.
    listener.Subscribe(publisher.GetMsgClass(kPhase), 1, &Listener::OnOther, true);
    publisher.SendMsg(kLevel, 2, 0, 0);
    publisher.SendMsg(kPhase, 3, 0, 0);
    EXPECT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.other, (std::vector<int32_t>{3}));
    EXPECT_EQ(publisher.GetMsgClass(kLevel)->subscriptionCount, 0);
}

TEST_F(MessagingFixture, UnpublishTellsEverySubscriberOnceAndDropsTheirEntries) {
    publisher.Publish(kLevel);
    Listener first(&services), second(&services);
    first.Subscribe(publisher.GetMsgClass(kLevel), 1, &Listener::OnMessage);
    second.Subscribe(publisher.GetMsgClass(kLevel), 2, &Listener::OnMessage);
    // Unpublish sends kMsgClassRemoved once to each subscriber with its own sub-ref and zero
    // arguments, then drops the subscriber's entry.
    publisher.Unpublish(kLevel);
    EXPECT_EQ(first.seen, (std::vector<Seen>{{1, kMsgClassRemoved, 0, 0}}));
    EXPECT_EQ(second.seen, (std::vector<Seen>{{2, kMsgClassRemoved, 0, 0}}));
    EXPECT_FALSE(first.IsSubscribed(1));
    first.Unsubscribe(1);  // does nothing
    EXPECT_FALSE(publisher.IsPublished(kLevel));
}

TEST_F(MessagingFixture, BlockedSubscriptionsLoseTheirEntriesSilentlyWhenTheClassGoes) {
    // Previously the record was freed while the subscriber kept pointing at it;
    // its later Unsubscribe or destruction touched freed memory.
    struct Case {
        bool blockClass;
    };
    // Whether the subscription or the whole class is blocked, Unpublish sends nothing yet still
    // drops the entry. The later Unsubscribe and destruction must then find nothing to touch.
    for (const Case c : {Case{false}, Case{true}}) {
        publisher.Publish(kLevel);
        auto listener = std::make_unique<Listener>(&services);
        listener->Subscribe(publisher.GetMsgClass(kLevel), 1, &Listener::OnMessage);
        if (c.blockClass) {
            publisher.SetMsgClassBlocked(true, kLevel);
        } else {
            MessagingServer::Block(listener->GetSubscription(1), true);
        }
        publisher.Unpublish(kLevel);
        EXPECT_TRUE(listener->seen.empty());
        EXPECT_FALSE(listener->IsSubscribed(1));
        listener->Unsubscribe(1);
        listener.reset();
    }
}

TEST_F(MessagingFixture, DestroyingASubscriberRemovesAllItsSubscriptions) {
    publisher.Publish(kLevel);
    publisher.Publish(kPhase);
    {
        Listener listener(&services);
        listener.Subscribe(publisher.GetMsgClass(kLevel), 1, &Listener::OnMessage);
        listener.Subscribe(publisher.GetMsgClass(kPhase), 2, &Listener::OnMessage);
        // A subscription with a null handler still counts, giving kPhase two.
        listener.Subscribe(publisher.GetMsgClass(kPhase), 3, nullptr);
        EXPECT_EQ(publisher.GetMsgClass(kPhase)->subscriptionCount, 2);
    }
    EXPECT_EQ(publisher.GetMsgClass(kLevel)->subscriptionCount, 0);
    EXPECT_EQ(publisher.GetMsgClass(kPhase)->subscriptionCount, 0);
    // After the listener is gone, this send has no subscriber to reach.
    publisher.SendMsg(kPhase, 1, 0, 0);
}

TEST_F(MessagingFixture, HandlerMayDeleteItsOwnSubscriberDuringASendOrARemoval) {
    // The doomed listener holds two records and deletes itself on its first handler call. The send
    // or the removal must then skip its other record and still reach the survivor.
    for (const bool onRemoval : {false, true}) {
        publisher.Publish(kLevel);
        Listener survivor(&services);
        survivor.Subscribe(publisher.GetMsgClass(kLevel), 9, &Listener::OnMessage);
        auto* doomed = new Listener(&services);
        doomed->Subscribe(publisher.GetMsgClass(kLevel), 1, &Listener::OnMessage);
        doomed->Subscribe(publisher.GetMsgClass(kLevel), 2, nullptr);
        doomed->onMessage = [doomed](int32_t) { delete doomed; };
        if (onRemoval) {
            publisher.Unpublish(kLevel);
            EXPECT_EQ(survivor.seen.back().code, kMsgClassRemoved);
        } else {
            publisher.SendMsg(kLevel, 5, 0, 0);  // the doomed one is newest: called first
            EXPECT_EQ(survivor.seen, (std::vector<Seen>{{9, 5, 0, 0}}));
            // Deleting the subscriber removed both of its records, leaving only the survivor's.
            EXPECT_EQ(publisher.GetMsgClass(kLevel)->subscriptionCount, 1);
            publisher.Unpublish(kLevel);
        }
    }
}

// The publisher goes out of scope while the listener's only subscription is blocked. The listener
// loses the entry and, once pointed at null, outlives its services object.
TEST_F(MessagingFixture, SubscriberOutlivingItsServicesObjectsIsSafe) {
    auto services2 = std::make_unique<PluginServices>();
    Listener listener(services2.get());
    {
        MessagePublisher shortLived(services2.get());
        shortLived.Publish(kLevel);
        listener.Subscribe(shortLived.GetMsgClass(kLevel), 1, &Listener::OnMessage);
        MessagingServer::Block(listener.GetSubscription(1), true);
    }
    EXPECT_EQ(listener.GetSubscriptionCount(), 0u);
    services2.reset();
    listener.SetServices(nullptr);
}

}  // namespace

namespace {

TEST_F(MessagingFixture, NullClassSubscribesNothing) {
    Listener listener(&services);
    // Subscribing to a null class records nothing under the sub-ref.
    listener.Subscribe(nullptr, 1, &Listener::OnMessage);
    EXPECT_FALSE(listener.IsSubscribed(1));
    // Blocking a null class or subscription record is accepted and has no effect.
    MessagingServer::Block(static_cast<MsgClassRecord*>(nullptr), true);
    MessagingServer::Block(static_cast<SubscriptionRecord*>(nullptr), true);
}

}  // namespace
