// Services, the processing gate their clients switch, and service lists.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "framework/serialization/ThrowingCheck.h"
#include "product/TestServices.h"
#include "product/services/DummyService.h"

namespace {

using Strings = std::vector<std::string>;
using ClientC = KavrelServiceClient<ServiceC>;

class ServiceFrameworkTest : public ::testing::Test {
protected:
    // The lookup is dereferenced unchecked, so TestServiceList must contain a ServiceC.
    ServiceC& C() { return *mList.GetService<ServiceC>(); }

    TestServiceList mList;
};

// Lookup by type returns the same object as lookup by index; a type absent from the list gives
// nullptr, and only the third service, not the first, processes audio.
TEST_F(ServiceFrameworkTest, ListCreatesInOrderAndFindsByType) {
    ASSERT_EQ(mList.GetServices().size(), 3u);
    EXPECT_STREQ(mList.GetServices()[1]->GetName(), "ServiceB");
    EXPECT_EQ(mList.GetService<ServiceB>(), mList.GetServices()[1]);
    EXPECT_EQ(mList.GetService<DummyService>(), nullptr);
    EXPECT_FALSE(mList.GetServices()[0]->IsProcessingAudio());
    EXPECT_TRUE(mList.GetServices()[2]->IsProcessingAudio());
}

// The list's destructor deletes services in reverse creation order.
TEST(ServiceListTest, CreatesInOrderAndDeletesLastFirst) {
    ServiceLog().clear();
    { TestServiceList list; }
    EXPECT_EQ(ServiceLog(), (Strings{"ServiceA:new", "ServiceB:new", "ServiceC:new", "ServiceC:delete",
                                     "ServiceB:delete", "ServiceA:delete"}));
}

// Its constructor always throws, to stop list construction partway.
class ThrowingService : public KavrelService<ThrowingService, true, KavrelServiceClient<ThrowingService>> {
public:
    ThrowingService() { throw std::runtime_error("no service"); }
    const char* GetName() const override { return "ThrowingService"; }
};

// A and B are built, the third throws, and C is never made; only B and A are deleted, in that
// order.
TEST(ServiceListTest, FailedConstructionDeletesWhatWasMadeLastFirst) {
    ServiceLog().clear();
    using Failing = ServiceListOf<ServiceA, ServiceB, ThrowingService, ServiceC>;
    EXPECT_THROW(Failing(), std::runtime_error);
    EXPECT_EQ(ServiceLog(), (Strings{"ServiceA:new", "ServiceB:new", "ServiceB:delete", "ServiceA:delete"}));
}

// Calling GetCore before a core is attached throws a Tarn::Exception, and its message is matched
// exactly.
TEST_F(ServiceFrameworkTest, GetCoreWithoutCoreThrowsTheCheckText) {
    try {
        C().GetCore();
        FAIL() << "no exception";
    } catch (const Tarn::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "KavrelServiceBase::GetCore: the core has not be set\n"
                     "Expression 'mCore' failed in KavrelService:42");
    }
}

// A service with no clients processes, and its no-clients flag starts true.
TEST_F(ServiceFrameworkTest, NewServiceWithoutClientsProcesses) {
    EXPECT_TRUE(C().ShouldProcess());
    EXPECT_TRUE(C().GetProcessWhenNoClients());
}

// A client constructed from the list finds C there and starts active.
TEST_F(ServiceFrameworkTest, InactiveClientStopsAndActivationRestarts) {
    ClientC client(mList);
    EXPECT_EQ(client.GetService(), &C());
    EXPECT_EQ(client.GetServiceList(), &mList);
    EXPECT_TRUE(client.IsActive());
    client.SetActive(false);
    EXPECT_FALSE(C().ShouldProcess());
    client.SetActive(true);
    EXPECT_TRUE(C().ShouldProcess());
}

// The last clients' wishes decide after they are gone.
TEST_F(ServiceFrameworkTest, LeavingClientsDecideWhatHappensWithoutClients) {
    {
        // A is active and B inactive, so C processes. When A leaves, only inactive B remains; A
        // was active when it left, so the no-clients flag is true. When B leaves inactive, the
        // flag becomes false and C stops.
        auto a = std::make_unique<ClientC>(mList);
        ClientC b(mList);
        b.SetActive(false);
        EXPECT_TRUE(C().ShouldProcess()) << "A is active";
        a.reset();
        EXPECT_FALSE(C().ShouldProcess()) << "only B, inactive, remains";
        EXPECT_TRUE(C().GetProcessWhenNoClients()) << "A was active when it left";
    }
    EXPECT_TRUE(C().GetClients().empty());
    EXPECT_FALSE(C().GetProcessWhenNoClients());
    EXPECT_FALSE(C().ShouldProcess());
    {
        ClientC single(mList);
        EXPECT_TRUE(C().ShouldProcess()) << "the next client decides again";
    }
    EXPECT_TRUE(C().ShouldProcess()) << "a single active client left";
}

// The constructor already registered this client, so both further AddClient calls leave a single
// entry.
TEST_F(ServiceFrameworkTest, RegisteringTwiceKeepsOneEntry) {
    ClientC client(mList);
    C().AddClient(&client);
    C().AddClient(&client);
    EXPECT_EQ(C().GetClients().size(), 1u);
}

// The gate the audio thread reads is switched on the GUI thread.
TEST_F(ServiceFrameworkTest, GateFollowsClientChangesOnAnotherThread) {
    // The last iteration, i = 9999, is odd and sets the client active, so the gate must end open.
    ClientC client(mList);
    std::atomic<bool> stop{false};
    std::thread audio([this, &stop] {
        while (!stop.load()) {
            (void)C().ShouldProcess();
        }
    });
    for (int i = 0; i < 10000; ++i) {
        client.SetActive((i & 1) != 0);
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(C().ShouldProcess());
}

// A frame may outlive the services (the core is closed with the editor still
// open); its client must forget the service instead of touching freed memory.
TEST(ServiceClientLifetimeTest, ClientOutlivingItsServiceTouchesNothing) {
    // Once the list is destroyed, the client reports no service, and SetActive must not reach the
    // deleted service.
    auto list = std::make_unique<TestServiceList>();
    ClientC client(*list);
    list.reset();
    EXPECT_EQ(client.GetService(), nullptr);
    client.SetActive(false);  // no service to tell
}

// Every default is exercised once: audio processing on, Prepare, Process and Reset callable, and
// the gate open.
TEST(DummyServiceTest, KeepsEveryDefault) {
    ServiceListOf<DummyService> list;
    DummyService* dummy = list.GetService<DummyService>();
    ASSERT_NE(dummy, nullptr);
    EXPECT_STREQ(dummy->GetName(), "DummyService");
    EXPECT_TRUE(dummy->IsProcessingAudio());
    float sample = 0.0f;
    float* channels[2] = {&sample, &sample};
    dummy->Prepare(48000.0f, 64, 2);
    dummy->Process(channels, 1);
    dummy->Reset();
    EXPECT_TRUE(dummy->ShouldProcess());
}

}  // namespace
