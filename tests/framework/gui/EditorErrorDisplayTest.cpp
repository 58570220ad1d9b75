// The editor's error handler on its own: without an open editor an error goes on to the
// handler installed before it, once, however often the editor's handler was installed.

#include <gtest/gtest.h>

#include "framework/gui/EditorErrorDisplay.h"
#include "support/EditorHarness.h"
#include "support/ErrorRecorder.h"

namespace {

TEST(EditorErrorDisplayTest, WithoutAnOpenEditorErrorsGoOnToThePreviousHandlerOnce) {
    ErrorRecorder errors;
    InstallEditorErrorDisplay();
    InstallEditorErrorDisplay();  // must not chain to itself
    EditorHarness h;
    EXPECT_TRUE(ShowErrorInEditor(nullptr, "No core", "m", 1, 0));
    EXPECT_TRUE(ShowErrorInEditor(&h.core, "Closed editor", nullptr, 0, 2));
    ErrorDisplay(&h.core, "Through ErrorDisplay", "x", 0, 1);
    EXPECT_EQ(errors.mErrors,
              (std::vector<ShownError>{
                  {"No core", "m", 1, 0}, {"Closed editor", "", 0, 2}, {"Through ErrorDisplay", "x", 0, 1}}));
}

}  // namespace
