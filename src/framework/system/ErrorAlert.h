#pragma once
// The alert shown for an error when no editor is open: a modal box titled
// "Halvane Audio Works: " + the edition's name. GUI thread (it waits until
// the user closes it); never the audio thread.

#include <string>

#include "platform/Alert.h"

class EditorCoreInterface;

// severity 0 exclamation, 1 information, 2 stop, other values no icon.
// message may be null (or empty): then the caption stands alone. A non-zero
// number is shown with it. The core is not used. The edition name comes from
// the meta-class singleton (acquired and released here); without one the
// title ends after the colon and blank.
void ShowErrorAlert(EditorCoreInterface* core, const char* caption, const char* message, long number, int severity);

// The parts of the alert, for the presenters and the tests.
std::string FormatErrorAlertText(const char* caption, const char* message, long number);
std::string FormatErrorAlertTitle(const std::string& editionName);
Platform::AlertIcon ErrorAlertIcon(int severity);
