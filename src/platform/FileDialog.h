#pragma once
// File choosers for the settings-file dialogs.
//
// ExternalFileDialog runs an installed chooser (zenity, else kdialog) as a
// child process with an argument vector (fork and exec; no shell ever sees
// the directory or file names) and waits for it. When neither is installed it
// asks its fallback prompt for a typed path, if one is given.
//
// Threads: the GUI thread; Choose blocks until the user has answered (the
// dialogs are modal). No exception leaves Choose (except std::bad_alloc).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct FileDialogRequest {
    bool save = false;
    std::string filterName;        // e.g. "HVW Settings Files (.kavrel)"
    std::string pattern;           // e.g. "*.kavrel"
    std::string initialDirectory;  // where the dialog opens
    std::string defaultName;       // save: the proposed file name
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // True with the chosen path; false when the user cancelled.
    virtual bool Choose(const FileDialogRequest& request, std::string& path) = 0;
};

class ExternalFileDialog : public FileDialog {
public:
    // prompt(question, text): asks the user to type a path (text holds a
    // proposal); false when cancelled. May be empty: then no chooser means
    // cancel.
    using PathPrompt = std::function<bool(const std::string& question, std::string& text)>;
    explicit ExternalFileDialog(PathPrompt prompt = nullptr);

    bool Choose(const FileDialogRequest& request, std::string& path) override;

    // The argument vector for zenity or kdialog (exposed for tests).
    static std::vector<std::string> ZenityArguments(const FileDialogRequest& request);
    static std::vector<std::string> KdialogArguments(const FileDialogRequest& request);

private:
    PathPrompt mPrompt;
};

// The full path of an executable found on PATH, or nothing.
std::optional<std::string> FindProgram(const std::string& name);

// Runs argv[0] (a path) with the arguments, its standard output captured.
// False when it cannot be started or exits other than with status 0.
bool RunProgram(const std::vector<std::string>& argv, std::string& output);

}  // namespace Platform
