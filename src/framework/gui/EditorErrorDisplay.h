#pragma once
// The editor's side of ErrorDisplay: errors show as an error frame in the instance's open
// editor, and otherwise go on to the handler that was installed before (the alert when there
// was none).
//
// Threads: InstallEditorErrorDisplay on the GUI thread (the UI root's Open); ShowErrorInEditor
// from any thread, but frames are built on the GUI thread only: an error reported on another
// thread (a host call) goes on to the previous handler even while the editor is open.

#include <cstdint>

class EditorCoreInterface;

// Makes ShowErrorInEditor the ErrorDisplay handler, keeping the one it replaces to chain to.
// Installing again keeps the first chained handler.
void InstallEditorErrorDisplay();

// True when it showed the error (in the editor, or through the chained handler).
bool ShowErrorInEditor(EditorCoreInterface* core, const char* caption, const char* message, std::int32_t number,
                       std::int32_t severity);

// Shows the error through the chained handler, or else as the alert, never in the editor: for
// an error that leaves the editor's window unable to show anything, its error frames
// included. Never throws.
void ShowErrorOutsideEditor(EditorCoreInterface* core, const char* caption, const char* message, std::int32_t number,
                            std::int32_t severity);
