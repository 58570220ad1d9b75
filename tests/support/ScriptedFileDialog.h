#pragma once
// A file dialog that answers from a script instead of asking a person, and
// remembers what it was asked.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileDialog.h"

class ScriptedFileDialog : public Platform::FileDialog {
public:
    // Each answer: a path, or nothing for a cancelled dialog.
    std::deque<std::optional<std::string>> answers;
    std::vector<Platform::FileDialogRequest> requests;

    bool Choose(const Platform::FileDialogRequest& request, std::string& path) override {
        requests.push_back(request);
        if (answers.empty()) return false;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        if (!answer) return false;
        path = *answer;
        return true;
    }
};
