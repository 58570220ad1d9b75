#include "platform/FileDialog.h"

#include <gtest/gtest.h>

namespace {

using Platform::ExternalFileDialog;
using Platform::FileDialogRequest;

TEST(FileDialogTest, ChooserArgumentsCarryNamesAsSingleArguments) {
    FileDialogRequest save;
    save.save = true;
    save.filterName = "Settings Files (.kavrel)";
    save.pattern = "*.kavrel";
    save.initialDirectory = "/tmp/dir with $(spaces); rm -rf x";
    save.defaultName = "Mine";
    const auto zenity = ExternalFileDialog::ZenityArguments(save);
    EXPECT_EQ(zenity, (std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                                "--filename=/tmp/dir with $(spaces); rm -rf x/Mine",
                                                "--file-filter=Settings Files (.kavrel) | *.kavrel",
                                                "--file-filter=All Files (*.*) | *"}));
    const auto kdialog = ExternalFileDialog::KdialogArguments(save);
    EXPECT_EQ(kdialog[1], "--getsavefilename");
    EXPECT_EQ(kdialog[2], "/tmp/dir with $(spaces); rm -rf x/Mine");
}

TEST(FileDialogTest, RunProgramCapturesOutputAndStatusWithoutAShell) {
    auto echo = Platform::FindProgram("echo");
    ASSERT_TRUE(echo.has_value());
    std::string out;
    EXPECT_TRUE(Platform::RunProgram({*echo, "a;b", "$(x)"}, out));
    EXPECT_EQ(out, "a;b $(x)\n");
    auto falseProgram = Platform::FindProgram("false");
    ASSERT_TRUE(falseProgram.has_value());
    EXPECT_FALSE(Platform::RunProgram({*falseProgram}, out));
    EXPECT_FALSE(Platform::RunProgram({"/no/such/program"}, out));
    EXPECT_FALSE(Platform::FindProgram("no-such-program-here").has_value());
}

TEST(FileDialogTest, WithoutAChooserTheTypedPathIsAsked) {
    // An empty PATH hides every chooser.
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath != nullptr ? oldPath : "";
    setenv("PATH", "", 1);
    std::string asked;
    ExternalFileDialog dialog([&](const std::string& question, std::string& text) {
        asked = question + " [" + text + "]";
        text = "/typed/path.kavrel";
        return true;
    });
    FileDialogRequest open;
    open.initialDirectory = "/home/u";
    std::string path;
    const bool chosen = dialog.Choose(open, path);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, "/typed/path.kavrel");
    EXPECT_EQ(asked, "Open settings file: [/home/u/]");
    ExternalFileDialog silent;
    setenv("PATH", "", 1);
    EXPECT_FALSE(silent.Choose(open, path));
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
