#include "framework/gui/PluginUIRoot.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "framework/core/MessagingServer.h"
#include "framework/core/Ticks.h"
#include "framework/core/TimerManager.h"
#include "framework/gui/ErrorFrame.h"
#include "framework/gui/Frame.h"
#include "framework/gui/FrameGeometry.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/TextEditDialogUser.h"
#include "framework/core/FourCharCode.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/plugin/ErrorDisplay.h"
#include "framework/plugin/HoldCount.h"
#include "framework/plugin/EditorCoreInterface.h"

using FrameGeometry::Low16;

namespace {

constexpr const char* kNoMemory = "There is insufficient memory available.";

// The handler that was installed before the editor's own, asked when no editor is open.
std::atomic<ErrorDisplayHandler> gChainedHandler{nullptr};

void InstallEditorErrorDisplay() {
    const ErrorDisplayHandler previous = SetErrorDisplayHandler(&ShowErrorInEditor);
    if (previous != &ShowErrorInEditor) gChainedHandler.store(previous, std::memory_order_release);
}

bool IsAncestorOrSelf(const Frame* candidate, const Frame* frame) {
    for (const Frame* f = frame; f != nullptr; f = f->GetParent()) {
        if (f == candidate) return true;
    }
    return false;
}

const ParameterEditRecord& EmptyEditRecord() {
    static const ParameterEditRecord empty;
    return empty;
}

}  // namespace

bool ShowErrorInEditor(EditorCoreInterface* core, const char* caption, const char* message,
                       std::int32_t number, std::int32_t severity) {
    if (core != nullptr) {
        PluginUIRoot* root = core->GetUIRoot();
        if (root != nullptr && root->IsGuiThread() && root->IsOpen() && root->GetMainFrame() != nullptr) {
            try {
                new ErrorFrame(core, caption, message, number, severity);
                return true;
            } catch (...) {
                // The alert below shows it instead.
            }
        }
    }
    const ErrorDisplayHandler next = gChainedHandler.load(std::memory_order_acquire);
    if (next != nullptr && next != &ShowErrorInEditor) return next(core, caption, message, number, severity);
    return false;
}

PluginUIRoot::PluginUIRoot(EditorCoreInterface* core, const Rect& bounds)
    : PluginServicesClient(core != nullptr ? core->GetInstanceServices() : nullptr),
      mCore(core),
      mBounds(bounds),
      mHighlightAgent(nullptr),
      mHoverFrame(nullptr),
      mLastClickTick(0),
      mLastClickX(0),
      mLastClickY(0),
      mLastHoverX(-1),
      mLastHoverY(-1),
      mDoubleClick(false),
      mMainFrame(nullptr),
      mRootActive(false),
      mOpen(false),
      mWindowContext(nullptr),
      mMouseTracker(nullptr),
      mTopFrame(nullptr),
      mAboutFrame(nullptr),
      mOffscreenWorld(nullptr),
      mUpdateScopeCount(0),
      mDirtyFrames(),
      mOverlayFrames(),
      mHighlightTable(),
      mParameterEdits(),
      mPixMapCache(),
      mDrawnOnce(false),
      mGuiThread(std::thread::id()) {}

PluginUIRoot::~PluginUIRoot() {
    // An adapter that forgot to close must not leave frames pointing at a dead root.
    if (mOpen) Close();
    TearDownEditor();
    for (auto& entry : mPixMapCache) delete entry.second.world;
    mPixMapCache.clear();
    delete mOffscreenWorld;
    mOffscreenWorld = nullptr;
}

PluginServices* PluginUIRoot::GetServicesOfCore() const { return mCore != nullptr ? mCore->GetInstanceServices() : nullptr; }

void PluginUIRoot::ReportFailure(const char* caption, const char* message) {
    ErrorDisplay(mCore, caption, message, 0, 2);
}

template <class Work>
bool PluginUIRoot::RunReportingFailure(const FailureTexts& texts, Work&& work, void (PluginUIRoot::*cleanUp)()) {
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            return true;
        } else {
            return work();
        }
    } catch (const std::bad_alloc&) {
        if (cleanUp != nullptr) (this->*cleanUp)();
        ReportFailure(texts.memoryCaption, kNoMemory);
    } catch (...) {
        if (cleanUp != nullptr) (this->*cleanUp)();
        ReportFailure(texts.otherCaption, texts.otherMessage);
    }
    return false;
}

// ---- opening and closing ---------------------------------------------------

bool PluginUIRoot::Open() {
    if (mOpen) return true;
    return RunReportingFailure(
        {"Cannot open editor window.", "Cannot open editor window.", "An unknown error has occurred."},
        [this] { return OpenSteps(); }, &PluginUIRoot::TearDownEditor);
}

bool PluginUIRoot::OpenSteps() {
    if (mHighlightAgent == nullptr) mHighlightAgent = new HiliteFrameRemovalAgent(GetServicesOfCore(), this);
    if (mCore == nullptr) APPFRAME_THROW(AppFrame::BadParameter);
    InstallEditorErrorDisplay();
    HoldScope hold(mCore->GetNotifyDepth());
    MetaClassHolder meta;
    mHighlightTable.assign(static_cast<std::size_t>(std::max(0, meta->GetNumParameters())),
                           ParameterHighlightEntry{});
    mGuiThread.store(std::this_thread::get_id(), std::memory_order_release);
    mCore->SetUIRoot(this);
    mWindowContext = CreateWindowContext();
    Point origin;
    GetWindowOrigin(&origin);
    mMainFrame = new Frame(this, origin.x, origin.y, Low16(std::int64_t{mBounds.right} - mBounds.left),
                           Low16(std::int64_t{mBounds.bottom} - mBounds.top), 0, FourCharCode("mstr"));
    mMainFrame->SetVisible(false, false);
    SetTopFrame(mCore->CreateMainFrame(this));
    mMainFrame->SetVisible(true, false);
    mMainFrame->SetActive(true);
    mOpen = true;
    mDirtyFrames.clear();
    return true;
}

// Undoes whatever an open (complete or not) built; the offscreen world and the pixmap
// cache stay for the next open.
void PluginUIRoot::TearDownEditor() {
    mMouseTracker = nullptr;
    mHoverFrame = nullptr;
    mTopFrame = nullptr;
    try {
        delete mMainFrame;
    } catch (...) {
    }
    mMainFrame = nullptr;
    mAboutFrame = nullptr;
    mDirtyFrames.clear();
    mOverlayFrames.clear();
    mParameterEdits.clear();
    delete mWindowContext;
    mWindowContext = nullptr;
    delete mHighlightAgent;
    mHighlightAgent = nullptr;
    if (mCore != nullptr && mCore->GetUIRoot() == this) mCore->SetUIRoot(nullptr);
}

void PluginUIRoot::Close() {
    if (!mOpen) return;
    mOpen = false;
    try {
        TearDownEditor();
    } catch (...) {
    }
    if (mCore != nullptr) mCore->SetUIRoot(nullptr);
}

void PluginUIRoot::SetActive(bool active) {
    if (!mOpen) return;
    RunReportingFailure({"An error occurred.", "An unknown error has occurred.", ""}, [&] {
        mMainFrame->SetActive(active);
        if (!active && mWindowContext != nullptr) mWindowContext->RestoreCursor();
        CancelMouseTracking();
    });
}

// ---- drawing ---------------------------------------------------------------

void PluginUIRoot::EnterUpdate() {
    if (mUpdateScopeCount < INT_MAX) ++mUpdateScopeCount;
}

void PluginUIRoot::LeaveUpdate() {
    if (mUpdateScopeCount > 0) --mUpdateScopeCount;
}

void PluginUIRoot::FlushDirtyFrames() {
    // One at a time from the front: a frame destroyed by an earlier redraw has left the list.
    while (!mDirtyFrames.empty()) {
        Frame* frame = mDirtyFrames.front();
        mDirtyFrames.erase(mDirtyFrames.begin());
        frame->Redraw();
    }
}

void PluginUIRoot::InvalidateFrame(Frame* frame) {
    if (frame == nullptr) return;
    for (Frame* listed : mDirtyFrames) {
        if (IsAncestorOrSelf(listed, frame)) return;
    }
    mDirtyFrames.push_back(frame);
    mDirtyFrames.erase(std::remove_if(mDirtyFrames.begin(), mDirtyFrames.end(),
                                      [frame](Frame* listed) {
                                          return listed != frame && IsAncestorOrSelf(frame, listed);
                                      }),
                       mDirtyFrames.end());
}

void PluginUIRoot::RemoveDirtyFrame(Frame* frame) {
    mDirtyFrames.erase(std::remove(mDirtyFrames.begin(), mDirtyFrames.end(), frame), mDirtyFrames.end());
}

void PluginUIRoot::Draw(const Rect* area) {
    if (!mOpen) return;
    RunReportingFailure({"Cannot open editor window.", "An unknown error occurred.", ""}, [&] {
        mDrawnOnce = true;
        if (mMainFrame != nullptr) mMainFrame->Redraw(area, true);
    });
}

void PluginUIRoot::EnsureOffscreenWorld(Frame* frame) {
    const Point size = frame->GetSize();
    if (mOffscreenWorld == nullptr) {
        mOffscreenWorld = CreateOffscreenWorld(frame->GetLocalBounds());
        return;
    }
    Rect r;
    mOffscreenWorld->GetBounds(&r);
    bool grew = false;
    if (r.right - r.left < size.x) {
        r.right = r.left + size.x;
        grew = true;
    }
    if (r.bottom - r.top < size.y) {
        r.bottom = r.top + size.y;
        grew = true;
    }
    if (grew) mOffscreenWorld->SetSize(r);
}

// ---- overlays, hit testing and the mouse -------------------------------------

void PluginUIRoot::AddOverlayFrame(Frame* frame) {
    if (std::find(mOverlayFrames.begin(), mOverlayFrames.end(), frame) == mOverlayFrames.end()) {
        mOverlayFrames.push_back(frame);
    }
}

void PluginUIRoot::RemoveOverlayFrame(Frame* frame) {
    mOverlayFrames.erase(std::remove(mOverlayFrames.begin(), mOverlayFrames.end(), frame),
                         mOverlayFrames.end());
}

Frame* PluginUIRoot::FrameAtPoint(std::int32_t x, std::int32_t y) {
    if (!mOverlayFrames.empty()) return mOverlayFrames.front();
    return mMainFrame != nullptr ? mMainFrame->FindFrameAt(x, y, true) : nullptr;
}

void PluginUIRoot::ForgetFrame(Frame* frame) {
    if (mHoverFrame == frame) mHoverFrame = nullptr;
    if (mTopFrame == frame) mTopFrame = nullptr;
    if (mAboutFrame == frame) mAboutFrame = nullptr;
    for (ParameterHighlightEntry& entry : mHighlightTable) {
        auto& frames = entry.frames;
        frames.erase(std::remove_if(frames.begin(), frames.end(),
                                    [frame](const auto& pair) { return pair.first == frame; }),
                     frames.end());
    }
}

void PluginUIRoot::UpdateHoverFrame(Frame* frame, std::int32_t x, std::int32_t y) {
    if (frame != nullptr && frame == mHoverFrame) {
        if ((frame->GetFlags() & Frame::kHoverMoves) != 0 || frame == mMouseTracker) {
            const Point local = frame->GlobalToLocal(x, y);
            frame->TrackMouse(Frame::kMouseMove, local.x, local.y);
        }
        return;
    }
    if (frame == mHoverFrame) return;
    if (mHoverFrame != nullptr) mHoverFrame->TrackMouse(Frame::kMouseLeave, -1, -1);
    mHoverFrame = frame;
    if (frame != nullptr) {
        const Point local = frame->GlobalToLocal(x, y);
        frame->TrackMouse(Frame::kMouseEnter, local.x, local.y);
    }
}

void PluginUIRoot::UpdateHoverFromCursor() {
    if (mWindowContext == nullptr) return;
    Point p;
    mWindowContext->GetMousePosition(&p);
    if ((p.x == mLastClickX && p.y == mLastClickY) || (p.x == mLastHoverX && p.y == mLastHoverY)) return;
    UpdateHoverFrame(FrameAtPoint(p.x, p.y), p.x, p.y);
    mLastHoverX = p.x;
    mLastHoverY = p.y;
}

void PluginUIRoot::MouseDown(std::int32_t x, std::int32_t y) {
    if (!mOpen) return;
    RunReportingFailure({"Cannot handle mouse click.", "An unknown error occurred.", ""}, [&] {
        const std::uint32_t now = GetTicks();
        if (mMouseTracker != nullptr) CancelMouseTracking();
        const auto elapsed = static_cast<std::int32_t>(now - mLastClickTick);
        mDoubleClick = elapsed < static_cast<std::int32_t>(kDoubleClickTicks) &&
                       std::abs(x - mLastClickX) < kDoubleClickDistance &&
                       std::abs(y - mLastClickY) < kDoubleClickDistance;
        mLastClickTick = now;
        mLastClickX = x;
        mLastClickY = y;
        if (Frame* target = FrameAtPoint(x, y)) {
            UpdateHoverFrame(target, x, y);
            const Point local = target->GlobalToLocal(x, y);
            target->TrackMouse(Frame::kMouseDown, local.x, local.y);
        }
        if (mMouseTracker != nullptr && mWindowContext != nullptr) mWindowContext->SetMouseCapturer(this);
    });
}

void PluginUIRoot::MouseMoved(const Point& windowPoint) {
    if (mMouseTracker != nullptr) {
        const Point local = mMouseTracker->GlobalToLocal(windowPoint.x, windowPoint.y);
        mMouseTracker->TrackMouse(Frame::kMouseMove, local.x, local.y);
    }
    ServiceTimersAndMessages();
}

void PluginUIRoot::MouseUp(const Point& windowPoint) {
    if (mMouseTracker == nullptr) return;
    Frame* tracker = mMouseTracker;
    const Point local = tracker->GlobalToLocal(windowPoint.x, windowPoint.y);
    tracker->TrackMouse(Frame::kMouseUp, local.x, local.y);
    EndUnfinishedParameterEdit(tracker);
}

void PluginUIRoot::Idle() { ServiceTimersAndMessages(); }

void PluginUIRoot::CancelMouseTracking() {
    if (mMouseTracker == nullptr) return;
    Frame* tracker = mMouseTracker;
    tracker->TrackMouse(Frame::kMouseUp, 0, 0);
    EndUnfinishedParameterEdit(tracker);
}

void PluginUIRoot::EndUnfinishedParameterEdit(Frame* tracker) {
    // A frame that did not release the mouse itself still ends its gesture:
    // the host must never keep a control touched.
    if (mMouseTracker == tracker) {
        mMouseTracker = nullptr;
        EndParameterEdit(tracker);
    }
    mMouseTracker = nullptr;
}

void PluginUIRoot::ReleaseMouseTracker() {
    if (mMouseTracker == nullptr) return;
    if (mWindowContext != nullptr) mWindowContext->ReleaseMouseCapturer();
    mMouseTracker = nullptr;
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

bool PluginUIRoot::IsControlDown() { return mWindowContext != nullptr && mWindowContext->IsControlDown(); }
bool PluginUIRoot::IsShiftDown() { return mWindowContext != nullptr && mWindowContext->IsShiftDown(); }
bool PluginUIRoot::IsControlShiftDown() {
    return mWindowContext != nullptr && mWindowContext->IsControlShiftDown();
}
bool PluginUIRoot::IsAltDown() { return mWindowContext != nullptr && mWindowContext->IsAltDown(); }

// ---- top frame, idle, text editing ---------------------------------------------

void PluginUIRoot::SetTopFrame(Frame* frame) {
    if (mTopFrame != nullptr) mTopFrame->SetVisible(false, true);
    mTopFrame = frame;
    if (frame != nullptr) {
        frame->SetVisible(true, true);
        frame->Redraw();
    }
}

void PluginUIRoot::ShowAboutFrame() {
    if (mAboutFrame == nullptr && mCore != nullptr) mAboutFrame = mCore->CreateAboutFrame(this, mTopFrame);
    if (mAboutFrame != nullptr) SetTopFrame(mAboutFrame);
}

void PluginUIRoot::ServiceTimersAndMessages() {
    PluginServices* services = GetServices();
    if (services == nullptr) return;
    if (TimerManager* timers = services->GetTimerManagerOrNull()) timers->Tick();
    if (MessagingServer* messages = services->GetMessagingServerOrNull()) messages->DispatchQueuedMessages();
}

void PluginUIRoot::HostIdle() {
    if (!mOpen || !mDrawnOnce) return;
    RunReportingFailure({"An unknown error occurred.", "An unknown error occurred.", ""}, [&] {
        if (mCore != nullptr) mCore->DeliverParameterChanges();
        if (mMouseTracker == nullptr && mMainFrame != nullptr && mMainFrame->IsActive()) UpdateHoverFromCursor();
        ServiceTimersAndMessages();
    });
}

void PluginUIRoot::OpenTextEditor(const Rect* area, const char* text, TextEditDialogUser* user) {
    if (mWindowContext == nullptr || area == nullptr) return;
    auto* proxy = new TextEditDialogUserProxy(user);
    mWindowContext->OpenTextEditor(*area, text != nullptr ? text : "", proxy);
}

// ---- pixmap cache -------------------------------------------------------------

OGWorld* PluginUIRoot::AcquirePixMap(std::int32_t resourceId) {
    auto it = mPixMapCache.find(resourceId);
    if (it == mPixMapCache.end()) {
        it = mPixMapCache.emplace(resourceId, PixMapEntry{nullptr, 0}).first;
        try {
            it->second.world = CreatePixMapFromResource(resourceId);
        } catch (...) {
            mPixMapCache.erase(it);
            throw;
        }
    }
    ++it->second.references;
    return it->second.world;
}

void PluginUIRoot::ReleasePixMap(OGWorld* world) {
    for (auto it = mPixMapCache.begin(); it != mPixMapCache.end(); ++it) {
        if (it->second.world != world) continue;
        if (--it->second.references <= 0) {
            delete it->second.world;
            mPixMapCache.erase(it);
        }
        return;
    }
}

std::int32_t PluginUIRoot::GetPixMapReferences(std::int32_t resourceId) const {
    const auto it = mPixMapCache.find(resourceId);
    return it == mPixMapCache.end() ? 0 : it->second.references;
}

PixMapRef::PixMapRef(PluginUIRoot* root, std::int32_t resourceId)
    : mResourceId(resourceId), mWorld(nullptr), mRoot(root) {
    mWorld = mRoot->AcquirePixMap(resourceId);
}

void PixMapRef::Release() {
    if (mWorld == nullptr) return;
    OGWorld* world = mWorld;
    mWorld = nullptr;
    mRoot->ReleasePixMap(world);
}

// ---- update scope ---------------------------------------------------------------

UIUpdateScope::UIUpdateScope(PluginUIRoot* root, bool flush) : mRoot(root) {
    if (mRoot == nullptr) return;
    mRoot->EnterUpdate();
    if (!flush) return;
    try {
        mRoot->FlushDirtyFrames();
    } catch (...) {
        // The destructor of a scope whose constructor throws never runs.
        mRoot->LeaveUpdate();
        throw;
    }
}

UIUpdateScope::~UIUpdateScope() {
    if (mRoot != nullptr) mRoot->LeaveUpdate();
}

// ---- parameter highlights -----------------------------------------------------------

FrameOverlay* PluginUIRoot::CreateParameterHighlighter(std::int32_t, std::int32_t colour,
                                                       std::int32_t cornerSet) {
    return new DefaultParameterHighlighter(colour, cornerSet);
}

std::vector<std::pair<Frame*, std::int32_t>>* PluginUIRoot::GetHighlightEntry(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mHighlightTable.size()) return nullptr;
    return &mHighlightTable[static_cast<std::size_t>(index)].frames;
}

const ParameterHighlightEntry* PluginUIRoot::GetHighlightState(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mHighlightTable.size()) return nullptr;
    return &mHighlightTable[static_cast<std::size_t>(index)];
}

bool PluginUIRoot::AddHighlightFrame(std::int32_t index, Frame* frame, std::int32_t cornerSet) {
    auto* frames = GetHighlightEntry(index);
    if (frames == nullptr || frame == nullptr) return false;
    frames->emplace_back(frame, cornerSet);
    return true;
}

const ParameterEditRecord& PluginUIRoot::GetParameterEntry(std::int32_t key) const {
    const auto it = mParameterEdits.find(key);
    return it == mParameterEdits.end() ? EmptyEditRecord() : it->second;
}

void PluginUIRoot::AddParameterEditEntry(std::int32_t frameId, std::int32_t parameterIndex) {
    if (parameterIndex < 0) return;
    std::vector<std::int32_t>& values = mParameterEdits[frameId].values;
    if (std::find(values.begin(), values.end(), parameterIndex) == values.end()) values.push_back(parameterIndex);
}

void PluginUIRoot::RemoveParameterEditEntries(std::int32_t frameId) { mParameterEdits.erase(frameId); }

void PluginUIRoot::SetParameterHighlight(std::int32_t index, bool on, std::int32_t colour) {
    if (index < 0 || static_cast<std::size_t>(index) >= mHighlightTable.size()) return;
    ParameterHighlightEntry& entry = mHighlightTable[static_cast<std::size_t>(index)];
    entry.on = on;
    entry.colour = colour;
    if (entry.frames.empty()) return;
    std::int32_t id = -1;
    if (HVWPluginMetaClass* meta = HVWPluginMetaClass::GetInstance()) {
        if (const ParameterDescriptor* descriptor = meta->GetParameter(index)) id = descriptor->mId;
    }
    const auto frames = entry.frames;
    for (const auto& [frame, cornerSet] : frames) {
        if (cornerSet == 1) continue;
        if (auto* aware = dynamic_cast<ParameterHiliteAwareFrame*>(frame)) {
            if (on) {
                aware->GetHighlightList().Replace(id, colour);
            } else {
                aware->GetHighlightList().Remove(id);
            }
        } else if (on) {
            delete frame->SetOverlay(CreateParameterHighlighter(index, colour, cornerSet));
        } else {
            delete frame->RemoveOverlay();
        }
    }
}

HVWCanvas::ColorSpec DefaultParameterHighlighter::ColourOf(std::int32_t colourIndex) {
    switch (colourIndex) {
        case 0: return HVWCanvas::ColorSpec{65535, 0, 0};
        case 1: return HVWCanvas::ColorSpec{18247, 35209, 65278};
        case 2: return HVWCanvas::ColorSpec{0, 65535, 0};
        case 3: return HVWCanvas::ColorSpec{65535, 65535, 0};
        default: return HVWCanvas::ColorSpec{0, 0, 0};
    }
}

void DefaultParameterHighlighter::GetColor(HVWCanvas::ColorSpec& out) { out = ColourOf(mColourIndex); }

void DefaultParameterHighlighter::Draw(Frame* frame, DrawContext* context, const Rect*) {
    if (context == nullptr || frame == nullptr) return;
    context->SetForeColor(ColourOf(mColourIndex));
    const Rect& bounds = frame->GetLocalBounds();
    const std::int32_t r = Low16(std::int64_t{bounds.right} - 1);
    const std::int32_t b = Low16(std::int64_t{bounds.bottom} - 1);
    const auto path = [context](Point a, Point corner, Point c) {
        context->MoveTo(a);
        context->LineTo(corner);
        context->LineTo(c);
    };
    const std::int32_t s = mCornerSet;
    if (s == 0 || s == 2 || s == 6 || s == 8) path({3, 0}, {0, 0}, {0, 3});
    if (s == 0 || s == 3 || s == 7 || s == 8) path({Low16(r - 3), 0}, {r, 0}, {r, 3});
    if (s == 0 || s == 4 || s == 6 || s == 9) path({0, Low16(b - 3)}, {0, b}, {3, b});
    if (s == 0 || s == 5 || s == 7 || s == 9) path({Low16(r - 3), b}, {r, b}, {r, Low16(b - 3)});
}

void HighlightList::Replace(std::int32_t id, std::int32_t colour) {
    mPairs.erase(std::remove_if(mPairs.begin(), mPairs.end(), [id](const auto& p) { return p.first == id; }),
                 mPairs.end());
    mPairs.emplace_back(id, colour);
    if (mFrame != nullptr) mFrame->Redraw();
}

void HighlightList::Remove(std::int32_t id) {
    mPairs.erase(std::remove_if(mPairs.begin(), mPairs.end(), [id](const auto& p) { return p.first == id; }),
                 mPairs.end());
    if (mFrame != nullptr) mFrame->Redraw();
}
