/*
 * Tests the external file chooser. A save or open request is turned into an argument vector for
 * zenity and kdialog, and RunProgram starts programs directly, so shell characters reach them
 * unchanged. When an empty PATH hides every chooser, the dialog falls back to a prompt for a typed
 * path: blocking through the first callback, or polled through the second. A running chooser is a
 * FileChoice whose Poll returns at once, reporting kOpen until an answer or a cancel arrives. The
 * tests that empty PATH set it back right after the call they test.
 */
#include "platform/FileDialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using State = Platform::FileChoice::State;

// Polls until the choice is answered (each poll never waits).
State PollUntilAnswered(Platform::FileChoice& choice, std::string& path) {
    // Loops on Poll with a 1 ms sleep between calls and returns the first state that is not kOpen;
    // a choice that never answers keeps the loop running.
    State state = State::kOpen;
    while ((state = choice.Poll(path)) == State::kOpen) usleep(1000);
    return state;
}

using Platform::ExternalFileDialog;
using Platform::FileDialogRequest;

TEST(FileDialogTest, ChooserArgumentsCarryNamesAsSingleArguments) {
    FileDialogRequest save;
    save.save = true;
    save.filterName = "Settings Files (.kavrel)";
    save.pattern = "*.kavrel";
    save.initialDirectory = "/tmp/dir with $(spaces); rm -rf x";
    save.defaultName = "Mine";
    // The file name is the initial directory, a slash and the default name, and the whole text,
    // with its $( ) and ;, stays one argument; an All Files filter follows the named one.
    const auto zenity = ExternalFileDialog::ZenityArguments(save);
    EXPECT_EQ(zenity, (std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                                "--filename=/tmp/dir with $(spaces); rm -rf x/Mine",
                                                "--file-filter=Settings Files (.kavrel) | *.kavrel",
                                                "--file-filter=All Files (*.*) | *"}));
    const auto kdialog = ExternalFileDialog::KdialogArguments(save);
    // For kdialog the mode sits in element 1 and the start path in element 2.
    EXPECT_EQ(kdialog[1], "--getsavefilename");
    EXPECT_EQ(kdialog[2], "/tmp/dir with $(spaces); rm -rf x/Mine");
}

TEST(FileDialogTest, RunProgramCapturesOutputAndStatusWithoutAShell) {
    auto echo = Platform::FindProgram("echo");
    ASSERT_TRUE(echo.has_value());
    std::string out;
    EXPECT_TRUE(Platform::RunProgram({*echo, "a;b", "$(x)"}, out));
    // echo printing "a;b $(x)" word for word shows that no shell expanded or split the arguments.
    EXPECT_EQ(out, "a;b $(x)\n");
    auto falseProgram = Platform::FindProgram("false");
    ASSERT_TRUE(falseProgram.has_value());
    // RunProgram returns false both when the program exits with failure and when it cannot be
    // started at all.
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
    // The prompt gets the question and the text to edit; it writes the typed path into text and
    // returns true for an answer.
    ExternalFileDialog dialog([&](const std::string& question, std::string& text) {
        asked = question + " [" + text + "]";
        text = "/typed/path.kavrel";
        return true;
    });
    FileDialogRequest open;
    open.initialDirectory = "/home/u";
    std::string path;
    const bool chosen = dialog.Choose(open, path);
    // PATH is restored right after Choose, so the expectations below and later tests run with the
    // normal PATH.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, "/typed/path.kavrel");
    // With no default name, the text offered for editing is the initial directory with a trailing
    // slash.
    EXPECT_EQ(asked, "Open settings file: [/home/u/]");
    // Built without a prompt, so with no chooser on PATH Choose has nothing to ask and returns
    // false.
    ExternalFileDialog silent;
    setenv("PATH", "", 1);
    EXPECT_FALSE(silent.Choose(open, path));
    setenv("PATH", saved.c_str(), 1);
}

// A chooser that waits for the user is polled without waiting: here it waits on a pipe
// that the test writes the answer into.
TEST(FileDialogTest, AChooserRunsWhileItsOwnerGoesOn) {
    // The pid in the name keeps concurrent test processes apart, and the unlink clears any pipe an
    // earlier run left.
    const std::string fifo = testing::TempDir() + "chooser_answer_" + std::to_string(getpid());
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto cat = Platform::FindProgram("cat");
    ASSERT_TRUE(cat.has_value());
    // cat blocks reading the named pipe, standing in for a chooser that is still waiting for the
    // user.
    std::unique_ptr<Platform::FileChoice> choice = Platform::StartProgramChoice({*cat, fifo});
    ASSERT_NE(choice, nullptr);
    std::string path;
    // Both polls return kOpen at once while cat is still blocked, which is the non-waiting
    // behaviour under test.
    EXPECT_EQ(choice->Poll(path), State::kOpen);
    EXPECT_EQ(choice->Poll(path), State::kOpen);
    const int answer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(answer, 0);
    // 20 bytes are the 19-character path plus a newline; the path read back has no newline, so
    // Poll drops the trailing one.
    ASSERT_EQ(write(answer, "/chosen/file.kavrel\n", 20), 20);
    close(answer);
    EXPECT_EQ(PollUntilAnswered(*choice, path), State::kChosen);
    EXPECT_EQ(path, "/chosen/file.kavrel");
    unlink(fifo.c_str());

    // A chooser that fails, or prints nothing, is a cancel.
    auto falseProgram = Platform::FindProgram("false");
    ASSERT_TRUE(falseProgram.has_value());
    auto failed = Platform::StartProgramChoice({*falseProgram});
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(PollUntilAnswered(*failed, path), State::kCancelled);
    // An empty argument list starts nothing and yields no choice at all.
    EXPECT_EQ(Platform::StartProgramChoice({}), nullptr);
}

TEST(FileDialogTest, WithoutAChooserTheTypedPathPromptIsPolled) {
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath != nullptr ? oldPath : "";
    // Reads the answer through a pointer, so the test can change it after Begin; an empty answer
    // keeps the choice open and "-" stands for a cancel.
    struct Prompt : Platform::FileChoice {
        std::string* answer;
        explicit Prompt(std::string* a) : answer(a) {}
        State Poll(std::string& path) override {
            if (answer->empty()) return State::kOpen;
            path = *answer;
            return *answer == "-" ? State::kCancelled : State::kChosen;
        }
    };
    std::string answer;
    std::string asked;
    // No blocking prompt is given; the second callback builds a pollable prompt, which Begin uses
    // when no chooser is found.
    ExternalFileDialog dialog(nullptr, [&](const std::string& question, const std::string& text) {
        asked = question + " [" + text + "]";
        return std::make_unique<Prompt>(&answer);
    });
    FileDialogRequest save;
    save.save = true;
    save.initialDirectory = "/home/u";
    save.defaultName = "Mine";
    setenv("PATH", "", 1);
    std::unique_ptr<Platform::FileChoice> choice = dialog.Begin(save);
    setenv("PATH", saved.c_str(), 1);
    ASSERT_NE(choice, nullptr);
    // For a save, the offered text is the initial directory joined with the default name.
    EXPECT_EQ(asked, "Save settings as: [/home/u/Mine]");
    std::string path;
    EXPECT_EQ(choice->Poll(path), State::kOpen);
    answer = "/typed/Mine.kavrel";
    EXPECT_EQ(choice->Poll(path), State::kChosen);
    EXPECT_EQ(path, "/typed/Mine.kavrel");
}

}  // namespace
