#pragma once
// PixMapCache: the editor's bitmap resources, one offscreen world per resource id, shared by
// every frame that draws from it and counted by references.
//
// The first reference to an id loads the world; the last one given back deletes it.
//
// Threads: the host's GUI thread only. Ownership: owns the worlds; whatever is still held
// when the cache dies is deleted with it.

#include <cstdint>
#include <functional>
#include <map>

class OGWorld;

class PixMapCache {
public:
    using Loader = std::function<OGWorld*(std::int32_t resourceId)>;

    PixMapCache() = default;
    PixMapCache(const PixMapCache&) = delete;
    PixMapCache& operator=(const PixMapCache&) = delete;
    ~PixMapCache();

    // One more reference on the id's world, loaded by load when the id has none. What load
    // throws passes on and leaves no entry behind.
    OGWorld* Acquire(std::int32_t resourceId, const Loader& load);
    // One reference less on the entry holding world; at none the world is deleted. A world
    // that no entry holds is ignored.
    void Release(OGWorld* world);
    // References held on the id; 0 without an entry.
    std::int32_t References(std::int32_t resourceId) const;

private:
    struct Entry {
        OGWorld* world;
        std::int32_t references;
    };
    std::map<std::int32_t, Entry> mEntries;
};
