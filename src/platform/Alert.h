#pragma once
// The modal error alert of the platform: a title, a text and an icon. Shown
// by the installed presenter; the default presenter writes one block to
// stderr. A GUI presenter (a window when a display is available) can be
// installed in its place. GUI thread; returns when the user has closed it.

#include <string>

namespace Platform {

enum class AlertIcon { None, Exclamation, Information, Stop };

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void Show(const std::string& title, const std::string& text, AlertIcon icon) = 0;
};

// Installs a presenter (not owned; it must outlive its use). nullptr brings
// back the stderr presenter. Returns the previous one (nullptr for stderr).
AlertPresenter* SetAlertPresenter(AlertPresenter* presenter);

void ShowAlert(const std::string& title, const std::string& text, AlertIcon icon);

}  // namespace Platform
