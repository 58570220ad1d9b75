/*
 * Links one writer to up to 32 readers through a fixed table of slot pointers and a bit mask of
 * the occupied slots. CreateMeterValue fills a slot before it sets the slot's bit, and a write
 * walks only the set bits. Each write counts itself in mActiveWriters while it walks, so Remove
 * can wait until no walk still holds a pointer it has just cleared. Read applies the hold timeout
 * and the dB conversion on the GUI side, so the writer only stores values.
 */
#include "framework/audio/MeteringManager.h"

#include <bit>
#include <cmath>
#include <thread>

#include "framework/audio/AudioMath.h"
#include "framework/core/AppFrameException.h"
#include "framework/core/Ticks.h"

// A linear reader rests at 0, which Read converts to -1000 dB, so either kind of reader rests at
// -1000. This is the same value that Reset writes.
MeterValue::MeterValue(MeteringManager* manager, bool linear)
    : mManager(manager),
      mLinear(linear),
      mValue(0.0f),
      mRead(false),
      mHoldTicks(0),
      mLastUpdate(0),
      mRestValue(linear ? 0.0f : -1000.0f),
      mDisplayParameter(12.0f),
      mSecondDisplayParameter(-160.0f),
      mLastRead(0) {}

MeterValue::~MeterValue() { Detach(); }

float MeterValue::Read() {
    // A detached value has no clock, so it reuses its last read tick as the current time.
    const TickCount now = mManager != nullptr ? mManager->Now() : mLastRead.load(std::memory_order_relaxed);
    mLastRead.store(now, std::memory_order_relaxed);
    mRead.store(true, std::memory_order_release);
    const int32_t hold = mHoldTicks.load(std::memory_order_relaxed);
    const TickCount lastUpdate = mLastUpdate.load(std::memory_order_relaxed);
    // Difference of unsigned ticks: stays right across the 32-bit wrap.
    if (hold != 0 && static_cast<int32_t>(now - lastUpdate) > hold) {
        // Restarting the timer here makes the next fallback count from this read.
        mLastUpdate.store(now, std::memory_order_relaxed);
        mValue.store(mRestValue, std::memory_order_relaxed);
    }
    const float value = mValue.load(std::memory_order_relaxed);
    // The 1e-6 floor sends 0 and anything smaller to -1000 dB.
    return mLinear ? static_cast<float>(LinearToDB(value, 1e-6)) : value;
}

void MeterValue::SetHoldTicks(int32_t ticks) { mHoldTicks.store(ticks, std::memory_order_relaxed); }

void MeterValue::SetAuxParameter(float x) { mDisplayParameter = std::fabs(x); }

void MeterValue::Detach() {
    // Remove returns only after in-flight writes end, and the null link makes a second call from
    // the destructor do nothing.
    if (mManager != nullptr) {
        mManager->Remove(this);
        mManager = nullptr;
    }
}

MeteringManager::MeteringManager(bool linear, TickCountSource ticks)
    : mCurrentValue(0.0f),
      mOccupied(0),
      mActiveWriters(0),
      mLinear(linear),
      mTicks(ticks != nullptr ? ticks : &GetTicks),
      mMeterValues() {
    for (auto& slot : mMeterValues) {
        slot.store(nullptr, std::memory_order_relaxed);
    }
}

MeteringManager::~MeteringManager() {
    // The mask is cleared first so that a later write walks no slot. Each value then loses its
    // link, and its Read and Detach no longer reach this manager.
    mOccupied.store(0);
    for (auto& slot : mMeterValues) {
        if (MeterValue* value = slot.exchange(nullptr)) {
            value->mManager = nullptr;
        }
    }
}

MeterValue* MeteringManager::CreateMeterValue() {
    for (size_t i = 0; i < mMeterValues.size(); ++i) {
        // The pointer is stored before the bit is set, so a writer that sees the bit finds a
        // complete value in the slot.
        if (mMeterValues[i].load() == nullptr) {
            MeterValue* value = new MeterValue(this, mLinear);
            mMeterValues[i].store(value);  // publishes the complete value to the writer
            mOccupied.fetch_or(uint32_t{1} << i);
            return value;
        }
    }
    // All kMaxMeterValues slots are taken.
    APPFRAME_THROW(AppFrame::ResAlloc);
}

int MeteringManager::GetMeterValueCount() const {
    int count = 0;
    for (const auto& slot : mMeterValues) {
        count += slot.load() != nullptr ? 1 : 0;
    }
    return count;
}

void MeteringManager::Remove(MeterValue* value) {
    for (size_t i = 0; i < mMeterValues.size(); ++i) {
        MeterValue* expected = value;
        // Only the slot holding this exact value is cleared. A value in no slot changes nothing,
        // but the call still waits for writers below.
        if (mMeterValues[i].compare_exchange_strong(expected, nullptr)) {
            mOccupied.fetch_and(~(uint32_t{1} << i));
            break;
        }
    }
    // A write that began before the slot was cleared may still hold the
    // pointer; the caller may delete the value only after it has finished.
    while (mActiveWriters.load() != 0) {
        std::this_thread::yield();
    }
}

void MeteringManager::FeedReaders(float value, bool latch) {
    // The count rises before the mask is read, so a Remove that clears a slot afterwards waits for
    // this walk.
    mActiveWriters.fetch_add(1);
    uint32_t occupied = mOccupied.load(std::memory_order_acquire);
    TickCount now = 0;
    bool haveNow = false;  // the clock is read only when a reader takes the value
    // occupied &= occupied - 1 drops the lowest set bit and countr_zero gives its index: 0b1010
    // visits slot 1, then slot 3.
    for (; occupied != 0; occupied &= occupied - 1) {
        MeterValue* meter = mMeterValues[static_cast<size_t>(std::countr_zero(occupied))].load();
        // A slot emptied between the mask load and this load is skipped.
        if (meter == nullptr) {
            continue;
        }
        // A latched value that is not higher is dropped only while the stored one is unread. With
        // -3 unread, -10 is skipped; once -3 is read, -10 replaces it. A NaN is dropped the same
        // way.
        if (latch && !(value > meter->mValue.load(std::memory_order_relaxed)) &&
            !meter->mRead.load(std::memory_order_acquire)) {
            continue;
        }
        if (!haveNow) {
            now = Now();
            haveNow = true;
        }
        meter->mValue.store(value, std::memory_order_relaxed);
        meter->mLastUpdate.store(now, std::memory_order_relaxed);
        // The read mark is cleared last, with release, so a thread that acquires it also sees the
        // value and tick stored above.
        meter->mRead.store(false, std::memory_order_release);
    }
    // Lets a waiting Remove go on.
    mActiveWriters.fetch_sub(1);
}
