#pragma once
// The class of every process object: HVWPTProcess plus the offline-capable
// library process. It adds the audio path: the host's buffers go to the core
// through HostAudioPath, in pieces of at most the block size (4096 frames), with
// at most two channels;
// missing connections are stood in for by the process's silent input and
// scratch output buffers, so the audio path never allocates.
//
// Real-time instances (process kind 3) go through RenderAS (PluginCore::Process);
// every other kind through RenderRTAS (PluginCore::ProcessWithLatency), with
// the latency handling of offline renders (SetRendering, MapRenderPosition).
// ProcessAudio, RenderAS and RenderRTAS: host audio thread; the rest: main thread.

#include <cstdint>

#include "hosts/rtas/HVWPTProcess.h"

class HVWPTProcessAS : public HVWPTProcess, public CEffectProcessAS {
public:
    HVWPTProcessAS();
    ~HVWPTProcessAS() override;

    void Reserved20() override { ClearHostClipFlag(); }
    // Clears the library's clip flag.
    void ClearHostClipFlag() { SetClipFlag(false); }

    // Each returns the number of output frames written.
    int32_t RenderRTAS(bool copyInputFirst);
    int32_t RenderAS(bool copyInputFirst);

    void ProcessAudio(bool copyInputFirst) override;
    int32_t GetLatencySamples(int32_t* samples) override;
    int32_t SetRendering(uint8_t on) override;
    int32_t MapRenderPosition(int16_t input, int64_t position, int64_t* out) override;

    bool IsFirstRender() const { return mFirstRender; }

private:
    // Real-time kind: true; offline: false (the core's latency path).
    int32_t Render(bool copyInputFirst, bool realTime);

    bool mFirstRender;
};
