#pragma once
// DrawContext over our raster canvas (the stand-in for a GDI device context): lines with
// their end pixel, fills without their right and bottom edges, text at the baseline in the
// 7- and 8-point editor fonts, pictures by resource id, pixel copies between contexts and
// clipping through regions.
//
// Colours: a ColorSpec draws as the low byte of each component; GetPixelColor gives
// components 0 to 255. Rectangle operations subtract the origin as 16-bit signed values,
// point operations at 32 bits.
//
// The subclass provides the canvas (SetDevice) and keeps it alive while the context lives;
// the context does not own it. Window services answer neutrally here: no cursor, capture or
// invalidation, modifiers up, mouse at (0, 0), no dialogs, and OpenTextEditor deletes the
// proxy. GUI thread only.

#include <cstdint>
#include <memory>

#include "framework/gui/DrawContext.h"
#include "platform/raster/Canvas.h"
#include "platform/raster/Region.h"
#include "platform/text/RasterFont.h"

class WinContext : public DrawContext {
public:
    class WinRegion : public DrawContext::Region {
    public:
        WinRegion();
        void MakeEmpty() override;
        void SetRect(const Rect& r) override;
        // Throw AppFrame::BadParameter when other is not a WinRegion.
        void Union(const Region& other) override;
        void Subtract(const Region& other) override;
        void Intersect(const Region& other) override;
        bool IsEmpty() const override;

        const Raster::Region& GetShape() const { return mShape; }

    private:
        static const WinRegion& Cast(const Region& other);
        Raster::Region mShape;
    };

    WinContext();
    ~WinContext() override;

    // Creates the fonts at the first call (AppFrame::ResAlloc when they cannot be made)
    // and counts the pass.
    void BeginDrawing() override;
    void EndDrawing() override;
    void SetOrigin(const Point& origin) override;
    Point* GetMousePosition(Point* out) override;
    void SetCursor(std::int16_t cursorId) override;
    void RestoreCursor() override;
    void SetForeColor(const HVWCanvas::ColorSpec& colour) override;
    void SetBackColor(const HVWCanvas::ColorSpec& colour) override;
    void MoveTo(const Point& p) override;
    void LineTo(const Point& p) override;
    // Through the first count points (no more than either vector holds), without the
    // origin; the last point itself is not painted.
    void Polyline(const std::vector<std::int32_t>& xs, const std::vector<std::int32_t>& ys,
                  std::uint32_t count) override;
    void FillRect(const Rect& r) override;
    void FillEllipse(const Rect& r) override;
    void FrameEllipse(const Rect& r) override;
    void FrameRect(const Rect& r) override;
    void SetFont(std::int32_t fontIndex, const HVWCanvas::ColorSpec& colour) override;
    // At (pen x - 1, pen y), baseline-aligned; the pen stays.
    void DrawString(const char* text) override;
    // Wrapped in r - origin moved by (-5, +12), its first baseline on the moved top edge.
    void DrawStringInRect(const char* text, const Rect& r) override;
    std::int32_t StringWidth(const char* text) override;
    // AppFrame::ResAlloc when no picture has the id or it cannot be painted.
    void DrawBitmapResource(std::uint16_t resourceId, const Rect& destination) override;
    void ResetColors() override;
    void CopyBits(DrawContext* source, const Rect& sourceRect, const Point& destination, bool resetColors) override;
    void CopyBitsMasked(DrawContext* source, const Rect& sourceRect, DrawContext* mask, const Point& maskPosition,
                        const Point& destination, bool unused) override;
    // Outside the surface: white.
    void GetPixelColor(const Point& p, HVWCanvas::ColorSpec* out) override;
    Rect* GetUpdateRect(Rect* out, std::intptr_t unused1, std::intptr_t unused2) override;
    bool IsControlDown() override;
    bool IsShiftDown() override;
    bool IsControlShiftDown() override;
    bool IsAltDown() override;
    void SetMouseCapturer(MouseCapturer* capturer) override;
    void ReleaseMouseCapturer() override;
    void ValidateRect(const Rect& r) override;
    void InvalidateRect(const Rect& r) override;
    std::unique_ptr<char[]> OpenSettingsFile(const std::string& extension, std::uint32_t* size) override;
    void SaveSettingsFile(const char* data, std::uint32_t size, const std::string& defaultName,
                          const std::string& extension, bool unused) override;
    void OpenTextEditor(const Rect& area, const char* text, TextEditDialogUserProxy* proxy) override;
    void SetClipRect(const Rect& r) override;
    Rect* ToDeviceRect(Rect* out, const Rect& in) override;
    Region* CreateRegion() override;
    // Null removes the clip. AppFrame::BadParameter for a region of another kind.
    void SelectClipRegion(Region* region) override;

    // The canvas drawn into; null until the subclass sets one.
    Raster::Canvas* GetDevice() const { return mDevice; }
    const Point& GetOrigin() const { return mOrigin; }
    const Point& GetPenPosition() const { return mPenPosition; }
    std::int32_t GetDrawingPasses() const { return mDrawingPasses; }

protected:
    void SetDevice(Raster::Canvas* device) { mDevice = device; }

private:
    Rect ToDevice16(const Rect& r) const;
    Point ToDevice32(const Point& p) const;
    void EnsureFonts();
    Text::RasterFont* SelectedFont();

    std::int32_t mDrawingPasses;
    Raster::Canvas* mDevice;
    Point mPenPosition;
    Point mOrigin;
    std::unique_ptr<Text::RasterFont> mSmallFont;
    std::unique_ptr<Text::RasterFont> mNormalFont;
    std::int32_t mSelectedFont;  // font index as SetFont takes it
    Raster::Pixel mForeColor;
    Raster::Pixel mBackColor;
};
