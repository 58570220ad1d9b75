/*
 * Owns the services as raw pointers, appending them in order and deleting them last first.
 */
#include "product/services/ServiceList.h"

// Swapping first empties mServices, so a GetService call made while the services are deleted finds
// none instead of a deleted one.
ServiceList::~ServiceList() {
    std::vector<KavrelServiceBase*> services;
    services.swap(mServices);
    for (auto it = services.rbegin(); it != services.rend(); ++it) {
        delete *it;
    }
}

void ServiceList::Append(std::unique_ptr<KavrelServiceBase> service) {
    // Reserving before release means a failed allocation throws while the unique_ptr still owns
    // the service.
    mServices.reserve(mServices.size() + 1);
    mServices.push_back(service.release());
}

// The general path tests each service's flag at run time, block by block.
void ServiceList::FeedAudio(float** channels, int32_t frames) {
    for (KavrelServiceBase* service : mServices) {
        if (service->IsProcessingAudio()) {
            service->Process(channels, frames);
        }
    }
}
