#pragma once
// The services of one edition, in a fixed order, owned by the product core.
//
// ServiceListOf<A, B, ...> creates one service per type in that order; when a
// constructor throws, the services made so far are deleted, last first, and the
// exception passes on. Destruction releases the vector and deletes the services
// from the last to the first.
//
// Threads: built and destroyed with the core; GetServices and FeedAudio may be
// used on the audio thread (the list never changes after construction).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "product/services/KavrelServiceBase.h"

class ServiceList {
public:
    virtual ~ServiceList();
    ServiceList(const ServiceList&) = delete;
    ServiceList& operator=(const ServiceList&) = delete;

    // Every service, list order.
    const std::vector<KavrelServiceBase*>& GetServices() const { return mServices; }
    // Audio thread: hands one block to every service that processes audio, list order.
    virtual void FeedAudio(float** channels, int32_t frames);
    // The service of type T, or null when the list has none.
    template <class T>
    T* GetService() const {
        for (KavrelServiceBase* service : mServices) {
            if (T* typed = dynamic_cast<T*>(service)) {
                return typed;
            }
        }
        return nullptr;
    }

protected:
    ServiceList() = default;
    // Takes ownership; the service joins the end of the list.
    void Append(std::unique_ptr<KavrelServiceBase> service);

private:
    std::vector<KavrelServiceBase*> mServices;
};

template <class... Services>
class ServiceListOf final : public ServiceList {
public:
    ServiceListOf() : ServiceListOf(std::index_sequence_for<Services...>{}) {}

    // Every host block passes here: the types are known, so each service is called
    // directly (no vtable loads, no indirect branch per service).
    void FeedAudio(float** channels, int32_t frames) override {
        FeedEach(channels, frames, std::index_sequence_for<Services...>{});
    }

private:
    template <std::size_t... I>
    explicit ServiceListOf(std::index_sequence<I...>) {
        (Append(std::make_unique<Services>()), ...);
        mTyped = {static_cast<Services*>(GetServices()[I])...};
        mProcessesAudio = {GetServices()[I]->IsProcessingAudio()...};
    }

    template <std::size_t... I>
    void FeedEach(float** channels, int32_t frames, std::index_sequence<I...>) {
        (FeedOne(std::get<I>(mTyped), mProcessesAudio[I], channels, frames), ...);
    }

    template <class S>
    static void FeedOne(S* service, bool processesAudio, float** channels, int32_t frames) {
        if constexpr (requires { S::kProcessesAudio; }) {
            // The service's kind says it at compile time: no test per block.
            if constexpr (S::kProcessesAudio) {
                service->S::Process(channels, frames);
            }
        } else if (processesAudio) {
            service->S::Process(channels, frames);
        }
    }

    std::tuple<Services*...> mTyped{};
    std::array<bool, sizeof...(Services)> mProcessesAudio{};
};

// Creates an edition's service list; the caller owns the result.
using ServiceListFactory = std::unique_ptr<ServiceList> (*)();

// The ServiceListFactory of a fixed list: &MakeServiceList<KavrelLevelService, DummyService>.
template <class... Services>
std::unique_ptr<ServiceList> MakeServiceList() {
    return std::make_unique<ServiceListOf<Services...>>();
}
