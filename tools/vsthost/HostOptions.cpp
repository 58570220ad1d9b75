/*
 * Turns the host's command-line words into a HostOptions record and supplies the usage text.
 * ParseHostOptions walks the words once, lets each option that wants a value take the next word,
 * and reads every number through ParseNumber, which uses std::from_chars so that the whole word
 * must be a number and the C locale plays no part. A bad value fails at once with a message in
 * *error, and a number option given twice keeps its last value. After the walk a plug-in path is
 * required, and the signal list falls back to every kind.
 */
#include "tools/vsthost/HostOptions.h"

#include <charconv>
#include <cmath>

namespace VstHost {
namespace {

// Succeeds only when from_chars consumes the whole text, so "12x", " 12", "+12" and "" all fail;
// on "12x" *value already holds 12 even though false is returned.
template <typename T>
bool ParseNumber(const std::string& text, T* value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, *value);
    return ec == std::errc() && ptr == end;
}

// Every comma-separated item must be a whole number from 1 to 1048576: "64,100,512" gives {64,
// 100, 512}, while "", "64," and "64,,128" fail because an empty item does not parse. On failure
// the list keeps the items read before the bad one.
bool ParseBlockList(const std::string& text, std::vector<int32_t>* sizes) {
    sizes->clear();
    std::size_t start = 0;
    // start is only ever set just past a comma inside the text, so it never passes text.size();
    // the loop ends through the break or a failed item.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int32_t size = 0;
        if (!ParseNumber(item, &size) || size <= 0 || size > (1 << 20)) {
            return false;
        }
        sizes->push_back(size);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return !sizes->empty();
}

}  // namespace

// The defaults named here are the HostOptions initializers, so a changed default has to be changed
// in both places.
std::string HostUsage() {
    return "usage: kvl-vsthost [options] PLUGIN.so\n"
           "  --info              print what the host sees and stop\n"
           "  --wav FILE          run a WAV file (any format libsndfile reads)\n"
           "  --signal NAME       sine, noise, silence, nan, inf, denormal, hostile, clip,\n"
           "                      inphase, antiphase, left or all\n"
           "                      (may be given more than once; default all)\n"
           "  --seconds S         length of each generated signal (default 0.5)\n"
           "  --rate HZ           sample rate for generated signals (default 48000)\n"
           "  --block N           block size announced to the plug-in (default 512)\n"
           "  --blocks A,B,...    host block sizes used in turn (default: mixed, odd and\n"
           "                      longer than the announced size)\n"
           "  --no-chunks         skip the chunk save and restore\n"
           "  --quiet             print failures only\n"
           "  --skip-without-effect  exit 77 (skipped) when the plug-in creates no effect\n"
           "  --editor-snapshot FILE.png\n"
           "                      open the editor in an X11 window as a host does, run a signal\n"
           "                      through the plug-in while idling it, write the window's\n"
           "                      picture to FILE.png (needs a display: use xvfb-run)\n"
           "  --editor-seconds S  how long the editor runs before the picture (default 1.5)\n"
           "  --editor-signal NAME  the signal that runs while the editor is open (default sine)\n"
           "  --editor-parent-destroyed\n"
           "                      open the editor in an X11 window, destroy the window, idle and\n"
           "                      close the editor, as a host that tears down its window first;\n"
           "                      fails when an X error reaches the host (needs a display)\n"
           "  --help              print this text and stop\n"
           "exit status: 0 all checks passed, 1 a check failed, 2 usage or loading error\n";
}

// error must point to a string; it is written only when nothing is returned.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string* error) {
    HostOptions options;
    // Set by --signal all anywhere on the line and applied after the walk, so "--signal sine
    // --signal all" still runs every kind.
    bool allSignals = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the word after the option and moves i past it, so that word is not read again as
        // an option or a path; an option as the last word is an error.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string text;
        // Returns before the plug-in path is checked, so --help works without a plug-in and
        // ignores the words after it.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        } else if (arg == "--info") {
            options.infoOnly = true;
        } else if (arg == "--no-chunks") {
            options.chunks = false;
        } else if (arg == "--editor-parent-destroyed") {
            options.editorParentDestroyed = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--skip-without-effect") {
            options.skipWithoutEffect = true;
        } else if (arg == "--wav") {
            if (!value(&options.wavPath)) {
                return std::nullopt;
            }
        } else if (arg == "--signal") {
            if (!value(&text)) {
                return std::nullopt;
            }
            if (text == "all") {
                allSignals = true;
            } else if (const auto kind = ParseSignalKind(text)) {
                // Named signals are appended in order, and a repeated name is kept twice.
                options.signals.push_back(*kind);
            } else {
                *error = "unknown signal '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--seconds") {
            if (!value(&text)) {
                return std::nullopt;
            }
            // The negated comparison also rejects NaN, which from_chars accepts as "nan"; "inf"
            // fails the upper bound.
            if (!ParseNumber(text, &options.seconds) || !(options.seconds > 0.0) || options.seconds > 3600.0) {
                *error = "--seconds wants a number of seconds above 0 (at most 3600)";
                return std::nullopt;
            }
        } else if (arg == "--rate") {
            if (!value(&text)) {
                return std::nullopt;
            }
            if (!ParseNumber(text, &options.sampleRate) || !(options.sampleRate >= 1000.0) ||
                options.sampleRate > 768000.0) {
                *error = "--rate wants a sample rate from 1000 to 768000";
                return std::nullopt;
            }
        } else if (arg == "--block") {
            if (!value(&text)) {
                return std::nullopt;
            }
            if (!ParseNumber(text, &options.announcedBlockSize) || options.announcedBlockSize <= 0 ||
                options.announcedBlockSize > (1 << 20)) {
                *error = "--block wants a block size from 1 to 1048576";
                return std::nullopt;
            }
        } else if (arg == "--editor-snapshot") {
            if (!value(&options.editorSnapshotPath)) {
                return std::nullopt;
            }
            // An empty word is refused because an empty path is how HostOptions means no snapshot.
            if (options.editorSnapshotPath.empty()) {
                *error = "--editor-snapshot wants a file name";
                return std::nullopt;
            }
        } else if (arg == "--editor-signal") {
            if (!value(&text)) {
                return std::nullopt;
            }
            if (const auto kind = ParseSignalKind(text)) {
                options.editorSignal = *kind;
            } else {
                *error = "unknown signal '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--editor-seconds") {
            if (!value(&text)) {
                return std::nullopt;
            }
            if (!ParseNumber(text, &options.editorSeconds) || !(options.editorSeconds > 0.0) ||
                options.editorSeconds > 600.0) {
                *error = "--editor-seconds wants a number of seconds above 0 (at most 600)";
                return std::nullopt;
            }
        } else if (arg == "--blocks") {
            if (!value(&text)) {
                return std::nullopt;
            }
            if (!ParseBlockList(text, &options.blockSizes)) {
                *error = "--blocks wants a comma-separated list of sizes from 1 to 1048576";
                return std::nullopt;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            *error = "unknown option " + arg;
            return std::nullopt;
        } else if (options.pluginPath.empty()) {
            options.pluginPath = arg;
        } else {
            *error = "only one plug-in may be given";
            return std::nullopt;
        }
    }
    if (options.pluginPath.empty()) {
        *error = "no plug-in given";
        return std::nullopt;
    }
    // With no --signal, or with all, the list is every kind in the order AllSignalKinds returns.
    if (allSignals || options.signals.empty()) {
        options.signals = AllSignalKinds();
    }
    return options;
}

}  // namespace VstHost
