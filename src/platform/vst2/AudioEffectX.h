#pragma once
// AudioEffectX: the VST 2.x extensions on top of AudioEffect: names, category,
// capability queries, automation flags, indexed program names, and the host requests
// for its product string, pin connections, I/O changes and idle.
//
// Threads and lifetime as AudioEffect. Host requests return false / 0 when there is no
// host callback.

#include <cstdint>

#include "platform/vst2/AudioEffect.h"

namespace Vst2 {

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(HostCallback host, int32_t numPrograms, int32_t numParams);
    ~AudioEffectX() override;

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // Buffers: kEffectNameBytes, kVendorStringBytes, kProductStringBytes, kProgramNameBytes.
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    virtual bool getProductString(char* text) { return false; }
    virtual int32_t getVendorVersion() { return mEffect.version; }
    virtual int32_t getPlugCategory() { return 0; }
    // text: NUL-terminated, at most 256 bytes. 1 yes, -1 no, 0 don't know.
    virtual int32_t canDo(const char* text) { return 0; }
    virtual bool canParameterBeAutomated(int32_t index) { return false; }
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text) { return false; }
    virtual int32_t getVstVersion() { return kVstVersion; }
    virtual int32_t startProcess() { return 0; }
    virtual int32_t stopProcess() { return 0; }

    // Host requests.
    // Fills text (kProductStringBytes bytes, always terminated) with the host's product
    // name; false when the host gives none.
    bool getHostProductString(char* text) noexcept;
    // A pin counts as connected when the host answers 0 (its customary answer).
    bool isInputConnected(int32_t pin) noexcept;
    bool isOutputConnected(int32_t pin) noexcept;
    // Tells the host that inputs, outputs or the initial delay changed.
    bool ioChanged() noexcept;
    void masterIdle() noexcept;
};

}  // namespace Vst2
