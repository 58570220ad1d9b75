#pragma once
// The error alert of the platform: a title, a text and an icon. Shown by the installed
// presenter; the default presenter writes one block to stderr. A GUI presenter (a window
// when a display is available) can be installed in its place. A presenter never holds
// the caller until a person answers: ShowAlert returns at once.

#include <string>

namespace Platform {

enum class AlertIcon { None, Exclamation, Information, Stop };

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void Show(const std::string& title, const std::string& text, AlertIcon icon) = 0;
    // Closes whatever the presenter shows and ends its threads (the plug-in's last
    // instance is gone).
    virtual void CloseWindows() {}
};

// Installs a presenter (not owned; it must outlive its use). nullptr brings
// back the stderr presenter. Returns the previous one (nullptr for stderr).
AlertPresenter* SetAlertPresenter(AlertPresenter* presenter);
// Brings back the stderr presenter if presenter is the one installed.
void RemoveAlertPresenter(AlertPresenter* presenter);

void ShowAlert(const std::string& title, const std::string& text, AlertIcon icon);

// Held by every live plug-in instance: when the last one ends, the installed presenter
// closes its windows (CloseWindows), so none of them outlives the plug-in's instances.
class AlertInstanceUse {
public:
    AlertInstanceUse();
    ~AlertInstanceUse();
    AlertInstanceUse(const AlertInstanceUse&) = delete;
    AlertInstanceUse& operator=(const AlertInstanceUse&) = delete;
};

}  // namespace Platform
