/*
 * Tests VstHost::ParseHostOptions on argument lists. It checks that every option lands in its
 * field, the defaults when only the plug-in path is given, and the help and editor-snapshot
 * options. It also runs a table of bad lists, each of which must be refused with a non-empty
 * error. The parser's result tests as false on refusal and is read through -> otherwise.
 */
#include "tools/vsthost/HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VstHost::HostOptions;
using VstHost::ParseHostOptions;

TEST(HostOptions, ReadsEveryOption) {
    std::string error;
    const auto options =
        ParseHostOptions({"--signal", "nan", "--signal", "sine", "--seconds", "0.25", "--rate", "44100", "--block",
                          "256", "--blocks", "1,7,1000", "--no-chunks", "--quiet", "plug.so"},
                         &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->pluginPath, "plug.so");
    EXPECT_EQ(options->signals,
              (std::vector<VstHost::SignalKind>{VstHost::SignalKind::NaN, VstHost::SignalKind::Sine}));
    EXPECT_DOUBLE_EQ(options->seconds, 0.25);
    EXPECT_DOUBLE_EQ(options->sampleRate, 44100.0);
    EXPECT_EQ(options->announcedBlockSize, 256);
    EXPECT_EQ(options->blockSizes, (std::vector<int32_t>{1, 7, 1000}));
    // --no-chunks turns the chunk check off; the next test shows it is on by default.
    EXPECT_FALSE(options->chunks);
    EXPECT_TRUE(options->quiet);
}

TEST(HostOptions, DefaultsRunEverySignal) {
    std::string error;
    const auto options = ParseHostOptions({"plug.so"}, &error);
    ASSERT_TRUE(options);
    // With no --signal, every kind from AllSignalKinds is run, and blockSizes stays empty.
    EXPECT_EQ(options->signals, VstHost::AllSignalKinds());
    EXPECT_TRUE(options->chunks);
    EXPECT_TRUE(options->blockSizes.empty());
}

TEST(HostOptions, RefusesBadArguments) {
    // Each list fails for one reason: no path or two paths, an unknown option, an option missing
    // its value, or a block size that is zero, negative, followed by text or too large. The rest
    // are an empty or trailing item in --blocks, a NaN, zero or comma-decimal duration, an
    // infinite rate, and an unknown signal name.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a.so", "b.so"},
        {"--frobnicate", "a.so"},
        {"a.so", "--block"},
        {"--block", "0", "a.so"},
        {"--block", "-512", "a.so"},
        {"--block", "512x", "a.so"},
        {"--block", "99999999999", "a.so"},
        {"--blocks", "1,,2", "a.so"},
        {"--blocks", "1,2,", "a.so"},
        {"--blocks", "1,-2", "a.so"},
        {"--seconds", "nan", "a.so"},
        {"--seconds", "0", "a.so"},
        {"--seconds", "0,5", "a.so"},  // a decimal comma is not a number here, whatever the locale
        {"--rate", "inf", "a.so"},
        {"--signal", "pink", "a.so"},
    };
    for (const auto& args : cases) {
        // error is declared anew for each case, so a message left by an earlier case cannot stand
        // in for a missing one.
        std::string error;
        EXPECT_FALSE(ParseHostOptions(args, &error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace

namespace {

TEST(HostOptions, HelpAndTheEditorPicture) {
    std::string error;
    // --help parses alone, without the plug-in path that the empty list above shows is otherwise
    // required.
    const auto help = VstHost::ParseHostOptions({"--help"}, &error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->help);
    EXPECT_NE(VstHost::HostUsage().find("--editor-snapshot FILE.png"), std::string::npos);

    const auto editor = VstHost::ParseHostOptions(
        {"--editor-snapshot", "out/editor.png", "--editor-seconds", "0.5", "plug.so"}, &error);
    ASSERT_TRUE(editor) << error;
    EXPECT_EQ(editor->editorSnapshotPath, "out/editor.png");
    EXPECT_DOUBLE_EQ(editor->editorSeconds, 0.5);
    // editorSignal is Sine when --editor-signal is absent; "clip" selects Clipping.
    EXPECT_EQ(editor->editorSignal, VstHost::SignalKind::Sine);
    EXPECT_FALSE(editor->help);
    const auto clipping = VstHost::ParseHostOptions({"--editor-signal", "clip", "plug.so"}, &error);
    ASSERT_TRUE(clipping) << error;
    EXPECT_EQ(clipping->editorSignal, VstHost::SignalKind::Clipping);

    // Refused: an empty snapshot path, a missing value, a zero or NaN duration, and "all", which
    // names no single signal. Only the result is checked here, so error is reused.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--editor-snapshot", "", "a.so"},
                                                {"a.so", "--editor-snapshot"},
                                                {"--editor-seconds", "0", "a.so"},
                                                {"--editor-seconds", "nan", "a.so"},
                                                {"--editor-signal", "all", "a.so"},
                                                {"a.so", "--editor-signal"}}) {
        EXPECT_FALSE(VstHost::ParseHostOptions(bad, &error)) << bad[0];
    }
}

}  // namespace
