/*
 * Wraps an object's own Write and Read in the archive's nested-object calls through the stack
 * scopes, which close the object even when Write or Read throws.
 */
#include "framework/serialization/Serializable.h"

#include "framework/serialization/ArchiveScopes.h"

namespace Serialization {

void Serializable::WriteObject(Archive& archive, const char* name) {
    ObjectWriteScope scope(archive, this, name);
    if (scope.IsOpen()) Write(archive);
}

void Serializable::ReadObject(Archive& archive, const char* name) {
    ObjectReadScope scope(archive, this, name);
    Read(archive);
}

}  // namespace Serialization
