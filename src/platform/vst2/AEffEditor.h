#pragma once
// AEffEditor: the base of a VST 2 plug-in editor. The effect (AudioEffect::setEditor)
// routes the host's editor opcodes to it: the editor rectangle, open in the host's window,
// close and idle.
//
// On Linux the host passes its X11 window id as the open opcode's pointer argument.
//
// Threads: the host's GUI thread. Ownership: the effect that created the editor owns it;
// the editor keeps a pointer to the effect, which outlives it.

#include <cstdint>

#include "platform/vst2/AEffect.h"

namespace Vst2 {

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) noexcept : mEffect(effect), mSystemWindow(nullptr) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Points *rect at the editor's rectangle (owned by the editor); 1 when it did.
    virtual intptr_t getRect(ERect** rect) {
        *rect = nullptr;
        return 0;
    }
    // parent: the host's window. 1 when the editor is open afterwards.
    virtual intptr_t open(void* parent) {
        mSystemWindow = parent;
        return 0;
    }
    virtual void close() { mSystemWindow = nullptr; }
    virtual void idle() {}

    AudioEffect* getEffect() const noexcept { return mEffect; }
    void* getSystemWindow() const noexcept { return mSystemWindow; }

protected:
    AudioEffect* mEffect;
    void* mSystemWindow;
};

}  // namespace Vst2
