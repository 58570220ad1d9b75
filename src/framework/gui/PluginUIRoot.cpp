/*
 * Ties an editor core to its window and frame tree. Open runs OpenSteps inside
 * RunReportingFailure, which reports a failure and is given TearDownEditor to undo a partial
 * build. mOpen, set only at the end of OpenSteps, gates drawing, mouse presses, activation and
 * host idle. Mouse input goes through the MouseRouter, whose gesture-end callback is
 * EndParameterEdit; highlights, pixmaps and dirty frames sit in their own helpers. Idle calls run
 * deferred actions, a pending settings-file choice, timers and queued messages.
 */
#include "framework/gui/PluginUIRoot.h"

#include <algorithm>
#include <climits>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagingServer.h"
#include "framework/core/Ticks.h"
#include "framework/core/TimerManager.h"
#include "framework/gui/EditorErrorDisplay.h"
#include "framework/gui/Frame.h"
#include "framework/gui/FrameGeometry.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/TextEditDialogUser.h"
#include "framework/gui/WinWindowContext.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/plugin/EditorCoreInterface.h"
#include "framework/plugin/ErrorDisplay.h"
#include "framework/plugin/HoldCount.h"

using FrameGeometry::Low16;

PluginUIRoot::PluginUIRoot(EditorCoreInterface* core, const Rect& bounds)
    : PluginServicesClient(core != nullptr ? core->GetInstanceServices() : nullptr),
      mCore(core),
      mBounds(bounds),
      mHighlightAgent(nullptr),
      mMouse([this](Frame* tracker) { EndParameterEdit(tracker); }),
      mMainFrame(nullptr),
      mRootActive(false),
      mOpen(false),
      mWindowContext(nullptr),
      mTopFrame(nullptr),
      mAboutFrame(nullptr),
      mOffscreenWorld(),
      mUpdateScopeCount(0),
      mDirtyFrames(),
      mHighlights(),
      mPixMaps(),
      mDeferredActions(),
      mDrawnOnce(false),
      mGuiThread(std::thread::id()) {}

PluginUIRoot::~PluginUIRoot() {
    // An adapter that forgot to close must not leave frames pointing at a dead root.
    if (mOpen) Close();
    // Runs even after Close: every pointer it deletes was nulled there, so the second pass deletes
    // nothing and only repeats the thread reset.
    TearDownEditor();
}

PluginServices* PluginUIRoot::GetServicesOfCore() const {
    return mCore != nullptr ? mCore->GetInstanceServices() : nullptr;
}

void PluginUIRoot::ReportFailure(const char* caption, const char* message) {
    ErrorDisplay(mCore, caption, message, 0, 2);
}

// ---- opening and closing ---------------------------------------------------

bool PluginUIRoot::Open() {
    // A second Open succeeds without rebuilding.
    if (mOpen) return true;
    // TearDownEditor is handed over to undo a partly built editor after a failure is reported.
    return RunReportingFailure(
        {"Cannot open editor window.", kNoMemoryMessage, "Cannot open editor window.",
         "An unknown error has occurred."},
        FailureReporter(), [this] { return OpenSteps(); }, [this] { TearDownEditor(); });
}

void PluginUIRoot::SetEditorThread(bool open) {
    PluginServices* services = GetServicesOfCore();
    MessagingServer* messages = services != nullptr ? services->GetMessagingServerOrNull() : nullptr;
    if (messages == nullptr) return;
    if (open) {
        messages->SetEditorThread(std::this_thread::get_id());
        return;
    }
    // std::thread::id() names no thread, which clears the registration.
    messages->SetEditorThread(std::thread::id());
    // What other threads sent meanwhile to objects that outlive the editor reaches them now.
    messages->DeliverDeferredMessages();
}

bool PluginUIRoot::OpenSteps() {
    // Everything the editor builds from here subscribes as the editor's.
    SetEditorThread(true);
    // Made before the null-core check, so a throw on the next line leaves it for TearDownEditor to
    // delete.
    if (mHighlightAgent == nullptr) mHighlightAgent = new HiliteFrameRemovalAgent(GetServicesOfCore(), this);
    if (mCore == nullptr) APPFRAME_THROW(AppFrame::BadParameter);
    InstallEditorErrorDisplay();
    // The hold lasts until OpenSteps returns or throws.
    HoldScope hold(mCore->GetNotifyDepth());
    MetaClassHolder meta;
    // A negative parameter count is treated as 0 and gives an empty highlight table.
    mHighlights.Reset(static_cast<std::size_t>(std::max(0, meta->GetNumParameters())));
    // Release ordering makes earlier writes visible to a thread that reads the id with acquire
    // ordering.
    mGuiThread.store(std::this_thread::get_id(), std::memory_order_release);
    // The core knows its root before the window and the top frame are made.
    mCore->SetUIRoot(this);
    mWindowContext = CreateWindowContext();
    // The window's settings-file dialogs report their failures for this core,
    // so that they show in this editor.
    if (auto* window = dynamic_cast<WinWindowContext*>(mWindowContext)) window->SetCore(mCore);
    Point origin;
    GetWindowOrigin(&origin);
    // Sized from the bounds' width and height and placed at the window origin, which
    // GetWindowOrigin gives as (0, 0).
    mMainFrame = new Frame(this, origin.x, origin.y, Low16(std::int64_t{mBounds.right} - mBounds.left),
                           Low16(std::int64_t{mBounds.bottom} - mBounds.top), 0, FourCharCode("mstr"));
    // Hidden while the core builds the top frame and SetTopFrame shows and redraws it; shown only
    // once that frame is installed.
    mMainFrame->SetVisible(false, false);
    SetTopFrame(mCore->CreateMainFrame(this));
    mMainFrame->SetVisible(true, false);
    mMainFrame->SetActive(true);
    // Set only after every step has succeeded, so a throw leaves the root closed and Close does
    // nothing.
    mOpen = true;
    // Invalidations queued while the tree was being built are discarded.
    mDirtyFrames.Clear();
    return true;
}

// Undoes whatever an open (complete or not) built; the offscreen world and the pixmap
// cache stay for the next open.
void PluginUIRoot::TearDownEditor() {
    // The router drops its frame pointers before the frames are deleted.
    mMouse.Reset();
    mTopFrame = nullptr;
    // A throwing frame destructor is swallowed, so the window, the agent and the core link are
    // still undone.
    try {
        delete mMainFrame;
    } catch (...) {
    }
    mMainFrame = nullptr;
    mAboutFrame = nullptr;
    mDirtyFrames.Clear();
    delete mWindowContext;
    mWindowContext = nullptr;
    delete mHighlightAgent;
    mHighlightAgent = nullptr;
    // Unlinks only when the core still points at this root, so a core linked to another root keeps
    // that link.
    if (mCore != nullptr && mCore->GetUIRoot() == this) mCore->SetUIRoot(nullptr);
    try {
        SetEditorThread(false);
    } catch (...) {
    }
}

void PluginUIRoot::Close() {
    if (!mOpen) return;
    // Cleared first, so a nested Close returns at once.
    mOpen = false;
    try {
        TearDownEditor();
    } catch (...) {
    }
    if (mCore != nullptr) mCore->SetUIRoot(nullptr);
}

void PluginUIRoot::SetActive(bool active) {
    if (!mOpen) return;
    RunReportingFailure({"An error occurred.", kNoMemoryMessage, "An unknown error has occurred.", ""},
                        FailureReporter(), [&] {
                            mMainFrame->SetActive(active);
                            // Deactivation also restores the cursor; the gesture is cancelled in
                            // both cases.
                            if (!active && mWindowContext != nullptr) mWindowContext->RestoreCursor();
                            CancelMouseTracking();
                        });
}

// ---- drawing ---------------------------------------------------------------

void PluginUIRoot::EnterUpdate() {
    // Saturates at INT_MAX, and LeaveUpdate stops at 0, so unbalanced calls cannot wrap the count.
    if (mUpdateScopeCount < INT_MAX) ++mUpdateScopeCount;
}

void PluginUIRoot::LeaveUpdate() {
    if (mUpdateScopeCount > 0) --mUpdateScopeCount;
}

void PluginUIRoot::FlushDirtyFrames() { mDirtyFrames.Flush(); }

void PluginUIRoot::InvalidateFrame(Frame* frame) { mDirtyFrames.Invalidate(frame); }

void PluginUIRoot::RemoveDirtyFrame(Frame* frame) { mDirtyFrames.Remove(frame); }

void PluginUIRoot::Draw(const Rect* area) {
    if (!mOpen) return;
    RunReportingFailure({"Cannot open editor window.", kNoMemoryMessage, "An unknown error occurred.", ""},
                        FailureReporter(), [&] {
                            // Marks the first draw, which HostIdle waits for.
                            mDrawnOnce = true;
                            if (mMainFrame != nullptr) mMainFrame->Redraw(area, true);
                        });
}

void PluginUIRoot::EnsureOffscreenWorld(Frame* frame) {
    mOffscreenWorld.Ensure(frame->GetLocalBounds(),
                           [this](const Rect& bounds) { return CreateOffscreenWorld(bounds); });
}

// ---- overlays, hit testing and the mouse -------------------------------------

void PluginUIRoot::AddOverlayFrame(Frame* frame) { mMouse.AddOverlay(frame); }

void PluginUIRoot::RemoveOverlayFrame(Frame* frame) { mMouse.RemoveOverlay(frame); }

Frame* PluginUIRoot::FrameAtPoint(std::int32_t x, std::int32_t y) { return mMouse.FrameAt(mMainFrame, x, y); }

// Clears the frame as hover frame, top frame, about frame and highlight target, so none of these
// keeps a pointer to it.
void PluginUIRoot::ForgetFrame(Frame* frame) {
    mMouse.Forget(frame);
    if (mTopFrame == frame) mTopFrame = nullptr;
    if (mAboutFrame == frame) mAboutFrame = nullptr;
    mHighlights.Forget(frame);
}

void PluginUIRoot::UpdateHoverFrame(Frame* frame, std::int32_t x, std::int32_t y) { mMouse.UpdateHover(frame, x, y); }

void PluginUIRoot::UpdateHoverFromCursor() {
    if (mWindowContext == nullptr) return;
    Point p;
    mWindowContext->GetMousePosition(&p);
    mMouse.HoverFromCursor(mMainFrame, p);
}

void PluginUIRoot::MouseDown(std::int32_t x, std::int32_t y) {
    if (!mOpen) return;
    RunReportingFailure({"Cannot handle mouse click.", kNoMemoryMessage, "An unknown error occurred.", ""},
                        FailureReporter(), [&] {
                            // When a frame took the mouse, the window captures it for this root,
                            // so moves and the release keep arriving.
                            if (mMouse.Press(mMainFrame, x, y, GetTicks()) && mWindowContext != nullptr) {
                                mWindowContext->SetMouseCapturer(this);
                            }
                        });
}

void PluginUIRoot::MouseMoved(const Point& windowPoint) {
    mMouse.Move(windowPoint);
    // Moves also run timers and messages, with or without a tracker.
    ServiceTimersAndMessages();
}

// Not gated by mOpen: the router ignores the release when no frame tracks.
void PluginUIRoot::MouseUp(const Point& windowPoint) { mMouse.Release(windowPoint); }

void PluginUIRoot::Idle() { ServiceTimersAndMessages(); }

void PluginUIRoot::CancelMouseTracking() { mMouse.CancelTracking(); }

// If this runs during the frame's own release, mTracker is already null when FinishTracking checks
// it, so the gesture-end callback is skipped.
void PluginUIRoot::ReleaseMouseTracker() {
    if (mMouse.GetTracker() == nullptr) return;
    if (mWindowContext != nullptr) mWindowContext->ReleaseMouseCapturer();
    mMouse.SetTracker(nullptr);
}

Point* PluginUIRoot::GetMousePosition(Point* out) {
    if (mWindowContext != nullptr) return mWindowContext->GetMousePosition(out);
    *out = Point{};
    return out;
}

Point* PluginUIRoot::GetWindowOrigin(Point* out) {
    *out = Point{0, 0};
    return out;
}

// Every modifier reads false while no window exists.
bool PluginUIRoot::IsControlDown() { return mWindowContext != nullptr && mWindowContext->IsControlDown(); }
bool PluginUIRoot::IsShiftDown() { return mWindowContext != nullptr && mWindowContext->IsShiftDown(); }
bool PluginUIRoot::IsControlShiftDown() { return mWindowContext != nullptr && mWindowContext->IsControlShiftDown(); }
bool PluginUIRoot::IsAltDown() { return mWindowContext != nullptr && mWindowContext->IsAltDown(); }

// ---- top frame, idle, text editing ---------------------------------------------

void PluginUIRoot::SetTopFrame(Frame* frame) {
    // The old top frame is hidden before the new one shows. Passing the current frame hides and
    // shows it again, and passing null only hides.
    if (mTopFrame != nullptr) mTopFrame->SetVisible(false, true);
    mTopFrame = frame;
    if (frame != nullptr) {
        frame->SetVisible(true, true);
        frame->Redraw();
    }
}

void PluginUIRoot::ShowAboutFrame() {
    // Built once, with the top frame of that moment as given, and reused on later calls.
    if (mAboutFrame == nullptr && mCore != nullptr) mAboutFrame = mCore->CreateAboutFrame(this, mTopFrame);
    if (mAboutFrame != nullptr) SetTopFrame(mAboutFrame);
}

void PluginUIRoot::ServiceTimersAndMessages() {
    // Order: deferred actions, then a pending settings-file choice, then timers, then queued
    // messages; the last two need the client's services.
    mDeferredActions.RunRequested();
    // A settings file chosen meanwhile is opened or saved now.
    if (mWindowContext != nullptr) mWindowContext->ServiceFileChoice();
    PluginServices* services = GetServices();
    if (services == nullptr) return;
    if (TimerManager* timers = services->GetTimerManagerOrNull()) timers->Tick();
    if (MessagingServer* messages = services->GetMessagingServerOrNull()) messages->DispatchQueuedMessages();
}

void PluginUIRoot::HostIdle() {
    // Nothing runs until the first Draw, and parameter changes are delivered before hover and
    // timers run.
    if (!mOpen || !mDrawnOnce) return;
    RunReportingFailure({"An unknown error occurred.", kNoMemoryMessage, "An unknown error occurred.", ""},
                        FailureReporter(), [&] {
                            if (mCore != nullptr) mCore->DeliverParameterChanges();
                            // Hover follows the cursor only while no frame tracks and the main
                            // frame is active.
                            if (mMouse.GetTracker() == nullptr && mMainFrame != nullptr && mMainFrame->IsActive())
                                UpdateHoverFromCursor();
                            ServiceTimersAndMessages();
                        });
}

void PluginUIRoot::OpenTextEditor(const Rect* area, const char* text, TextEditDialogUser* user) {
    // Without a window or area nothing opens, and the user hears nothing.
    if (mWindowContext == nullptr || area == nullptr) return;
    // The window context takes ownership of the proxy and reports the outcome through it.
    auto* proxy = new TextEditDialogUserProxy(user);
    mWindowContext->OpenTextEditor(*area, text != nullptr ? text : "", proxy);
}

// ---- pixmap cache -------------------------------------------------------------

OGWorld* PluginUIRoot::AcquirePixMap(std::int32_t resourceId) {
    // The loader runs only on an id's first reference.
    return mPixMaps.Acquire(resourceId, [this](std::int32_t id) { return CreatePixMapFromResource(id); });
}

void PluginUIRoot::ReleasePixMap(OGWorld* world) { mPixMaps.Release(world); }

std::int32_t PluginUIRoot::GetPixMapReferences(std::int32_t resourceId) const {
    return mPixMaps.References(resourceId);
}

// ---- parameter highlights -----------------------------------------------------------

FrameOverlay* PluginUIRoot::CreateParameterHighlighter(std::int32_t, std::int32_t colour, std::int32_t cornerSet) {
    return new DefaultParameterHighlighter(colour, cornerSet);
}

std::vector<std::pair<Frame*, std::int32_t>>* PluginUIRoot::GetHighlightEntry(std::int32_t index) {
    return mHighlights.FramesOf(index);
}

const ParameterHighlightEntry* PluginUIRoot::GetHighlightState(std::int32_t index) const {
    return mHighlights.StateOf(index);
}

bool PluginUIRoot::AddHighlightFrame(std::int32_t index, Frame* frame, std::int32_t cornerSet) {
    return mHighlights.AddFrame(index, frame, cornerSet);
}

void PluginUIRoot::SetParameterHighlight(std::int32_t index, bool on, std::int32_t colour) {
    mHighlights.Set(index, on, colour, [this](std::int32_t i, std::int32_t c, std::int32_t corners) {
        return CreateParameterHighlighter(i, c, corners);
    });
}
