// The VST editor at work, through the effect record as a host drives it:
// - EditorIdle/<key>: one host idle of the open editor (window events, timer, every frame
//   updating from live audio, the blit to the window), with a signal running on an audio
//   thread in real time; idles 17 ms apart, each one timed. The worst idle is a counter.
// - ProcessWhileEditorRedraws/<key>: processReplacing on the benchmark's (audio) thread while
//   another thread (the host's GUI thread) idles the open editor every 10 ms; each call
//   timed, the mean as the benchmark's time and the worst call as a counter: the audio
//   thread is never blocked by the editor. ProcessWithEditorClosed/<key> is the baseline.
// The editor opens in an X11 window when a display is available (xvfb-run), else in memory.
// Every edition's plug-in is registered; one whose edition builds no editor frames yet is
// skipped. KVL_BENCH_EDITOR_PLUGINS="key=path,..." adds plug-ins (e.g. the test plug-in
// with an editor, build/release/tests/hosts/editorplugin/kvl_editor_test_vst.so).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/vst2/Opcodes.h"
#include "platform/x11/X11Window.h"
#include "tools/vsthost/PluginModule.h"
#include "tools/vsthost/TestSignal.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlockFrames = 512;

// A loaded plug-in with processing on and one second of a sine over noise to play.
struct Session {
    std::unique_ptr<VstHost::PluginModule> plugin;
    VstHost::Audio input;
    std::vector<float> outLeft = std::vector<float>(kBlockFrames);
    std::vector<float> outRight = std::vector<float>(kBlockFrames);
    int64_t block = 0;

    bool Start(const std::string& path, std::string* error) {
        plugin = VstHost::PluginModule::Load(path, error);
        if (!plugin) return false;
        plugin->Dispatch(Vst2::effOpen);
        plugin->Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
        plugin->Dispatch(Vst2::effSetBlockSize, 0, kBlockFrames);
        plugin->Dispatch(Vst2::effMainsChanged, 0, 1);
        const auto frames = static_cast<int64_t>(kSampleRate);
        input = VstHost::MakeSignal(VstHost::SignalKind::Sine, 2, frames, kSampleRate);
        const auto noise = VstHost::MakeSignal(VstHost::SignalKind::Noise, 2, frames, kSampleRate);
        for (std::size_t c = 0; c < 2; ++c) {
            for (std::size_t i = 0; i < input[c].size(); ++i) input[c][i] += 0.1f * noise[c][i];
        }
        return true;
    }
    bool HasEditor() const { return (plugin->Effect()->flags & Vst2::effFlagsHasEditor) != 0; }
    // One block through processReplacing.
    void Process() {
        Vst2::AEffect* effect = plugin->Effect();
        const int64_t blocks = static_cast<int64_t>(input[0].size()) / kBlockFrames;
        float* in[2] = {input[0].data() + block * kBlockFrames, input[1].data() + block * kBlockFrames};
        float* out[2] = {outLeft.data(), outRight.data()};
        effect->processReplacing(effect, in, out, kBlockFrames);
        benchmark::DoNotOptimize(outLeft.data());
        block = (block + 1) % blocks;
    }
    void Stop() {
        plugin->Dispatch(Vst2::effMainsChanged, 0, 0);
        plugin.reset();
    }
};

// One connection to the X server for the whole run, made before the first window: a
// virtual server started without -noreset (plain xvfb-run) resets whenever its last client
// leaves, and a window made in that moment finds no display. Null without a display.
const Platform::X11Window* DisplayKeeper() {
    static const std::unique_ptr<Platform::X11Window> keeper = []() -> std::unique_ptr<Platform::X11Window> {
        try {
            return std::make_unique<Platform::X11Window>(0, 1, 1, "editor benchmark display");
        } catch (const std::exception&) {
            return nullptr;
        }
    }();
    return keeper.get();
}

// The host's window for the editor, made on the benchmark's thread (none without a display:
// the editor then draws in memory). The editor is opened in it on the thread that idles it.
struct EditorWindow {
    std::unique_ptr<Platform::X11Window> window;
    std::string error;

    // False (error says why) when there is a display but the window cannot be made.
    bool Make(const VstHost::PluginModule& plugin) {
        Vst2::ERect* rect = nullptr;
        plugin.Dispatch(Vst2::effEditGetRect, 0, 0, &rect);
        if (rect == nullptr) {
            error = "the editor reports no size";
            return false;
        }
        if (DisplayKeeper() == nullptr) return true;
        try {
            window = std::make_unique<Platform::X11Window>(0, rect->right - rect->left, rect->bottom - rect->top,
                                                           "editor benchmark");
        } catch (const std::exception& e) {
            error = std::string("no window for the editor: ") + e.what();
            return false;
        }
        return true;
    }
    bool OpenEditor(const VstHost::PluginModule& plugin) const {
        const auto parent = window ? static_cast<std::uintptr_t>(window->GetWindowId()) : 0;
        return plugin.Dispatch(Vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) != 0;
    }
};

// Loads the plug-in and makes the editor's window; false (the benchmark skipped with the
// reason) when it does not load, has no editor or gets no window.
bool StartWithEditorWindow(benchmark::State& state, Session& session, EditorWindow& window, const std::string& path) {
    std::string error;
    if (!session.Start(path, &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    if (!session.HasEditor())
        error = "no editor: the edition builds no editor frames yet";
    else if (!window.Make(*session.plugin))
        error = window.error;
    if (error.empty()) return true;
    state.SkipWithError(error.c_str());
    session.Stop();
    return false;
}

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void EditorIdle(benchmark::State& state, const std::string& path) {
    Session session;
    EditorWindow window;
    if (!StartWithEditorWindow(state, session, window, path)) return;
    if (!window.OpenEditor(*session.plugin)) {
        state.SkipWithError("the editor did not open");
        session.Stop();
        return;
    }
    // Live audio for the frames to show, paced like a sound card.
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        auto next = Clock::now();
        while (!stop.load(std::memory_order_acquire)) {
            session.Process();
            next += std::chrono::microseconds(static_cast<int64_t>(1e6 * kBlockFrames / kSampleRate));
            std::this_thread::sleep_until(next);
        }
    });
    for (int i = 0; i < 20; ++i) {  // the first paint and a few updates
        session.plugin->Dispatch(Vst2::effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(17));
    }
    double worst = 0.0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(17));
        const auto start = Clock::now();
        session.plugin->Dispatch(Vst2::effEditIdle);
        const auto elapsed = Clock::now() - start;
        worst = std::max(worst, Microseconds(elapsed));
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    stop.store(true, std::memory_order_release);
    audio.join();
    session.plugin->Dispatch(Vst2::effEditClose);
    session.Stop();
    state.counters["worst_idle_us"] = worst;
    state.counters["x11_window"] = window.window ? 1 : 0;
}

// withEditor false: the same calls with the editor closed, the baseline for the worst call
// (a busy machine preempts the audio thread now and then, editor or not).
void ProcessWhileEditorRedraws(benchmark::State& state, const std::string& path, bool withEditor) {
    Session session;
    EditorWindow window;
    if (!StartWithEditorWindow(state, session, window, path)) return;
    // The host's GUI thread: opens the editor, idles it every 10 ms, closes it.
    std::atomic<int> phase{0};  // 0 opening, 1 open, 2 stop, 3 closed, -1 failed
    std::atomic<int64_t> idles{0};
    std::thread gui([&] {
        if (!withEditor) {
            phase = 1;
            while (phase.load() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            phase = 3;
            return;
        }
        if (!window.OpenEditor(*session.plugin)) {
            phase = -1;
            return;
        }
        phase = 1;
        while (phase.load() == 1) {
            session.plugin->Dispatch(Vst2::effEditIdle);
            idles.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        session.plugin->Dispatch(Vst2::effEditClose);
        phase = 3;
    });
    while (phase.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (phase.load() < 0) {
        gui.join();
        state.SkipWithError("the editor did not open");
        session.Stop();
        return;
    }
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        session.Process();
        const auto elapsed = Clock::now() - start;
        worst = std::max(worst, Microseconds(elapsed));
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    phase = 2;
    gui.join();
    session.Stop();
    state.counters["worst_call_us"] = worst;
    state.counters["editor_idles"] = static_cast<double>(idles.load());
}

void Register(const std::string& key, const std::string& path) {
    benchmark::RegisterBenchmark(("EditorIdle/" + key).c_str(),
                                 [path](benchmark::State& state) { EditorIdle(state, path); })
        ->UseManualTime()
        ->Iterations(150)
        ->Unit(benchmark::kMicrosecond);
    for (bool withEditor : {true, false}) {
        const std::string name = withEditor ? "ProcessWhileEditorRedraws/" : "ProcessWithEditorClosed/";
        benchmark::RegisterBenchmark(
            (name + key).c_str(),
            [path, withEditor](benchmark::State& state) { ProcessWhileEditorRedraws(state, path, withEditor); })
            ->UseManualTime()
            ->MinTime(3.0)
            ->Unit(benchmark::kMicrosecond);
    }
}

// "key=path,key=path,..."
void RegisterList(std::string_view rest) {
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        Register(std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1)));
    }
}

[[maybe_unused]] const bool kRegistered = [] {
    RegisterList(KVL_VST_PLUGINS);
    if (const char* extra = std::getenv("KVL_BENCH_EDITOR_PLUGINS")) RegisterList(extra);
    return true;
}();

}  // namespace
