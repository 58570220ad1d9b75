#pragma once
// AudioEffect: the base of a VST 2 effect object. It owns the effect record that the host
// sees, routes the host's dispatcher opcodes to virtual methods, and reaches the host
// through its callback.
//
// Lifetime: the effect object is created by the plug-in's entry point and handed to the
// host as its record (getAeffect). From then on the host owns it: the close opcode runs
// close() and then deletes the object (in the record's dispatcher entry, after the virtual
// dispatcher has returned, so an overriding dispatcher never runs on a deleted object).
//
// Threads: dispatcher opcodes come from the host's main/GUI thread; process,
// processReplacing, setParameter and getParameter may come from the host's audio thread.
// This base keeps no locks.
//
// Failure: no exception leaves the record's entries into the plug-in: an exception from a
// virtual method is caught at the entry and the host sees 0 (or silence left untouched).
// A record whose object pointer is not one of ours is ignored.

#include <cstdint>

#include "platform/vst2/AEffect.h"

namespace Vst2 {

class AEffEditor;

class AudioEffect {
public:
    // Starts with the given numbers of programs and parameters, 44100 Hz, a block of 1024
    // frames, program 0, no inputs or outputs, version 1, no flags.
    AudioEffect(HostCallback host, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The record handed to the host; lives as long as this object.
    AEffect* getAeffect() noexcept { return &mEffect; }
    // The effect object behind a record of ours, or null for anything else.
    static AudioEffect* FromRecord(AEffect* effect) noexcept;

    // Routes one opcode to the virtual methods below; answers 0 for unknown opcodes and for
    // opcodes whose pointer argument is missing.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void setProgram(int32_t program) { mCurProgram = program; }
    virtual int32_t getProgram() { return mCurProgram; }
    // name: a NUL-terminated text of at most 256 bytes.
    virtual void setProgramName(const char* name) {}
    // Output buffers below hold kProgramNameBytes / kParamTextBytes bytes.
    virtual void getProgramName(char* name) { name[0] = '\0'; }
    virtual void getParameterLabel(int32_t index, char* label) { label[0] = '\0'; }
    virtual void getParameterDisplay(int32_t index, char* text) { text[0] = '\0'; }
    virtual void getParameterName(int32_t index, char* text) { text[0] = '\0'; }
    virtual void setSampleRate(float rate) { mSampleRate = rate; }
    virtual void setBlockSize(int32_t frames) { mBlockSize = frames; }
    virtual void suspend() {}
    virtual void resume() {}
    // Points *data at bytes the effect owns (valid until the next call) and returns their
    // count; 0 with *data null when there is nothing.
    virtual int32_t getChunk(void** data, bool isPreset) { return 0; }
    // size >= 0 and data valid for size bytes. Answers 1 when the chunk was taken.
    virtual int32_t setChunk(void* data, int32_t size, bool isPreset) { return 0; }

    virtual void setParameter(int32_t index, float value) {}
    virtual float getParameter(int32_t index) { return 0.0f; }
    // Called only with frames > 0 and non-null channel arrays.
    virtual void process(float** inputs, float** outputs, int32_t frames) {}
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) {}

    // The editor that receives the editor opcodes (not owned; null: none, the opcodes
    // answer 0). The caller keeps the has-editor flag in step.
    void setEditor(AEffEditor* editor) noexcept { mEditor = editor; }
    AEffEditor* getEditor() const noexcept { return mEditor; }

    // Effect record settings.
    void setUniqueID(int32_t id) noexcept { mEffect.uniqueID = id; }
    void setNumInputs(int32_t inputs) noexcept { mEffect.numInputs = inputs; }
    void setNumOutputs(int32_t outputs) noexcept { mEffect.numOutputs = outputs; }
    void setInitialDelay(int32_t frames) noexcept { mEffect.initialDelay = frames; }
    void setVersion(int32_t version) noexcept { mEffect.version = version; }
    void setNumPrograms(int32_t count) noexcept;
    void setNumParams(int32_t count) noexcept;
    void setFlag(int32_t flag, bool on) noexcept;
    void canProcessReplacing(bool on) noexcept { setFlag(effFlagsCanReplacing, on); }
    void programsAreChunks(bool on) noexcept { setFlag(effFlagsProgramChunks, on); }

    float getSampleRate() const noexcept { return mSampleRate; }
    int32_t getBlockSize() const noexcept { return mBlockSize; }
    int32_t getNumPrograms() const noexcept { return mNumPrograms; }
    int32_t getNumParams() const noexcept { return mNumParams; }
    bool hasHost() const noexcept { return mHost != nullptr; }

    // Calls the host; 0 when there is no host callback.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) noexcept;
    // The host's VST version (0: no VST 2 host, or no callback).
    int32_t getMasterVersion() noexcept;

protected:
    HostCallback mHost;
    float mSampleRate;
    int32_t mBlockSize;
    int32_t mNumPrograms;
    int32_t mNumParams;
    int32_t mCurProgram;
    AEffEditor* mEditor;
    AEffect mEffect;
};

// Narrows a host's pointer-sized value to 32 bits by clamping, never by wrapping.
int32_t ClampToInt32(intptr_t value) noexcept;

}  // namespace Vst2
