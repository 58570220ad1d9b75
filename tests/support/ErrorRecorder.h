#pragma once
// Captures what ErrorDisplay shows while it lives (one recorder at a time).

#include <string>
#include <vector>

#include "framework/plugin/ErrorDisplay.h"

struct ShownError {
    std::string caption;
    std::string message;
    int32_t number = 0;
    int32_t severity = 0;
    bool operator==(const ShownError&) const = default;
};

class ErrorRecorder {
public:
    ErrorRecorder();
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    std::vector<ShownError> mErrors;

private:
    ErrorDisplayHandler mPrevious = nullptr;
};
