/*
 * Builds the editor's frame tree. Construction links a frame under its parent and registers it
 * with the UI root, the messaging server and, for overlay frames, the window context; the
 * destructor undoes this and deletes the children first. Geometry changes flow down the subtree
 * through ForSubtree, refreshing window rectangles, visible rectangles and anchored children.
 * Redraw wraps Draw between BeginDraw and EndDraw, either on the window or on the shared offscreen
 * world, and then repaints the children clipped to the drawn area. Outside an update scope,
 * drawing only queues the nearest visible frame on the UI root's dirty list.
 */
#include "framework/gui/Frame.h"

#include <algorithm>

#include "framework/core/MessagingServer.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/FrameGeometry.h"
#include "framework/gui/FrameOverlay.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/meta/PlatformCapability.h"

using FrameGeometry::Low16;

// Incremented at the start of Init, and decremented when Init fails or when the destructor ends.
std::atomic<std::int32_t> Frame::sLiveFrames{0};
std::atomic<bool> Frame::sDebugOutline{false};

namespace {

// The capability id under which a host asks frames never to buffer offscreen.
constexpr std::int32_t kCapabilityNoOffscreen = 4;

// Applies f to the frame and then to every descendant, parents before children.
template <typename F>
void ForSubtree(Frame* frame, F f) {
    f(frame);
    // The list is copied before recursing, so f may add or remove children of the frame it is
    // visiting.
    const std::vector<Frame*> children = frame->GetChildren();
    for (Frame* child : children) ForSubtree(child, f);
}

}  // namespace

Frame* Frame::ChildIterator::Current() const {
    return mIndex < mFrame->mChildren.size() ? mFrame->mChildren[mIndex] : nullptr;
}

// Stops at the end, so calls past the last child keep returning null.
Frame* Frame::ChildIterator::Next() {
    if (mIndex < mFrame->mChildren.size()) ++mIndex;
    return Current();
}

// Reads parent->mUIRoot first, so parent must not be null.
Frame::Frame(Frame* parent, int x, int y, int width, int height, unsigned flags, int id)
    : Frame(parent->mUIRoot, parent, x, y, width, height, flags, id) {}

Frame::Frame(PluginUIRoot* root, int x, int y, int width, int height, unsigned flags, int id)
    : Frame(root, nullptr, x, y, width, height, flags, id) {}

Frame::Frame(PluginUIRoot* root, Frame* parent, int x, int y, int width, int height, unsigned flags, int id)
    : mFlags(flags),
      mDrawnByParent(false),
      mChildren(),
      mContentOffset(),
      mMsgClass(nullptr),
      mUIRoot(root),
      mWindowRect(),
      mPosition{x, y},
      mSize{width, height},
      mLocalBounds(),
      mVisibleRect(),
      mMarginLeft(0),
      mMarginTop(0),
      mMarginRight(0),
      mMarginBottom(0),
      mId(id),
      mMouseOver(false),
      mActive(false),
      mEnabled(false),
      mVisible(false),
      mEffectivelyVisible(false),
      mCursorId(0),
      mHasCursor(false),
      mContext(nullptr),
      mOverlay(nullptr),
      mParent(parent) {
    Init(parent);
}

// Init runs inside the constructor body, so if it throws the destructor never runs. The catch
// therefore undoes the count and any dirty-list entry by hand, for example one made by SetActive's
// Invalidate.
void Frame::Init(Frame* parent) {
    sLiveFrames.fetch_add(1, std::memory_order_relaxed);
    try {
        if (parent != nullptr) {
            // A child is placed in its parent's scrolled content. With a content offset of (0,
            // -40), a child created at y 50 sits at y 10.
            mPosition.x += parent->mContentOffset.x;
            mPosition.y += parent->mContentOffset.y;
        }
        mContext = WindowContext();
        // Offscreen buffering is dropped when the window already double-buffers (unless
        // kKeepOffscreen is set) and whenever the platform reports the capability.
        if (mUIRoot->IsWindowDoubleBuffered() && (mFlags & kKeepOffscreen) == 0) mFlags &= ~kOffscreen;
        if (PlatformCapability(kCapabilityNoOffscreen)) mFlags &= ~kOffscreen;
        mLocalBounds = Rect{0, 0, mSize.x, mSize.y};
        if ((mFlags & kOffscreen) != 0) mUIRoot->EnsureOffscreenWorld(this);
        mVisible = true;
        mEnabled = true;
        // A virtual call made during construction resolves to Frame's own method, so a subclass's
        // ActiveChanged misses this first call. A top frame takes its state from the UI root.
        SetActive(parent != nullptr ? parent->mActive : mUIRoot->GetReservedFlag());
        if (parent != nullptr) ComputeMargins();
        UpdateGlobalBounds();
        mMsgClass = mUIRoot->GetMessagingServer()->RegisterMsgClass(mId);
    } catch (...) {
        // Nothing else knows the frame yet, except the dirty list.
        mUIRoot->RemoveDirtyFrame(this);
        sLiveFrames.fetch_sub(1, std::memory_order_relaxed);
        throw;
    }
    // The child joins its parent's list only after the steps in the try block have succeeded.
    if (parent != nullptr) parent->AddChild(this);
    if (Frame::IsVisible()) {
        if (mVisible) {
            mUIRoot->InvalidateFrame(this);
        } else if (parent != nullptr) {
            parent->Invalidate();
        }
    }
    // Effective visibility depends on every ancestor's flag, so it is computed only once the frame
    // is linked into the tree.
    UpdateEffectiveVisibility();
    UpdateVisibleRect();
    // Without a window context the overlay is only registered with the root; the context
    // learns of it when the frame's visibility next changes.
    if ((mFlags & kOverlayFlags) != 0 && mEffectivelyVisible) RegisterOverlay();
}

// Subscribers hear kDestroyed first, while the frame is still whole and linked.
Frame::~Frame() {
    try {
        Publish(kDestroyed, reinterpret_cast<std::intptr_t>(this));
    } catch (...) {
        // A subscriber's failure must not stop the tear-down.
    }
    if ((mFlags & kOverlayFlags) != 0) UnregisterOverlay();
    mUIRoot->RemoveOverlayFrame(this);
    // A frame that holds the mouse ends its parameter edit and gives the mouse back, so the UI
    // root's tracker does not point at the deleted frame.
    if (mUIRoot->GetMouseTracker() == this) {
        try {
            mUIRoot->EndParameterEdit(this);
        } catch (...) {
        }
        mUIRoot->ReleaseMouseTracker();
    }
    // Each child's destructor erases itself from mChildren, and that is what lets the loop below
    // keep deleting the front child until the list is empty.
    mUIRoot->ForgetFrame(this);
    while (!mChildren.empty()) delete mChildren.front();
    if (mMsgClass != nullptr) {
        try {
            mMsgClass->server->UnregisterMsgClass(mMsgClass);
        } catch (...) {
        }
        mMsgClass = nullptr;
    }
    if (mParent != nullptr) {
        auto& siblings = mParent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        if (mVisible) mParent->Invalidate();
    }
    // This must come after the children are deleted, because a visible child's destructor
    // invalidates this frame and may queue it again.
    mUIRoot->RemoveDirtyFrame(this);
    delete mOverlay;
    mOverlay = nullptr;
    sLiveFrames.fetch_sub(1, std::memory_order_relaxed);
}

MsgClassRecord* Frame::GetMsgClass() { return mMsgClass; }

// Does nothing before Init has registered the class or after the destructor has cleared it.
void Frame::Publish(std::int32_t code, std::intptr_t c) {
    if (mMsgClass != nullptr) MessagingServer::Broadcast(mMsgClass, code, 0, c);
}

DrawContext* Frame::WindowContext() const { return mUIRoot->GetWindowContext(); }

std::int32_t Frame::GetOverlayZ() const {
    return ((mFlags & kOverlayLow) != 0 ? 1 : 0) | ((mFlags & kOverlayHigh) != 0 ? 2 : 0);
}

void Frame::RegisterOverlay() {
    if (DrawContext* context = WindowContext()) context->AddOverlay(this, mWindowRect, GetOverlayZ());
    mUIRoot->AddOverlayFrame(this);
}

void Frame::UnregisterOverlay() {
    if (DrawContext* context = WindowContext()) context->RemoveOverlay(this);
    mUIRoot->RemoveOverlayFrame(this);
}

// Margins are the distances to the parent's edges. A child at x 10, 50 wide, inside a parent 200
// wide gets left 10 and right 140. Needs mParent.
void Frame::ComputeMargins() {
    mMarginLeft = mPosition.x;
    mMarginTop = mPosition.y;
    mMarginRight = mParent->mSize.x - mPosition.x - mSize.x;
    mMarginBottom = mParent->mSize.y - mPosition.y - mSize.y;
}

// Outside an update scope the frame is only queued, and the area is dropped because Invalidate
// queues whole frames.
void Frame::Redraw(const Rect* area, bool areaIsLocal) {
    if (!mUIRoot->IsInUpdate()) {
        Invalidate();
        return;
    }
    if (!mVisible || WindowContext() == nullptr || !mEffectivelyVisible || FrameGeometry::RectIsEmpty(mVisibleRect)) {
        return;
    }
    // The area becomes local and is then cut to the visible part. A window area of 90..150 on a
    // frame whose window rectangle starts at 80 becomes 10..70 locally before clipping.
    Rect r = mLocalBounds;
    if (area != nullptr) {
        if (areaIsLocal) {
            r = *area;
        } else {
            GlobalToLocalRect(*area, r);
        }
    }
    r = FrameGeometry::RectIntersect(r, mVisibleRect);
    if (FrameGeometry::RectIsEmpty(r)) return;
    // The area is forwarded in parent coordinates so that the parent paints first. The parent
    // reaches this frame again through DrawChild, which sets mDrawnByParent and so stops the
    // forwarding from looping.
    if ((mFlags & kRedrawThroughParent) != 0 && mParent != nullptr && !mDrawnByParent) {
        LocalToParent(r);
        mParent->Redraw(&r, true);
        return;
    }
    // If Draw or the overlay throws, EndDraw still closes the bracket before the exception moves
    // on.
    BeginDraw(&r);
    try {
        Draw(mContext, &r);
        if (mOverlay != nullptr) mOverlay->Draw(this, mContext, &r);
        if (sDebugOutline.load(std::memory_order_relaxed) && mContext != nullptr) {
            mContext->SetForeColor(HVWCanvas::ColorSpec{0xFFFF, 0, 0});
            mContext->FrameRect(mLocalBounds);
        }
    } catch (...) {
        EndDraw(&r);
        throw;
    }
    EndDraw(&r);
    // Children draw after this frame's bracket has closed, each in a bracket of its own, over the
    // drawn area converted back to window coordinates.
    Rect windowArea;
    LocalToGlobalRect(r, windowArea);
    DrawChildren(windowArea);
}

void Frame::DrawChildren(const Rect& windowArea) {
    // The copy lets a child's Redraw change the list without breaking the loop.
    const std::vector<Frame*> children = mChildren;
    for (Frame* child : children) DrawChild(child, windowArea);
}

void Frame::DrawChild(Frame* child, const Rect& windowArea) {
    // A child outside the drawn area is skipped. mDrawnByParent is set only for the child's Redraw
    // and is cleared on both exits.
    const Rect part = FrameGeometry::RectIntersect(windowArea, child->mWindowRect);
    if (FrameGeometry::RectIsEmpty(part)) return;
    child->mDrawnByParent = true;
    try {
        child->Redraw(&part, false);
    } catch (...) {
        child->mDrawnByParent = false;
        throw;
    }
    child->mDrawnByParent = false;
}

// The context is fetched again on every pass, because the UI root's window context may appear
// after construction.
void Frame::BeginDraw(const Rect* area) {
    mContext = WindowContext();
    if (mContext == nullptr) return;
    if ((mFlags & kOverlayFlags) != 0) mContext->SetOverlaySuspended(this, true);
    OGWorld* world = mUIRoot->GetOffscreenWorld();
    // In the offscreen world the frame draws at the world's origin with the whole world as the
    // clip; the area limits only the copy made in EndDraw.
    if ((mFlags & kOffscreen) != 0 && world != nullptr) {
        mContext = world;
        world->SetOrigin(Point{0, 0});
        Rect bounds;
        world->GetBounds(&bounds);
        world->SetClipExcludingOverlays(bounds);
        world->BeginDrawing();
        return;
    }
    mContext->BeginDrawing();
    // The origin shift lets Draw use local coordinates: local (0, 0) lands on the frame's window
    // corner.
    mContext->SetOrigin(Point{-mWindowRect.left, -mWindowRect.top});
    mContext->SetClipExcludingOverlays(*area);
}

void Frame::EndDraw(const Rect* area) {
    DrawContext* window = WindowContext();
    if (window == nullptr) {
        mContext = nullptr;
        return;
    }
    OGWorld* world = mUIRoot->GetOffscreenWorld();
    // Applies only when BeginDraw really switched to the world. The window then had no pass open,
    // so one is opened here for the copy.
    if ((mFlags & kOffscreen) != 0 && world != nullptr && mContext == world) {
        world->EndDrawing();
        mContext = window;
        // The window had no pass of its own while the frame drew offscreen.
        window->BeginDrawing();
        window->ResetColors();
        window->SetOrigin(Point{-mWindowRect.left, -mWindowRect.top});
        window->SetClipExcludingOverlays(*area);
        window->CopyBits(world, *area, Point{area->left, area->top}, false);
        try {
            // A failing hook is swallowed so the window pass below still closes.
            OffscreenCopied();
        } catch (...) {
        }
    }
    mContext = window;
    if ((mFlags & kOverlayFlags) != 0) window->SetOverlaySuspended(this, false);
    window->SetOrigin(Point{0, 0});
    window->EndDrawing();
}

void Frame::OffscreenCopied() {}

void Frame::Invalidate() {
    // Queues the first frame on the way up whose own visible flag is set. If no such frame exists,
    // nothing is queued.
    for (Frame* frame = this; frame != nullptr; frame = frame->mParent) {
        if (frame->mVisible) {
            mUIRoot->InvalidateFrame(frame);
            return;
        }
    }
}

// Adds each position from this frame up to the root, wrapping to 16 bits at every step. For
// example, 32000 plus 1000 becomes -32536.
Point Frame::LocalToGlobal(std::int32_t x, std::int32_t y) const {
    std::int64_t gx = x;
    std::int64_t gy = y;
    for (const Frame* f = this; f != nullptr; f = f->mParent) {
        gx = Low16(gx + f->mPosition.x);
        gy = Low16(gy + f->mPosition.y);
    }
    return Point{Low16(gx), Low16(gy)};
}

Point Frame::GlobalToLocal(std::int32_t x, std::int32_t y) const {
    std::int64_t lx = x;
    std::int64_t ly = y;
    for (const Frame* f = this; f != nullptr; f = f->mParent) {
        lx = Low16(lx - f->mPosition.x);
        ly = Low16(ly - f->mPosition.y);
    }
    return Point{Low16(lx), Low16(ly)};
}

void Frame::LocalToParent(Rect& r) const { r = FrameGeometry::OffsetRect(r, mPosition.x, mPosition.y); }

void Frame::LocalToGlobalRect(const Rect& in, Rect& out) const {
    const Point origin = LocalToGlobal(0, 0);
    out = FrameGeometry::OffsetRect(in, origin.x, origin.y);
}

void Frame::GlobalToLocalRect(const Rect& in, Rect& out) const {
    const Point origin = LocalToGlobal(0, 0);
    out = FrameGeometry::OffsetRect(in, -origin.x, -origin.y);
}

Point Frame::GetMousePosition() const {
    Point p;
    mUIRoot->GetMousePosition(&p);
    return GlobalToLocal(p.x, p.y);
}

// The old overlay is detached and repainted away before the new one is attached, so each change
// gets its own Redraw.
FrameOverlay* Frame::SetOverlay(FrameOverlay* overlay) {
    FrameOverlay* previous = mOverlay;
    if (previous != nullptr) {
        mOverlay = nullptr;
        Redraw();
    }
    if (overlay != nullptr) {
        mOverlay = overlay;
        Redraw();
    }
    return previous;
}

FrameOverlay* Frame::RemoveOverlay() {
    FrameOverlay* previous = mOverlay;
    if (previous != nullptr) {
        mOverlay = nullptr;
        Redraw();
    }
    return previous;
}

// The parameter edit starts before the frame takes the mouse. If either step throws, the edit is
// ended and the exception goes no further, so the caller cannot see that the capture failed.
void Frame::CaptureMouse() {
    try {
        mUIRoot->BeginParameterEdit(this);
        mUIRoot->SetMouseTracker(this);
    } catch (...) {
        try {
            mUIRoot->EndParameterEdit(this);
        } catch (...) {
        }
    }
}

void Frame::ReleaseMouse() {
    if (mUIRoot->GetMouseTracker() != this) return;
    mUIRoot->EndParameterEdit(this);
    mUIRoot->ReleaseMouseTracker();
}

void Frame::AddChild(Frame* child) { mChildren.push_back(child); }

// WillMove runs on the whole subtree before any geometry changes, and Moved runs after every
// rectangle has been updated.
void Frame::SetPosition(Point position) {
    ForSubtree(this, [](Frame* f) { f->WillMove(); });
    Invalidate();
    mPosition = position;
    if (mParent != nullptr) ComputeMargins();
    // Each window rectangle comes from walking positions up to the root, so the whole subtree
    // moves with this frame.
    ForSubtree(this, [](Frame* f) { f->UpdateGlobalBounds(); });
    ForSubtree(this, [](Frame* f) { f->UpdateVisibleRect(); });
    Invalidate();
    ForSubtree(this, [](Frame* f) { f->Moved(); });
}

// With redraw false the geometry changes without queuing the frame, and anchored children are laid
// out with the same choice.
void Frame::SetSize(Point size, bool redraw) {
    if (redraw) Invalidate();
    mSize = size;
    mLocalBounds = Rect{0, 0, mSize.x, mSize.y};
    ForSubtree(this, [](Frame* f) { f->UpdateGlobalBounds(); });
    if (mParent != nullptr) ComputeMargins();
    if ((mFlags & kOffscreen) != 0) mUIRoot->EnsureOffscreenWorld(this);
    if (redraw) Invalidate();
    ForSubtree(this, [](Frame* f) { f->UpdateVisibleRect(); });
    LayoutChildren(redraw);
    Resized();
}

// Position comes first, so SetSize lays the children out against the frame at its new place.
void Frame::SetBounds(Point position, Point size, bool redraw) {
    SetPosition(position);
    SetSize(size, redraw);
}

Rect Frame::UpdateGlobalBounds() {
    LocalToGlobalRect(mLocalBounds, mWindowRect);
    return mWindowRect;
}

// The frame's window rectangle is cut by every ancestor's and stored locally. A child spanning
// window 80..130 inside a parent spanning 0..100 gets 0..20.
void Frame::UpdateVisibleRect() {
    Rect visible;
    LocalToGlobalRect(mLocalBounds, visible);
    for (const Frame* a = mParent; a != nullptr; a = a->mParent) {
        Rect ancestor;
        a->LocalToGlobalRect(a->mLocalBounds, ancestor);
        visible = FrameGeometry::RectIntersect(visible, ancestor);
    }
    GlobalToLocalRect(visible, mVisibleRect);
}

void Frame::LayoutChildren(bool redraw) {
    const std::vector<Frame*> children = mChildren;
    for (Frame* child : children) {
        // An attached edge keeps the margin recorded when the child was last placed; children with
        // no attach flag are not touched.
        const std::uint32_t attach = child->mFlags & (kAttachLeft | kAttachTop | kAttachRight | kAttachBottom);
        if (attach == 0) continue;
        std::int32_t x = child->mPosition.x;
        std::int32_t y = child->mPosition.y;
        std::int32_t w = child->mSize.x;
        std::int32_t h = child->mSize.y;
        if ((attach & kAttachLeft) != 0) x = child->mMarginLeft;
        if ((attach & kAttachTop) != 0) y = child->mMarginTop;
        // Right alone keeps the width and moves the child; left and right together keep both
        // margins and stretch it. With margins 10 and 140 in a parent grown to 300, the child gets
        // x 10 and width 150 when both are set, and x 110 and width 50 with right alone.
        if ((attach & kAttachRight) != 0) {
            if ((attach & kAttachLeft) == 0) x = mSize.x - child->mMarginRight - w;
            w = (mSize.x - child->mMarginRight) - x;
        }
        if ((attach & kAttachBottom) != 0) {
            if ((attach & kAttachTop) == 0) y = mSize.y - child->mMarginBottom - h;
            h = (mSize.y - child->mMarginBottom) - y;
        }
        child->SetBounds(Point{x, y}, Point{w, h}, redraw);
    }
}

void Frame::Resized() {}
void Frame::WillMove() {}
void Frame::Moved() {}

// The cursor changes only on a frame that is under the mouse and has a cursor set. quiet skips the
// queuing, but the subtree's effective visibility is still recomputed.
void Frame::SetVisible(bool visible, bool quiet) {
    mVisible = visible;
    if (mHasCursor && mMouseOver) {
        if (DrawContext* context = WindowContext()) {
            if (visible) {
                context->SetCursor(mCursorId);
            } else {
                context->RestoreCursor();
            }
        }
    }
    if (!quiet) Invalidate();
    ForSubtree(this, [](Frame* f) { f->UpdateEffectiveVisibility(); });
}

// Stops at the first hidden ancestor, and calls VisibilityChanged only when the result differs
// from the stored value.
void Frame::UpdateEffectiveVisibility() {
    bool visible = mVisible;
    for (const Frame* a = mParent; a != nullptr && visible; a = a->mParent) visible = a->mVisible;
    if (visible == mEffectivelyVisible) return;
    mEffectivelyVisible = visible;
    VisibilityChanged();
}

void Frame::VisibilityChanged() {
    if ((mFlags & kOverlayFlags) == 0) return;
    if (mEffectivelyVisible) {
        RegisterOverlay();
    } else {
        UnregisterOverlay();
    }
}

bool Frame::IsVisible() { return mVisible; }

// The state is applied to the whole subtree first, and each frame then runs its own Redraw.
void Frame::SetEnabled(bool enabled) {
    mEnabled = enabled;
    const std::vector<Frame*> children = mChildren;
    for (Frame* child : children) child->SetEnabled(enabled);
    Redraw();
}

int Frame::GetId() { return mId; }

// The cursor is remembered either way, but it is shown now only on an active frame that the mouse
// is over, or when showNow is set.
void Frame::SetCursor(std::int16_t cursorId, bool showNow) {
    mCursorId = cursorId;
    mHasCursor = true;
    if (mActive && (mMouseOver || showNow)) {
        if (DrawContext* context = WindowContext()) context->SetCursor(cursorId);
    }
}

void Frame::ClearCursor() {
    if (mMouseOver && mHasCursor) {
        if (DrawContext* context = WindowContext()) context->RestoreCursor();
    }
    mHasCursor = false;
}

void Frame::Draw(DrawContext*, const Rect*) {}
void Frame::HandleMouse(int, Point) {}
void Frame::ActiveChanged(bool) {}

// Recursion carries the state to the whole subtree, and each frame with kRedrawOnActivate is
// queued.
void Frame::SetActive(bool active) {
    mActive = active;
    ActiveChanged(active);
    if ((mFlags & kRedrawOnActivate) != 0) Invalidate();
    const std::vector<Frame*> children = mChildren;
    for (Frame* child : children) child->SetActive(mActive);
}

// Children are tried in list order and the first hit wins over this frame. A point outside this
// frame's window rectangle never reaches its children.
Frame* Frame::FindFrameAt(int x, int y, bool visibleOnly) {
    if (!FrameGeometry::PointInRect(x, y, mWindowRect)) return nullptr;
    if (visibleOnly && !IsVisible()) return nullptr;
    for (Frame* child : mChildren) {
        if (visibleOnly && !child->IsVisible()) continue;
        if (Frame* found = child->FindFrameAt(x, y, true)) return found;
    }
    return this;
}

// On enter, the cursor is shown only on an enabled, active, visible frame that has a cursor, while
// leave restores it regardless of enabled or active. A disabled frame publishes only presses, as
// kMouseDownDisabled. c points at a local Point that is valid only during the broadcast.
void Frame::TrackMouse(int code, int x, int y) {
    Point local{x, y};
    DrawContext* context = WindowContext();
    if (code == kMouseEnter) {
        mMouseOver = true;
        if (mEnabled && mActive && mHasCursor && mVisible && context != nullptr) context->SetCursor(mCursorId);
    } else if (code == kMouseLeave) {
        mMouseOver = false;
        if (mHasCursor && mVisible && context != nullptr) context->RestoreCursor();
    }
    if (mEnabled) {
        HandleMouse(code, local);
        Publish(code, reinterpret_cast<std::intptr_t>(&local));
    } else if (code == kMouseDown) {
        Publish(kMouseDownDisabled, reinterpret_cast<std::intptr_t>(&local));
    }
}
