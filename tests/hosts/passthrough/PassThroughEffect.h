#pragma once
// A tiny pass-through VST 2 effect built on our VST 2 layer alone: two inputs, two
// outputs (mono as well), one parameter, one program, programs as chunks. It stands in
// for the real editions when testing the layer, the headless host and real hosts.
//
// Its chunk is a short text: "kvl-passthrough 1\nlevel=<float bits in hex>\nname=<text>\n";
// setChunk refuses anything else (answers 0 and keeps its state).
//
// For testing hosts, the environment variable KVL_PASSTHROUGH_FAULT, read when an effect
// is created, makes it misbehave on purpose: "negate", "overrun", "silent",
// "write-input", "flush-denormals" (audio), "refuse-chunk", "accept-any-chunk" (chunks),
// "no-effect" (the entry returns none).

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/vst2/AudioEffectX.h"

namespace KvlTest {

enum class Fault { None, Negate, Overrun, Silent, WriteInput, FlushDenormals, RefuseChunk, AcceptAnyChunk, NoEffect };

// The fault named by KVL_PASSTHROUGH_FAULT (None when unset or unknown).
Fault FaultFromEnvironment();

class PassThroughEffect : public Vst2::AudioEffectX {
public:
    explicit PassThroughEffect(Vst2::HostCallback host);

    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    void process(float** inputs, float** outputs, int32_t frames) override;

    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void getParameterName(int32_t index, char* text) override;
    void getParameterLabel(int32_t index, char* text) override;
    void getParameterDisplay(int32_t index, char* text) override;
    bool canParameterBeAutomated(int32_t index) override { return index == 0; }

    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    void setProgram(int32_t program) override;

    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t size, bool isPreset) override;

    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getPlugCategory() override { return Vst2::kPlugCategAnalysis; }
    int32_t canDo(const char* text) override;

private:
    Fault mFault;
    std::atomic<float> mLevel;  // set from any host thread
    std::string mProgramName;
    std::string mChunk;  // the bytes handed out by getChunk
};

}  // namespace KvlTest
