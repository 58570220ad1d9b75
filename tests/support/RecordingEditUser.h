#pragma once
// A text-edit dialog user that records how often an edit finished and the last result
// (nullopt when it was cancelled), for the tests that type into a window's edit box.

#include <optional>
#include <string>

#include "framework/gui/TextEditDialogUser.h"

class RecordingEditUser : public TextEditDialogUser {
public:
    void EditFinished(const std::string* text) override {
        ++finished;
        result = text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
    }
    int finished = 0;
    std::optional<std::string> result;
};
