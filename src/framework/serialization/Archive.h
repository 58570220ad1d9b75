#pragma once
// Archive: the abstract object archive, a tree of named objects (each with a
// type name and a 64-bit id) holding named, typed attributes.
//
// Writers: construct, BeginArchive, write (objects between BeginObject and
// EndObject, usually through Serializable::WriteObject), EndArchive, destroy.
// Readers: construct over the text, BeginRead, read (HasAttribute, the Read
// operations, ReadObject / EnterObject ... LeaveObject, EnterPath ... LeavePath),
// destroy. Names are attribute or nested-object names within the current object:
// the innermost object begun (writing) or entered (reading). A null name is
// taken as "".
//
// Ownership: the archive never owns the objects written or read through it; it
// keeps records of them (id, pointer, reference count, written flag) for its
// own lifetime. Objects created by ReadPointer through a factory belong to the
// caller.
//
// Threads: one thread at a time per archive. Archives share only the
// process-wide id counter, which is atomic.
//
// Failure: Tarn::Exception for well-formed text that lacks what the caller asks
// for (missing name, other type), XMLArchive::ParseException for malformed or
// hostile text; see XMLArchive.h.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/serialization/ObjectFactory.h"

namespace Serialization {

class Serializable;

class Archive {
public:
    struct ObjectRecord {
        uint64_t id = 0;
        Serializable* object = nullptr;
        int32_t refCount = 0;
        bool written = false;
    };

    Archive(const std::string& archiveType, const ObjectFactory* factory);
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    virtual ~Archive();

    virtual void BeginArchive();
    virtual void BeginRead();
    virtual void EndArchive();

    virtual void WriteBool(const char* name, bool value) = 0;
    virtual bool ReadBoolOr(const char* name, bool defaultValue) = 0;
    virtual bool ReadBool(const char* name) = 0;
    virtual void WriteInt(const char* name, int32_t value) = 0;
    virtual int32_t ReadIntOr(const char* name, int32_t defaultValue) = 0;
    virtual int32_t ReadInt(const char* name) = 0;
    virtual void WriteInt64(const char* name, int64_t value) = 0;
    virtual int64_t ReadInt64Or(const char* name, int64_t defaultValue) = 0;
    virtual int64_t ReadInt64(const char* name) = 0;
    // Single-precision values are passed widened.
    virtual void WriteFloat(const char* name, double value) = 0;
    virtual double ReadFloatOr(const char* name, double defaultValue) = 0;
    virtual double ReadFloat(const char* name) = 0;
    virtual void WriteDoubleVector(const char* name, const std::vector<double>& values) = 0;
    virtual void WriteFloatVector(const char* name, const std::vector<float>& values) = 0;
    // Replace the vector's contents.
    virtual void ReadDoubleVector(const char* name, std::vector<double>& values) = 0;
    virtual void ReadFloatVector(const char* name, std::vector<float>& values) = 0;
    virtual void WriteString(const char* name, const char* value) = 0;
    virtual std::string ReadStringOr(const char* name, const char* defaultValue) = 0;
    virtual std::string ReadString(const char* name) = 0;
    virtual void WriteBinary(const char* name, const void* data, int32_t size) = 0;
    // Returns a new buffer of size + 1 bytes (the last one zero) and the size.
    virtual std::unique_ptr<uint8_t[]> ReadBinary(const char* name, int32_t& size) = 0;

    // Persistent pointers: the object is written once as a nested object with
    // an empty name, and referred to by its id. `object` must not be null.
    virtual void WritePointer(const char* name, Serializable* object);
    // All pointers to one object in a document resolve to one instance. Returns
    // null when the object is not known yet and there is no factory (or no
    // creator for its type). Objects created here belong to the caller.
    virtual Serializable* ReadPointer(const char* name);

    // The current object has a child (attribute or nested object) of that name.
    virtual bool HasAttribute(const char* name) = 0;
    // Enters nested objects by name, outermost first; on a missing name leaves
    // what it entered and returns false. An empty list succeeds.
    virtual bool EnterPath(const std::vector<std::string>& names) = 0;
    // Leaves count levels; false, leaving nothing, when fewer are entered.
    virtual bool LeavePath(int32_t count) = 0;
    // Reader: makes the nested object `name`, which must have that type, current.
    virtual void EnterObject(const char* name, const char* typeName);
    // Writer: starts a nested object; returns its new id, or 0 when the object is
    // already held by this archive (then nothing is written).
    virtual uint64_t BeginObject(Serializable* object, const char* name);
    // Reader: the enclosing object becomes current again.
    virtual void LeaveObject();
    // Writer: ends the object begun last.
    virtual void EndObject(Serializable* object);
    virtual void WritePointerAttr(const char* name, uint64_t id) = 0;
    virtual uint64_t ReadPointerAttr(const char* name) = 0;
    // Reader: the type name of the object with that id in the document.
    virtual std::string GetObjectTypeById(uint64_t id) = 0;

    const std::string& GetArchiveType() const { return mArchiveType; }
    void SetArchiveType(const std::string& archiveType) { mArchiveType = archiveType; }
    // Null when this archive has no record for the id.
    ObjectRecord* FindObjectById(uint64_t id);
    void RegisterObject(const ObjectRecord& record);
    // The factory's creator for that type name, called; empty without one.
    std::unique_ptr<Serializable> CreateObject(const std::string& typeName) const;

protected:
    // Number of objects begun and not yet ended (writers).
    size_t GetOpenObjectCount() const { return mOpenObjects.size(); }

private:
    std::string mArchiveType;
    std::vector<Serializable*> mOpenObjects;
    std::map<uint64_t, ObjectRecord> mRecords;
    const ObjectFactory* mFactory;
};

}  // namespace Serialization
