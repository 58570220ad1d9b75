/*
 * Answers host queries with fixed values or with public fields a test sets. Logs the calls that
 * change state (latency notifications, default-settings reads and writes, automations) so tests
 * can check them later.
 */
#pragma once
// A PluginPlatform that records what the core asks of the host. The default
// settings "file" is a string held by the fake.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/plugin/PluginPlatform.h"

class FakePluginPlatform : public PluginPlatform {
public:
    const char* GetHostName() override { return "Fake Host"; }
    int32_t GetLatency() override { return mLatency; }
    double GetSampleRate() override { return 44100.0; }
    int32_t GetBlockSize() override { return mBlockSize; }
    void SetLatency(int32_t frames) override { mLatency = frames; }
    // Unlike SetLatency, this counts each call, so a test can tell a notified change from a silent
    // one.
    void SetLatencyAndNotify(int32_t frames) override {
        mLatency = frames;
        ++mLatencyNotifications;
    }
    void Reserved6(intptr_t) override {}
    void Reserved7(intptr_t) override {}
    bool IsInputConnected(int32_t) override { return true; }
    bool IsOutputConnected(int32_t) override { return true; }
    int32_t GetNumOutputs() override { return 2; }
    int32_t GetNumInputs() override { return 2; }
    bool IsProcessing() override { return mProcessing; }
    bool IsEditorOpen() override { return mEditorOpen; }
    bool GetHostFlag() override { return false; }
    void Reserved16(intptr_t, intptr_t) override {}
    // Logs the edition name even when no settings exist; on a false return the text is left
    // untouched.
    bool ReadDefaultSettings(const char* editionName, std::string& text) override {
        mDefaultReads.emplace_back(editionName);
        if (!mHasDefaultSettings) {
            return false;
        }
        text = mDefaultSettings;
        return true;
    }
    // A refused write still logs the name and leaves the stored text and mHasDefaultSettings as
    // they were; an accepted write makes later reads return this text.
    bool WriteDefaultSettings(const char* editionName, const std::string& text) override {
        mDefaultWrites.emplace_back(editionName);
        if (!mDefaultSettingsWritable) {
            return false;
        }
        mDefaultSettings = text;
        mHasDefaultSettings = true;
        return true;
    }
    // The call is recorded before the hook runs, so a hook that calls AutomateParameter again logs
    // its echo after this entry.
    void AutomateParameter(int32_t parameterIndex, float value) override {
        mAutomations.emplace_back(parameterIndex, value);
        if (mOnAutomate) {
            mOnAutomate(parameterIndex, value);
        }
    }

    int32_t mBlockSize = 1024;
    int32_t mLatency = 0;
    int32_t mLatencyNotifications = 0;
    bool mProcessing = false;
    bool mEditorOpen = false;
    // False until a write succeeds or a test sets it; while false, reads fail whatever
    // mDefaultSettings holds.
    bool mHasDefaultSettings = false;
    bool mDefaultSettingsWritable = true;
    std::string mDefaultSettings;
    std::vector<std::string> mDefaultReads;
    std::vector<std::string> mDefaultWrites;
    std::vector<std::pair<int32_t, float>> mAutomations;
    // Called from AutomateParameter, e.g. to echo the change back as a host would.
    std::function<void(int32_t, float)> mOnAutomate;
};
