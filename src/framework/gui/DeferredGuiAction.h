#pragma once
// DeferredGuiAction: GUI work that any thread may ask for (a host announcing a new sample
// rate on its own thread, say) and that the editor's GUI thread does at its next tick.
//
// A frame holds one action per kind of work and registers it with the UI root's
// DeferredGuiActions; a request only raises the action's flag, and the root runs every
// requested action (once, however often it was asked for) each time it services its timers
// and messages.
//
// Threads: Request and IsRequested from any thread (an atomic flag); everything else on the
// GUI thread. Ownership: the holder owns the action; the list only points at it and forgets
// it when the action dies.

#include <atomic>
#include <functional>
#include <vector>

class DeferredGuiActions;

class DeferredGuiAction {
public:
    // Registers with actions (none: the action only runs through RunIfRequested).
    DeferredGuiAction(DeferredGuiActions* actions, std::function<void()> work);
    ~DeferredGuiAction();
    DeferredGuiAction(const DeferredGuiAction&) = delete;
    DeferredGuiAction& operator=(const DeferredGuiAction&) = delete;

    // Any thread.
    void Request() { mRequested.store(true, std::memory_order_release); }
    bool IsRequested() const { return mRequested.load(std::memory_order_acquire); }
    // GUI thread: the work, when requested; the request is cleared first, so that one made
    // during the work runs at the next tick.
    void RunIfRequested();

private:
    DeferredGuiActions* mActions;
    std::function<void()> mWork;
    std::atomic<bool> mRequested{false};
};

// The UI root's registered actions. GUI thread only.
class DeferredGuiActions {
public:
    void Add(DeferredGuiAction* action);
    void Remove(DeferredGuiAction* action);
    // Every requested action in registration order. An action removed by the work of an
    // earlier one is skipped; a failing work does not stop the others.
    void RunRequested();
    std::size_t Count() const { return mActions.size(); }

private:
    std::vector<DeferredGuiAction*> mActions;
};
