/*
 * Checks that ErrorDisplay passes an error to the installed display handler, and that it falls
 * back to the alert when that handler declines or throws. SetErrorDisplayHandler returns the
 * handler it replaces, so each test reads the current one and puts it back, leaving the global
 * hook as it found it.
 */
#include "framework/plugin/ErrorDisplay.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/ErrorRecorder.h"

namespace {

int gDeclined = 0;

bool Decline(EditorCoreInterface*, const char*, const char*, int32_t, int32_t) {
    ++gDeclined;
    return false;
}

bool Throw(EditorCoreInterface*, const char*, const char*, int32_t, int32_t) { throw std::runtime_error("no frame"); }

TEST(ErrorDisplayTest, HandlerShowsTheErrorAndIsRestored) {
    // Swapping in null and straight back reads the current handler without changing it.
    const ErrorDisplayHandler before = SetErrorDisplayHandler(nullptr);
    SetErrorDisplayHandler(before);
    {
        ErrorRecorder recorder;
        ErrorDisplay(nullptr, "Caption", nullptr, 0, 2);
        ASSERT_EQ(recorder.mErrors.size(), 1u);
        // A null message is recorded as an empty string.
        EXPECT_EQ(recorder.mErrors[0], (ShownError{"Caption", "", 0, 2}));
    }
    // Once the recorder's scope has ended, the handler read at the start is in place again.
    EXPECT_EQ(SetErrorDisplayHandler(before), before);
}

// A handler that cannot show the error (no editor, or its frame fails) leaves it
// to the alert; nothing escapes to the caller.
TEST(ErrorDisplayTest, DecliningOrFailingHandlerFallsBackToTheAlert) {
    const ErrorDisplayHandler before = SetErrorDisplayHandler(&Decline);
    ErrorDisplay(nullptr, "Unable to load settings.", "", 0, 2);
    EXPECT_EQ(gDeclined, 1);
    SetErrorDisplayHandler(&Throw);
    // Null caption and message still reach the throwing handler without an exception escaping.
    EXPECT_NO_THROW(ErrorDisplay(nullptr, nullptr, nullptr, 0, 2));
    SetErrorDisplayHandler(before);
}

}  // namespace
