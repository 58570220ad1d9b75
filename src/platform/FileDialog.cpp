#include "platform/FileDialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Platform {

namespace {

std::string Joined(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

void TrimLineEnd(std::string& text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    std::string dirs(path);
    size_t start = 0;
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

bool RunProgram(const std::vector<std::string>& argv, std::string& output) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = fork();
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
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    output.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ExternalFileDialog::ExternalFileDialog(PathPrompt prompt) : mPrompt(std::move(prompt)) {}

std::vector<std::string> ExternalFileDialog::ZenityArguments(const FileDialogRequest& request) {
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

bool ExternalFileDialog::Choose(const FileDialogRequest& request, std::string& path) {
    std::vector<std::string> args;
    if (auto zenity = FindProgram("zenity")) {
        args = ZenityArguments(request);
        args[0] = *zenity;
    } else if (auto kdialog = FindProgram("kdialog")) {
        args = KdialogArguments(request);
        args[0] = *kdialog;
    }
    if (!args.empty()) {
        std::string output;
        if (!RunProgram(args, output)) return false;
        TrimLineEnd(output);
        if (output.empty()) return false;
        path = output;
        return true;
    }
    if (!mPrompt) return false;
    std::string text = request.save ? Joined(request.initialDirectory, request.defaultName)
                                    : Joined(request.initialDirectory, "");
    const std::string question = request.save ? "Save settings as:" : "Open settings file:";
    if (!mPrompt(question, text) || text.empty()) return false;
    path = text;
    return true;
}

}  // namespace Platform
