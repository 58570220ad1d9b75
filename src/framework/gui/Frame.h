#pragma once
// Frame: the base of every view of the plug-in editor.
//
// Frames form a tree under a PluginUIRoot: a frame owns its children, knows its parent and
// its UI root, occupies a rectangle given in its parent's coordinates and draws through a
// DrawContext, either straight into the window or through the UI root's shared offscreen
// world (flag kOffscreen). Each frame registers a message class of its own (reference = its
// id) on the instance's messaging server and publishes its mouse events there:
//   0 press on an enabled frame, 1 release, 2 enter, 3 leave, 4 move (c = pointer to the
//   local Point), 5 press on a disabled frame (c = pointer to the Point), 6 the frame is
//   being destroyed (c = the frame). b is always 0.
//
// Drawing: Redraw draws only while the UI root is inside an update scope; otherwise it only
// hands the nearest visible frame to the UI root's dirty list. A point is inside a frame only
// strictly (all four edges lie outside).
//
// Threads: the host's GUI thread only; nothing is locked.
// Ownership: a frame deletes its children and its attached overlay. The UI root, the window
// context and the messaging server are not owned and must outlive the frame.
// Failures: construction throws what the messaging server and the UI root throw (for
// instance PluginServices::PluginServicesNotReady without services); an exception from
// Draw closes the drawing bracket and reaches Redraw's caller. A frame built while the UI
// root has no window context draws nothing until one exists.

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/gui/Point.h"
#include "framework/gui/Rect.h"

class DrawContext;
class FrameOverlay;
class PluginUIRoot;
struct MsgClassRecord;

class Frame {
public:
    // Flag bits read by the framework.
    static constexpr std::uint32_t kAttachLeft = 0x1;
    static constexpr std::uint32_t kAttachTop = 0x2;
    static constexpr std::uint32_t kAttachRight = 0x4;
    static constexpr std::uint32_t kAttachBottom = 0x8;
    static constexpr std::uint32_t kHoverMoves = 0x10;
    static constexpr std::uint32_t kRedrawOnActivate = 0x20;
    static constexpr std::uint32_t kRedrawThroughParent = 0x80;
    static constexpr std::uint32_t kOffscreen = 0x100;
    static constexpr std::uint32_t kKeepOffscreen = 0x200;
    static constexpr std::uint32_t kOverlayLow = 0x1000;
    static constexpr std::uint32_t kOverlayHigh = 0x2000;
    static constexpr std::uint32_t kOverlayFlags = kOverlayLow | kOverlayHigh;

    // Mouse codes of TrackMouse, HandleMouse and the frame's messages.
    static constexpr std::int32_t kMouseDown = 0;
    static constexpr std::int32_t kMouseUp = 1;
    static constexpr std::int32_t kMouseEnter = 2;
    static constexpr std::int32_t kMouseLeave = 3;
    static constexpr std::int32_t kMouseMove = 4;
    static constexpr std::int32_t kMouseDownDisabled = 5;
    static constexpr std::int32_t kDestroyed = 6;

    // Walks a frame's children in list order.
    class ChildIterator {
    public:
        explicit ChildIterator(const Frame* frame) : mFrame(frame), mIndex(0) {}
        Frame* Current() const;
        Frame* Next();

    private:
        const Frame* mFrame;
        std::size_t mIndex;
    };

    // A child of parent (not null); its UI root is the parent's.
    Frame(Frame* parent, int x, int y, int width, int height, unsigned flags, int id);
    // A root frame without parent (the UI root's main frame).
    Frame(PluginUIRoot* root, int x, int y, int width, int height, unsigned flags, int id);
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    virtual ~Frame();

    virtual MsgClassRecord* GetMsgClass();
    // area null: the whole frame. areaIsLocal false: area is in window coordinates.
    virtual void Redraw(const Rect* area = nullptr, bool areaIsLocal = true);
    virtual void SetPosition(Point position);
    virtual void SetSize(Point size, bool redraw);
    virtual void SetBounds(Point position, Point size, bool redraw);
    // quiet: change the flag without invalidating anything.
    virtual void SetVisible(bool visible, bool quiet);
    virtual void VisibilityChanged();
    virtual bool IsVisible();
    virtual void SetEnabled(bool enabled);
    virtual int GetId();
    virtual void SetCursor(std::int16_t cursorId, bool showNow);
    virtual void ClearCursor();
    // area in local coordinates; the context's origin puts local (0, 0) on the frame.
    virtual void Draw(DrawContext* context, const Rect* area);
    virtual void HandleMouse(int code, Point local);
    virtual void ActiveChanged(bool active);
    virtual void Resized();
    virtual void WillMove();
    virtual void Moved();
    virtual void LayoutChildren(bool redraw);
    virtual void SetActive(bool active);
    // (x, y) in window coordinates; edges lie outside.
    virtual Frame* FindFrameAt(int x, int y, bool visibleOnly);
    // (x, y) in local coordinates.
    virtual void TrackMouse(int code, int x, int y);
    virtual void BeginDraw(const Rect* area);
    virtual void EndDraw(const Rect* area);
    virtual void OffscreenCopied();
    virtual Rect UpdateGlobalBounds();

    void Invalidate();
    Point LocalToGlobal(std::int32_t x, std::int32_t y) const;
    Point GlobalToLocal(std::int32_t x, std::int32_t y) const;
    void LocalToParent(Rect& r) const;
    void LocalToGlobalRect(const Rect& in, Rect& out) const;
    void GlobalToLocalRect(const Rect& in, Rect& out) const;
    Point GetMousePosition() const;
    void SetContentOffset(Point offset) { mContentOffset = offset; }
    Point GetContentOffset() const { return mContentOffset; }
    // Returns the previous overlay (now the caller's); takes ownership of overlay.
    FrameOverlay* SetOverlay(FrameOverlay* overlay);
    // Returns the removed overlay (the caller's), or null.
    FrameOverlay* RemoveOverlay();
    FrameOverlay* GetOverlay() const { return mOverlay; }
    void CaptureMouse();
    void ReleaseMouse();
    void AddChild(Frame* child);
    void DrawChild(Frame* child, const Rect& windowArea);
    void DrawChildren(const Rect& windowArea);
    void UpdateEffectiveVisibility();
    void UpdateVisibleRect();

    std::uint32_t GetFlags() const { return mFlags; }
    Frame* GetParent() const { return mParent; }
    PluginUIRoot* GetUIRoot() const { return mUIRoot; }
    DrawContext* GetContext() const { return mContext; }
    const std::vector<Frame*>& GetChildren() const { return mChildren; }
    Point GetPosition() const { return mPosition; }
    Point GetSize() const { return mSize; }
    const Rect& GetLocalBounds() const { return mLocalBounds; }
    const Rect& GetWindowRect() const { return mWindowRect; }
    const Rect& GetVisibleRect() const { return mVisibleRect; }
    bool IsVisibleFlagSet() const { return mVisible; }
    bool IsEffectivelyVisible() const { return mEffectivelyVisible; }
    bool IsEnabled() const { return mEnabled; }
    bool IsActive() const { return mActive; }
    bool IsMouseOver() const { return mMouseOver; }
    bool IsDrawnByParent() const { return mDrawnByParent; }
    // 1 for kOverlayLow alone, 2 for kOverlayHigh alone, 3 for both, 0 without.
    std::int32_t GetOverlayZ() const;
    bool IsOffscreenBuffered() const { return (mFlags & kOffscreen) != 0; }

    // Frames alive in this process.
    static std::int32_t GetLiveFrameCount() { return sLiveFrames.load(std::memory_order_relaxed); }
    // When on, every frame's local bounds are outlined in red after it draws.
    static void SetDebugOutline(bool on) { sDebugOutline.store(on, std::memory_order_relaxed); }

protected:
    // Broadcast on the frame's own message class (nothing without one).
    void Publish(std::int32_t code, std::intptr_t c);

private:
    // Both public constructors end here: root of the tree and parent (null for a top frame).
    Frame(PluginUIRoot* root, Frame* parent, int x, int y, int width, int height, unsigned flags, int id);
    void Init(Frame* parent);
    void ComputeMargins();
    void RegisterOverlay();
    void UnregisterOverlay();
    DrawContext* WindowContext() const;

    std::uint32_t mFlags;
    bool mDrawnByParent;
    std::vector<Frame*> mChildren;
    Point mContentOffset;
    MsgClassRecord* mMsgClass;
    PluginUIRoot* mUIRoot;
    Rect mWindowRect;
    Point mPosition;
    Point mSize;
    Rect mLocalBounds;
    Rect mVisibleRect;
    std::int32_t mMarginLeft;
    std::int32_t mMarginTop;
    std::int32_t mMarginRight;
    std::int32_t mMarginBottom;
    std::int32_t mId;
    bool mMouseOver;
    bool mActive;
    bool mEnabled;
    bool mVisible;
    bool mEffectivelyVisible;
    std::int16_t mCursorId;
    bool mHasCursor;
    DrawContext* mContext;
    FrameOverlay* mOverlay;
    Frame* mParent;

    static std::atomic<std::int32_t> sLiveFrames;
    static std::atomic<bool> sDebugOutline;
};
