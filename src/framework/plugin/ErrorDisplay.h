#pragma once
// The one reporter of errors that the user sees.
//
// ErrorDisplay shows an error inside the open editor when the instance has one,
// otherwise as an alert. The editor side is plugged in by the UI root through
// SetErrorDisplayHandler; without a handler (or when the handler answers false)
// the error goes to the error alert (ShowErrorAlert).
//
// Threads: called from whichever thread noticed the error (host calls or the
// GUI thread); the handler slot is an atomic pointer, so installing a handler
// while errors are reported is safe. Never throws.

#include <cstdint>

class EditorCoreInterface;

// Answers true when it showed the error; false lets the fallback alert show it.
using ErrorDisplayHandler = bool (*)(EditorCoreInterface* core, const char* caption, const char* message,
                                     int32_t number, int32_t severity);

// severity: 0 exclamation, 1 information, 2 stop. message may be null.
void ErrorDisplay(EditorCoreInterface* core, const char* caption, const char* message, int32_t number,
                  int32_t severity);

// ErrorDisplay through the given handler instead of the installed one (null: the alert).
void ErrorDisplayThrough(ErrorDisplayHandler handler, EditorCoreInterface* core, const char* caption,
                         const char* message, int32_t number, int32_t severity);

// Installs the handler (null removes it) and answers the previous one.
ErrorDisplayHandler SetErrorDisplayHandler(ErrorDisplayHandler handler);
