/*
 * Implements DrawContext on a Raster::Canvas that the subclass supplies. Most drawing calls
 * subtract the origin, turn ColorSpec values into Raster pixels and forward to the canvas, and do
 * nothing when no canvas is set. Rectangles are converted by ToDevice16 with 16-bit wrapping,
 * points by ToDevice32 with 32-bit wrapping. The two raster fonts are made on demand by the first
 * drawing pass or text call, and SetFont picks between them by index. WinRegion wraps a
 * Raster::Region; its set operations and SelectClipRegion accept only WinRegions. Window services
 * answer with fixed neutral values.
 */
#include "framework/gui/WinContext.h"

#include <algorithm>
#include <exception>
#include <new>

#include "framework/core/AppFrameException.h"
#include "framework/gui/TextEditDialogUser.h"
#include "platform/raster/PictureRegistry.h"
#include "platform/text/WrappedText.h"

namespace {

constexpr std::int32_t kNormalFontIndex = 0;  // "Arial" 8 point
constexpr std::int32_t kSmallFontIndex = 1;   // "Arial" 7 point

// Offsets of text in a rectangle from the rectangle's top-left corner: the first line's
// baseline lies 12 pixels below the top, its start 5 pixels left of the left edge.
constexpr std::int32_t kTextInRectDx = -5;
constexpr std::int32_t kTextInRectDy = 12;

// Keeps the low 16 bits of v and reads them as signed, so the result wraps into -32768..32767:
// 40000 gives -25536, and -40000 gives 25536.
std::int32_t Low16(std::int64_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v)));
}

// Subtracts modulo 2^32 in unsigned arithmetic, so an overflow wraps instead of being undefined:
// INT32_MIN minus 1 gives INT32_MAX.
std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The cast keeps only the low byte of each component: 255 gives 255, but 256 gives 0 and 65535
// gives 255.
Raster::Pixel ToPixel(const HVWCanvas::ColorSpec& c) {
    return Raster::MakePixel(static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green),
                             static_cast<std::uint8_t>(c.blue));
}

// Copies the edges unchanged, so any origin shift must already have been applied by the caller.
Raster::Box ToBox(const Rect& r) { return Raster::Box{r.left, r.top, r.right, r.bottom}; }

// Gives null when the context is not a WinContext or has no canvas yet; CopyBits and
// CopyBitsMasked then copy nothing.
const Raster::Surface* SurfaceOf(DrawContext* context) {
    auto* win = dynamic_cast<WinContext*>(context);
    if (win == nullptr || win->GetDevice() == nullptr) return nullptr;
    return win->GetDevice()->GetSurface();
}

}  // namespace

// ---- WinRegion

WinContext::WinRegion::WinRegion() : mShape() {}

void WinContext::WinRegion::MakeEmpty() { mShape.MakeEmpty(); }

void WinContext::WinRegion::SetRect(const Rect& r) { mShape.SetRect(ToBox(r)); }

// Throws before either shape is touched, so a failed Union, Subtract or Intersect leaves this
// region as it was.
const WinContext::WinRegion& WinContext::WinRegion::Cast(const Region& other) {
    const auto* win = dynamic_cast<const WinRegion*>(&other);
    if (win == nullptr) APPFRAME_THROW(AppFrame::BadParameter);
    return *win;
}

void WinContext::WinRegion::Union(const Region& other) { mShape.Union(Cast(other).mShape); }

void WinContext::WinRegion::Subtract(const Region& other) { mShape.Subtract(Cast(other).mShape); }

void WinContext::WinRegion::Intersect(const Region& other) { mShape.Intersect(Cast(other).mShape); }

bool WinContext::WinRegion::IsEmpty() const { return mShape.IsEmpty(); }

// ---- WinContext

WinContext::WinContext()
    : mDrawingPasses(0),
      mDevice(nullptr),
      mPenPosition(),
      mOrigin(),
      mSmallFont(),
      mNormalFont(),
      mSelectedFont(kNormalFontIndex),
      mForeColor(Raster::kBlack),
      mBackColor(Raster::kWhite) {}

// The fonts are freed with the context; the canvas is not owned and is left alone.
WinContext::~WinContext() = default;

// Each edge is subtracted in 64 bits so the subtraction itself cannot overflow, then wrapped by
// Low16: with origin x 100, left 50 gives -50, and left 32868 gives 32768, which wraps to -32768.
Rect WinContext::ToDevice16(const Rect& r) const {
    return Rect{Low16(std::int64_t{r.left} - mOrigin.x), Low16(std::int64_t{r.top} - mOrigin.y),
                Low16(std::int64_t{r.right} - mOrigin.x), Low16(std::int64_t{r.bottom} - mOrigin.y)};
}

Point WinContext::ToDevice32(const Point& p) const { return Point{Sub32(p.x, mOrigin.x), Sub32(p.y, mOrigin.y)}; }

// Makes only the fonts still missing, so if the normal font fails after the small one was made,
// the small one stays and a later call retries just the normal one. Any std::exception from
// construction becomes AppFrame::ResAlloc.
void WinContext::EnsureFonts() {
    if (mSmallFont && mNormalFont) return;
    try {
        if (!mSmallFont) mSmallFont = std::make_unique<Text::RasterFont>(Text::kSmallFontPixels);
        if (!mNormalFont) mNormalFont = std::make_unique<Text::RasterFont>(Text::kNormalFontPixels);
    } catch (const std::exception&) {
        APPFRAME_THROW(AppFrame::ResAlloc);
    }
}

// Index 1 picks the small font and anything else picks the normal one; SetFont and the constructor
// only ever store 0 or 1.
Text::RasterFont* WinContext::SelectedFont() {
    EnsureFonts();
    return mSelectedFont == kSmallFontIndex ? mSmallFont.get() : mNormalFont.get();
}

// Fonts are ensured only when no pass is counted yet; if EnsureFonts throws, the count is not
// raised.
void WinContext::BeginDrawing() {
    if (mDrawingPasses == 0) EnsureFonts();
    ++mDrawingPasses;
}

// Colours are plain values here; a pass leaves nothing to release.
void WinContext::EndDrawing() {}

// Only later calls see the new origin; the pen is already stored in device coordinates and does
// not move.
void WinContext::SetOrigin(const Point& origin) { mOrigin = origin; }

Point* WinContext::GetMousePosition(Point* out) {
    *out = Point{};
    return out;
}

void WinContext::SetCursor(std::int16_t) {}
void WinContext::RestoreCursor() {}

void WinContext::SetForeColor(const HVWCanvas::ColorSpec& colour) { mForeColor = ToPixel(colour); }

void WinContext::SetBackColor(const HVWCanvas::ColorSpec& colour) { mBackColor = ToPixel(colour); }

// The pen is kept in device coordinates, so LineTo draws from it without subtracting the origin a
// second time.
void WinContext::MoveTo(const Point& p) { mPenPosition = ToDevice32(p); }

// The pen moves to q even without a canvas, so a following LineTo continues from there.
void WinContext::LineTo(const Point& p) {
    const Point q = ToDevice32(p);
    if (mDevice != nullptr) {
        mDevice->DrawLine(mPenPosition.x, mPenPosition.y, q.x, q.y, mForeColor, Raster::LineEnd::Included);
    }
    mPenPosition = q;
}

void WinContext::Polyline(const std::vector<std::int32_t>& xs, const std::vector<std::int32_t>& ys,
                          std::uint32_t count) {
    // Never read past either vector, whatever count says.
    const std::size_t n = std::min<std::size_t>({count, xs.size(), ys.size()});
    // With no usable points the pen stays where it was.
    if (n == 0) return;
    // Each segment leaves out its end pixel, so a shared vertex is painted once: three points give
    // two segments and four painted vertices minus the last.
    for (std::size_t i = 1; i < n && mDevice != nullptr; ++i) {
        mDevice->DrawLine(xs[i - 1], ys[i - 1], xs[i], ys[i], mForeColor, Raster::LineEnd::Excluded);
    }
    // The pen takes the last point exactly as given, with no origin subtracted.
    mPenPosition = Point{xs[n - 1], ys[n - 1]};
}

// An empty or inverted rectangle draws nothing. The test is made on the caller's coordinates,
// before the 16-bit wrap.
void WinContext::FillRect(const Rect& r) {
    if (r.left >= r.right || r.top >= r.bottom || mDevice == nullptr) return;
    mDevice->FillBox(ToBox(ToDevice16(r)), mForeColor);
}

// The foreground colour is used for both the fill and the outline.
void WinContext::FillEllipse(const Rect& r) {
    if (mDevice != nullptr) mDevice->FillEllipse(ToBox(ToDevice16(r)), mForeColor, mForeColor);
}

void WinContext::FrameEllipse(const Rect& r) {
    if (mDevice != nullptr) mDevice->FrameEllipse(ToBox(ToDevice16(r)), mForeColor);
}

void WinContext::FrameRect(const Rect& r) {
    if (mDevice != nullptr) mDevice->FrameBox(ToBox(ToDevice16(r)), mForeColor);
}

// An unknown index keeps the current font, but the colour still changes.
void WinContext::SetFont(std::int32_t fontIndex, const HVWCanvas::ColorSpec& colour) {
    if (fontIndex == kNormalFontIndex || fontIndex == kSmallFontIndex) mSelectedFont = fontIndex;
    SetForeColor(colour);
}

// SelectedFont creates the fonts if no drawing pass has done so, and may throw AppFrame::ResAlloc.
void WinContext::DrawString(const char* text) {
    if (text == nullptr || mDevice == nullptr) return;
    SelectedFont()->DrawText(*mDevice, Sub32(mPenPosition.x, 1), mPenPosition.y, text, mForeColor);
}

// With origin (0, 0), r {10, 20, 110, 60} becomes the box {5, 32, 105, 72}.
void WinContext::DrawStringInRect(const char* text, const Rect& r) {
    if (text == nullptr || mDevice == nullptr) return;
    const Rect d = ToDevice16(r);
    const Raster::Box box{d.left + kTextInRectDx, d.top + kTextInRectDy, d.right + kTextInRectDx,
                          d.bottom + kTextInRectDy};
    Text::DrawWrappedText(*mDevice, *SelectedFont(), box, text, mForeColor);
}

// Needs no canvas, but may create the fonts and throw AppFrame::ResAlloc.
std::int32_t WinContext::StringWidth(const char* text) {
    if (text == nullptr) return 0;
    return SelectedFont()->MeasureWidth(text);
}

// A registry exception and a missing picture end in the same ResAlloc. The lookup runs even
// without a canvas, so a bad id throws either way.
void WinContext::DrawBitmapResource(std::uint16_t resourceId, const Rect& destination) {
    std::shared_ptr<const Raster::Surface> picture;
    try {
        picture = Raster::PictureRegistry::Instance().Acquire(resourceId);
    } catch (const std::exception&) {
        picture = nullptr;
    }
    if (!picture) throw AppFrame::ResAlloc("VSTFramework\\Source\\(Win)\\WinContext", 808);
    if (mDevice == nullptr) return;
    const Rect d = ToDevice16(destination);
    // Copies from the picture's top-left corner at the destination's width and height, without
    // scaling.
    mDevice->Blit(d.left, d.top, d.right - d.left, d.bottom - d.top, *picture, 0, 0, Raster::RasterOp::Copy);
}

void WinContext::ResetColors() {
    SetForeColor(HVWCanvas::ColorSpec{0, 0, 0});
    SetBackColor(HVWCanvas::ColorSpec{65535, 65535, 65535});
}

// Colours are reset before the source is checked, so they change even when nothing is copied. The
// source rectangle is read in the source's own coordinates; only the destination loses this
// context's origin.
void WinContext::CopyBits(DrawContext* source, const Rect& sourceRect, const Point& destination, bool resetColors) {
    if (resetColors) ResetColors();
    const Raster::Surface* from = SurfaceOf(source);
    if (from == nullptr || mDevice == nullptr) return;
    const Point d = ToDevice32(destination);
    mDevice->Blit(d.x, d.y, Low16(std::int64_t{sourceRect.right} - sourceRect.left),
                  Low16(std::int64_t{sourceRect.bottom} - sourceRect.top), *from, sourceRect.left, sourceRect.top,
                  Raster::RasterOp::Copy);
}

// Unlike CopyBits, this leaves the colours as they are; the last argument is ignored.
void WinContext::CopyBitsMasked(DrawContext* source, const Rect& sourceRect, DrawContext* mask,
                                const Point& maskPosition, const Point& destination, bool) {
    const Raster::Surface* from = SurfaceOf(source);
    const Raster::Surface* maskSurface = SurfaceOf(mask);
    if (from == nullptr || maskSurface == nullptr || mDevice == nullptr) return;
    const Point d = ToDevice32(destination);
    const std::int32_t w = Low16(std::int64_t{sourceRect.right} - sourceRect.left);
    const std::int32_t h = Low16(std::int64_t{sourceRect.bottom} - sourceRect.top);
    // (source ^ destination) & mask ^ source: the source where the mask is black.
    mDevice->Blit(d.x, d.y, w, h, *from, sourceRect.left, sourceRect.top, Raster::RasterOp::Xor);
    // Where a mask pixel is 0, the And clears the first Xor's result and the second Xor writes the
    // source. Where it is all ones, the two Xors cancel and the destination is kept.
    mDevice->Blit(d.x, d.y, w, h, *maskSurface, maskPosition.x, maskPosition.y, Raster::RasterOp::And);
    mDevice->Blit(d.x, d.y, w, h, *from, sourceRect.left, sourceRect.top, Raster::RasterOp::Xor);
}

// A pixel outside the canvas, or no canvas at all, reads as white.
void WinContext::GetPixelColor(const Point& p, HVWCanvas::ColorSpec* out) {
    const Point d = ToDevice32(p);
    Raster::Pixel pixel = Raster::kWhite;
    if (mDevice != nullptr) pixel = mDevice->ReadPixel(d.x, d.y).value_or(Raster::kWhite);
    *out = HVWCanvas::ColorSpec{Raster::RedOf(pixel), Raster::GreenOf(pixel), Raster::BlueOf(pixel)};
}

Rect* WinContext::GetUpdateRect(Rect* out, std::intptr_t, std::intptr_t) {
    *out = Rect{};
    return out;
}

// No modifier key is ever reported down by this class.
bool WinContext::IsControlDown() { return false; }
bool WinContext::IsShiftDown() { return false; }
bool WinContext::IsControlShiftDown() { return false; }
bool WinContext::IsAltDown() { return false; }
void WinContext::SetMouseCapturer(MouseCapturer*) {}
void WinContext::ReleaseMouseCapturer() {}
void WinContext::ValidateRect(const Rect&) {}
void WinContext::InvalidateRect(const Rect&) {}

// Always answers with no data and a size of 0.
std::unique_ptr<char[]> WinContext::OpenSettingsFile(const std::string&, std::uint32_t* size) {
    if (size != nullptr) *size = 0;
    return nullptr;
}

void WinContext::SaveSettingsFile(const char*, std::uint32_t, const std::string&, const std::string&, bool) {}

// No editor opens; the context owns the proxy and deletes it right away.
void WinContext::OpenTextEditor(const Rect&, const char*, TextEditDialogUserProxy* proxy) { delete proxy; }

// Replaces any clip, including one set through SelectClipRegion.
void WinContext::SetClipRect(const Rect& r) {
    if (mDevice != nullptr) mDevice->SetClip(ToBox(ToDevice16(r)));
}

Rect* WinContext::ToDeviceRect(Rect* out, const Rect& in) {
    *out = ToDevice16(in);
    return out;
}

// The caller owns the new region.
DrawContext::Region* WinContext::CreateRegion() { return new WinRegion(); }

// Without a canvas this returns before the type check, so a region of another kind throws only
// when a canvas is set. The region's shape is used as given, with no origin subtracted.
void WinContext::SelectClipRegion(Region* region) {
    if (mDevice == nullptr) return;
    if (region == nullptr) {
        mDevice->ResetClip();
        return;
    }
    const auto* win = dynamic_cast<const WinRegion*>(region);
    if (win == nullptr) APPFRAME_THROW(AppFrame::BadParameter);
    mDevice->SetClip(win->GetShape());
}
