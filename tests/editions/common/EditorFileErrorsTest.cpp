// The settings-file dialogs of an open editor report their failures inside
// that editor: an export, a settings save and a settings open that fail each
// leave an error frame with their message, not only a line on stderr.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editions/spectrum_analyzer/KavrelSpecFrame.h"
#include "editions/spectrum_analyzer/SpectrumAnalyzerEditor.h"
#include "framework/controls/PixMapButton.h"
#include "framework/gui/ErrorFrame.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "framework/gui/WinWindowContext.h"
#include "product/editor/KVLHeaderFrame.h"
#include "support/EditionHarness.h"
#include "support/ScriptedFileDialog.h"

namespace {

namespace fs = std::filesystem;

fs::path TestFolder() {
    return fs::temp_directory_path() / ("editor_file_errors_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A UI root whose window is the real window context with its settings-file
// dialogs (answered from a script), as both host adapters' windows are.
class DialogUIRoot : public HeadlessUIRoot {
public:
    using HeadlessUIRoot::HeadlessUIRoot;
    DrawContext* CreateWindowContext() override {
        const Rect b = *GetBounds();
        auto* window = new WinWindowContext(this, b.left, b.top, b.right, b.bottom);
        window->SetFileDialog(&dialog);
        window->SetSettingsStore(Platform::SettingsStore((TestFolder() / "store.txt").string()));
        return window;
    }
    ScriptedFileDialog dialog;
};

class EditorFileErrors : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(TestFolder());
        fs::create_directories(TestFolder());
        ASSERT_TRUE(h.Open());
    }
    void TearDown() override {
        h.Close();
        fs::remove_all(TestFolder());
    }

    // The caption and message of the newest error frame in the editor.
    std::string NewestError() {
        const std::vector<ErrorFrame*> errors = h.ErrorFrames();
        if (errors.empty()) return "no error frame";
        return errors.back()->GetCaption() + " | " + errors.back()->GetMessage();
    }

    EditionHarness<DialogUIRoot> h{
        Edition::SpectrumAnalyzer, IOConfig{2, 2},
        EditorSize{SpectrumAnalyzerEdition::kEditorWidth, SpectrumAnalyzerEdition::kEditorHeight}, 48000.0f, 512};
};

TEST_F(EditorFileErrors, AFailedExportSaveAndOpenEachShowTheirMessageInTheEditor) {
    const std::string missingFolder = (TestFolder() / "no such folder").string();
    auto* panel = h.First<KavrelSpecFrame>();
    auto* header = h.First<KVLHeaderFrame>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(header, nullptr);
    struct Case {
        const char* what;
        std::string answer;
        std::function<void()> action;
        const char* shown;
    };
    const Case cases[] = {
        {"export", missingFolder + "/spectrum.txt",
         [&] { panel->GetControl(KavrelSpecFrame::kExport)->ForceSetValue(1); },
         "Unable to save settings | The selected file could not be opened or created."},
        {"save", missingFolder + "/settings.kavrel", [&] { header->GetSaveButton()->ForceSetValue(1); },
         "Unable to save settings | The selected file could not be opened or created."},
        {"open", missingFolder + "/settings.kavrel", [&] { header->GetLoadButton()->ForceSetValue(1); },
         "Unable to load settings | The selected file could not be read."},
    };
    for (const Case& c : cases) {
        const size_t before = h.ErrorFrames().size();
        h.root.dialog.answers.push_back(c.answer);
        c.action();
        EXPECT_TRUE(h.root.dialog.answers.empty()) << c.what << ": the dialog was not asked";
        EXPECT_EQ(h.ErrorFrames().size(), before + 1) << c.what;
        EXPECT_EQ(NewestError(), c.shown) << c.what;
    }
}

}  // namespace
