#pragma once
// The host as the plug-in core sees it. Each host adapter (VST, RTAS) implements
// this interface and hands it to the core at construction; the core never owns it.
//
// Threads: GetLatency/SetLatency* are called from the thread that resets the
// latency or processes audio (the adapters answer from stored values without
// blocking); AutomateParameter from the thread on which the plug-in changed a
// parameter (normally the GUI thread); the default-settings calls from the host's
// open call or the GUI thread. None of them may throw into the audio thread.

#include <cstdint>
#include <string>

class PluginPlatform {
public:
    virtual ~PluginPlatform() = default;

    // The host's product name; never null.
    virtual const char* GetHostName() = 0;
    // The latency last set, in frames; 0 until set.
    virtual int32_t GetLatency() = 0;
    virtual double GetSampleRate() = 0;
    virtual int32_t GetBlockSize() = 0;
    virtual void SetLatency(int32_t frames) = 0;
    // Stores the latency and tells the host that the plug-in's delay changed.
    virtual void SetLatencyAndNotify(int32_t frames) = 0;
    virtual void Reserved6(intptr_t word) = 0;
    virtual void Reserved7(intptr_t word) = 0;
    virtual bool IsInputConnected(int32_t pin) = 0;
    virtual bool IsOutputConnected(int32_t pin) = 0;
    virtual int32_t GetNumOutputs() = 0;
    virtual int32_t GetNumInputs() = 0;
    // True between the host's resume and suspend.
    virtual bool IsProcessing() = 0;
    virtual bool IsEditorOpen() = 0;
    virtual bool GetHostFlag() = 0;
    virtual void Reserved16(intptr_t first, intptr_t second) = 0;
    // Reads the edition's default-settings file into text; false when there is none.
    virtual bool ReadDefaultSettings(const char* editionName, std::string& text) = 0;
    // Writes the edition's default-settings file; true on success.
    virtual bool WriteDefaultSettings(const char* editionName, const std::string& text) = 0;
    // Tells the host that a parameter changed, for automation.
    virtual void AutomateParameter(int32_t parameterIndex, float value) = 0;
    virtual void Reserved20() {}
};
