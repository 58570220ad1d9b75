/*
 * Routes capability questions to the query installed atomically, else to the default.
 */
#include "framework/meta/PlatformCapability.h"

#include <atomic>

namespace {
std::atomic<PlatformCapabilityQuery> gQuery{nullptr};
}

bool DefaultPlatformCapability(int32_t) { return false; }

void SetPlatformCapabilityQuery(PlatformCapabilityQuery query) { gQuery.store(query); }

bool PlatformCapability(int32_t id) {
    // Loaded once so the check and the call see one pointer.
    const PlatformCapabilityQuery query = gQuery.load();
    return query != nullptr ? query(id) : DefaultPlatformCapability(id);
}
