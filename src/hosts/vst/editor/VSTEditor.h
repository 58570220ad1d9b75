#pragma once
// VSTEditor: the editor of a VST build. The host opens it in its own window (on Linux an
// X11 window id), asks its size, idles and closes it through the effect's editor opcodes;
// as the framework's PluginUIRoot it owns the frame tree and routes the window's input.
//
// The effect creates one editor (VSTPlugin::SetCore) and deletes it with itself; the
// editor is opened and closed any number of times in between. Everything that touches the
// frame tree runs under the effect mutex, one operation at a time: open, close, paint, the
// host's idle (the window's events, the 30 ms timer and the frames' updates) and each mouse
// event. The mutex is never kept between two host calls, so a host thread that saves or
// loads waits at most for one of them, never for the user. From a press that a frame
// follows to its release the editor holds the mouse lock: host state loads that arrive
// meanwhile (program changes, chunks) wait, and are applied by the next idle after the
// release, or by the close. A close or a lost mouse capture in the middle of a drag ends
// the drag.
//
// What host threads change while the editor is open reaches its frames only on the
// editor's thread: the core's messaging server holds those messages for the editor's next
// timer service (MessagingServer.h).
//
// Threads: the host's GUI thread for every operation, except IsOpenForHost and
// HoldsMouseLock, which any thread may ask. Each entry catches every exception and reports
// it through ErrorDisplay (the effect's dispatcher has set the floating-point environment),
// or, where the user is not to be troubled, once per entry on stderr.

#include <atomic>
#include <cstdint>

#include "framework/gui/PluginUIRoot.h"
#include "framework/plugin/EntryFailureLog.h"
#include "platform/vst2/AEffEditor.h"

class X11WindowContext;

namespace VstAdapter {

class VSTPlugin;

class VSTEditor : public PluginUIRoot, public Vst2::AEffEditor {
public:
    // The UI root of the effect's core with the rectangle (0, 0, width, height).
    VSTEditor(VSTPlugin* effect, std::int16_t width, std::int16_t height);
    ~VSTEditor() override;

    // AEffEditor. getRect points *rect at the editor's rectangle and answers 1.
    intptr_t getRect(Vst2::ERect** rect) override;
    // parent: the host's X11 window id (null: a window in memory only). 1 when open.
    intptr_t open(void* parent) override;
    void close() override;
    void idle() override;

    // The window's input and painting (window coordinates).
    void Paint(const Rect& area);
    // A press at (x, y): 1 when handled or ignored, 0 when closed or after an error.
    using PluginUIRoot::MouseDown;
    std::int32_t MouseDown(std::int16_t x, std::int16_t y);
    // The 30 ms timer of the window with no mouse capturer: the editor's idle work.
    void TimerIdle();
    void Activate();
    void Deactivate();
    std::int32_t ForwardReserved(intptr_t argument);

    // PluginUIRoot.
    void MouseUp(const Point& windowPoint) override;
    void Idle() override;
    void ServiceTimersAndMessages() override;
    bool IsWindowDoubleBuffered() override { return false; }
    OGWorld* CreatePixMapFromResource(std::int32_t resourceId) override;
    OGWorld* CreateOffscreenWorld(const Rect& bounds) override;
    DrawContext* CreateWindowContext() override;

    // Any thread.
    bool IsOpenForHost() const { return mOpenForHost.load(std::memory_order_acquire); }
    // A press that a frame follows is under way (host state loads wait for its release).
    bool HoldsMouseLock() const { return mMouseLockHeld.load(std::memory_order_acquire); }
    bool CallsHostIdle() const { return mCallHostIdle; }
    bool HasPaintedOnce() const { return mPaintedOnce; }
    // The X11 window context while open in a host window; null otherwise.
    X11WindowContext* GetX11Context() const;

private:
    // Takes the effect mutex for one operation (it is recursive); gives it back at the end
    // of the scope, also on an exception.
    class EffectLockGuard {
    public:
        explicit EffectLockGuard(VSTEditor* editor);
        ~EffectLockGuard();
        EffectLockGuard(const EffectLockGuard&) = delete;
        EffectLockGuard& operator=(const EffectLockGuard&) = delete;
        bool IsHeld() const { return mTaken; }

    private:
        VSTEditor* mEditor;
        bool mTaken;
    };

    void IdleWork();
    void ReleaseMouseLock();
    void ApplyPendingLoadsAtClose();

    VSTPlugin* mVstEffect;
    Vst2::ERect mHostRect;
    bool mCallHostIdle;
    bool mPaintedOnce;
    std::atomic<bool> mMouseLockHeld;
    std::atomic<bool> mOpenForHost;
    bool mInIdle;
    bool mTimerRanIdle;
    EntryFailureLog mFailures;  // failures kept from both the host and the user
};

}  // namespace VstAdapter
