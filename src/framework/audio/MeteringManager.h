#pragma once
// The hand-over point between one measured quantity and the meters that show
// it. The measuring service owns a MeteringManager and writes each new value
// into it (SetValue / UpdatePeak, usually on the audio thread); every meter
// frame that shows the value owns a MeterValue created by the manager, which
// keeps the highest value since the frame last read it and falls back to a
// rest value when nothing new arrives for a while.
//
// Threads: one thread at a time writes (SetValue, UpdatePeak, Reset) without
// any lock; meter values are created, read, detached and deleted on the GUI
// thread. The readers sit in a fixed table of slots, so the writer never sees
// the table resized; detaching waits (GUI side only) until no write that may
// still see the value is running. A write while no reader is attached costs
// two stores, so a service may feed many managers on every host call. Every exchanged field is atomic; the read
// flag is the hand-over mark (release/acquire). The other tools of this
// hand-off toolkit are listed in SnapshotSlot.h.
//
// Ticks come from the tick source (GetTicks style, 1/60 s, unsigned 32-bit,
// compared across wrap-around).

#include <array>
#include <atomic>
#include <cstdint>

#include "framework/core/Ticks.h"

class MeteringManager;

class MeterValue {
public:
    MeterValue(const MeterValue&) = delete;
    MeterValue& operator=(const MeterValue&) = delete;
    // Detaches itself, so a forgotten Detach never leaves a dangling reader.
    ~MeterValue();

    // The value (in dB, floor 1e-6, for a linear manager); marks it read.
    // Falls back to the rest value when hold ticks are set and more than that
    // many ticks have passed since the last write. GUI thread.
    float Read();
    void SetHoldTicks(int32_t ticks);
    void SetAuxParameter(float x);  // stores |x|
    float GetAuxParameter() const { return mDisplayParameter; }
    float GetSecondAuxParameter() const { return mSecondDisplayParameter; }
    // Whether a reader consumed the last written value. Any thread.
    bool IsRead() const { return mRead.load(std::memory_order_acquire); }
    // Unlinks from the manager (nothing when already detached). GUI thread.
    void Detach();
    MeteringManager* GetManager() const { return mManager; }

private:
    friend class MeteringManager;
    MeterValue(MeteringManager* manager, bool linear);

    MeteringManager* mManager;
    const bool mLinear;  // the manager's: read back in dB
    std::atomic<float> mValue;
    std::atomic<bool> mRead;
    std::atomic<int32_t> mHoldTicks;
    std::atomic<TickCount> mLastUpdate;
    float mRestValue;
    float mDisplayParameter;
    float mSecondDisplayParameter;
    std::atomic<TickCount> mLastRead;
};

class MeteringManager {
public:
    // Most readers one manager serves at a time.
    static constexpr int kMaxMeterValues = 32;

    // ticks: the tick clock; none means GetTicks.
    explicit MeteringManager(bool linear, TickCountSource ticks = nullptr);
    MeteringManager(const MeteringManager&) = delete;
    MeteringManager& operator=(const MeteringManager&) = delete;
    // Clears every meter value's link; the values live on with their readers.
    virtual ~MeteringManager();

    // A new reader, owned by the caller. Throws AppFrame::ResAlloc when
    // kMaxMeterValues readers are attached. GUI thread.
    MeterValue* CreateMeterValue();
    // latch: a reader that has not read keeps a higher stored value.
    void SetValue(float value, bool latch) {
        mCurrentValue.store(value, std::memory_order_relaxed);
        // With no reader attached there is nothing more to do; a reader
        // attached meanwhile takes the next write.
        if (mOccupied.load(std::memory_order_acquire) != 0) FeedReaders(value, latch);
    }
    void UpdatePeak(float value) { SetValue(value, true); }
    void Reset() { SetValue(mLinear ? 0.0f : -1000.0f, false); }

    float GetCurrentValue() const { return mCurrentValue.load(std::memory_order_relaxed); }
    bool IsLinear() const { return mLinear; }
    int GetMeterValueCount() const;

private:
    friend class MeterValue;
    void Remove(MeterValue* value);
    void FeedReaders(float value, bool latch);
    TickCount Now() const { return mTicks(); }

    // What every write touches comes first, in one cache line.
    std::atomic<float> mCurrentValue;
    // Bit i set: slot i holds a reader. A write with no reader touches no slot.
    std::atomic<uint32_t> mOccupied;
    std::atomic<int32_t> mActiveWriters;
    const bool mLinear;
    TickCountSource mTicks;
    std::array<std::atomic<MeterValue*>, kMaxMeterValues> mMeterValues;
};
