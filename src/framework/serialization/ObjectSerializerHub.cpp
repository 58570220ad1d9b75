/*
 * Keeps two-way links between hubs and satellites: each hub lists its satellites and each
 * satellite lists its hubs, and every attach or detach edits both lists together. Destructors on
 * either side remove all their links, so neither side keeps a pointer to a destroyed partner.
 */
#include "framework/serialization/ObjectSerializerHub.h"

#include <algorithm>

namespace Serialization {
namespace {

template <typename T>
void Remove(std::vector<T*>& list, T* item) {
    // Erase-remove drops every copy of item, not only the first.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

ObjectSerializerSatellite::~ObjectSerializerSatellite() {
    // Copy: DetachSatellite edits mHubs.
    const std::vector<ObjectSerializerHub*> hubs = mHubs;
    for (ObjectSerializerHub* hub : hubs) hub->DetachSatellite(this);
}

ObjectSerializerHub::~ObjectSerializerHub() {
    while (!mSatellites.empty()) DetachSatellite(mSatellites.front());
}

void ObjectSerializerHub::AttachSatellite(ObjectSerializerSatellite* satellite) {
    if (satellite == nullptr) return;
    // Detaching first keeps the satellite once in each list and moves a re-attached one to the
    // end.
    DetachSatellite(satellite);
    mSatellites.push_back(satellite);
    satellite->mHubs.push_back(this);
}

void ObjectSerializerHub::DetachSatellite(ObjectSerializerSatellite* satellite) {
    if (satellite == nullptr) return;
    Remove(mSatellites, satellite);
    Remove(satellite->mHubs, this);
}

void ObjectSerializerHub::WriteSatellites(Archive& archive) {
    // By index: a satellite may detach itself while saving.
    for (size_t i = 0; i < mSatellites.size(); ++i) mSatellites[i]->Save(archive);
}

void ObjectSerializerHub::ReadSatellites(Archive& archive) {
    for (size_t i = 0; i < mSatellites.size(); ++i) mSatellites[i]->Load(archive);
}

}  // namespace Serialization
