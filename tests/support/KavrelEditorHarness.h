#pragma once
// An editor open headless over a real product core (Kavrel): the set-up every
// editor test of the product and its editions shares. What a plug-in file
// installs (Installs: a meta class, an edition's editor) is made before the
// core, the UI root (Root) draws into memory, and helpers open the editor,
// click, tick its timers, feed audio through the core, find frames, read
// pixels and write snapshots into the build tree.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/gui/ErrorFrame.h"
#include "framework/gui/Frame.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "framework/gui/HeadlessWindowContext.h"
#include "framework/gui/UIUpdateScope.h"
#include "product/KVLAlarmManager.h"
#include "product/core/Kavrel.h"
#include "product/services/ServiceList.h"
#include "support/ErrorRecorder.h"
#include "support/FakeClock.h"
#include "support/FakePluginPlatform.h"
#include "support/SnapshotPath.h"

// Depth-first list of the frames of type T below frame.
template <class T>
void CollectFrames(Frame* frame, std::vector<T*>& out) {
    for (Frame* child : frame->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child)) out.push_back(typed);
        CollectFrames(child, out);
    }
}

template <class Installs, class Root = HeadlessUIRoot>
class KavrelEditorHarness {
public:
    // makeCore returns the core the harness then owns; installArgs construct the Installs.
    template <class... InstallArgs>
    KavrelEditorHarness(const std::function<Kavrel*(PluginPlatform*)>& makeCore, EditorSize size,
                        InstallArgs&&... installArgs)
        : installs(std::forward<InstallArgs>(installArgs)...),
          core(makeCore(&platform)),
          root(core.get(), Rect{0, 0, size.width, size.height}) {}
    ~KavrelEditorHarness() { root.Close(); }
    KavrelEditorHarness(const KavrelEditorHarness&) = delete;
    KavrelEditorHarness& operator=(const KavrelEditorHarness&) = delete;

    // Opens the editor and draws it once, as a host's first paint does.
    bool Open() {
        const bool open = root.Open();
        // What a host adapter reports while its editor window is open.
        platform.mEditorOpen = open;
        if (open) root.Paint();
        return open;
    }
    void Close() {
        root.Close();
        platform.mEditorOpen = false;
    }

    KVLAlarmManager& Alarms() const { return *core->GetAlarmManager(); }
    template <class T>
    T& Service() const {
        return *core->GetServiceList()->template GetService<T>();
    }
    HeadlessWindowContext* Window() { return root.GetWindow(); }

    template <class T>
    std::vector<T*> Frames() {
        std::vector<T*> frames;
        CollectFrames(root.GetMainFrame(), frames);
        return frames;
    }
    // The first frame of type T (depth-first), or null.
    template <class T>
    T* First() {
        const std::vector<T*> frames = Frames<T>();
        return frames.empty() ? nullptr : frames.front();
    }
    // The error frames shown in the editor, oldest first.
    std::vector<ErrorFrame*> ErrorFrames() {
        std::vector<ErrorFrame*> frames;
        for (Frame* child : root.GetMainFrame()->GetChildren()) {
            if (auto* error = dynamic_cast<ErrorFrame*>(child)) frames.push_back(error);
        }
        return frames;
    }

    Raster::Pixel PixelAt(int32_t x, int32_t y) { return Window()->GetSurface().GetPixel(x, y); }
    void Paint() { root.Paint(); }
    void Click(int32_t x, int32_t y, bool shift = false) {
        Window()->SetModifiers(false, shift);
        root.MouseDown(x, y);
        root.MouseUp(Point{x, y});
        Window()->SetModifiers(false, false);
    }
    // Advances the clock tick by tick, running the editor's idle after each and
    // then drawing what became dirty, as a host's window update does: frames
    // that take their data when they draw (the phase scope) keep up with the
    // signal, and a snapshot shows what was playing, not what played before.
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            clock.Advance(17);
            root.Idle();
            UIUpdateScope flush(&root, true);
        }
    }
    // Advances the clock by whole ticks at once and runs the editor's idle
    // once (a timer due more than once in that time fires once), then draws
    // what became dirty.
    void Leap(uint64_t ticks) {
        clock.Advance(ticks * 17);
        root.Idle();
        UIUpdateScope flush(&root, true);
    }
    void Snapshot(const std::string& name) {
        root.Paint();
        std::string error;
        EXPECT_TRUE(root.WriteSnapshot(SnapshotPath(name), &error)) << error;
    }

    // One block through the core with every sample at the given levels.
    void Feed(float left, float right, int32_t frames) {
        std::vector<float> l(static_cast<size_t>(frames), left), r(static_cast<size_t>(frames), right);
        float* channels[2] = {l.data(), r.data()};
        core->Process(channels, channels, frames, false, ProcessMode::kMeasure);
    }
    // Blocks of a sine (hz) through the core, its peak left on the left input
    // and right on the right one (a negative peak inverts). The sine runs on
    // from sineFrame; afterBlock, if given, runs after each block.
    void FeedSine(double hz, double left, double right, int64_t blocks, int32_t block,
                  const std::function<void()>& afterBlock = nullptr) {
        std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
        float* channels[2] = {l.data(), r.data()};
        const double rate = core->GetSampleRate();
        for (int64_t b = 0; b < blocks; ++b) {
            for (size_t i = 0; i < l.size(); ++i) {
                const double s = std::sin(2.0 * M_PI * hz * static_cast<double>(sineFrame++) / rate);
                l[i] = static_cast<float>(left * s);
                r[i] = static_cast<float>(right * s);
            }
            core->Process(channels, channels, block, false, ProcessMode::kMeasure);
            if (afterBlock) afterBlock();
        }
    }

    FakeClock clock{1000 * 17};
    ErrorRecorder errors;
    Installs installs;
    FakePluginPlatform platform;
    std::unique_ptr<Kavrel> core;
    Root root;
    // Where the next sine sample of FeedSine lies.
    int64_t sineFrame = 0;
};
