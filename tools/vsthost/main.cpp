// kvl-vsthost: a headless VST 2 host that loads a plug-in, shows what a host sees of it,
// runs audio through it and checks its chunks. See HostUsage for the options.

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/vst2/Opcodes.h"
#include "platform/x11/X11AlertPresenter.h"
#include "platform/x11/X11Connection.h"
#include "tools/vsthost/AudioCheck.h"
#include "tools/vsthost/ChunkCheck.h"
#include "tools/vsthost/EditorSnapshot.h"
#include "tools/vsthost/HostOptions.h"
#include "tools/vsthost/ParentDestroyedCheck.h"
#include "tools/vsthost/PluginModule.h"
#include "tools/vsthost/PluginReport.h"
#include "tools/vsthost/WavInput.h"

int main(int argc, char** argv) {
    std::cout.imbue(std::locale::classic());
    // Nobody is there to close a plug-in's alert window: its messages stay on stderr,
    // where the checks read them.
    setenv(Platform::kAlertsOnStderrVariable, "1", 1);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = VstHost::ParseHostOptions(args, &error);
    if (!options) {
        std::cerr << "kvl-vsthost: " << error << "\n" << VstHost::HostUsage();
        return 2;
    }
    if (options->help) {
        std::cout << VstHost::HostUsage();
        return 0;
    }

    VstHost::WavData wav;
    if (!options->wavPath.empty() && !VstHost::ReadWav(options->wavPath, &wav, &error)) {
        std::cerr << "kvl-vsthost: " << error << "\n";
        return 2;
    }

    // One connection to the X server for the whole run when the editor is to be shown: the
    // plug-in and the host window open and close their own, and a plain X server resets
    // whenever its last client leaves.
    std::optional<Platform::X11Connection> display;
    if (!options->editorSnapshotPath.empty() || options->editorParentDestroyed) display.emplace();

    bool noEffect = false;
    auto plugin = VstHost::PluginModule::Load(options->pluginPath, &error, &noEffect);
    if (!plugin) {
        std::cerr << "kvl-vsthost: " << error << "\n";
        return noEffect && options->skipWithoutEffect ? VstHost::kSkipExitCode : 2;
    }
    plugin->Dispatch(Vst2::effOpen);
    if (!options->quiet) {
        std::cout << VstHost::DescribePlugin(*plugin);
    }
    if (options->infoOnly) {
        return 0;
    }

    bool passed = true;
    auto report = [&](const std::string& what, bool ok, const std::string& message) {
        if (!ok) {
            passed = false;
        }
        if (!ok || !options->quiet) {
            std::cout << (ok ? "PASS " : "FAIL ") << what << ": " << message << "\n";
        }
    };

    VstHost::AudioRunSettings settings;
    settings.announcedBlockSize = options->announcedBlockSize;
    settings.blockSizes = options->blockSizes;
    if (!options->wavPath.empty()) {
        settings.sampleRate = wav.sampleRate;
        for (bool inPlace : {false, true}) {
            settings.inPlace = inPlace;
            const auto result = VstHost::RunAudio(*plugin, wav.channels, settings);
            report(options->wavPath + (inPlace ? " (in place)" : ""), result.passed, result.message);
        }
    } else {
        settings.sampleRate = options->sampleRate;
        const auto frames = static_cast<int64_t>(std::ceil(options->seconds * options->sampleRate));
        for (VstHost::SignalKind kind : options->signals) {
            const auto input = VstHost::MakeSignal(kind, 2, frames, options->sampleRate);
            for (bool inPlace : {false, true}) {
                settings.inPlace = inPlace;
                const auto result = VstHost::RunAudio(*plugin, input, settings);
                report(VstHost::SignalName(kind) + (inPlace ? " (in place)" : ""), result.passed, result.message);
            }
        }
    }

    if (options->chunks) {
        const auto result = VstHost::RunChunkCheck(*plugin);
        for (const std::string& note : result.notes) {
            std::cout << "NOTE " << note << "\n";
        }
        report("chunks", result.passed, result.message);
    }
    if (!options->editorSnapshotPath.empty()) {
        VstHost::EditorSnapshotSettings snapshot;
        snapshot.path = options->editorSnapshotPath;
        snapshot.seconds = options->editorSeconds;
        snapshot.signal = options->editorSignal;
        snapshot.sampleRate = options->sampleRate;
        snapshot.blockSize = options->announcedBlockSize;
        const auto result = VstHost::RunEditorSnapshot(*plugin, snapshot);
        report("editor", result.passed, result.message);
    }
    if (options->editorParentDestroyed) {
        const auto result = VstHost::RunParentDestroyedCheck(*plugin);
        report("editor parent destroyed", result.passed, result.message);
    }
    plugin.reset();  // close the effect and unload it before reporting
    std::cout << (passed ? "all checks passed" : "CHECKS FAILED") << "\n";
    return passed ? 0 : 1;
}
