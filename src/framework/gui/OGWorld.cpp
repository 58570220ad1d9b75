/*
 * Builds the offscreen world's surface either blank, at a rectangle's size, or as a copy of a
 * registered picture. Every failure on the way becomes AppFrame::ResAlloc carrying the throw site.
 * The canvas is made on the member surface and set as the device, and SetSize swaps in a new
 * surface only after it is built.
 */
#include "framework/gui/OGWorld.h"

#include <exception>
#include <utility>

#include "framework/core/AppFrameException.h"
#include "platform/raster/PictureRegistry.h"

namespace {

// The throw sites as the error location records them: the bitmap of a new
// world (59) and the picture of a world made from a resource (95).
constexpr const char* kOGWorldPath = "VSTFramework\\Source\\(Win)\\OGWorld";
constexpr int kBitmapLine = 59;
constexpr int kResourceLine = 95;

// The difference wraps in 32 bits and keeps its low 16 bits as a signed value: a width of 40000
// comes out as -25536, which MakeSurface rejects.
std::int32_t Width16(const Rect& r) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(r.right) - static_cast<std::uint32_t>(r.left)));
}

std::int32_t Height16(const Rect& r) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(r.bottom) - static_cast<std::uint32_t>(r.top)));
}

Raster::Surface MakeSurface(std::int32_t width, std::int32_t height) {
    if (width < 0 || height < 0) throw AppFrame::ResAlloc(kOGWorldPath, kBitmapLine);
    try {
        return Raster::Surface(width, height, Raster::kBlack);
    } catch (const std::exception&) {
        throw AppFrame::ResAlloc(kOGWorldPath, kBitmapLine);
    }
}

Raster::Surface CopyOfPicture(std::uint16_t resourceId) {
    std::shared_ptr<const Raster::Surface> picture;
    try {
        picture = Raster::PictureRegistry::Instance().Acquire(resourceId);
        // The world gets its own copy of the picture; a null pointer falls through to the throw.
        if (picture) return *picture;
    } catch (const std::exception&) {
    }
    throw AppFrame::ResAlloc(kOGWorldPath, kResourceLine);
}

}  // namespace

OGWorld::OGWorld(const Rect& bounds)
    : WinContext(), mBitmap(MakeSurface(Width16(bounds), Height16(bounds))), mCanvas(&mBitmap), mBounds(bounds) {
    SetDevice(&mCanvas);
}

OGWorld::OGWorld(std::uint16_t resourceId)
    : WinContext(),
      mBitmap(CopyOfPicture(resourceId)),
      mCanvas(&mBitmap),
      mBounds(Rect{0, 0, mBitmap.GetWidth(), mBitmap.GetHeight()}) {
    SetDevice(&mCanvas);
}

OGWorld::~OGWorld() { SetDevice(nullptr); }

Rect* OGWorld::GetBounds(Rect* out) {
    *out = mBounds;
    return out;
}

void OGWorld::SetSize(const Rect& r) {
    if (Width16(r) == Width16(mBounds) && Height16(r) == Height16(mBounds)) return;
    Raster::Surface replacement = MakeSurface(Width16(r), Height16(r));
    // Move-assigned into the same member, so mCanvas still points at it. A failed MakeSurface
    // above leaves the bitmap and bounds as they were.
    mBitmap = std::move(replacement);
    mBounds = r;
}
