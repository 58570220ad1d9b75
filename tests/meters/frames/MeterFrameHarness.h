#pragma once
// An open headless editor over a product core with the level, balance and
// phase services, for the meter frames (support/KavrelEditorHarness.h): what is
// its own here is a panel to hold the frames, audio fed to the services alone,
// and ticks that draw as a host's window update does.

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/pictures/CommonPictures.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "meters/pictures/MeterPictures.h"
#include "support/KavrelEditorHarness.h"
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

// What the harness installs before its core is made: a test meta class and the pictures.
struct MeterFrameInstalls {
    MeterFrameInstalls() {
        Pictures::RegisterMeterPictures();
        Pictures::RegisterControlPicture();
    }
    TestMetaClassScope meta;
};

struct MeterFrameHarness : KavrelEditorHarness<MeterFrameInstalls> {
    explicit MeterFrameHarness(IOConfig config = {2, 2}, Rect bounds = Rect{0, 0, 400, 360})
        : KavrelEditorHarness(
              [config](PluginPlatform* platform) { return new Kavrel(platform, config, &MakeMeterFrameServices); },
              EditorSize{bounds.right - bounds.left, bounds.bottom - bounds.top}) {
        for (KavrelServiceBase* s : core->GetServiceList()->GetServices()) s->Prepare(44100.0f, 512, 2);
        EXPECT_TRUE(root.Open());
        if (root.GetMainFrame() != nullptr) {
            panel = new PanelFrame(root.GetMainFrame(), bounds.right - bounds.left, bounds.bottom - bounds.top);
        }
    }

    // The parent of the frames under test.
    Frame* Main() { return panel; }

    // Runs the audio services over the signal in blocks of 512.
    void Feed(const std::vector<float>& left, const std::vector<float>& right) {
        std::vector<float> a(512), b(512);
        for (size_t pos = 0; pos < left.size(); pos += 512) {
            const size_t n = std::min<size_t>(512, left.size() - pos);
            std::copy_n(left.begin() + static_cast<std::ptrdiff_t>(pos), n, a.begin());
            std::copy_n(right.begin() + static_cast<std::ptrdiff_t>(pos), n, b.begin());
            float* channels[2] = {a.data(), b.data()};
            for (KavrelServiceBase* s : core->GetAudioServices()) s->Process(channels, static_cast<int32_t>(n));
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

    Frame* panel = nullptr;
};

inline std::vector<float> Constant(size_t frames, float value) { return std::vector<float>(frames, value); }

}  // namespace meterframes
