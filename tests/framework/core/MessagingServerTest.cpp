/*
 * Tests the raw MessagingServer through plain callback records. Each Probe logs its deliveries as
 * name:code:b:c into a shared log, so tests compare whole delivery orders. The tests cover
 * newest-first broadcast order, nested blocking of classes and subscriptions, and changes made
 * from inside a callback (unsubscribing, subscribing, blocking, unregistering). They also cover
 * the posted-message queue with its free flag and throwing handlers, unregistration notices, and
 * the holding of other threads' messages for the editor's thread.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/MessagingServer.h"

namespace {

// A raw subscription's client: records each call as "name:code:b:c" and runs
// an optional action inside the callback.
struct Probe {
    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void(int32_t code)> action = nullptr;
};

// Ignores the record, the third argument and the class. The line is appended before the action
// runs, so anything the action causes appears after it.
void Record(SubscriptionRecord*, void* client, int32_t, MsgClassRecord*, int32_t code, intptr_t b, intptr_t c) {
    auto* probe = static_cast<Probe*>(client);
    probe->log->push_back(probe->name + ":" + std::to_string(code) + ":" + std::to_string(b) + ":" + std::to_string(c));
    if (probe->action) {
        probe->action(code);
    }
}

class MessagingServerTest : public ::testing::Test {
protected:
    // Points the probe at the fixture log and subscribes it through Record; sub-ref defaults to 0
    // because these tests tell subscriptions apart by name.
    SubscriptionRecord* Add(MsgClassRecord* cls, Probe& probe, int32_t subRef = 0) {
        probe.log = &log;
        return server.Subscribe(cls, &Record, &probe, subRef);
    }

    // Probes outlive the server, which tells them of its classes when it goes.
    Probe& P(const char* name) {
        probes.push_back(Probe{name, &log});
        return probes.back();
    }

    std::vector<std::string> log;
    // A deque keeps the references returned by P valid as more probes are added, which a vector
    // would not.
    std::deque<Probe> probes;
    MessagingServer server;
};

using Log = std::vector<std::string>;

TEST_F(MessagingServerTest, BroadcastVisitsNewestSubscriptionFirstAndSkipsTheExcludedOne) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& a = P("A");
    Probe& b = P("B");
    Probe& c = P("C");
    Add(cls, a);
    SubscriptionRecord* sb = Add(cls, b);
    Add(cls, c);
    EXPECT_EQ(cls->subscriptionCount, 3);

    MessagingServer::Broadcast(cls, 1, 2, 3);
    MessagingServer::Broadcast(cls, 4, -1, 0, sb);
    // C, B, A is newest first. Passing sb to the second broadcast skips B for that call only.
    EXPECT_EQ(log, (Log{"C:1:2:3", "B:1:2:3", "A:1:2:3", "C:4:-1:0", "A:4:-1:0"}));
}

TEST_F(MessagingServerTest, ArgumentsCarryFullPointers) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    intptr_t seen = 0;
    Probe& p = P("P");
    p.action = [&](int32_t) {};
    Add(cls, p);
    // The address goes whole as b and c, and the log shows it arrived at full pointer width.
    const intptr_t wide = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(&seen));
    MessagingServer::Broadcast(cls, 0, wide, wide);
    EXPECT_EQ(log, (Log{"P:0:" + std::to_string(wide) + ":" + std::to_string(wide)}));
}

TEST_F(MessagingServerTest, BlockingNestsAndNeverGoesBelowZero) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& a = P("A");
    SubscriptionRecord* sub = Add(cls, a);
    struct Step {
        bool block;
        int32_t expectedCount;
        bool delivered;
    };
    // Two blocks need two unblocks. An extra unblock at zero stays at zero. Broadcast and
    // DeliverToSubscriber are both silent while the count is above zero.
    const Step steps[] = {{true, 1, false}, {true, 2, false}, {false, 1, false},
                          {false, 0, true}, {false, 0, true}, {true, 1, false}};
    for (const Step& step : steps) {
        log.clear();
        MessagingServer::Block(sub, step.block);
        EXPECT_EQ(sub->blockCount, step.expectedCount);
        MessagingServer::Broadcast(cls, 1, 0, 0);
        MessagingServer::DeliverToSubscriber(cls, sub, 1, 0, 0);
        EXPECT_EQ(log.size(), step.delivered ? 2u : 0u);
    }
    MessagingServer::Block(sub, false);
    // A blocked class silences even a direct delivery to an unblocked subscription.
    MessagingServer::Block(cls, true);
    MessagingServer::Broadcast(cls, 1, 0, 0);
    MessagingServer::DeliverToSubscriber(cls, sub, 1, 0, 0);
    EXPECT_TRUE(log.empty());
    MessagingServer::Block(cls, false);
    MessagingServer::Block(cls, false);
    // The second unblock would take the count below zero; it stays at 0.
    EXPECT_EQ(cls->blockCount, 0);
}

TEST_F(MessagingServerTest, CallbackThatBlocksTheClassStopsTheRestOfTheSend) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& a = P("A");
    Probe& b = P("B");
    Probe& c = P("C");
    b.action = [&](int32_t) { MessagingServer::Block(cls, true); };
    Add(cls, a);
    Add(cls, b);
    Add(cls, c);
    MessagingServer::Broadcast(cls, 1, 0, 0);
    // B blocks the class inside its callback, so A, older and next in the walk, is never called.
    EXPECT_EQ(log, (Log{"C:1:0:0", "B:1:0:0"}));
}

TEST_F(MessagingServerTest, UnsubscribingDuringASendIsSafeForAnySubscriptionOfTheClass) {
    // Self, successor (already taken by the walk) and predecessor.
    struct Case {
        const char* victim;
        Log expected;
    };
    // Removing B itself lets the walk go on to A. Removing A, the next record, ends the walk after
    // B. Removing C, already visited, changes nothing.
    const Case cases[] = {
        {"B", {"C:1:0:0", "B:1:0:0", "A:1:0:0"}},
        {"A", {"C:1:0:0", "B:1:0:0"}},
        {"C", {"C:1:0:0", "B:1:0:0", "A:1:0:0"}},
    };
    for (const Case& c : cases) {
        log.clear();
        Probe pa{"A", &log}, pb{"B", &log}, pc{"C", &log};
        MessagingServer local;
        MsgClassRecord* cls = local.RegisterMsgClass(7);
        SubscriptionRecord* sa = local.Subscribe(cls, &Record, &pa, 0);
        SubscriptionRecord* sb = local.Subscribe(cls, &Record, &pb, 0);
        SubscriptionRecord* sc = local.Subscribe(cls, &Record, &pc, 0);
        SubscriptionRecord* victim = std::string(c.victim) == "A" ? sa : std::string(c.victim) == "B" ? sb : sc;
        pb.action = [&](int32_t) { local.Unsubscribe(cls, victim); };
        MessagingServer::Broadcast(cls, 1, 0, 0);
        EXPECT_EQ(log, c.expected) << c.victim;
        EXPECT_EQ(cls->subscriptionCount, 2) << c.victim;
        pb.action = nullptr;
        log.clear();
        MessagingServer::Broadcast(cls, 2, 0, 0);
        // Whichever record went, the remaining two receive the next broadcast.
        EXPECT_EQ(log.size(), 2u) << c.victim;
    }
}

TEST_F(MessagingServerTest, SubscriptionMadeDuringASendIsFirstCalledByTheNextSend) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& a = P("A");
    Probe& late = P("L");
    late.log = &log;
    a.action = [&](int32_t code) {
        if (code == 1) {
            server.Subscribe(cls, &Record, &late, 0);
        }
    };
    Add(cls, a);
    MessagingServer::Broadcast(cls, 1, 0, 0);
    MessagingServer::Broadcast(cls, 2, 0, 0);
    // L, subscribed while A's call ran, misses code 1 and, being newest, is called before A for
    // code 2.
    EXPECT_EQ(log, (Log{"A:1:0:0", "L:2:0:0", "A:2:0:0"}));
}

TEST_F(MessagingServerTest, UnsubscribeIgnoresNullAndRecordsOfOtherClasses) {
    MsgClassRecord* one = server.RegisterMsgClass(1);
    MsgClassRecord* two = server.RegisterMsgClass(2);
    Probe& a = P("A");
    SubscriptionRecord* sub = Add(one, a);
    // A null record and a record of another class are both ignored, so sub stays subscribed to
    // one.
    server.Unsubscribe(one, nullptr);
    server.Unsubscribe(two, sub);
    EXPECT_EQ(one->subscriptionCount, 1);
    MessagingServer::Broadcast(one, 1, 0, 0);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(MessagingServerTest, QueuedMessagesAreDeliveredOldestFirstIncludingThosePostedMeanwhile) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& a = P("A");
    a.action = [&](int32_t code) {
        if (code == 1) {
            server.QueueMessage(cls, 3, 0, 0, false);
        }
    };
    Add(cls, a);
    server.QueueMessage(cls, 1, 0, 0, false);
    server.QueueMessage(cls, 2, 0, 0, false);
    EXPECT_TRUE(log.empty());
    server.DispatchQueuedMessages();
    // Code 3, queued during dispatch, is delivered in the same dispatch after 1 and 2, which
    // empties the queue.
    EXPECT_EQ(log, (Log{"A:1:0:0", "A:2:0:0", "A:3:0:0"}));
    EXPECT_EQ(server.GetQueuedMessageCount(), 0);
}

TEST_F(MessagingServerTest, FreeFlagReleasesTheArgumentBlockAfterDelivery) {
    // The sanitizer's leak check fails the run if a flagged block is not freed.
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& a = P("A");
    Add(cls, a);
    // The true flag hands the 16-byte block to the server to free after delivery.
    server.QueueMessage(cls, 1, 0, reinterpret_cast<intptr_t>(::operator new(16)), true);
    server.QueueMessage(cls, 2, 0, 0, true);  // a null block is not freed
    server.DispatchQueuedMessages();
    EXPECT_EQ(log.size(), 2u);
    // Messages still queued when the server goes are discarded; their blocks too.
    server.QueueMessage(cls, 3, 0, reinterpret_cast<intptr_t>(::operator new(16)), true);
}

TEST_F(MessagingServerTest, ThrowingHandlerDoesNotKeepItsMessageAtTheHeadOfTheQueue) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& a = P("A");
    a.action = [](int32_t code) {
        if (code == 1) {
            throw std::runtime_error("handler failed");
        }
    };
    Add(cls, a);
    server.QueueMessage(cls, 1, 0, reinterpret_cast<intptr_t>(::operator new(8)), true);
    server.QueueMessage(cls, 2, 0, 0, false);
    // Message 1 has already left the queue when its handler throws, so only message 2 remains, and
    // a second dispatch delivers it.
    EXPECT_THROW(server.DispatchQueuedMessages(), std::runtime_error);
    EXPECT_EQ(server.GetQueuedMessageCount(), 1);
    server.DispatchQueuedMessages();
    ASSERT_EQ(log.size(), 2u);
    // c is the block's address, so only the prefix is compared.
    EXPECT_EQ(log[0].rfind("A:1:0:", 0), 0u);
    EXPECT_EQ(log[1], "A:2:0:0");
}

TEST_F(MessagingServerTest, UnregisteringAClassDiscardsItsQueuedMessages) {
    MsgClassRecord* gone = server.RegisterMsgClass(1);
    MsgClassRecord* kept = server.RegisterMsgClass(2);
    Probe& a = P("A");
    Probe& k = P("K");
    Add(gone, a);
    Add(kept, k);
    server.QueueMessage(gone, 1, 0, reinterpret_cast<intptr_t>(::operator new(8)), true);
    server.QueueMessage(kept, 2, 0, 0, false);
    server.QueueMessage(gone, 3, 0, 0, false);
    // Unregistering gone drops both of its queued messages, flagged block included, and keeps the
    // one for kept.
    server.UnregisterMsgClass(gone);
    EXPECT_EQ(server.GetQueuedMessageCount(), 1);
    log.clear();
    server.DispatchQueuedMessages();
    EXPECT_EQ(log, (Log{"K:2:0:0"}));
}

TEST_F(MessagingServerTest, UnregisterTellsOnlyUnblockedSubscriptionsAndFreesAll) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& a = P("A");
    Probe& b = P("B");
    Probe& c = P("C");
    Add(cls, a);
    MessagingServer::Block(Add(cls, b), true);
    Add(cls, c);
    server.UnregisterMsgClass(cls);
    // B, blocked, gets no notice. C and A get code -32768 newest first, the class list ends empty,
    // and unregistering null does nothing.
    EXPECT_EQ(log, (Log{"C:-32768:0:0", "A:-32768:0:0"}));
    EXPECT_EQ(server.GetFirstMsgClass(), nullptr);
    server.UnregisterMsgClass(nullptr);
}

TEST_F(MessagingServerTest, BlockedRecordsAreAnnouncedThroughTheirDetachFunction) {
    struct Detached {
        static void Note(SubscriptionRecord*, void* client, int32_t subRef) {
            static_cast<std::vector<int32_t>*>(client)->push_back(subRef);
        }
    };
    std::vector<int32_t> detached;
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    // Instead of the notice, a blocked subscription's detach function receives its client and
    // sub-ref: 5 here, blocked directly, and 6 below, blocked through its class.
    SubscriptionRecord* blocked = server.Subscribe(cls, &Record, &detached, 5, &Detached::Note);
    MessagingServer::Block(blocked, true);
    MsgClassRecord* blockedClass = server.RegisterMsgClass(8);
    server.Subscribe(blockedClass, &Record, &detached, 6, &Detached::Note);
    MessagingServer::Block(blockedClass, true);
    server.UnregisterMsgClass(cls);
    server.UnregisterMsgClass(blockedClass);
    EXPECT_EQ(detached, (std::vector<int32_t>{5, 6}));
}

TEST_F(MessagingServerTest, ClassUnregisteredFromInsideItsOwnBroadcastIsFreedWhenTheSendEnds) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& a = P("A");
    Probe& b = P("B");
    Probe& c = P("C");
    b.action = [&](int32_t code) {
        if (code == 1) {
            server.UnregisterMsgClass(cls);
        }
    };
    Add(cls, a);
    Add(cls, b);
    Add(cls, c);
    // B unregisters the class from inside this broadcast. The notices run at once, and the record
    // must stay usable until the outer walk returns.
    MessagingServer::Broadcast(cls, 1, 0, 0);
    // C got the send; B unregistered the class: everyone still subscribed was
    // told; A is not called with code 1 after its class went away.
    EXPECT_EQ(log, (Log{"C:1:0:0", "B:1:0:0", "C:-32768:0:0", "B:-32768:0:0", "A:-32768:0:0"}));
    EXPECT_EQ(server.GetFirstMsgClass(), nullptr);
}

TEST_F(MessagingServerTest, ARecordTheServerDoesNotHoldIsRefusedUntouched) {
    MessagingServer other;
    MsgClassRecord* foreign = other.RegisterMsgClass(7);
    Probe& a = P("A");
    Add(foreign, a);
    try {
        // Unregistering a class that another server registered throws BadMsgClassId, sends no
        // notice and leaves its subscription in place.
        server.UnregisterMsgClass(foreign);
        FAIL() << "expected BadMsgClassId";
    } catch (const MessagingServer::BadMsgClassId&) {
        EXPECT_STREQ(AppFrame::LastErrorLocation().path, "VSTFramework\\Source\\CoreFramework\\Core\\MessagingServer");
        EXPECT_EQ(AppFrame::LastErrorLocation().line, 89);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(foreign->subscriptionCount, 1);
}

// While an editor is open, what another thread sends to the editor's subscriptions waits
// for the editor's thread; everyone else hears at once, and a subscription that goes
// takes its waiting messages with it.
TEST_F(MessagingServerTest, EditorSubscriptionsHearOtherThreadsOnlyOnTheEditorsThread) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    Probe& service = P("service");
    Add(cls, service);  // before the editor opens: not the editor's
    // Only subscriptions made after SetEditorThread count as the editor's; service, added before,
    // hears other threads at once.
    server.SetEditorThread(std::this_thread::get_id());
    Probe& frame = P("frame");
    Probe& gone = P("gone");
    Add(cls, frame);
    SubscriptionRecord* goneRecord = Add(cls, gone);

    std::thread::id senderThread;
    service.action = [&](int32_t) { senderThread = std::this_thread::get_id(); };
    std::thread([&] {
        EXPECT_TRUE(server.DefersEditorMessages());
        MessagingServer::Broadcast(cls, 1, 2, 3);
        MessagingServer::Broadcast(cls, 1, 2, 3);  // the same again waits only once
        server.DispatchQueuedMessages();           // not the editor's thread: they keep waiting
    }).join();
    EXPECT_EQ(log, (Log{"service:1:2:3", "service:1:2:3"}));
    EXPECT_NE(senderThread, std::this_thread::get_id());
    // frame and gone each hold one waiting message, because the repeated broadcast merged with the
    // first.
    EXPECT_EQ(server.GetQueuedMessageCount(), 2);

    server.Unsubscribe(cls, goneRecord);
    // Unsubscribing gone takes its waiting message with it.
    EXPECT_EQ(server.GetQueuedMessageCount(), 1);
    log.clear();
    server.DispatchQueuedMessages();
    EXPECT_EQ(log, (Log{"frame:1:2:3"}));

    // On the editor's own thread everything is delivered at once.
    log.clear();
    EXPECT_FALSE(server.DefersEditorMessages());
    MessagingServer::Broadcast(cls, 4, 0, 0);
    // Newest first: frame before service.
    EXPECT_EQ(log, (Log{"frame:4:0:0", "service:4:0:0"}));

    // Once the editor has closed, nothing waits.
    server.SetEditorThread(std::thread::id());
    log.clear();
    std::thread([&] { MessagingServer::Broadcast(cls, 5, 0, 0); }).join();
    EXPECT_EQ(log, (Log{"frame:5:0:0", "service:5:0:0"}));
}

TEST_F(MessagingServerTest, MessagesHeldForTheEditorReachObjectsThatOutliveItWhenItCloses) {
    MsgClassRecord* cls = server.RegisterMsgClass(7);
    server.SetEditorThread(std::this_thread::get_id());
    Probe& helper = P("helper");
    Add(cls, helper);
    std::thread([&] { MessagingServer::Broadcast(cls, 1, 0, 0); }).join();
    server.QueueMessage(cls, 2, 0, 0, false);  // posted: for the editor's next dispatch
    EXPECT_TRUE(log.empty());
    server.SetEditorThread(std::thread::id());
    // Closing the editor delivers nothing by itself. DeliverDeferredMessages hands over what other
    // threads sent, while the posted message stays queued for a normal dispatch.
    server.DeliverDeferredMessages();
    EXPECT_EQ(log, (Log{"helper:1:0:0"}));
    EXPECT_EQ(server.GetQueuedMessageCount(), 1);
}

TEST_F(MessagingServerTest, DestructorUnregistersNewestClassFirst) {
    Log local;
    {
        Probe one{"one", &local}, two{"two", &local};
        MessagingServer doomed;
        doomed.Subscribe(doomed.RegisterMsgClass(1), &Record, &one, 0);
        doomed.Subscribe(doomed.RegisterMsgClass(2), &Record, &two, 0);
        doomed.QueueMessage(doomed.RegisterMsgClass(3), 9, 0, 0, false);
    }
    // Destruction unregisters class 3 first, which has no subscriber and whose queued message is
    // discarded, then 2, then 1, so "two" is told before "one".
    EXPECT_EQ(local, (Log{"two:-32768:0:0", "one:-32768:0:0"}));
}

}  // namespace
