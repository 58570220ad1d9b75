/*
 * Maps resource ids to loaded worlds and their reference counts. Acquire loads a world on the
 * first reference; Release finds the entry by world pointer and deletes it when the count reaches
 * zero. Acquiring an id twice and releasing once leaves a count of 1.
 */
#include "framework/gui/PixMapCache.h"

#include "framework/gui/OGWorld.h"

PixMapCache::~PixMapCache() {
    for (auto& entry : mEntries) delete entry.second.world;
}

OGWorld* PixMapCache::Acquire(std::int32_t resourceId, const Loader& load) {
    auto it = mEntries.find(resourceId);
    if (it == mEntries.end()) {
        it = mEntries.emplace(resourceId, Entry{nullptr, 0}).first;
        try {
            it->second.world = load(resourceId);
        } catch (...) {
            mEntries.erase(it);
            throw;
        }
    }
    ++it->second.references;
    return it->second.world;
}

void PixMapCache::Release(OGWorld* world) {
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->second.world != world) continue;
        if (--it->second.references <= 0) {
            delete it->second.world;
            mEntries.erase(it);
        }
        return;
    }
}

std::int32_t PixMapCache::References(std::int32_t resourceId) const {
    const auto it = mEntries.find(resourceId);
    return it == mEntries.end() ? 0 : it->second.references;
}
