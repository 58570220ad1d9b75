/*
 * Implements the overlay list shared by every kind of context. Entries are keyed by an overlay
 * frame's identity and kept in ascending z. Each change rebuilds a cached region, the union of the
 * active entries' rectangles. SetClipExcludingOverlays subtracts that region from the context's
 * bounds when clipping. OpenSettingsFileThen's default runs the open dialog at once and hands the
 * result on.
 */
#include "framework/gui/DrawContext.h"

#include <algorithm>

DrawContext::DrawContext() : mOverlays(), mOverlayRegion() {}

DrawContext::~DrawContext() = default;

void DrawContext::AddOverlay(const void* key, const Rect& rect, std::int32_t z) {
    const auto sameKey = [key](const OverlayEntry& e) { return e.key == key; };
    // A key already present returns early, so a second add keeps the first entry unchanged.
    if (std::any_of(mOverlays.begin(), mOverlays.end(), sameKey)) return;
    // After every entry of equal z, before the first of greater z.
    const auto before =
        std::find_if(mOverlays.begin(), mOverlays.end(), [z](const OverlayEntry& e) { return e.z > z; });
    // Inserting before the first greater z keeps equal z in order of addition. For example, adding
    // z 2 to [1, 2, 3] gives [1, 2, 2(new), 3], so the newest of equal z is reached first in the
    // top-down rebuild.
    mOverlays.insert(before, OverlayEntry{rect, z, key, false});
    RebuildOverlayRegion();
}

void DrawContext::RemoveOverlay(const void* key) {
    const auto it =
        std::find_if(mOverlays.begin(), mOverlays.end(), [key](const OverlayEntry& e) { return e.key == key; });
    if (it != mOverlays.end()) mOverlays.erase(it);
    RebuildOverlayRegion();
}

void DrawContext::SetOverlaySuspended(const void* key, bool suspended) {
    const auto it =
        std::find_if(mOverlays.begin(), mOverlays.end(), [key](const OverlayEntry& e) { return e.key == key; });
    if (it == mOverlays.end()) return;
    it->suspended = suspended;
    RebuildOverlayRegion();
}

void DrawContext::ClearOverlays() {
    mOverlays.clear();
    RebuildOverlayRegion();
}

void DrawContext::RebuildOverlayRegion() {
    if (mOverlays.empty()) {
        // An empty list frees the region, which is why GetOverlayRegion is null then.
        mOverlayRegion.reset();
        return;
    }
    // The region is made on the first non-empty rebuild and only emptied afterwards.
    if (!mOverlayRegion) mOverlayRegion.reset(CreateRegion());
    mOverlayRegion->MakeEmpty();
    const std::unique_ptr<Region> scratch(CreateRegion());
    // From the top down; a suspended overlay and everything below it stay out.
    for (auto it = mOverlays.rbegin(); it != mOverlays.rend(); ++it) {
        // The walk goes from the highest z down and stops at the first suspended entry. For
        // example, with z [1, 2, 3] and z 2 suspended, only z 3's rectangle is in the region.
        if (it->suspended) break;
        scratch->SetRect(it->rect);
        mOverlayRegion->Union(*scratch);
    }
}

void DrawContext::SetClipExcludingOverlays(const Rect& area) {
    // With no active overlay (for instance, the topmost one suspended), the region is empty and
    // clipping needs no region work.
    if (!mOverlayRegion || mOverlayRegion->IsEmpty()) {
        SetClipRect(area);
        return;
    }
    Rect deviceArea;
    // Converts area to device coordinates for intersection with the region of the bounds minus the
    // overlays.
    ToDeviceRect(&deviceArea, area);
    Rect bounds;
    GetBounds(&bounds);
    const std::unique_ptr<Region> a(CreateRegion());
    a->SetRect(deviceArea);
    const std::unique_ptr<Region> b(CreateRegion());
    b->SetRect(bounds);
    b->Subtract(*mOverlayRegion);
    b->Intersect(*a);
    // SelectClipRegion copies the shape, so b may be freed when the scope ends.
    SelectClipRegion(b.get());
}

void DrawContext::OpenSettingsFileThen(const std::string& extension, OpenedSettingsFile then) {
    std::uint32_t size = 0;
    std::unique_ptr<char[]> data = OpenSettingsFile(extension, &size);
    // A cancelled dialog gives null data and an empty `then` has nothing to call; in either case
    // nothing runs.
    if (data != nullptr && then) then(std::move(data), size);
}
