/*
 * Supplies the window, the offscreen worlds and the pictures of an editor that draws into memory,
 * and lets callers paint it and save the result as a PNG file.
 */
#include "framework/gui/HeadlessUIRoot.h"

#include "framework/gui/OGWorld.h"
#include "platform/png/PngWriter.h"

OGWorld* HeadlessUIRoot::CreatePixMapFromResource(std::int32_t resourceId) {
    // Only the low 16 bits of the id reach the picture lookup.
    return new OGWorld(static_cast<std::uint16_t>(resourceId));
}

OGWorld* HeadlessUIRoot::CreateOffscreenWorld(const Rect& bounds) { return new OGWorld(bounds); }

DrawContext* HeadlessUIRoot::CreateWindowContext() { return new HeadlessWindowContext(*GetBounds()); }

HeadlessWindowContext* HeadlessUIRoot::GetWindow() const {
    return dynamic_cast<HeadlessWindowContext*>(GetWindowContext());
}

// The update scope closes only after the whole window has been drawn.
void HeadlessUIRoot::Paint() {
    UIUpdateScope scope(this, true);
    Draw(nullptr);
}

bool HeadlessUIRoot::WriteSnapshot(const std::string& path, std::string* error) const {
    const HeadlessWindowContext* window = GetWindow();
    if (window == nullptr) {
        if (error != nullptr) *error = "the editor is not open";
        return false;
    }
    return Png::WriteSurface(window->GetSurface(), path, error);
}
