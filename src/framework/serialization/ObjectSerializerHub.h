#pragma once
// The serializer hub: an ordered list of satellites that save and load
// themselves in one pass (the product core is a hub, each measurement service a
// satellite). A satellite writes and reads its own named objects.
//
// Links are kept on both sides and removed by either destructor, so a hub and
// its satellites may be destroyed in any order. GUI thread only (not
// thread-safe). A satellite that throws stops the pass: the satellites after it
// are not written or read, and the exception propagates.

#include <vector>

namespace Serialization {

class Archive;
class ObjectSerializerHub;

class ObjectSerializerSatellite {
public:
    ObjectSerializerSatellite() = default;
    ObjectSerializerSatellite(const ObjectSerializerSatellite&) = delete;
    ObjectSerializerSatellite& operator=(const ObjectSerializerSatellite&) = delete;
    // Detaches itself from every hub.
    virtual ~ObjectSerializerSatellite();

    virtual void Save(Archive& archive) = 0;
    virtual void Load(Archive& archive) = 0;

private:
    friend class ObjectSerializerHub;
    std::vector<ObjectSerializerHub*> mHubs;
};

class ObjectSerializerHub {
public:
    ObjectSerializerHub() = default;
    ObjectSerializerHub(const ObjectSerializerHub&) = delete;
    ObjectSerializerHub& operator=(const ObjectSerializerHub&) = delete;
    // Detaches every satellite, first to last.
    virtual ~ObjectSerializerHub();

    // Appends the satellite (moving it to the end when already attached).
    void AttachSatellite(ObjectSerializerSatellite* satellite);
    void DetachSatellite(ObjectSerializerSatellite* satellite);
    // Save / Load of each satellite, in list order.
    void WriteSatellites(Archive& archive);
    void ReadSatellites(Archive& archive);

    const std::vector<ObjectSerializerSatellite*>& GetSatellites() const { return mSatellites; }

private:
    std::vector<ObjectSerializerSatellite*> mSatellites;
};

}  // namespace Serialization
