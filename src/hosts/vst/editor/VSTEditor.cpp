#include "hosts/vst/editor/VSTEditor.h"

#include <cstdint>
#include <new>
#include <string>

#include "framework/gui/HeadlessWindowContext.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/X11WindowContext.h"
#include "framework/plugin/FailureReporting.h"
#include "hosts/vst/editor/VSTWinWindowContext.h"
#include "hosts/vst/effect/VSTPlugin.h"

namespace VstAdapter {
namespace {

constexpr const char* kCannotOpen = "Cannot open editor window.";
constexpr const char* kCannotDestroy = "Cannot destroy editor window.";
constexpr const char* kNoMemory = kNoMemoryMessage;
constexpr const char* kUnknownErrorHas = "An unknown error has occurred.";
constexpr const char* kUnknownError = "An unknown error occurred.";

// A host whose idle must not be asked for from the editor.
constexpr const char* kNoIdleHost = "sonicWORX";

Rect EditorBounds(std::int16_t width, std::int16_t height) { return Rect{0, 0, width, height}; }

// Marks the editor as inside its idle for the scope.
class IdleScope {
public:
    explicit IdleScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~IdleScope() { mFlag = false; }
    IdleScope(const IdleScope&) = delete;
    IdleScope& operator=(const IdleScope&) = delete;

private:
    bool& mFlag;
};

}  // namespace

// ---- the effect lock ---------------------------------------------------------------------

VSTEditor::EffectLockGuard::EffectLockGuard(VSTEditor* editor) : mEditor(editor), mTaken(false) {
    mTaken = editor->mVstEffect->LockPlugin(false);
}

VSTEditor::EffectLockGuard::~EffectLockGuard() {
    if (mTaken) mEditor->mVstEffect->UnlockPlugin();
}

// ---- construction ------------------------------------------------------------------------

VSTEditor::VSTEditor(VSTPlugin* effect, std::int16_t width, std::int16_t height)
    : PluginUIRoot(effect->GetEditorCore(), EditorBounds(width, height)),
      AEffEditor(effect),
      mVstEffect(effect),
      mHostRect{0, 0, 0, 0},
      mCallHostIdle(true),
      mPaintedOnce(false),
      mMouseLockHeld(false),
      mOpenForHost(false),
      mInIdle(false),
      mTimerRanIdle(false) {
    const char* host = effect->GetHostName();
    if (host != nullptr && std::string(host).find(kNoIdleHost) != std::string::npos) mCallHostIdle = false;
}

VSTEditor::~VSTEditor() {
    // The effect closes the editor before deleting it; whatever is left goes here.
    mOpenForHost.store(false, std::memory_order_release);
    ReleaseMouseLock();
}

// ---- host operations ---------------------------------------------------------------------

intptr_t VSTEditor::getRect(Vst2::ERect** rect) {
    const Rect* bounds = GetBounds();
    mHostRect.top = static_cast<std::int16_t>(bounds->top);
    mHostRect.left = static_cast<std::int16_t>(bounds->left);
    mHostRect.bottom = static_cast<std::int16_t>(bounds->bottom);
    mHostRect.right = static_cast<std::int16_t>(bounds->right);
    *rect = &mHostRect;
    // Hosts take the size only from an answer of 1.
    return 1;
}

intptr_t VSTEditor::open(void* parent) {
    const bool opened = RunReportingFailure({kCannotOpen, kNoMemory, kCannotOpen, kNoMemory}, FailureReporter(), [&] {
        if (IsOpen()) return true;
        EffectLockGuard lock(this);
        mSystemWindow = parent;
        if (!PluginUIRoot::Open()) return false;  // reported by the UI root
        mOpenForHost.store(true, std::memory_order_release);
        return true;
    });
    return opened ? 1 : 0;
}

void VSTEditor::close() {
    RunReportingFailure(
        {kCannotDestroy, kNoMemory, kCannotDestroy, kNoMemory}, FailureReporter(),
        [&] {
            // Host threads see the editor closed from here on: loads they add now are
            // applied by them or by ApplyPendingLoadsAtClose below, never left behind.
            mOpenForHost.store(false, std::memory_order_release);
            {
                // The frames go while no host thread is loading or saving.
                EffectLockGuard lock(this);
                PluginUIRoot::Close();
                mSystemWindow = nullptr;
            }
            ReleaseMouseLock();  // a close in the middle of a drag ends the drag
            ApplyPendingLoadsAtClose();
        },
        [&] { ReleaseMouseLock(); });
}

void VSTEditor::ApplyPendingLoadsAtClose() {
    if (!mVstEffect->HasPendingLoads()) return;
    if (!mVstEffect->LockPlugin(false)) return;
    try {
        mVstEffect->ApplyPendingLoads();
    } catch (...) {
        mVstEffect->UnlockPlugin();
        throw;
    }
    mVstEffect->UnlockPlugin();
}

void VSTEditor::idle() {
    // A host may answer our request for idle time by idling the editor again.
    if (mInIdle) return;
    IdleScope inIdle(mInIdle);
    RunReportingFailure({kUnknownErrorHas, "", kUnknownErrorHas, ""}, FailureReporter(), [&] {
        if (!IsOpen()) return;
        mTimerRanIdle = false;
        if (X11WindowContext* window = GetX11Context()) {
            // The window's events, timer and painting, exclusive with host state loads and
            // saves; each idle takes and gives back the lock, also in the middle of a drag.
            if (!mVstEffect->LockPlugin(false)) return;
            try {
                UIUpdateScope scope(this, false);
                window->Idle();
            } catch (...) {
                mVstEffect->UnlockPlugin();
                throw;
            }
            mVstEffect->UnlockPlugin();
            // The host destroyed its window: nothing is drawn until it closes the editor.
            if (window->IsWindowGone()) return;
        } else if (!mPaintedOnce) {
            // A window in memory has no expose to wait for: it is shown at once.
            Paint(*GetBounds());
        }
        if (!mTimerRanIdle) IdleWork();
    });
}

void VSTEditor::TimerIdle() {
    mTimerRanIdle = true;
    IdleWork();
}

void VSTEditor::IdleWork() {
    if (!IsOpen() || HoldsMouseLock()) return;
    if (!mVstEffect->LockPlugin(false)) return;
    try {
        UIUpdateScope scope(this, mPaintedOnce);
        mVstEffect->ApplyPendingLoads();
        HostIdle();
    } catch (...) {
        mVstEffect->UnlockPlugin();
        throw;
    }
    mVstEffect->UnlockPlugin();
}

// ---- window input ------------------------------------------------------------------------

void VSTEditor::Paint(const Rect& /*area*/) {
    RunReportingFailure({kCannotOpen, kNoMemory, kUnknownError, ""}, FailureReporter(), [&] {
        EffectLockGuard lock(this);
        UIUpdateScope scope(this, false);
        mPaintedOnce = true;
        Draw(GetBounds());
    });
}

std::int32_t VSTEditor::MouseDown(std::int16_t x, std::int16_t y) {
    if (!IsOpen()) return 0;
    if (HoldsMouseLock()) return 1;  // a second press before the release
    const bool handled = RunReportingFailure(
        {kCannotOpen, kNoMemory, kUnknownError, ""}, FailureReporter(),
        [&] {
            EffectLockGuard lock(this);
            if (!lock.IsHeld()) return true;
            mMouseLockHeld.store(true, std::memory_order_release);
            {
                UIUpdateScope scope(this, true);
                PluginUIRoot::MouseDown(x, y);
            }
            // No frame follows the mouse: the press ends here.
            if (GetMouseTracker() == nullptr) ReleaseMouseLock();
            return true;
        },
        [&] { ReleaseMouseLock(); });
    return handled ? 1 : 0;
}

void VSTEditor::MouseUp(const Point& windowPoint) {
    try {
        EffectLockGuard lock(this);
        PluginUIRoot::MouseUp(windowPoint);
    } catch (...) {
        ReleaseMouseLock();
        throw;
    }
    ReleaseMouseLock();
}

void VSTEditor::ReleaseMouseLock() { mMouseLockHeld.store(false, std::memory_order_release); }

void VSTEditor::Idle() {
    UIUpdateScope scope(this, true);
    ServiceTimersAndMessages();
}

void VSTEditor::ServiceTimersAndMessages() {
    PluginUIRoot::ServiceTimersAndMessages();
    if (mCallHostIdle) mVstEffect->masterIdle();
}

void VSTEditor::Activate() {
    if (!IsOpen()) return;
    RunReportingFailure({kUnknownError, "", kUnknownError, ""}, FailureReporter(), [&] {
        EffectLockGuard lock(this);
        UIUpdateScope scope(this, mPaintedOnce);
        SetActive(true);
    });
}

void VSTEditor::Deactivate() {
    if (!IsOpen()) return;
    RunReportingFailure({kCannotOpen, kNoMemory, kUnknownErrorHas, ""}, FailureReporter(), [&] {
        EffectLockGuard lock(this);
        UIUpdateScope scope(this, true);
        SetActive(false);
        if (DrawContext* context = GetWindowContext()) context->RestoreCursor();
    });
}

std::int32_t VSTEditor::ForwardReserved(intptr_t /*argument*/) {
    if (!IsOpen()) return 0;
    try {
        EffectLockGuard lock(this);
        UIUpdateScope scope(this, true);
        Reserved();
    } catch (...) {
        mFailures.Note("ForwardReserved");
    }
    return 0;
}

// ---- window and pictures -----------------------------------------------------------------

DrawContext* VSTEditor::CreateWindowContext() {
    const auto parent = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(mSystemWindow));
    // Without a host window (a host that only wants pictures) the editor draws in memory.
    if (parent == 0) return new HeadlessWindowContext(*GetBounds());
    return new VSTWinWindowContext(parent, this, *GetBounds());
}

X11WindowContext* VSTEditor::GetX11Context() const { return dynamic_cast<X11WindowContext*>(GetWindowContext()); }

OGWorld* VSTEditor::CreateOffscreenWorld(const Rect& bounds) { return new OGWorld(bounds); }

OGWorld* VSTEditor::CreatePixMapFromResource(std::int32_t resourceId) {
    return new OGWorld(static_cast<std::uint16_t>(resourceId));
}

}  // namespace VstAdapter
