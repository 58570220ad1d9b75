/*
 * Holds the archive behaviour that does not depend on the text format: the records of objects
 * written or read and the resolution of persistent pointers. BeginObject gives each object a new
 * id from a counter shared by all archives and records it; EndObject marks it written.
 * WritePointer writes the object and then its id; ReadPointer returns a recorded object or has the
 * factory create and read a new one. The format-specific read and write operations are left to
 * derived classes; the begin, end, enter and leave hooks do nothing here.
 */
#include "framework/serialization/Archive.h"

#include <atomic>

#include "framework/serialization/Serializable.h"
#include "framework/serialization/ThrowingCheck.h"

namespace Serialization {
namespace {

// Shared by all archives of the process; ids rise in the order objects are begun.
std::atomic<uint64_t> gLastObjectId{0};

}  // namespace

Archive::Archive(const std::string& archiveType, const ObjectFactory* factory)
    : mArchiveType(archiveType), mOpenObjects(), mRecords(), mFactory(factory) {}

Archive::~Archive() = default;

void Archive::BeginArchive() {}
void Archive::BeginRead() {}
void Archive::EndArchive() {}
void Archive::EnterObject(const char*, const char*) {}
void Archive::LeaveObject() {}

uint64_t Archive::BeginObject(Serializable* object, const char*) {
    // An object already recorded under its current id is not begun again. Ids start at 1, so an
    // object whose id is still 0 never matches a record.
    if (FindObjectById(object->GetId()) != nullptr) return 0;
    mOpenObjects.push_back(object);
    const uint64_t id = gLastObjectId.fetch_add(1, std::memory_order_relaxed) + 1;
    object->SetId(id);
    RegisterObject(ObjectRecord{id, object, 0, false});
    return id;
}

void Archive::EndObject(Serializable* object) {
    // Only the innermost open object can be ended; any other call is ignored.
    if (mOpenObjects.empty() || mOpenObjects.back() != object) return;
    mOpenObjects.pop_back();
    if (ObjectRecord* record = FindObjectById(object->GetId())) record->written = true;
}

void Archive::WritePointer(const char* name, Serializable* object) {
    bool present = object != nullptr;
    ThrowingCheck check(&present, KVL_CHECK_TEXT("object", "RavuDuveZad\\Serialization\\Archive", __LINE__));
    // A null object fails the check, which throws with the pointer's name in its message.
    if (check.Failed()) {
        check << "persistent pointer '" << (name ? name : "") << "' is null";
        check.Throw();
    }
    object->WriteObject(*this, "");
    // The id is written after the object, so it carries the id the object has once written.
    WritePointerAttr(name, object->GetId());
}

Serializable* Archive::ReadPointer(const char* name) {
    const uint64_t id = ReadPointerAttr(name);
    if (ObjectRecord* record = FindObjectById(id)) {
        // Every pointer to a known id gets the same instance, and the record counts the
        // references.
        ++record->refCount;
        return record->object;
    }
    if (mFactory == nullptr) return nullptr;
    std::unique_ptr<Serializable> object = CreateObject(GetObjectTypeById(id));
    if (!object) return nullptr;
    // Registered with one reference before its data is read, so pointers within that data to the
    // same id resolve to this object.
    RegisterObject(ObjectRecord{id, object.get(), 1, false});
    try {
        object->ReadObject(*this, "");
    } catch (...) {
        mRecords.erase(id);  // the object dies here; leave no record pointing at it
        throw;
    }
    // The caller owns the new object.
    return object.release();
}

Archive::ObjectRecord* Archive::FindObjectById(uint64_t id) {
    const auto found = mRecords.find(id);
    return found == mRecords.end() ? nullptr : &found->second;
}

// A record with the same id is replaced.
void Archive::RegisterObject(const ObjectRecord& record) { mRecords[record.id] = record; }

std::unique_ptr<Serializable> Archive::CreateObject(const std::string& typeName) const {
    if (mFactory == nullptr) return nullptr;
    return mFactory->Create(typeName);
}

std::unique_ptr<Serializable> ObjectFactory::Create(const std::string& typeName) const {
    const auto found = mCreators.find(typeName);
    // A type with no creator, or with an empty one, gives null.
    if (found == mCreators.end() || found->second == nullptr) return nullptr;
    return found->second();
}

}  // namespace Serialization
