#pragma once
// Serializable: what every persistent object implements.
//
// An object writes its attributes and nested objects into the archive's current
// object (Write) and reads them back from it (Read). WriteObject / ReadObject
// wrap those in a named nested object of the object's type name.
//
// The id is given by the archive each time the object is begun in an archive
// that does not hold it yet (ids rise in the order objects are begun, shared by
// all archives); 0 means never written. Reading never changes the id. Copying an
// object copies its id, so a copy of an object already written to an archive
// is skipped by that archive.
//
// Threads: an object is archived by one thread at a time (normally the GUI
// thread). Failure: the archive's exceptions (Tarn::Exception and
// Serialization::XMLArchive::ParseException) propagate unchanged.

#include <cstdint>

namespace Serialization {

class Archive;

class Serializable {
public:
    Serializable() = default;
    Serializable(const Serializable&) = default;
    Serializable& operator=(const Serializable&) = default;
    virtual ~Serializable() = default;

    // The object's archive type name (a static string).
    virtual const char* GetTypeName() const = 0;
    // Writes the attributes and nested objects into the archive's current object.
    virtual void Write(Archive& archive) = 0;
    // Reads them from the archive's current object.
    virtual void Read(Archive& archive) = 0;

    // Writes this object as the nested object `name` of the current object;
    // does nothing (and does not fail) when this archive already holds it.
    void WriteObject(Archive& archive, const char* name);
    // Enters the nested object `name` (which must have GetTypeName()), reads it
    // and leaves it again, also when Read throws.
    void ReadObject(Archive& archive, const char* name);

    uint64_t GetId() const { return mId; }
    void SetId(uint64_t id) { mId = id; }

private:
    uint64_t mId = 0;
};

}  // namespace Serialization
