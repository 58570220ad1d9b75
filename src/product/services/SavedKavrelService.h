#pragma once
// SavedKavrelService<T, processesAudio, Client>: a KavrelService whose settings are one
// archive object named T::kName, written and read by the service's Write and Read. Save
// writes that object; Load reads it only when the archive holds it, so a settings text
// without it leaves the service as it was. T::kName is also the service's name.

#include "framework/serialization/Archive.h"
#include "framework/serialization/Serializable.h"
#include "product/services/KavrelService.h"

template <class T, bool processesAudio, class Client>
class SavedKavrelService : public KavrelService<T, processesAudio, Client>, public Serialization::Serializable {
public:
    void Save(Serialization::Archive& archive) override { WriteObject(archive, T::kName); }
    void Load(Serialization::Archive& archive) override {
        if (archive.HasAttribute(T::kName)) ReadObject(archive, T::kName);
    }
    const char* GetName() const override { return T::kName; }
    const char* GetTypeName() const override { return T::kName; }
};
