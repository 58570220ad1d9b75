#pragma once
// Stack helpers that pair the archive's begin/enter calls with their end/leave
// calls, also when an exception passes.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/serialization/Archive.h"

namespace Serialization {

class Serializable;

// Writer: BeginObject at construction; EndObject at the end when it was begun.
class ObjectWriteScope {
public:
    ObjectWriteScope(Archive& archive, Serializable* object, const char* name);
    ~ObjectWriteScope();
    ObjectWriteScope(const ObjectWriteScope&) = delete;
    ObjectWriteScope& operator=(const ObjectWriteScope&) = delete;

    // False when the archive already held the object (nothing was written).
    bool IsOpen() const { return mId != 0; }
    uint64_t GetId() const { return mId; }

private:
    Archive& mArchive;
    Serializable* mObject;
    uint64_t mId;
};

// Reader: EnterObject(name, object's type name) at construction (which throws
// when the object is missing or of another type); LeaveObject at the end.
class ObjectReadScope {
public:
    ObjectReadScope(Archive& archive, Serializable* object, const char* name);
    ~ObjectReadScope();
    ObjectReadScope(const ObjectReadScope&) = delete;
    ObjectReadScope& operator=(const ObjectReadScope&) = delete;

private:
    Archive& mArchive;
};

// Reader: EnterPath at construction; LeavePath at the end when it was entered.
class ArchivePathScope {
public:
    ArchivePathScope(Archive& archive, const std::vector<std::string>& names);
    ~ArchivePathScope();
    ArchivePathScope(const ArchivePathScope&) = delete;
    ArchivePathScope& operator=(const ArchivePathScope&) = delete;

    bool IsEntered() const { return mEntered; }

private:
    Archive& mArchive;
    int32_t mLength;
    bool mEntered;
};

}  // namespace Serialization
