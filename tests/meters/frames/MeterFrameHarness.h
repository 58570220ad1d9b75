#pragma once
// An open headless editor over a product core with the level, balance and
// phase services, for the meter frames: feeds audio to the services, advances
// an injected clock and runs the editor's idle (timers), reads window pixels
// and writes snapshots into the build tree.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "framework/pictures/CommonPictures.h"
#include "meters/pictures/MeterPictures.h"
#include "product/core/Kavrel.h"
#include "support/FakeClock.h"
#include "support/FakePluginPlatform.h"
#include "support/SnapshotPath.h"
#include "support/TestMetaClass.h"

namespace meterframes {

using MeterFrameServices = ServiceListOf<KavrelLevelService, KavrelBalanceService, KavrelPhaseService>;

inline std::unique_ptr<ServiceList> MakeMeterFrameServices() { return std::make_unique<MeterFrameServices>(); }

// The editor's background: the dark panel colour of the pictures.
class PanelFrame : public Frame {
public:
    PanelFrame(Frame* parent, int w, int h) : Frame(parent, 0, 0, w, h, 0, 0) {}
    void Draw(DrawContext* context, const Rect* area) override {
        context->SetForeColor(HVWCanvas::ColorSpec{0x2B2B, 0x2E2E, 0x3333});
        context->FillRect(*area);
    }
};

struct MeterFrameHarness {
    explicit MeterFrameHarness(IOConfig config = {2, 2}, Rect bounds = Rect{0, 0, 400, 360})
        : core(&platform, config, &MakeMeterFrameServices), root(&core, bounds) {
        Pictures::RegisterMeterPictures();
        Pictures::RegisterControlPicture();
        for (KavrelServiceBase* s : core.GetServiceList()->GetServices()) s->Prepare(44100.0f, 512, 2);
        EXPECT_TRUE(root.Open());
        if (root.GetMainFrame() != nullptr) {
            panel = new PanelFrame(root.GetMainFrame(), bounds.right - bounds.left, bounds.bottom - bounds.top);
        }
    }
    ~MeterFrameHarness() { root.Close(); }

    template <class T>
    T& Service() {
        return *core.GetServiceList()->GetService<T>();
    }
    // The parent of the frames under test.
    Frame* Main() { return panel; }
    Raster::Pixel PixelAt(std::int32_t x, std::int32_t y) { return root.GetWindow()->GetSurface().GetPixel(x, y); }

    // Runs the audio services over the signal in blocks of 512.
    void Feed(const std::vector<float>& left, const std::vector<float>& right) {
        std::vector<float> a(512), b(512);
        for (size_t pos = 0; pos < left.size(); pos += 512) {
            const size_t n = std::min<size_t>(512, left.size() - pos);
            std::copy_n(left.begin() + static_cast<std::ptrdiff_t>(pos), n, a.begin());
            std::copy_n(right.begin() + static_cast<std::ptrdiff_t>(pos), n, b.begin());
            float* channels[2] = {a.data(), b.data()};
            for (KavrelServiceBase* s : core.GetAudioServices()) s->Process(channels, static_cast<int32_t>(n));
        }
    }
    // Advances the clock tick by tick, running the editor's idle (timers) after each and
    // then drawing what became dirty, as a host's window update does.
    void Ticks(int count) {
        root.Paint();
        for (int i = 0; i < count; ++i) {
            clock.Advance(17);
            root.HostIdle();
            UIUpdateScope flush(&root, true);
        }
    }
    // One draw of one frame (frames whose draw advances their state are drawn exactly once).
    void DrawOnce(Frame* frame) {
        UIUpdateScope scope(&root, false);
        frame->Redraw();
    }
    void Snapshot(const std::string& name) {
        root.Paint();
        std::string error;
        EXPECT_TRUE(root.WriteSnapshot(SnapshotPath(name), &error)) << error;
    }

    FakeClock clock{1000 * 17};
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    Kavrel core;
    HeadlessUIRoot root;
    Frame* panel = nullptr;
};

inline std::vector<float> Constant(size_t frames, float value) { return std::vector<float>(frames, value); }

}  // namespace meterframes
