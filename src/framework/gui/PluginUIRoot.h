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
// expected (a frame's mouse handling may capture the mouse or open a text editor). While
// open, the root names its thread as the editor's in the core's messaging server, so that
// messages other threads send to the editor's objects wait for its next timer service.
// Ownership: the root owns the main frame (and so the tree), the window context, the
// offscreen world, the pixmap worlds and the highlight agent. The core is not owned.
// Failures: Open, Draw, MouseDown, HostIdle and SetActive catch every exception and show it
// with ErrorDisplay; Open then answers false and leaves nothing of the attempt behind (no
// window context, no frame tree, the core without a UI root). Close never throws.
//
// The root wires units that each do one of these jobs: MouseRouter (mouse input, hover and
// the mouse tracker), DirtyFrameList (deferred drawing), SharedOffscreenWorld, PixMapCache,
// ParameterHighlights and DeferredGuiActions.

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/MessageSubscriber.h"
#include "framework/core/PluginServices.h"
#include "framework/gui/DefaultParameterHighlighter.h"
#include "framework/gui/DeferredGuiAction.h"
#include "framework/gui/DirtyFrameList.h"
#include "framework/gui/DoubleClickDetector.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/EditorErrorDisplay.h"
#include "framework/gui/FrameOverlay.h"
#include "framework/gui/MouseRouter.h"
#include "framework/gui/ParameterHighlights.h"
#include "framework/gui/ParameterHiliteAwareFrame.h"
#include "framework/gui/PixMapCache.h"
#include "framework/gui/PixMapRef.h"
#include "framework/gui/Point.h"
#include "framework/gui/Rect.h"
#include "framework/gui/SharedOffscreenWorld.h"
#include "framework/gui/UIUpdateScope.h"
#include "framework/plugin/FailureReporting.h"

class Frame;
class OGWorld;
class EditorCoreInterface;
class TextEditDialogUser;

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
    static constexpr std::uint32_t kDoubleClickTicks = DoubleClickDetector::kTicks;
    static constexpr std::int32_t kDoubleClickDistance = DoubleClickDetector::kDistance;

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
    virtual bool IsDoubleClick() { return mMouse.IsDoubleClick(); }
    virtual Point* GetMousePosition(Point* out);
    virtual const Rect* GetBounds() { return &mBounds; }
    virtual Point* GetWindowOrigin(Point* out);
    virtual void SetTopFrame(Frame* frame);
    virtual Frame* GetTopFrame() { return mTopFrame; }
    virtual void ShowAboutFrame();
    virtual void MouseDown(std::int32_t x, std::int32_t y);
    virtual void Reserved() {}
    // Requested deferred actions, then the timers, then the queued messages.
    virtual void ServiceTimersAndMessages();
    virtual void SetMouseTracker(Frame* frame) { mMouse.SetTracker(frame); }
    virtual void ReleaseMouseTracker();
    virtual Frame* GetMouseTracker() { return mMouse.GetTracker(); }
    // Hands a new proxy for user to the window context's editor; nothing without a context.
    virtual void OpenTextEditor(const Rect* area, const char* text, TextEditDialogUser* user);
    virtual bool IsWindowDoubleBuffered() = 0;
    // A new world holding the bitmap resource; throws when it cannot be made.
    virtual OGWorld* CreatePixMapFromResource(std::int32_t resourceId) = 0;
    virtual OGWorld* CreateOffscreenWorld(const Rect& bounds) = 0;
    // area in window coordinates (null: everything).
    virtual void Draw(const Rect* area);
    virtual void HostIdle();
    // A frame takes (Begin) and gives back (End) the mouse: the seam where an adapter
    // would report a parameter gesture to its host. No frame edits a host parameter
    // (the one parameter, the master alarm reset, is the host's alone), so the base
    // and both adapters do nothing here.
    virtual void BeginParameterEdit(Frame*) {}
    virtual void EndParameterEdit(Frame*) {}
    // True when the editor is open afterwards.
    virtual bool Open();
    virtual void Close();
    virtual void SetActive(bool active);
    // The window context of the host's window; owned by the root from then on.
    virtual DrawContext* CreateWindowContext() = 0;
    // A new DefaultParameterHighlighter; the caller owns it.
    virtual FrameOverlay* CreateParameterHighlighter(std::int32_t index, std::int32_t colour, std::int32_t cornerSet);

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
    const std::vector<Frame*>& GetDirtyFrames() const { return mDirtyFrames.Frames(); }
    void AddOverlayFrame(Frame* frame);
    void RemoveOverlayFrame(Frame* frame);
    const std::vector<Frame*>& GetOverlayFrames() const { return mMouse.Overlays(); }
    Frame* FrameAtPoint(std::int32_t x, std::int32_t y);
    void UpdateHoverFrame(Frame* frame, std::int32_t x, std::int32_t y);
    void UpdateHoverFromCursor();
    Frame* GetHoverFrame() const { return mMouse.GetHoverFrame(); }
    // Called by a frame's destructor: the root drops every pointer it holds to the frame.
    void ForgetFrame(Frame* frame);
    void CancelMouseTracking();
    OGWorld* GetOffscreenWorld() const { return mOffscreenWorld.Get(); }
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
    HiliteFrameRemovalAgent* GetHighlightAgent() const { return mHighlightAgent; }
    // Work that other threads ask of the editor, run by ServiceTimersAndMessages.
    DeferredGuiActions* GetDeferredActions() { return &mDeferredActions; }

    // The drawing pass count, raised and lowered by UIUpdateScope.
    void EnterUpdate();
    void LeaveUpdate();
    // Redraws the dirty frames in list order and empties the list.
    void FlushDirtyFrames();

protected:
    // Shows an error of the editor (number 0, severity 2) with ErrorDisplay.
    void ReportFailure(const char* caption, const char* message);
    // ReportFailure as a callable, for RunReportingFailure.
    auto FailureReporter() {
        return [this](const char* caption, const char* message) { ReportFailure(caption, message); };
    }

private:
    bool OpenSteps();
    // Names this thread as the editor's in the core's messaging server (open), or ends
    // that and hands over what was held back for the editor's objects (closed).
    void SetEditorThread(bool open);
    void TearDownEditor();

    EditorCoreInterface* mCore;
    Rect mBounds;
    HiliteFrameRemovalAgent* mHighlightAgent;
    MouseRouter mMouse;
    Frame* mMainFrame;
    bool mRootActive;
    bool mOpen;
    DrawContext* mWindowContext;
    Frame* mTopFrame;
    Frame* mAboutFrame;
    SharedOffscreenWorld mOffscreenWorld;
    std::int32_t mUpdateScopeCount;
    DirtyFrameList mDirtyFrames;
    ParameterHighlights mHighlights;
    PixMapCache mPixMaps;
    DeferredGuiActions mDeferredActions;
    bool mDrawnOnce;
    std::atomic<std::thread::id> mGuiThread;
};
