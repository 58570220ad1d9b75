#pragma once
// Catches what is written to the process's standard error (file descriptor 2) while it
// lives, so that messages a plug-in prints on purpose-made faults can be shown as expected
// instead of as bare errors. Main thread only; not nestable.

#include <string>

namespace VstHost {

class StderrCapture {
public:
    // Redirects standard error to a temporary file; when that fails nothing is caught.
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores standard error and returns what was written meanwhile.
    std::string Finish();

private:
    int mSaved;
    int mFile;
};

// The note for what a plug-in wrote while it was handed bad input on purpose (what: the
// input, e.g. "the damaged bank chunk"): "expected: the plug-in's message on <what>: " and
// its non-blank lines joined by " / "; empty when it wrote nothing.
std::string ExpectedMessageNote(const std::string& written, const std::string& what);

}  // namespace VstHost
