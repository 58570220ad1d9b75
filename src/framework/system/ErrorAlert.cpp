/*
 * Builds and shows the modal error alert: title from the edition name, body from caption, message
 * and number, icon from severity, all handed together to Platform::ShowAlert.
 */
#include "framework/system/ErrorAlert.h"

#include "framework/core/AppFrameException.h"
#include "framework/meta/HVWPluginMetaClass.h"

std::string FormatErrorAlertText(const char* caption, const char* message, long number) {
    // Built as a string of any length; a long message is never cut short.
    const std::string c = caption != nullptr ? caption : "";
    const bool hasMessage = message != nullptr && message[0] != '\0';
    const std::string n = std::to_string(number);
    if (hasMessage) {
        if (number == 0) {
            return c + "\n\n" + message + "\n\n";
        }
        // Caption "Error", message "Full" and number 5 give "Error\n\nFull : 5    \n\n".
        return c + "\n\n" + message + " : " + n + "    " + "\n\n";
    }
    if (number == 0) {
        // Without a message, the caption gets a leading newline and trailing spaces instead.
        return "\n" + c + "        " + "\n\n";
    }
    return "\n" + c + " (" + n + ")" + "        " + "\n\n";
}

std::string FormatErrorAlertTitle(const std::string& editionName) { return "Halvane Audio Works: " + editionName; }

Platform::AlertIcon ErrorAlertIcon(int severity) {
    switch (severity) {
        case 0: return Platform::AlertIcon::Exclamation;
        case 1: return Platform::AlertIcon::Information;
        case 2: return Platform::AlertIcon::Stop;
        default: return Platform::AlertIcon::None;
    }
}

void ShowErrorAlert(EditorCoreInterface*, const char* caption, const char* message, long number, int severity) {
    std::string editionName;
    try {
        // The holder lives only in this block; if acquiring it throws AppFrame::Exception,
        // editionName stays empty.
        MetaClassHolder meta;
        editionName = meta->GetName();
    } catch (const AppFrame::Exception&) {
        // No edition meta class: the title carries no name.
    }
    Platform::ShowAlert(FormatErrorAlertTitle(editionName), FormatErrorAlertText(caption, message, number),
                        ErrorAlertIcon(severity));
}
