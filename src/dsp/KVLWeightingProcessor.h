#pragma once
// Frequency-weighting filter bank (none, A, B or C) for a channel count and a
// sample rate; a base of the services that weight audio before measuring.
//
// Threads: BuildFilters and Process belong to the audio side (a service's
// prepare and process). SetWeightingType may come from any thread (the GUI's
// configuration messages): it only publishes the type and asks the audio side
// to clear the new type's filter histories, which Process does before it next
// filters. So no filter is touched by two threads, and a rebuild never frees a
// filter that the GUI is resetting. GetWeightingType may be called from any
// thread.
//
// Before the first BuildFilters there are no filters: the type can be set and
// read, and Process filters nothing.

#include <atomic>
#include <cstdint>
#include <vector>

struct IirFilter;

class KVLWeightingProcessor {
public:
    KVLWeightingProcessor() = default;
    KVLWeightingProcessor(const KVLWeightingProcessor&) = delete;
    KVLWeightingProcessor& operator=(const KVLWeightingProcessor&) = delete;
    virtual ~KVLWeightingProcessor();

    // Rebuilds every filter for the rate (Hz) and channel count; returns
    // whether the rate is one of the seven supported rates. At another rate
    // the A, B and C filters pass the signal unchanged. The type is kept.
    // Allocates; not for the audio callback itself. channels < 0 counts as 0.
    bool BuildFilters(int32_t channels, int32_t sampleRate);

    // 0 none, 1 A, 2 B, 3 C; any other value selects none. A change of type
    // clears the new type's histories before they are next used; setting the
    // current type again changes nothing.
    void SetWeightingType(int32_t type);
    int32_t GetWeightingType() const { return mWeightingType.load(std::memory_order_acquire); }

    // Whether the rate last given to BuildFilters is supported.
    bool IsSampleRateSupported() const { return mRateSupported; }
    // Whether the rate is one of 32000, 44100, 48000, 88200, 96000, 176400, 192000.
    static bool IsSampleRateSupported(int32_t sampleRate);

    // Filters each channel below the channel count whose input and output
    // buffers are both given (output may equal input) with the current type;
    // other output buffers stay untouched. Type 0 filters nothing. Audio thread.
    void Process(const float* const* inputs, float* const* outputs, int32_t frames);
    // Clears every filter's histories, of every type. Audio side, like Process.
    void ClearHistories();

    int32_t GetChannelCount() const { return mChannelCount; }
    int32_t GetSampleRate() const { return mSampleRate; }

private:
    void DestroyFilters();

    int32_t mSampleRate = 0;
    int32_t mChannelCount = 0;
    bool mRateSupported = false;
    std::atomic<int32_t> mWeightingType{0};
    static constexpr int32_t kNoReset = -1;
    std::atomic<int32_t> mResetType{kNoReset};  // type whose histories await clearing
    // Index = weighting type; one entry per channel; type 0 holds nulls only.
    std::vector<std::vector<IirFilter*>> mFilterLists;
};
