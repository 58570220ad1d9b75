/*
 * Opens a VST2 effect's editor in an X11 window and drives it with idle calls for a set time,
 * while a second thread feeds audio through processReplacing at real-time pace. It then captures
 * the window and writes the picture as a PNG. RunEditorSnapshot keeps a fixed order: size, window,
 * processing on, editor open, audio thread, idle loop, thread stop and join, last idle, capture,
 * editor close, processing off. The two threads share only the atomic stop flag and the plug-in
 * itself, which receives idle and process calls at the same time.
 */
#include "tools/vsthost/EditorSnapshot.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/png/PngWriter.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/Opcodes.h"
#include "platform/x11/X11Window.h"

namespace VstHost {
namespace {

using Clock = std::chrono::steady_clock;

// Used when the window's exception text equals X11Window::kNoDisplay; any other text is reported
// as it is.
constexpr const char* kNoDisplay = "no X display to open the editor in (run under xvfb-run)";

// A host's editor idle rate.
constexpr auto kIdleInterval = std::chrono::milliseconds(20);

// Feeds the signal to processReplacing in blocks, paced like a sound card, until stopped
// or the signal ends (then it starts again).
void RunAudioThread(const PluginModule& plugin, const Audio& signal, int32_t blockSize, double sampleRate,
                    const std::atomic<bool>& stop) {
    Vst2::AEffect* effect = plugin.Effect();
    const int32_t inputs = std::max(effect->numInputs, 0);
    const int32_t outputs = std::max(effect->numOutputs, 0);
    // The signal is one second long (frames equal to the sample rate), and position wraps modulo
    // its length, so the audio loops.
    const auto frames = static_cast<int64_t>(signal.front().size());
    std::vector<std::vector<float>> in(static_cast<std::size_t>(inputs), std::vector<float>(blockSize));
    std::vector<std::vector<float>> out(static_cast<std::size_t>(outputs), std::vector<float>(blockSize));
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
    for (auto& channel : in) inPointers.push_back(channel.data());
    for (auto& channel : out) outPointers.push_back(channel.data());
    // At 512 frames and 48000 Hz one block lasts about 10.7 ms.
    const auto blockTime = std::chrono::duration<double>(blockSize / sampleRate);
    auto next = Clock::now();
    int64_t position = 0;
    while (!stop.load(std::memory_order_acquire)) {
        for (int32_t c = 0; c < inputs; ++c) {
            const auto& source = signal[static_cast<std::size_t>(c) % signal.size()];
            for (int32_t i = 0; i < blockSize; ++i) {
                in[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    source[static_cast<std::size_t>((position + i) % frames)];
            }
        }
        position = (position + blockSize) % frames;
        // Without processReplacing the thread only keeps time. Outputs are never checked here.
        if (effect->processReplacing != nullptr) {
            effect->processReplacing(effect, inPointers.data(), outPointers.data(), blockSize);
        }
        // Deadlines accumulate from the start instead of sleeping a fixed time, so time spent
        // processing does not slow the pace. After a late block, the following blocks run back to
        // back until they catch up.
        next += std::chrono::duration_cast<Clock::duration>(blockTime);
        std::this_thread::sleep_until(next);
    }
}

}  // namespace

EditorSnapshotResult RunEditorSnapshot(const PluginModule& plugin, const EditorSnapshotSettings& settings) {
    EditorSnapshotResult result;
    Vst2::AEffect* effect = plugin.Effect();
    if ((effect->flags & Vst2::effFlagsHasEditor) == 0) {
        result.passed = true;
        result.skipped = true;
        result.message = "the plug-in has no editor; no picture";
        return result;
    }
    Vst2::ERect* rect = nullptr;
    plugin.Dispatch(Vst2::effEditGetRect, 0, 0, &rect);
    // A missing rectangle, or one with zero or negative width or height, fails before any window
    // is made.
    if (rect == nullptr || rect->right - rect->left <= 0 || rect->bottom - rect->top <= 0) {
        result.message = "the editor gave no size";
        return result;
    }
    const int32_t width = rect->right - rect->left;
    const int32_t height = rect->bottom - rect->top;

    std::unique_ptr<Platform::X11Window> window;
    try {
        window = std::make_unique<Platform::X11Window>(0, width, height, "kvl-vsthost editor");
    } catch (const std::exception& e) {
        // The window's own connection is the display check: a probe that opens and closes a
        // connection could leave a plain X server resetting just when the window connects.
        const std::string what = e.what();
        result.message =
            what == Platform::X11Window::kNoDisplay ? std::string(kNoDisplay) : "cannot make the host window: " + what;
        return result;
    }
    // Processing on, as a host has it while the user looks at the editor.
    plugin.Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(settings.sampleRate));
    plugin.Dispatch(Vst2::effSetBlockSize, 0, settings.blockSize);
    plugin.Dispatch(Vst2::effMainsChanged, 0, 1);
    // The window id is passed as a pointer-sized value. If the editor refuses it, mains go off
    // again and the window is destroyed with its unique_ptr.
    if (plugin.Dispatch(Vst2::effEditOpen, 0, 0,
                        reinterpret_cast<void*>(static_cast<std::uintptr_t>(window->GetWindowId()))) == 0) {
        plugin.Dispatch(Vst2::effMainsChanged, 0, 0);
        result.message = "the editor did not open in the host window";
        return result;
    }
    const Audio signal = MakeSignal(settings.signal, 2, static_cast<int64_t>(settings.sampleRate), settings.sampleRate);
    std::atomic<bool> stop{false};
    // The lambda captures by reference; plugin, signal, settings and stop all outlive the join
    // below.
    std::thread audio([&] { RunAudioThread(plugin, signal, settings.blockSize, settings.sampleRate, stop); });
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.seconds));
    int64_t idles = 0;
    // Idles come about every 20 ms plus call time, so one second gives at most about 50.
    while (Clock::now() < end) {
        plugin.Dispatch(Vst2::effEditIdle);
        ++idles;
        std::this_thread::sleep_for(kIdleInterval);
    }
    // The release store pairs with the thread's acquire load. The join ensures that no process
    // call overlaps the last idle, the capture or the close.
    stop.store(true, std::memory_order_release);
    audio.join();
    plugin.Dispatch(Vst2::effEditIdle);  // shows the last drawing
    window->Sync();
    Raster::Surface picture;
    window->Capture(picture);
    // The editor closes only after the capture has taken its drawing from the window.
    plugin.Dispatch(Vst2::effEditClose);
    plugin.Dispatch(Vst2::effMainsChanged, 0, 0);

    // A picture of another size than the editor rectangle counts as an unreadable window, and
    // nothing is written.
    if (picture.GetWidth() != width || picture.GetHeight() != height) {
        result.message = "the host window could not be read";
        return result;
    }
    std::string error;
    if (!Png::WriteSurface(picture, settings.path, &error)) {
        result.message = "cannot write " + settings.path + ": " + error;
        return result;
    }
    result.passed = true;
    result.picture = std::move(picture);
    result.message = std::to_string(width) + "x" + std::to_string(height) + " editor after " + std::to_string(idles) +
                     " idles written to " + settings.path;
    return result;
}

}  // namespace VstHost
