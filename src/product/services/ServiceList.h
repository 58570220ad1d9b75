#pragma once
// The services of one edition, in a fixed order, owned by the product core.
//
// ServiceListOf<A, B, ...> creates one service per type in that order; when a
// constructor throws, the services made so far are deleted, last first, and the
// exception passes on. Destruction releases the vector and deletes the services
// from the last to the first.
//
// Threads: built and destroyed with the core; GetServices may be read on the
// audio thread (the vector never changes after construction).

#include <memory>
#include <vector>

#include "product/services/KavrelServiceBase.h"

class ServiceList {
public:
    virtual ~ServiceList();
    ServiceList(const ServiceList&) = delete;
    ServiceList& operator=(const ServiceList&) = delete;

    // Every service, list order.
    const std::vector<KavrelServiceBase*>& GetServices() const { return mServices; }
    // The service of type T, or null when the list has none.
    template <class T>
    T* GetService() const
    {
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
class ServiceListOf : public ServiceList {
public:
    ServiceListOf() { (Append(std::make_unique<Services>()), ...); }
};

// Creates an edition's service list; the caller owns the result.
using ServiceListFactory = std::unique_ptr<ServiceList> (*)();

// The ServiceListFactory of a fixed list: &MakeServiceList<KavrelLevelService, DummyService>.
template <class... Services>
std::unique_ptr<ServiceList> MakeServiceList()
{
    return std::make_unique<ServiceListOf<Services...>>();
}
