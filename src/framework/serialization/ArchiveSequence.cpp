/*
 * Stores a counted list of 32-bit integers as one nested archive object whose elements are named
 * by their decimal index. A writing sequence holds only the output archive and advances mCurIndex
 * with each WriteNextInt; a reading one holds only the input archive and looks elements up by
 * index through ReadIntAt. Which of the two pointers is set decides which direction checks pass
 * and what the destructor closes.
 */
#include "framework/serialization/ArchiveSequence.h"

#include <charconv>

#include "framework/serialization/Archive.h"
#include "framework/serialization/ThrowingCheck.h"

namespace Serialization {
namespace {

constexpr const char* kIndexExceeded = "ArchiveSequence: index exceeded stated size of sequence";

}  // namespace

// Uses the same key, and on reading the same default 0, as the constructors.
void ArchiveSequenceBase::Write(Archive& archive) { archive.WriteInt("__size__", mSize); }

void ArchiveSequenceBase::Read(Archive& archive) { mSize = archive.ReadIntOr("__size__", 0); }

ArchiveSequence::ArchiveSequence(Archive& output, const char* name, int32_t size)
    : ArchiveSequenceBase(size), mOutput(&output), mInput(nullptr), mCurIndex(0), mObjectId(0), mElementName{} {
    mObjectId = output.BeginObject(this, name);
    // When BeginObject returns 0, no size is written and the destructor ends nothing.
    if (mObjectId == 0) return;
    try {
        output.WriteInt("__size__", size);
    } catch (...) {
        output.EndObject(this);  // the destructor does not run for a failed construction
        throw;
    }
}

ArchiveSequence::ArchiveSequence(Archive& input, const char* name)
    : ArchiveSequenceBase(0), mOutput(nullptr), mInput(&input), mCurIndex(0), mObjectId(0), mElementName{} {
    // EnterObject throws before the try, when there is nothing to leave yet.
    input.EnterObject(name, "__archive_sequence__");
    try {
        mSize = input.ReadIntOr("__size__", 0);
    } catch (...) {
        input.LeaveObject();
        throw;
    }
}

ArchiveSequence::~ArchiveSequence() {
    if (mOutput != nullptr && mObjectId != 0) mOutput->EndObject(this);
    if (mInput != nullptr) mInput->LeaveObject();
}

void ArchiveSequence::FormatElementName(int32_t index) {
    // The last byte is kept for the terminator; an int32 needs at most 11 characters, so index 12
    // becomes "12".
    const auto result = std::to_chars(mElementName, mElementName + sizeof mElementName - 1, index);
    *result.ptr = '\0';
}

void ArchiveSequence::WriteNextInt(int32_t value) {
    // Checked before the direction, so a reader calling WriteNextInt past its size reports the
    // exceeded index first.
    bool inRange = mCurIndex < mSize;
    ThrowingCheck check(&inRange, KVL_CHECK_TEXT("mCurIndex<mSize", "RavuDuveZad\\Serialization\\ArchiveSequence", 83));
    if (check.Failed()) {
        check << kIndexExceeded;
        check.Throw();
    }
    bool writer = mOutput != nullptr;
    ThrowingCheck direction(&writer,
                            KVL_CHECK_TEXT("mOutput", "RavuDuveZad\\Serialization\\ArchiveSequence", __LINE__));
    if (direction.Failed()) {
        direction << "ArchiveSequence: sequence was opened for reading";
        direction.Throw();
    }
    // Elements are named by position: the third WriteNextInt writes "2", and mCurIndex advances
    // only after the write returned.
    FormatElementName(mCurIndex);
    mOutput->WriteInt(mElementName, value);
    ++mCurIndex;
}

int32_t ArchiveSequence::ReadIntAt(int32_t index, int32_t defaultValue) {
    bool inRange = index < mSize;
    ThrowingCheck check(&inRange, KVL_CHECK_TEXT("mCurIndex<mSize", "RavuDuveZad\\Serialization\\ArchiveSequence", 95));
    if (check.Failed()) {
        check << kIndexExceeded;
        check.Throw();
    }
    bool reader = mInput != nullptr;
    ThrowingCheck direction(&reader, KVL_CHECK_TEXT("mInput", "RavuDuveZad\\Serialization\\ArchiveSequence", __LINE__));
    if (direction.Failed()) {
        direction << "ArchiveSequence: sequence was opened for writing";
        direction.Throw();
    }
    FormatElementName(index);
    // Reads by index in any order; mCurIndex is not used or changed.
    return mInput->ReadIntOr(mElementName, defaultValue);
}

}  // namespace Serialization
