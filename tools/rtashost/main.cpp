// kvl-rtashost: a headless RTAS host. It loads a plug-in through the plug-in library's
// exported entry points only, shows its group and effect types, and for every type creates
// an instance, runs audio through it, moves its controls, saves and restores its chunks and
// opens its view (in an X11 window with --editor-snapshot and a display).

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/X11AlertPresenter.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Window.h"
#include "tools/rtashost/EditorCheck.h"
#include "tools/rtashost/RtasChecks.h"
#include "tools/rtashost/RtasModule.h"
#include "tools/vsthost/HostOptions.h"
#include "tools/vsthost/WavInput.h"

namespace {

// Only --help, --editor-snapshot and --require-display are read by main itself; every other option
// in this text, and the plug-in path, goes through ParseHostOptions.
std::string Usage() {
    return "usage: kvl-rtashost [options] PLUGIN.so\n"
           "  --info                 print the group and its types and stop\n"
           "  --wav FILE             run a WAV file (any format libsndfile reads)\n"
           "  --signal NAME          sine, noise, silence, nan, inf, denormal, hostile, clip,\n"
           "                         inphase, antiphase, left or all\n"
           "                         (may be given more than once; default all)\n"
           "  --seconds S            length of each generated signal (default 0.5)\n"
           "  --rate HZ              sample rate of the instances for generated signals\n"
           "  --blocks A,B,...       host block sizes used in turn (default: small, odd,\n"
           "                         4096 and longer)\n"
           "  --no-chunks            skip the chunk save and restore\n"
           "  --editor-snapshot PNG  open each view in an X11 window and write its picture\n"
           "                         (PNG gets the type code before its extension); needs a display\n"
           "  --require-display      fail instead of skipping the window when there is no display\n"
           "  --quiet                print failures only\n"
           "  --help                 print this text and stop\n"
           "exit status: 0 all checks passed, 1 a check failed, 2 usage or loading error\n";
}

// "out.png" for type 'StRT' -> "out_StRT.png".
// Newline-separated names on one line.
std::string OneLine(const char* names) {
    // Each newline becomes " | ", so "A\nB" prints as "A | B". The search resumes at the inserted
    // space, which holds no newline, and a trailing newline leaves a trailing separator.
    std::string text(names);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        text.replace(at, 1, " | ");
    }
    return text;
}

// The type code's text goes before the last dot of the file name, so "shots/out.png" gives
// "shots/out_CODE.png".
std::string SnapshotPathFor(const std::string& path, int32_t typeCode) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    const std::string code = RtasHost::CodeText(typeCode);
    // When there is no dot, or the last dot is inside a directory name as in "shots.d/out", there
    // is no extension, and the code is appended: "shots.d/out_CODE".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + "_" + code;
    }
    return path.substr(0, dot) + "_" + code + path.substr(dot);
}

}  // namespace

int main(int argc, char** argv) {
    // The classic locale keeps the printed numbers free of the grouping and decimal marks of
    // whatever global locale is set.
    std::cout.imbue(std::locale::classic());
    // Nobody is there to close a plug-in's alert window: its messages stay on stderr.
    setenv(Platform::kAlertsOnStderrVariable, "1", 1);
    std::vector<std::string> args;
    std::string snapshotPath;
    bool requireDisplay = false;
    // Both view options are taken out here, and --editor-snapshot consumes the next argument.
    // Everything else is collected in order for ParseHostOptions.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage();
            return 0;
        }
        if (arg == "--editor-snapshot") {
            if (i + 1 >= argc) {
                std::cerr << "kvl-rtashost: --editor-snapshot needs a value\n" << Usage();
                return 2;
            }
            snapshotPath = argv[++i];
        } else if (arg == "--require-display") {
            requireDisplay = true;
        } else if (arg == "--block") {
            std::cerr << "kvl-rtashost: the library's block size is fixed; use --blocks\n" << Usage();
            return 2;
        } else {
            args.push_back(arg);
        }
    }
    std::string error;
    // On failure ParseHostOptions leaves its reason in error. Option, WAV and loading errors all
    // end with status 2 before any check runs.
    const auto options = VstHost::ParseHostOptions(args, &error);
    if (!options) {
        std::cerr << "kvl-rtashost: " << error << "\n" << Usage();
        return 2;
    }
    VstHost::WavData wav;
    // The WAV file is read fully before the plug-in loads, so a bad file stops the run without
    // touching the plug-in.
    if (!options->wavPath.empty() && !VstHost::ReadWav(options->wavPath, &wav, &error)) {
        std::cerr << "kvl-rtashost: " << error << "\n";
        return 2;
    }

    // One connection to the X server held for the whole run (not a probe that closes it): the
    // views open and close windows, and a plain X server resets whenever its last client leaves.
    std::optional<Platform::X11Connection> connection;
    // The connection is attempted only when a snapshot is asked for, and before the plug-in loads.
    // Whether it opened is tested later, at the display check.
    if (!snapshotPath.empty()) connection.emplace();
    auto module = RtasHost::RtasModule::Load(options->pluginPath, &error);
    if (!module) {
        std::cerr << "kvl-rtashost: " << error << "\n";
        return 2;
    }
    // Group and types are copied once. The loop indexes types by position, and that index is what
    // RtasInstance::Create receives.
    const GroupDescription group = module->Group();
    const std::vector<EffectTypeDescription> types = module->Types();
    if (!options->quiet) {
        std::cout << "plug-in:      " << options->pluginPath << "\n"
                  << "manufacturer: " << RtasHost::CodeText(group.manufacturerId) << " \""
                  << OneLine(group.manufacturerNames) << "\"\n"
                  << "names:        \"" << OneLine(group.plugInNames) << "\"\n";
        for (const EffectTypeDescription& type : types) {
            std::cout << "type '" << RtasHost::CodeText(type.typeCode) << "' plug-in ID '"
                      << RtasHost::CodeText(type.plugInId) << "', " << type.numInputs << " in, " << type.numOutputs
                      << " out, process kind " << type.processKind << "\n";
        }
    }
    if (options->infoOnly) {
        return 0;
    }

    bool passed = true;
    // report latches passed to false on the first failed result. Notes and FAIL lines are printed
    // even with --quiet; PASS lines are printed only without it.
    auto report = [&](const std::string& what, const RtasHost::CheckResult& result) {
        passed = passed && result.passed;
        for (const std::string& note : result.notes) {
            std::cout << "NOTE " << what << ": " << note << "\n";
        }
        if (!result.passed || !options->quiet) {
            std::cout << (result.passed ? "PASS " : "FAIL ") << what << ": " << result.message << "\n";
        }
    };
    // With no types the loop below does nothing, so this report is what makes such a plug-in fail.
    if (types.empty()) {
        report("types", RtasHost::CheckResult{false, "the plug-in declares no effect type", {}});
    }

    // Without --editor-snapshot the connection stays empty, so display is false and no view gets a
    // window.
    const bool display = connection && connection->IsOpen();
    if (!snapshotPath.empty() && !display) {
        // A missing display is a failure only with --require-display; otherwise the views still
        // run, just without a window or picture.
        if (requireDisplay) {
            report("editor", RtasHost::CheckResult{false, "no X display for --editor-snapshot", {}});
        } else {
            std::cout << "SKIP editor snapshot: no X display; views open without a window\n";
        }
    }
    const std::vector<int32_t> blocks =
        options->blockSizes.empty() ? RtasHost::DefaultBlockSizes() : options->blockSizes;
    // Instances run at the WAV file's own rate when one is given, otherwise at the options' rate,
    // which also sizes the generated signals below.
    const double rate = options->wavPath.empty() ? options->sampleRate : wav.sampleRate;
    for (int32_t index = 0; index < static_cast<int32_t>(types.size()); ++index) {
        const EffectTypeDescription& type = types[static_cast<size_t>(index)];
        const std::string typeName = "'" + RtasHost::CodeText(type.typeCode) + "'";
        // Create leaves its error code here when it gives no instance. That type is then marked
        // failed and the next type is tried.
        int16_t code = 0;
        auto instance = RtasHost::RtasInstance::Create(*module, index, rate, &code);
        if (!instance) {
            report(typeName, RtasHost::CheckResult{false, "no instance (" + std::to_string(code) + ")", {}});
            continue;
        }
        if (!options->wavPath.empty()) {
            report(typeName + " " + options->wavPath, RtasHost::RunAudio(*instance, type, wav.channels, blocks));
        } else {
            // Each generated signal has two channels of ceil(seconds × rate) frames; for example,
            // 0.5 s at 44100 Hz gives 22050 frames. One instance runs every signal in turn.
            const auto frames = static_cast<int64_t>(std::ceil(options->seconds * options->sampleRate));
            for (VstHost::SignalKind kind : options->signals) {
                const auto input = VstHost::MakeSignal(kind, 2, frames, options->sampleRate);
                report(typeName + " " + VstHost::SignalName(kind), RtasHost::RunAudio(*instance, type, input, blocks));
            }
        }
        // Controls, chunks (unless --no-chunks) and the view run on the same instance after the
        // audio, in this order.
        report(typeName + " controls", RtasHost::RunControls(*instance, type));
        if (options->chunks) {
            report(typeName + " chunks", RtasHost::RunChunks(*instance));
        }
        RtasHost::EditorCheckSettings editor;
        editor.useDisplay = display && !snapshotPath.empty();
        // Each type gets its own picture file, named from its type code, so several types do not
        // overwrite one picture.
        editor.snapshotPath = editor.useDisplay ? SnapshotPathFor(snapshotPath, type.typeCode) : std::string();
        report(typeName + " view", RtasHost::RunEditor(*instance, editor));
    }
    module.reset();  // delete the group and unload the plug-in before reporting
    std::cout << (passed ? "all checks passed" : "CHECKS FAILED") << "\n";
    // Status 1 covers any failed check, including a missing type, a missing instance and a missing
    // required display.
    return passed ? 0 : 1;
}
