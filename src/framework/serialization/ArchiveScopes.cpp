/*
 * Implements the paired scopes: each constructor makes the archive's begin or enter call and each
 * destructor the matching end or leave call, so a return or an exception in between still closes
 * the object or path.
 */
#include "framework/serialization/ArchiveScopes.h"

#include "framework/serialization/Serializable.h"

namespace Serialization {

ObjectWriteScope::ObjectWriteScope(Archive& archive, Serializable* object, const char* name)
    : mArchive(archive), mObject(object), mId(archive.BeginObject(object, name)) {}

ObjectWriteScope::~ObjectWriteScope() {
    // An id of 0 means BeginObject wrote nothing, so no EndObject may follow.
    if (mId != 0) mArchive.EndObject(mObject);
}

ObjectReadScope::ObjectReadScope(Archive& archive, Serializable* object, const char* name) : mArchive(archive) {
    // If EnterObject throws, the object is never constructed and its destructor cannot call
    // LeaveObject.
    archive.EnterObject(name, object->GetTypeName());
}

ObjectReadScope::~ObjectReadScope() { mArchive.LeaveObject(); }

ArchivePathScope::ArchivePathScope(Archive& archive, const std::vector<std::string>& names)
    : mArchive(archive), mLength(int32_t(names.size())), mEntered(archive.EnterPath(names)) {}

ArchivePathScope::~ArchivePathScope() {
    if (mEntered) mArchive.LeavePath(mLength);
}

}  // namespace Serialization
