#pragma once
// The drawing interface through which every frame draws, and through which frames reach
// the few window services they need (mouse position, modifier keys, mouse capture,
// invalidation, the settings-file dialogs and the in-place text editor).
//
// Coordinates are device pixels; each context has an origin (SetOrigin) that drawing
// operations subtract. Rectangles exclude their right and bottom edges.
//
// The one mechanism implemented here for every context is the overlay list: rectangles of
// frames that float above the others, kept in ascending z; the union of the active ones is
// excluded from ordinary drawing by SetClipExcludingOverlays.
//
// GUI thread only; no locks. The context owns its overlay region; regions made by
// CreateRegion belong to the caller.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/gui/ColorSpec.h"
#include "framework/gui/Point.h"
#include "framework/gui/Rect.h"

class TextEditDialogUserProxy;

class DrawContext {
public:
    // A set of device pixels of one context's kind. The set operations change the region
    // they are called on; the other region must come from the same kind of context.
    class Region {
    public:
        virtual ~Region() = default;
        virtual void MakeEmpty() = 0;
        virtual void SetRect(const Rect& r) = 0;
        virtual void Union(const Region& other) = 0;
        virtual void Subtract(const Region& other) = 0;
        virtual void Intersect(const Region& other) = 0;
        virtual bool IsEmpty() const = 0;
    };

    // Receives the window's mouse moves, releases and idle calls (window coordinates).
    class MouseCapturer {
    public:
        virtual void MouseMoved(const Point& windowPoint) = 0;
        virtual void MouseUp(const Point& windowPoint) = 0;
        virtual void Idle() = 0;

    protected:
        ~MouseCapturer() = default;
    };

    struct OverlayEntry {
        Rect rect;  // window coordinates
        std::int32_t z;
        const void* key;  // identity of the overlay frame
        bool suspended;
    };

    DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;
    virtual ~DrawContext();

    virtual Rect* GetBounds(Rect* out) = 0;
    virtual void BeginDrawing() = 0;
    virtual void EndDrawing() = 0;
    virtual void SetOrigin(const Point& origin) = 0;
    virtual Point* GetMousePosition(Point* out) = 0;
    virtual void SetCursor(std::int16_t cursorId) = 0;
    virtual void RestoreCursor() = 0;
    virtual void SetForeColor(const HVWCanvas::ColorSpec& colour) = 0;
    virtual void SetBackColor(const HVWCanvas::ColorSpec& colour) = 0;
    virtual void MoveTo(const Point& p) = 0;
    // Line from the pen to p, both end pixels painted; the pen moves to p.
    virtual void LineTo(const Point& p) = 0;
    virtual void Polyline(const std::vector<std::int32_t>& xs, const std::vector<std::int32_t>& ys,
                          std::uint32_t count) = 0;
    virtual void FillRect(const Rect& r) = 0;
    virtual void FillEllipse(const Rect& r) = 0;
    virtual void FrameEllipse(const Rect& r) = 0;
    virtual void FrameRect(const Rect& r) = 0;
    // 0 = the 8-point font, 1 = the 7-point font; then colour becomes the fore colour.
    virtual void SetFont(std::int32_t fontIndex, const HVWCanvas::ColorSpec& colour) = 0;
    virtual void DrawString(const char* text) = 0;
    virtual void DrawStringInRect(const char* text, const Rect& r) = 0;
    virtual std::int32_t StringWidth(const char* text) = 0;
    virtual void DrawBitmapResource(std::uint16_t resourceId, const Rect& destination) = 0;
    virtual void ResetColors() = 0;
    // source may be this context (scrolling); a source of another kind copies nothing.
    virtual void CopyBits(DrawContext* source, const Rect& sourceRect, const Point& destination, bool resetColors) = 0;
    // The source where the mask is black, the destination where it is white.
    virtual void CopyBitsMasked(DrawContext* source, const Rect& sourceRect, DrawContext* mask,
                                const Point& maskPosition, const Point& destination, bool unused) = 0;
    virtual void GetPixelColor(const Point& p, HVWCanvas::ColorSpec* out) = 0;
    virtual Rect* GetUpdateRect(Rect* out, std::intptr_t unused1, std::intptr_t unused2) = 0;
    virtual bool IsControlDown() = 0;
    virtual bool IsShiftDown() = 0;
    virtual bool IsControlShiftDown() = 0;
    virtual bool IsAltDown() = 0;
    virtual void SetMouseCapturer(MouseCapturer* capturer) = 0;
    virtual void ReleaseMouseCapturer() = 0;
    virtual void ValidateRect(const Rect& r) = 0;
    virtual void InvalidateRect(const Rect& r) = 0;

    // A key already present changes nothing (not even its rectangle).
    virtual void AddOverlay(const void* key, const Rect& rect, std::int32_t z);
    virtual void RemoveOverlay(const void* key);
    virtual void SetOverlaySuspended(const void* key, bool suspended);
    virtual void ClearOverlays();

    // The chosen file's bytes followed by a zero byte, or null when the user cancelled;
    // *size (when given) receives the file's size, 0 when nothing was read.
    virtual std::unique_ptr<char[]> OpenSettingsFile(const std::string& extension, std::uint32_t* size) = 0;
    virtual void SaveSettingsFile(const char* data, std::uint32_t size, const std::string& defaultName,
                                  const std::string& extension, bool unused) = 0;
    // The chosen file's bytes as OpenSettingsFile gives them, handed to `then` once the
    // user has chosen (never when cancelled or unreadable). This default asks at once; a
    // window context whose dialog stays open while the editor idles calls `then` later,
    // from ServiceFileChoice, and drops it if it closes first.
    using OpenedSettingsFile = std::function<void(std::unique_ptr<char[]> data, std::uint32_t size)>;
    virtual void OpenSettingsFileThen(const std::string& extension, OpenedSettingsFile then);
    // The editor's timer service (GUI thread): moves an open file choice on.
    virtual void ServiceFileChoice() {}
    // Takes ownership of proxy.
    virtual void OpenTextEditor(const Rect& area, const char* text, TextEditDialogUserProxy* proxy) = 0;
    virtual void SetClipRect(const Rect& r) = 0;
    virtual Rect* ToDeviceRect(Rect* out, const Rect& in) = 0;
    // The caller owns the new region. Throws std::bad_alloc when it cannot be made.
    virtual Region* CreateRegion() = 0;
    // Clips to the region's shape (copied); the region stays the caller's.
    virtual void SelectClipRegion(Region* region) = 0;

    void RebuildOverlayRegion();
    // Clips to area minus the active overlays; to area alone when none is active.
    void SetClipExcludingOverlays(const Rect& area);

    const std::vector<OverlayEntry>& GetOverlays() const { return mOverlays; }
    // Null while the list is empty.
    const Region* GetOverlayRegion() const { return mOverlayRegion.get(); }

private:
    std::vector<OverlayEntry> mOverlays;
    std::unique_ptr<Region> mOverlayRegion;
};
