/*
 * Lets the user pick a file to open or save. ExternalFileDialog looks for zenity, then kdialog, on
 * PATH and runs it with arguments built from the request. Choose waits for it through RunProgram,
 * while Begin starts it as a child that a ProgramChoice polls without blocking. Without either
 * program it uses a prompt callback, wrapped so an empty answer counts as a cancel, or else the
 * base Begin. A FileChoice writes the path only when it returns kChosen.
 */
#include "platform/FileDialog.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace Platform {

namespace {

// An empty directory yields the bare name, and a trailing slash is not doubled. Joined("/tmp", "")
// gives "/tmp/", a path ending in a slash.
std::string Joined(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// Removes every trailing CR and LF, so a path printed as a line becomes the bare path.
void TrimLineEnd(std::string& text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
}

// A chooser running as a child process; its output is collected without waiting.
class ProgramChoice : public FileChoice {
public:
    ProgramChoice(pid_t pid, int output) : mPid(pid), mOutput(output) {}
    ~ProgramChoice() override {
        if (mState == State::kOpen) {
            // The owner went away before the user answered: the chooser goes too.
            kill(mPid, SIGTERM);
            // Reaps the killed child so it does not linger as a zombie; EINTR only retries the
            // wait.
            while (waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (mOutput >= 0) close(mOutput);
    }
    ProgramChoice(const ProgramChoice&) = delete;
    ProgramChoice& operator=(const ProgramChoice&) = delete;

    // Once the state leaves kOpen it stays there, and later polls repeat the same answer without
    // touching the child.
    State Poll(std::string& path) override {
        if (mState == State::kOpen) Collect();
        if (mState == State::kChosen) path = mText;
        return mState;
    }

private:
    void Drain() {
        char buffer[4096];
        for (;;) {
            // The descriptor is non-blocking, so this loop empties the pipe and returns instead of
            // waiting.
            const ssize_t n = read(mOutput, buffer, sizeof buffer);
            if (n > 0) {
                mText.append(buffer, static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                return;  // nothing more for now (EAGAIN) or ever (end of file)
            }
        }
    }
    void Collect() {
        // Output is drained before checking for exit and again after it, because the child can
        // write between the first read and its exit.
        Drain();
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(mPid, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        if (done == 0) return;  // still open
        Drain();
        TrimLineEnd(mText);
        // A chooser that exits non-zero, is ended by a signal, or prints nothing counts as a
        // cancel.
        const bool ok = done == mPid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !mText.empty();
        mState = ok ? State::kChosen : State::kCancelled;
    }

    pid_t mPid;
    int mOutput;
    std::string mText;
    State mState = State::kOpen;
};

// Turns an empty typed path into a cancel.
class PromptChoice : public FileChoice {
public:
    explicit PromptChoice(std::unique_ptr<FileChoice> prompt) : mPrompt(std::move(prompt)) {}
    State Poll(std::string& path) override {
        std::string text;
        const State state = mPrompt->Poll(text);
        if (state != State::kChosen) return state;
        // An empty typed path is a cancel. Any other state, including kOpen, passes through with
        // path untouched.
        if (text.empty()) return State::kCancelled;
        path = text;
        return state;
    }

private:
    std::unique_ptr<FileChoice> mPrompt;
};

}  // namespace

FileChoice::State AnsweredFileChoice::Poll(std::string& path) {
    if (!mChosen) return State::kCancelled;
    path = mPath;
    return State::kChosen;
}

std::unique_ptr<FileChoice> FileDialog::Begin(const FileDialogRequest& request) {
    std::string path;
    const bool chosen = Choose(request, path);
    return std::make_unique<AnsweredFileChoice>(chosen, path);
}

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // Names containing a slash are not looked up, and no PATH means no match.
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    std::string dirs(path);
    size_t start = 0;
    // Empty segments, such as the middle one in "/usr/bin::/bin", are skipped. After the last
    // segment start becomes size + 1 and the loop ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = Joined(dir, name);
            struct stat info {};
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Starts argv[0] with argv, its standard output on a pipe whose read end is returned
// in readEnd and its standard input on /dev/null (never a shell: the arguments are
// passed as they are). False when the program could not be started.
static bool SpawnWithOutputPipe(const std::vector<std::string>& argv, pid_t& pid, int& readEnd) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the started program; dup2 below gives it a plain
    // copy as its stdout.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
        }
        // execv does not search PATH, so argv[0] must be a path. _exit keeps the child from
        // running the parent's exit handlers.
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent's copy of the write end must be closed, or reads would never see end of file
    // after the child exits.
    close(fds[1]);
    readEnd = fds[0];
    return true;
}

bool RunProgram(const std::vector<std::string>& argv, std::string& output) {
    pid_t pid = -1;
    int readEnd = -1;
    if (!SpawnWithOutputPipe(argv, pid, readEnd)) return false;
    output.clear();
    char buffer[4096];
    for (;;) {
        // Blocks until the child closes its stdout, then reaps it; only exit status 0 counts as
        // success.
        const ssize_t n = read(readEnd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(readEnd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<FileChoice> StartProgramChoice(const std::vector<std::string>& argv) {
    pid_t pid = -1;
    int readEnd = -1;
    if (!SpawnWithOutputPipe(argv, pid, readEnd)) return nullptr;
    // Non-blocking, so Drain returns at once when no output is waiting.
    fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    return std::make_unique<ProgramChoice>(pid, readEnd);
}

ExternalFileDialog::ExternalFileDialog(PathPrompt prompt, PathPromptStarter startPrompt)
    : mPrompt(std::move(prompt)), mStartPrompt(std::move(startPrompt)) {}

std::vector<std::string> ExternalFileDialog::ZenityArguments(const FileDialogRequest& request) {
    // Saving with directory "/d" and default name "a.txt" adds --filename=/d/a.txt. Opening adds
    // --filename=/d/ only when a directory is given. A catch-all filter follows the request's own.
    std::vector<std::string> args{"zenity", "--file-selection"};
    if (request.save) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
        args.push_back("--filename=" + Joined(request.initialDirectory, request.defaultName));
    } else if (!request.initialDirectory.empty()) {
        args.push_back("--filename=" + Joined(request.initialDirectory, ""));
    }
    args.push_back("--file-filter=" + request.filterName + " | " + request.pattern);
    args.push_back("--file-filter=All Files (*.*) | *");
    return args;
}

std::vector<std::string> ExternalFileDialog::KdialogArguments(const FileDialogRequest& request) {
    std::vector<std::string> args{"kdialog", request.save ? "--getsavefilename" : "--getopenfilename"};
    args.push_back(request.save ? Joined(request.initialDirectory, request.defaultName) : request.initialDirectory);
    args.push_back(request.pattern + "|" + request.filterName + "\n*|All Files (*.*)");
    return args;
}

std::vector<std::string> ExternalFileDialog::ChooserArguments(const FileDialogRequest& request) {
    std::vector<std::string> args;
    if (auto zenity = FindProgram("zenity")) {
        args = ZenityArguments(request);
        // The full path found replaces the bare name, because execv does not search PATH. An empty
        // result means neither chooser was found.
        args[0] = *zenity;
    } else if (auto kdialog = FindProgram("kdialog")) {
        args = KdialogArguments(request);
        args[0] = *kdialog;
    }
    return args;
}

std::string ExternalFileDialog::PromptQuestion(const FileDialogRequest& request) {
    return request.save ? "Save settings as:" : "Open settings file:";
}

std::string ExternalFileDialog::PromptProposal(const FileDialogRequest& request) {
    return request.save ? Joined(request.initialDirectory, request.defaultName) : Joined(request.initialDirectory, "");
}

bool ExternalFileDialog::Choose(const FileDialogRequest& request, std::string& path) {
    const std::vector<std::string> args = ChooserArguments(request);
    if (!args.empty()) {
        std::string output;
        // Once a chooser exists, its failure or empty answer is final and the prompt is not tried.
        if (!RunProgram(args, output)) return false;
        TrimLineEnd(output);
        if (output.empty()) return false;
        path = output;
        return true;
    }
    if (!mPrompt) return false;
    std::string text = PromptProposal(request);
    // The prompt edits the proposed path in place; a refusal or an empty result is a cancel.
    if (!mPrompt(PromptQuestion(request), text) || text.empty()) return false;
    path = text;
    return true;
}

std::unique_ptr<FileChoice> ExternalFileDialog::Begin(const FileDialogRequest& request) {
    const std::vector<std::string> args = ChooserArguments(request);
    if (!args.empty()) {
        if (auto choice = StartProgramChoice(args)) return choice;
        // A chooser that cannot start gives an already-cancelled choice rather than nullptr.
        return std::make_unique<AnsweredFileChoice>(false, std::string());
    }
    if (mStartPrompt) {
        if (auto prompt = mStartPrompt(PromptQuestion(request), PromptProposal(request))) {
            return std::make_unique<PromptChoice>(std::move(prompt));
        }
        return std::make_unique<AnsweredFileChoice>(false, std::string());
    }
    return FileDialog::Begin(request);
}

}  // namespace Platform
