/*
 * Stands in for a window: the constructor builds a white surface, puts a canvas on it and makes
 * that canvas the drawing device, and the getters hand back whatever the owner set or the frames
 * recorded. Invalidations are merged into one bounding rectangle. An editor request is stored
 * until FinishTextEdit reports it to the proxy and deletes the proxy. Opening a second editor
 * cancels the first.
 */
#include "framework/gui/HeadlessWindowContext.h"

#include <algorithm>

#include "framework/gui/FrameGeometry.h"
#include "framework/gui/TextEditDialogUser.h"

namespace {

// The longest text the in-place editor takes.
constexpr std::size_t kEditorMaxCharacters = 64;

}  // namespace

HeadlessWindowContext::HeadlessWindowContext(const Rect& bounds)
    : WinContext(),
      mSurface(FrameGeometry::Low16(std::int64_t{bounds.right} - bounds.left),
               FrameGeometry::Low16(std::int64_t{bounds.bottom} - bounds.top), Raster::kWhite),
      mCanvas(&mSurface),
      mBounds(bounds),
      mMouse{-1, -1},
      mControl(false),
      mShift(false),
      mCapturer(nullptr),
      mCursor(-1),
      mInvalid(),
      mEditorProxy(nullptr),
      mEditorArea(),
      mEditorText() {
    SetDevice(&mCanvas);
}

// Members are destroyed before the WinContext base, so the device is detached here while the
// canvas still exists. An editor still open is dropped without hearing EditFinished.
HeadlessWindowContext::~HeadlessWindowContext() {
    delete mEditorProxy;
    mEditorProxy = nullptr;
    SetDevice(nullptr);
}

Rect* HeadlessWindowContext::GetBounds(Rect* out) {
    *out = mBounds;
    return out;
}

Point* HeadlessWindowContext::GetMousePosition(Point* out) {
    *out = mMouse;
    return out;
}

bool HeadlessWindowContext::IsControlShiftDown() { return mControl && mShift; }
// True for control alone; with shift also down, only IsControlShiftDown is true.
bool HeadlessWindowContext::IsControlDown() { return mControl && !mShift; }
bool HeadlessWindowContext::IsShiftDown() { return mShift && !mControl; }

void HeadlessWindowContext::InvalidateRect(const Rect& r) {
    if (FrameGeometry::RectIsEmpty(r)) return;
    if (FrameGeometry::RectIsEmpty(mInvalid)) {
        mInvalid = r;
        return;
    }
    // Grows to the box around both: (0,0,10,10) then (20,5,30,8) give (0,0,30,10).
    mInvalid = Rect{std::min(mInvalid.left, r.left), std::min(mInvalid.top, r.top), std::max(mInvalid.right, r.right),
                    std::max(mInvalid.bottom, r.bottom)};
}

void HeadlessWindowContext::OpenTextEditor(const Rect& area, const char* text, TextEditDialogUserProxy* proxy) {
    if (mEditorProxy != nullptr) FinishTextEdit(nullptr);
    mEditorProxy = proxy;
    mEditorArea = area;
    mEditorText = std::string(text != nullptr ? text : "").substr(0, kEditorMaxCharacters);
}

void HeadlessWindowContext::FinishTextEdit(const std::string* text) {
    TextEditDialogUserProxy* proxy = mEditorProxy;
    // Cleared before the callback, so an editor opened from inside EditFinished stays open. The
    // proxy is deleted even when EditFinished throws.
    mEditorProxy = nullptr;
    if (proxy == nullptr) return;
    try {
        if (text != nullptr) {
            const std::string typed = text->substr(0, kEditorMaxCharacters);
            proxy->EditFinished(&typed);
        } else {
            proxy->EditFinished(nullptr);
        }
    } catch (...) {
        delete proxy;
        throw;
    }
    delete proxy;
}
