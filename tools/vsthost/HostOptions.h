#pragma once
// Command-line options of the headless host. Numbers are read independent of the C locale.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/vsthost/TestSignal.h"

namespace VstHost {

struct HostOptions {
    std::string pluginPath;
    std::string wavPath;              // empty: generated signals
    std::vector<SignalKind> signals;  // generated signals to run (default: all)
    double seconds = 0.5;             // length of each generated signal
    double sampleRate = 48000.0;      // for generated signals; a WAV file brings its own
    int32_t announcedBlockSize = 512;
    std::vector<int32_t> blockSizes;  // empty: DefaultBlockSizes
    bool infoOnly = false;
    bool chunks = true;
    bool quiet = false;
    bool skipWithoutEffect = false;              // a plug-in that creates no effect: exit kSkipExitCode
    bool help = false;                           // --help: print the usage and stop
    std::string editorSnapshotPath;              // non-empty: open the editor and write its picture here
    double editorSeconds = 1.5;                  // how long the editor idles with the signal running
    SignalKind editorSignal = SignalKind::Sine;  // what runs while the editor is open
    bool editorParentDestroyed = false;          // destroy the editor's host window before closing it
};

// Exit status for a plug-in that gives no effect when --skip-without-effect is set (the
// status CTest takes as "skipped" when told so).
inline constexpr int kSkipExitCode = 77;

// Parses argv (without the program name). On error returns nothing and sets *error.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string* error);

std::string HostUsage();

}  // namespace VstHost
