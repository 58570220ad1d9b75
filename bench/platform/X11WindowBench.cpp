// What opening a window costs on the X server DISPLAY names (skipped without one): the whole
// window (its own connection, the window, and the keyboard set up with the keymap read), and
// the keyboard's part alone. Run under xvfb-run for a server of known speed.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Window.h"

namespace {

void BM_OpenWindow(benchmark::State& state) {
    // Held open across the run, so a server without -noreset does not reset between windows.
    const Platform::X11Connection keeper;
    if (!keeper.IsOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        auto window = std::make_unique<Platform::X11Window>(0, 40, 20, "benchmark");
        benchmark::DoNotOptimize(window->GetWindowId());
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMicrosecond);

// Each on a connection of its own, as each window has: the extension is set up per connection.
void BM_SetUpKeyboard(benchmark::State& state) {
    const Platform::X11Connection keeper;
    if (!keeper.IsOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto connection = std::make_unique<Platform::X11Connection>();
        state.ResumeTiming();
        auto keyboard = std::make_unique<Platform::X11Keyboard>(connection->Get());
        benchmark::DoNotOptimize(keyboard.get());
        keyboard.reset();
        state.PauseTiming();
        connection.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetUpKeyboard)->Unit(benchmark::kMicrosecond);

}  // namespace
