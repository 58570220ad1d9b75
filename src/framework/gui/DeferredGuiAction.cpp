/*
 * Ties each action's lifetime to its registration: the constructor adds it to the list and the
 * destructor takes it out, so the list only holds live actions. Request only sets an atomic flag
 * from any thread. RunRequested, on the GUI thread, runs the work of each flagged action once.
 */
#include "framework/gui/DeferredGuiAction.h"

#include <algorithm>
#include <utility>

DeferredGuiAction::DeferredGuiAction(DeferredGuiActions* actions, std::function<void()> work)
    : mActions(actions), mWork(std::move(work)) {
    if (mActions != nullptr) mActions->Add(this);
}

DeferredGuiAction::~DeferredGuiAction() {
    if (mActions != nullptr) mActions->Remove(this);
}

void DeferredGuiAction::RunIfRequested() {
    // Testing and clearing happen in one atomic step. A request arriving after the clear leaves
    // the flag set for the next tick instead of being lost.
    if (!mRequested.exchange(false, std::memory_order_acq_rel)) return;
    if (mWork) mWork();
}

void DeferredGuiActions::Add(DeferredGuiAction* action) {
    // Duplicates are refused, so one action is never run twice in a pass.
    if (std::find(mActions.begin(), mActions.end(), action) == mActions.end()) mActions.push_back(action);
}

void DeferredGuiActions::Remove(DeferredGuiAction* action) {
    mActions.erase(std::remove(mActions.begin(), mActions.end(), action), mActions.end());
}

void DeferredGuiActions::RunRequested() {
    // Nothing to do at most ticks: no copy then.
    if (std::none_of(mActions.begin(), mActions.end(), [](const DeferredGuiAction* a) { return a->IsRequested(); })) {
        return;
    }
    // Work may add or remove actions, which would invalidate iterators into mActions, so the loop
    // walks a copy.
    const std::vector<DeferredGuiAction*> snapshot = mActions;
    for (DeferredGuiAction* action : snapshot) {
        // A destroyed action has already taken itself out of mActions. Checking membership first
        // keeps the loop from calling into it.
        if (std::find(mActions.begin(), mActions.end(), action) == mActions.end()) continue;
        try {
            action->RunIfRequested();
        } catch (...) {
            // A failing action must not stop the others.
        }
    }
}
