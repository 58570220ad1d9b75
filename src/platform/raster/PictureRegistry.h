#pragma once
// Pictures painted by code, found by resource id: the stand-in for bitmap resources.
//
// A picture is registered with its size and a painter; it is painted the first time
// someone acquires it and kept from then on. The painter receives a canvas over a fresh
// surface of the registered size, filled white.
//
// Thread-safe: registration and acquisition take one lock, so the editors of several
// plug-in instances may share the pictures. A painted picture never changes; holders get
// shared read-only access and keep it alive as long as they hold it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/raster/Canvas.h"
#include "platform/raster/Surface.h"

namespace Raster {

class PictureRegistry {
public:
    using Painter = std::function<void(Canvas&)>;

    // The registry of this plug-in file.
    static PictureRegistry& Instance();

    PictureRegistry();
    PictureRegistry(const PictureRegistry&) = delete;
    PictureRegistry& operator=(const PictureRegistry&) = delete;

    // False (and nothing changes) when the id is taken, the painter is empty or the size
    // is not a valid surface size.
    bool Register(std::uint16_t id, std::int32_t width, std::int32_t height, Painter painter);
    // False when the id is unknown. Holders of the painted picture keep their copy.
    bool Unregister(std::uint16_t id);
    bool IsRegistered(std::uint16_t id) const;

    // The painted picture, or null when no picture has that id. An exception from the
    // painter passes to the caller and the picture stays unpainted.
    std::shared_ptr<const Surface> Acquire(std::uint16_t id);

private:
    struct Entry {
        std::int32_t width;
        std::int32_t height;
        Painter painter;
        std::shared_ptr<const Surface> picture;
    };

    mutable std::recursive_mutex mLock;  // recursive: a painter may acquire another picture
    std::map<std::uint16_t, Entry> mEntries;
};

}  // namespace Raster
