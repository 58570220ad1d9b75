/*
 * Keeps a map from id to Entry under one recursive mutex. Register adds a size and painter, and
 * Unregister removes the entry. Acquire paints a white surface of the registered size the first
 * time it is asked, caches it in the entry and returns the shared picture from then on.
 */
#include "platform/raster/PictureRegistry.h"

#include <utility>

namespace Raster {

PictureRegistry& PictureRegistry::Instance() {
    // A function-local static is built once, even when first called from several threads.
    static PictureRegistry registry;
    return registry;
}

PictureRegistry::PictureRegistry() : mLock(), mEntries() {}

bool PictureRegistry::Register(std::uint16_t id, std::int32_t width, std::int32_t height, Painter painter) {
    if (!painter || width < 0 || height < 0 || width > Surface::kMaxDimension || height > Surface::kMaxDimension) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // emplace leaves an existing entry untouched and reports false for a taken id.
    return mEntries.emplace(id, Entry{width, height, std::move(painter), nullptr}).second;
}

bool PictureRegistry::Unregister(std::uint16_t id) {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mEntries.erase(id) > 0;
}

bool PictureRegistry::IsRegistered(std::uint16_t id) const {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mEntries.count(id) > 0;
}

std::shared_ptr<const Surface> PictureRegistry::Acquire(std::uint16_t id) {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    auto it = mEntries.find(id);
    if (it == mEntries.end()) return nullptr;
    if (!it->second.picture) {
        auto surface = std::make_shared<Surface>(it->second.width, it->second.height, kWhite);
        Canvas canvas(surface.get());
        // The lock is held while the painter runs, and it is recursive so the painter may call
        // Acquire on the same thread. Holding a copy of the painter keeps the function alive even
        // if the entry is erased.
        const Painter painter = it->second.painter;  // the entry may go while it paints
        painter(canvas);
        // Looked up again because the painter may have unregistered this id, which invalidates the
        // iterator. If the entry is gone, this caller still gets the surface, but it is not
        // cached.
        it = mEntries.find(id);
        if (it == mEntries.end()) return surface;
        // If the painter throws, this line is never reached, so the next Acquire paints again.
        it->second.picture = std::move(surface);
    }
    return it->second.picture;
}

}  // namespace Raster
