#pragma once
// ArchiveSequence: a sized sequence of 32-bit integers stored as one nested
// object of type "__archive_sequence__" holding "__size__" and the elements
// under the names "0", "1", ...
//
// A writer begins the object at construction and ends it at destruction; a
// reader enters it at construction (throwing when it is missing or of another
// type) and leaves it at destruction. Keep the sequence on the stack and write
// nothing else into the archive while it lives.
//
// Failure: an index at or beyond the stated size throws Tarn::Exception
// ("ArchiveSequence: index exceeded stated size of sequence"); nothing is
// written or read then.

#include <cstdint>

#include "framework/serialization/Serializable.h"

namespace Serialization {

class ArchiveSequenceBase : public Serializable {
public:
    const char* GetTypeName() const override { return "__archive_sequence__"; }
    // Writes "__size__".
    void Write(Archive& archive) override;
    // Size = ReadIntOr("__size__", 0).
    void Read(Archive& archive) override;

    int32_t GetSize() const { return mSize; }

protected:
    explicit ArchiveSequenceBase(int32_t size) : mSize(size) {}

    int32_t mSize;
};

class ArchiveSequence : public ArchiveSequenceBase {
public:
    // Writer: begins the object `name` and writes its size.
    ArchiveSequence(Archive& output, const char* name, int32_t size);
    // Reader: enters the object `name` and reads its size (0 when absent).
    ArchiveSequence(Archive& input, const char* name);
    ~ArchiveSequence() override;
    ArchiveSequence(const ArchiveSequence&) = delete;
    ArchiveSequence& operator=(const ArchiveSequence&) = delete;

    // Writes the next element; throws when the stated size is reached.
    void WriteNextInt(int32_t value);
    // The element at index, or the default when the document lacks it; throws
    // when index >= size. Does not use or change the write position.
    int32_t ReadIntAt(int32_t index, int32_t defaultValue);

private:
    void FormatElementName(int32_t index);

    Archive* mOutput;
    Archive* mInput;
    int32_t mCurIndex;
    uint64_t mObjectId;
    char mElementName[32];
};

}  // namespace Serialization
