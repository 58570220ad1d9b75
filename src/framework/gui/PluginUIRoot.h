#pragma once
// PluginUIRoot: the editor side of one plug-in instance.
//
// A host adapter derives its editor from it and supplies the window context, the offscreen
// worlds and the bitmap loader (the pure operations). While open, the root owns the frame
// tree (a root frame 'mstr' holding the top frame), routes mouse input to frames, decides
// when frames draw (update scopes and the dirty list), runs timers and queued messages from
// the host's idle, keeps the shared offscreen world and a reference-counted cache of
// bitmap resources, and keeps per-parameter highlight state.
//
// Threads: the host's GUI thread only; nothing is locked. Re-entrancy within the thread is
// expected (a frame's mouse handling may capture the mouse or open a text editor).
// Ownership: the root owns the main frame (and so the tree), the window context, the
// offscreen world, the pixmap worlds and the highlight agent. The core is not owned.
// Failures: Open, Draw, MouseDown, HostIdle and SetActive catch every exception and show it
// with ErrorDisplay; Open then answers false and leaves nothing of the attempt behind (no
// window context, no frame tree, the core without a UI root). Close never throws.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/MessageSubscriber.h"
#include "framework/core/PluginServices.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/FrameOverlay.h"
#include "framework/gui/Point.h"
#include "framework/gui/Rect.h"

class Frame;
class OGWorld;
class EditorCoreInterface;
class TextEditDialogUser;

// One parameter's highlight state: on, the host's colour index and the frames that show it
// with their corner sets.
struct ParameterHighlightEntry {
    bool on = false;
    std::int32_t colour = 0;
    std::vector<std::pair<Frame*, std::int32_t>> frames;
};

// Values recorded per key for the host adapters' parameter-edit reports.
struct ParameterEditRecord {
    std::vector<std::int32_t> values;
};

class PluginUIRoot : public DrawContext::MouseCapturer, public PluginServicesClient {
public:
    // Owned by the root while open; drops nothing of its own (frames leaving the tree are
    // forgotten through ForgetFrame).
    class HiliteFrameRemovalAgent : public MessageSubscriber<HiliteFrameRemovalAgent> {
    public:
        HiliteFrameRemovalAgent(PluginServices* services, PluginUIRoot* root)
            : MessageSubscriber<HiliteFrameRemovalAgent>(services), mRoot(root) {}
        PluginUIRoot* GetRoot() const { return mRoot; }

    private:
        PluginUIRoot* mRoot;
    };

    // Double click: presses closer than these in ticks and in pixels on both axes.
    static constexpr std::uint32_t kDoubleClickTicks = 15;
    static constexpr std::int32_t kDoubleClickDistance = 5;

    // core may be null (no services, no editor can open).
    PluginUIRoot(EditorCoreInterface* core, const Rect& bounds);
    PluginUIRoot(const PluginUIRoot&) = delete;
    PluginUIRoot& operator=(const PluginUIRoot&) = delete;
    // The host adapter closes the editor first; whatever is left is deleted here.
    virtual ~PluginUIRoot();

    // Mouse input from the window context (window coordinates).
    void MouseMoved(const Point& windowPoint) override;
    void MouseUp(const Point& windowPoint) override;
    void Idle() override;

    virtual Frame* GetMainFrame() { return mMainFrame; }
    virtual bool GetReservedFlag() { return mRootActive; }
    virtual bool IsOpen() { return mOpen; }
    virtual bool IsDoubleClick() { return mDoubleClick; }
    virtual Point* GetMousePosition(Point* out);
    virtual const Rect* GetBounds() { return &mBounds; }
    virtual Point* GetWindowOrigin(Point* out);
    virtual void SetTopFrame(Frame* frame);
    virtual Frame* GetTopFrame() { return mTopFrame; }
    virtual void ShowAboutFrame();
    virtual void MouseDown(std::int32_t x, std::int32_t y);
    virtual void Reserved() {}
    virtual void ServiceTimersAndMessages();
    virtual void SetMouseTracker(Frame* frame) { mMouseTracker = frame; }
    virtual void ReleaseMouseTracker();
    virtual Frame* GetMouseTracker() { return mMouseTracker; }
    // Hands a new proxy for user to the window context's editor; nothing without a context.
    virtual void OpenTextEditor(const Rect* area, const char* text, TextEditDialogUser* user);
    virtual bool IsWindowDoubleBuffered() = 0;
    // A new world holding the bitmap resource; throws when it cannot be made.
    virtual OGWorld* CreatePixMapFromResource(std::int32_t resourceId) = 0;
    virtual OGWorld* CreateOffscreenWorld(const Rect& bounds) = 0;
    // area in window coordinates (null: everything).
    virtual void Draw(const Rect* area);
    virtual void HostIdle();
    virtual void BeginParameterEdit(Frame*) {}
    virtual void EndParameterEdit(Frame*) {}
    // True when the editor is open afterwards.
    virtual bool Open();
    virtual void Close();
    virtual void SetActive(bool active);
    // The window context of the host's window; owned by the root from then on.
    virtual DrawContext* CreateWindowContext() = 0;
    // A new DefaultParameterHighlighter; the caller owns it.
    virtual FrameOverlay* CreateParameterHighlighter(std::int32_t index, std::int32_t colour,
                                                     std::int32_t cornerSet);

    bool IsInUpdate() const { return mUpdateScopeCount > 0; }
    // True on the thread that last opened the editor (the host's GUI thread). Any thread
    // may ask.
    bool IsGuiThread() const { return mGuiThread.load(std::memory_order_acquire) == std::this_thread::get_id(); }
    std::int32_t GetUpdateScopeCount() const { return mUpdateScopeCount; }
    // Modifier keys of the window context; false without one.
    bool IsControlDown();
    bool IsShiftDown();
    bool IsControlShiftDown();
    bool IsAltDown();
    PluginServices* GetServicesOfCore() const;
    EditorCoreInterface* GetCore() const { return mCore; }
    DrawContext* GetWindowContext() const { return mWindowContext; }

    void InvalidateFrame(Frame* frame);
    void RemoveDirtyFrame(Frame* frame);
    const std::vector<Frame*>& GetDirtyFrames() const { return mDirtyFrames; }
    void AddOverlayFrame(Frame* frame);
    void RemoveOverlayFrame(Frame* frame);
    const std::vector<Frame*>& GetOverlayFrames() const { return mOverlayFrames; }
    Frame* FrameAtPoint(std::int32_t x, std::int32_t y);
    void UpdateHoverFrame(Frame* frame, std::int32_t x, std::int32_t y);
    void UpdateHoverFromCursor();
    Frame* GetHoverFrame() const { return mHoverFrame; }
    // Called by a frame's destructor: the root drops every pointer it holds to the frame.
    void ForgetFrame(Frame* frame);
    void CancelMouseTracking();
    OGWorld* GetOffscreenWorld() const { return mOffscreenWorld; }
    void EnsureOffscreenWorld(Frame* frame);

    // Pixmap cache: one world per resource id, deleted with its last reference.
    OGWorld* AcquirePixMap(std::int32_t resourceId);
    void ReleasePixMap(OGWorld* world);
    // References held on the id's entry; 0 without one.
    std::int32_t GetPixMapReferences(std::int32_t resourceId) const;

    void SetParameterHighlight(std::int32_t index, bool on, std::int32_t colour);
    // Null when index is negative or not below the table size.
    std::vector<std::pair<Frame*, std::int32_t>>* GetHighlightEntry(std::int32_t index);
    const ParameterHighlightEntry* GetHighlightState(std::int32_t index) const;
    // Registers a frame to show parameter index's highlight with a corner set (0 all four
    // corners, 1 none, 2-5 one corner, 6 left, 7 right, 8 top, 9 bottom). False for an
    // index outside the table.
    bool AddHighlightFrame(std::int32_t index, Frame* frame, std::int32_t cornerSet);
    const ParameterEditRecord& GetParameterEntry(std::int32_t key) const;
    // Records that the frames with this id (Frame::GetId) edit the parameter at index: a
    // gesture of such a frame (mouse capture to release) is what BeginParameterEdit and
    // EndParameterEdit report for the parameter. A negative index or one already listed is
    // not added. The records are dropped when the editor closes; frames register again
    // when they are built.
    void AddParameterEditEntry(std::int32_t frameId, std::int32_t parameterIndex);
    void RemoveParameterEditEntries(std::int32_t frameId);
    HiliteFrameRemovalAgent* GetHighlightAgent() const { return mHighlightAgent; }

    // The drawing pass count, raised and lowered by UIUpdateScope.
    void EnterUpdate();
    void LeaveUpdate();
    // Redraws the dirty frames in list order and empties the list.
    void FlushDirtyFrames();

private:
    bool OpenSteps();
    // Clears the tracker; when it is still tracker (the frame kept the mouse
    // through its release), reports the end of its parameter edit.
    void EndUnfinishedParameterEdit(Frame* tracker);
    void TearDownEditor();
    void ReportFailure(const char* caption, const char* message);
    // What an entry from the host or the window reports when its work throws: the caption
    // for running out of memory, and caption and message for any other exception.
    struct FailureTexts {
        const char* memoryCaption;
        const char* otherCaption;
        const char* otherMessage;
    };
    // Runs work; an exception it throws is reported with texts (after cleanUp, when given)
    // and goes no further. Returns work's result, or false when it threw.
    template <class Work>
    bool RunReportingFailure(const FailureTexts& texts, Work&& work, void (PluginUIRoot::*cleanUp)() = nullptr);

    EditorCoreInterface* mCore;
    Rect mBounds;
    HiliteFrameRemovalAgent* mHighlightAgent;
    Frame* mHoverFrame;
    std::uint32_t mLastClickTick;
    std::int32_t mLastClickX;
    std::int32_t mLastClickY;
    std::int32_t mLastHoverX;
    std::int32_t mLastHoverY;
    bool mDoubleClick;
    Frame* mMainFrame;
    bool mRootActive;
    bool mOpen;
    DrawContext* mWindowContext;
    Frame* mMouseTracker;
    Frame* mTopFrame;
    Frame* mAboutFrame;
    OGWorld* mOffscreenWorld;
    std::int32_t mUpdateScopeCount;
    std::vector<Frame*> mDirtyFrames;
    std::vector<Frame*> mOverlayFrames;
    std::vector<ParameterHighlightEntry> mHighlightTable;
    std::map<std::int32_t, ParameterEditRecord> mParameterEdits;
    struct PixMapEntry {
        OGWorld* world;
        std::int32_t references;
    };
    std::map<std::int32_t, PixMapEntry> mPixMapCache;
    bool mDrawnOnce;
    std::atomic<std::thread::id> mGuiThread;
};

// Holds the UI root inside a drawing pass for its lifetime. A flushing scope first redraws
// the dirty frames (even when the count was already positive).
class UIUpdateScope {
public:
    UIUpdateScope(PluginUIRoot* root, bool flush);
    ~UIUpdateScope();
    UIUpdateScope(const UIUpdateScope&) = delete;
    UIUpdateScope& operator=(const UIUpdateScope&) = delete;

private:
    PluginUIRoot* mRoot;
};

// One reference on a pixmap-cache entry; the destructor gives it back. Not copyable.
// Construction throws what the root's loader throws (and then holds nothing).
class PixMapRef {
public:
    PixMapRef(PluginUIRoot* root, std::int32_t resourceId);
    ~PixMapRef() { Release(); }
    PixMapRef(const PixMapRef&) = delete;
    PixMapRef& operator=(const PixMapRef&) = delete;

    void Release();
    OGWorld* GetWorld() const { return mWorld; }
    std::int32_t GetResourceId() const { return mResourceId; }

private:
    std::int32_t mResourceId;
    OGWorld* mWorld;
    PluginUIRoot* mRoot;
};

// Corner marks in the host's automation colour over a frame.
class DefaultParameterHighlighter : public FrameOverlay {
public:
    DefaultParameterHighlighter(std::int32_t colourIndex, std::int32_t cornerSet)
        : mColourIndex(colourIndex), mCornerSet(cornerSet) {}
    void Draw(Frame* frame, DrawContext* context, const Rect* area) override;
    void GetColor(HVWCanvas::ColorSpec& out) override;
    static HVWCanvas::ColorSpec ColourOf(std::int32_t colourIndex);
    std::int32_t GetCornerSet() const { return mCornerSet; }

private:
    std::int32_t mColourIndex;
    std::int32_t mCornerSet;
};

// Pairs {parameter id, colour index} that a frame draws itself, and the frame to redraw.
class HighlightList {
public:
    explicit HighlightList(Frame* frame) : mPairs(), mFrame(frame) {}
    // Every pair of id removed, (id, colour) appended, the frame redrawn.
    void Replace(std::int32_t id, std::int32_t colour);
    // Every pair of id removed, the frame redrawn.
    void Remove(std::int32_t id);
    const std::vector<std::pair<std::int32_t, std::int32_t>>& GetPairs() const { return mPairs; }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> mPairs;
    Frame* mFrame;
};

// Frames that draw parameter highlights themselves derive from this as well as Frame.
class ParameterHiliteAwareFrame {
public:
    virtual ~ParameterHiliteAwareFrame() = default;
    virtual HighlightList& GetHighlightList() = 0;
};

// Shows an error: as an error frame in the core's open editor, otherwise through the
// handler installed before it (or the alert). Installed into ErrorDisplay by
// PluginUIRoot::Open. Frames are built on the GUI thread only: an error reported on
// another thread (a host call) goes to the alert even while the editor is open.
bool ShowErrorInEditor(EditorCoreInterface* core, const char* caption, const char* message,
                       std::int32_t number, std::int32_t severity);
