/*
 * Routes error reports. An error is shown as an ErrorFrame when the core's editor is open and the
 * call is on its GUI thread. Otherwise it goes to the handler that was replaced at install time.
 * That handler is kept in an atomic because reports may come from any thread.
 */
#include "framework/gui/EditorErrorDisplay.h"

#include <atomic>

#include "framework/gui/ErrorFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/plugin/EditorCoreInterface.h"
#include "framework/plugin/ErrorDisplay.h"

namespace {

// The handler that was installed before the editor's own, asked when no editor is open.
std::atomic<ErrorDisplayHandler> gChainedHandler{nullptr};

}  // namespace

void InstallEditorErrorDisplay() {
    const ErrorDisplayHandler previous = SetErrorDisplayHandler(&ShowErrorInEditor);
    // When the previous handler is this one (a second install), nothing is stored. Otherwise the
    // handler would chain to itself.
    if (previous != &ShowErrorInEditor) gChainedHandler.store(previous, std::memory_order_release);
}

bool ShowErrorInEditor(EditorCoreInterface* core, const char* caption, const char* message, std::int32_t number,
                       std::int32_t severity) {
    if (core != nullptr) {
        PluginUIRoot* root = core->GetUIRoot();
        if (root != nullptr && root->IsGuiThread() && root->IsOpen() && root->GetMainFrame() != nullptr) {
            try {
                // The pointer is not kept: once shown, the frame deletes itself after a press.
                new ErrorFrame(core, caption, message, number, severity);
                return true;
            } catch (...) {
                // The chained handler shows it instead.
            }
        }
    }
    const ErrorDisplayHandler next = gChainedHandler.load(std::memory_order_acquire);
    // Refusing this function as the next handler prevents endless recursion.
    if (next != nullptr && next != &ShowErrorInEditor) return next(core, caption, message, number, severity);
    return false;
}

void ShowErrorOutsideEditor(EditorCoreInterface* core, const char* caption, const char* message, std::int32_t number,
                            std::int32_t severity) {
    const ErrorDisplayHandler next = gChainedHandler.load(std::memory_order_acquire);
    // Null is passed instead of this function, so the error never comes back into the editor.
    ErrorDisplayThrough(next != &ShowErrorInEditor ? next : nullptr, core, caption, message, number, severity);
}
