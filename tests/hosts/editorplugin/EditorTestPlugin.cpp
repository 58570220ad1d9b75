// A VST 2 plug-in with an editor, built from the real effect and editor on a small test
// edition: it passes audio through, and its editor shows the peak level of each input
// channel as a bar that follows the audio. It stands in for an edition with editor frames
// where a test, a benchmark or the headless host needs one.
//
// Editor (240 x 120): a dark grey panel, a title, two bars 20 pixels wide at x = 40 and
// x = 80 from y = 20 down to y = 110, green up to the channel's peak (full scale = the
// whole bar) over a black track. Redrawn by a timer every tick.

#include <algorithm>
#include <atomic>
#include <cmath>

#include "framework/core/TimerClient.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/meta/VSTPluginMetaClassInterface.h"
#include "framework/plugin/PluginCore.h"
#include "hosts/vst/effect/VstEntry.h"
#include "support/TestMetaClass.h"

namespace {

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 120;
constexpr int32_t kBarTop = 20;
constexpr int32_t kBarBottom = 110;
constexpr HVWCanvas::ColorSpec kPanel{0x3030, 0x3030, 0x3030};
constexpr HVWCanvas::ColorSpec kTrack{0, 0, 0};
constexpr HVWCanvas::ColorSpec kBar{0x00, 0xC0C0, 0x4040};
constexpr HVWCanvas::ColorSpec kText{0xE0E0, 0xE0E0, 0xE0E0};

class PeakCore : public PluginCore {
public:
    using PluginCore::PluginCore;

    Frame* CreateMainFrame(PluginUIRoot* root) override;
    Frame* CreateAboutFrame(PluginUIRoot*, Frame*) override { return nullptr; }
    void GetEditorSize(EditorSize& size) override { size = EditorSize{kWidth, kHeight}; }
    float GetParameter(const ParameterDescriptor&) override { return 0.0f; }

    // GUI thread: the highest peak since the last call, per channel.
    float TakePeak(int channel) { return mPeak[channel].exchange(0.0f, std::memory_order_relaxed); }

protected:
    bool ApplyParameter(const ParameterDescriptor&, float) override { return true; }
    void OnParameterChanged(const ParameterDescriptor&, float) override {}
    void ProcessAudio(float** inputs, float** outputs, int32_t frames, int32_t) override {
        CopyInputToOutput(inputs, outputs, frames);
        const int32_t channels = std::min(GetIOConfiguration()->inputs, 2);
        for (int c = 0; c < channels; ++c) {
            if (inputs == nullptr || inputs[c] == nullptr) continue;
            float peak = mPeak[c].load(std::memory_order_relaxed);
            for (int32_t i = 0; i < frames; ++i) {
                const float v = std::fabs(inputs[c][i]);
                if (v > peak && v <= 1.0e6f) peak = v;  // NaN and infinities are not levels
            }
            mPeak[c].store(peak, std::memory_order_relaxed);
        }
    }

private:
    std::atomic<float> mPeak[2] = {0.0f, 0.0f};
};

class PeakPanel : public Frame, public TimerClient<PeakPanel> {
public:
    PeakPanel(PluginUIRoot* root, PeakCore* core)
        : Frame(root->GetMainFrame(), 0, 0, kWidth, kHeight, 0, 0), TimerClient<PeakPanel>(core, this), mCore(core) {
        StartTimer(TimerManager::kPeriodic, 1, &PeakPanel::Tick, 1);
    }

    void Draw(DrawContext* context, const Rect*) override {
        context->SetForeColor(kPanel);
        context->FillRect(GetLocalBounds());
        context->SetFont(1, kText);
        context->MoveTo(Point{10, 12});
        context->DrawString("KVL editor test");
        for (int c = 0; c < 2; ++c) {
            const int32_t left = 40 + 40 * c;
            context->SetForeColor(kTrack);
            context->FillRect(Rect{left, kBarTop, left + 20, kBarBottom});
            const float level = std::min(mShown[c], 1.0f);
            const auto top = kBarBottom - static_cast<int32_t>(std::lround(level * (kBarBottom - kBarTop)));
            context->SetForeColor(kBar);
            context->FillRect(Rect{left, top, left + 20, kBarBottom});
        }
    }

private:
    void Tick() {
        for (int c = 0; c < 2; ++c) mShown[c] = mCore->TakePeak(c);
        Redraw();
    }

    PeakCore* mCore;
    float mShown[2] = {0.0f, 0.0f};
};

Frame* PeakCore::CreateMainFrame(PluginUIRoot* root) { return new PeakPanel(root, this); }

class EditorTestMetaClass : public VstPluginMetaClassBase<TestMetaClass> {
public:
    EditorTestMetaClass() : VstPluginMetaClassBase<TestMetaClass>(Settings()) {}
    static TestMetaClassSettings Settings() {
        TestMetaClassSettings settings;
        settings.name = "KVL Editor Test";
        return settings;
    }
    PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) override {
        return new PeakCore(platform, config);
    }
    void GetIOConfigurations(std::vector<IOConfig>& configs) override { configs = {IOConfig{2, 2}, IOConfig{1, 1}}; }
    int32_t GetPlugCategory() override { return 3; }
    int32_t GetUniqueID() override { return 0x6b766564; }  // 'kved'
};

HVWPluginMetaClass* CreateMetaClass() { return new EditorTestMetaClass(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) Vst2::AEffect* VSTPluginMain(Vst2::HostCallback host);
extern "C" __attribute__((visibility("default"))) Vst2::AEffect* KvlVstMainEntry(Vst2::HostCallback host) __asm__(
    "main");

extern "C" Vst2::AEffect* VSTPluginMain(Vst2::HostCallback host) {
    HVWPluginMetaClass::SetFactory(&CreateMetaClass);
    return VstAdapter::CreateVstEffect(host);
}

extern "C" Vst2::AEffect* KvlVstMainEntry(Vst2::HostCallback host) { return VSTPluginMain(host); }
