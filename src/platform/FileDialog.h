#pragma once
// File choosers for the settings-file dialogs.
//
// ExternalFileDialog runs an installed chooser (zenity, else kdialog) as a
// child process with an argument vector (fork and exec; no shell ever sees
// the directory or file names) and waits for it. When neither is installed it
// asks its fallback prompt for a typed path, if one is given.
//
// Threads: the GUI thread; Choose blocks until the user has answered (the
// dialogs are modal). Begin opens the same choice without waiting: the chooser
// runs as a child process, the typed-path prompt as a window of its own, and
// the caller polls (from its idle) until the user has answered, so a host's
// interface keeps running meanwhile. No exception leaves Choose or Poll
// (except std::bad_alloc).
#include <functional>
#include <memory>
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

// A choice that stays open while its owner goes on. Destroying an open one
// closes it (cancelled). One thread: the one that began it.
class FileChoice {
public:
    enum class State { kOpen, kChosen, kCancelled };
    virtual ~FileChoice() = default;
    // Never waits. kChosen with the path, once the user has chosen.
    virtual State Poll(std::string& path) = 0;
};

// A choice answered when it was made.
class AnsweredFileChoice : public FileChoice {
public:
    AnsweredFileChoice(bool chosen, std::string path) : mChosen(chosen), mPath(std::move(path)) {}
    State Poll(std::string& path) override;

private:
    bool mChosen;
    std::string mPath;
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // True with the chosen path; false when the user cancelled.
    virtual bool Choose(const FileDialogRequest& request, std::string& path) = 0;
    // Opens the choice without waiting for the user. This default answers at once
    // through Choose (for dialogs that need nobody to answer, such as scripted ones).
    virtual std::unique_ptr<FileChoice> Begin(const FileDialogRequest& request);
};

class ExternalFileDialog : public FileDialog {
public:
    // prompt(question, text): asks the user to type a path (text holds a
    // proposal); false when cancelled. May be empty: then no chooser means
    // cancel.
    using PathPrompt = std::function<bool(const std::string& question, std::string& text)>;
    // The same question as a choice that does not wait (its path is the typed text).
    using PathPromptStarter =
        std::function<std::unique_ptr<FileChoice>(const std::string& question, const std::string& text)>;
    explicit ExternalFileDialog(PathPrompt prompt = nullptr, PathPromptStarter startPrompt = nullptr);

    bool Choose(const FileDialogRequest& request, std::string& path) override;
    // The chooser as a child process polled without waiting; else the prompt's
    // starter; else the prompt at once (Choose).
    std::unique_ptr<FileChoice> Begin(const FileDialogRequest& request) override;

    // The argument vector for zenity or kdialog (exposed for tests).
    static std::vector<std::string> ZenityArguments(const FileDialogRequest& request);
    static std::vector<std::string> KdialogArguments(const FileDialogRequest& request);

private:
    // The chooser's argument vector (the program's full path first); empty when
    // neither is installed.
    static std::vector<std::string> ChooserArguments(const FileDialogRequest& request);
    static std::string PromptQuestion(const FileDialogRequest& request);
    static std::string PromptProposal(const FileDialogRequest& request);

    PathPrompt mPrompt;
    PathPromptStarter mStartPrompt;
};

// Starts argv[0] (a path) with the arguments, its standard output captured;
// the choice is the output's first line once it exits with status 0. Null
// when it cannot be started.
std::unique_ptr<FileChoice> StartProgramChoice(const std::vector<std::string>& argv);

// The full path of an executable found on PATH, or nothing.
std::optional<std::string> FindProgram(const std::string& name);

// Runs argv[0] (a path) with the arguments, its standard output captured.
// False when it cannot be started or exits other than with status 0.
bool RunProgram(const std::vector<std::string>& argv, std::string& output);

}  // namespace Platform
