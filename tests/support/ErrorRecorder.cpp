/*
 * Installs a plain-function error handler that appends each shown error to the recorder a
 * file-scope pointer names; the destructor restores the saved handler.
 */
#include "support/ErrorRecorder.h"

namespace {

ErrorRecorder* gRecorder = nullptr;

bool Record(EditorCoreInterface*, const char* caption, const char* message, int32_t number, int32_t severity) {
    if (gRecorder == nullptr) {
        return false;
    }
    // A null caption or message is stored as an empty string.
    gRecorder->mErrors.push_back({caption ? caption : "", message ? message : "", number, severity});
    return true;
}

}  // namespace

ErrorRecorder::ErrorRecorder() {
    gRecorder = this;
    mPrevious = SetErrorDisplayHandler(&Record);
}

ErrorRecorder::~ErrorRecorder() {
    SetErrorDisplayHandler(mPrevious);
    gRecorder = nullptr;
}
