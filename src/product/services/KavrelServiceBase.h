#pragma once
// A measurement service: created by the edition's service list, attached to the
// product core, prepared for a sample rate and block size, fed with audio blocks
// on the audio thread, reset when the host suspends, and saved and loaded with
// the instance's settings (as a satellite of the core's serializer hub).
//
// Threads: Process runs on the host's audio thread and must not allocate, block
// or throw. SetCore, Prepare, Reset, Save and Load run on the thread of the host
// call that causes them, never at the same time as Process on the same service
// for Prepare (hosts change rates and block sizes while suspended).
// Ownership: the service list owns every service; the core is not owned.

#include <cstdint>

#include "framework/serialization/ObjectSerializerHub.h"

class Kavrel;

class KavrelServiceBase : public Serialization::ObjectSerializerSatellite {
public:
    explicit KavrelServiceBase(bool processesAudio) : mProcessesAudio(processesAudio) {}
    KavrelServiceBase(const KavrelServiceBase&) = delete;
    KavrelServiceBase& operator=(const KavrelServiceBase&) = delete;
    ~KavrelServiceBase() override = default;

    // The hub's write slot: a concrete service writes one object named GetName.
    void Save(Serialization::Archive& archive) override {}
    // The hub's read slot: a concrete service reads its object only when the
    // archive holds it, so a settings text without it leaves the service as it was.
    void Load(Serialization::Archive& archive) override {}
    // Overrides call this first, then build what they need from the core.
    virtual void SetCore(Kavrel* core) { mCore = core; }
    virtual void Prepare(float sampleRate, int32_t maxFrames, int32_t channels) {}
    virtual void Reset() {}
    // channels: left then right; both valid for frames samples.
    virtual void Process(float** channels, int32_t frames) {}
    // The service's class name; also the name of its object in settings archives.
    virtual const char* GetName() const = 0;

    // Throws Tarn::Exception when no core has been set.
    Kavrel* GetCore() const;
    bool IsProcessingAudio() const { return mProcessesAudio; }

private:
    Kavrel* mCore = nullptr;
    const bool mProcessesAudio;
};
