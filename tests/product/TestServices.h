/*
 * Builds the test services from one template. N picks the name from kNames, and Audio goes to the
 * KavrelService base, which also receives the service type and a client of it. Lifecycle calls
 * append "Name:call" entries to ServiceLog() in arrival order, so a test can read back one
 * sequence across all services. Process counts and copies blocks only when the base's
 * ShouldProcess() allows it. Save and Load carry mValue through the Serializable Write and Read.
 */
#pragma once
// Services for product tests: they write every call into one shared log and
// save one integer in an object named after themselves.

#include <string>
#include <vector>

#include "framework/serialization/Archive.h"
#include "framework/serialization/Serializable.h"
#include "product/services/KavrelService.h"
#include "product/services/KavrelServiceClient.h"

// The calls of every test service, in order ("S1:Prepare 48000 256 2", ...).
std::vector<std::string>& ServiceLog();

// N must be 0, 1 or 2, since it indexes kNames for both the name and the log prefix.
template <int N, bool Audio>
class TestService : public KavrelService<TestService<N, Audio>, Audio, KavrelServiceClient<TestService<N, Audio>>>,
                    public Serialization::Serializable {
public:
    TestService() { Log("new"); }
    ~TestService() override { Log("delete"); }

    const char* GetName() const override { return kNames[N]; }
    void SetCore(Kavrel* core) override {
        KavrelServiceBase::SetCore(core);
        Log("SetCore");
    }
    void Prepare(float rate, int32_t frames, int32_t channels) override {
        // The rate is truncated to an integer, so 44100.9f logs as "44100".
        Log("Prepare " + std::to_string(static_cast<int>(rate)) + " " + std::to_string(frames) + " " +
            std::to_string(channels));
    }
    void Reset() override { Log("Reset"); }
    void Process(float** channels, int32_t frames) override {
        if (!this->ShouldProcess()) {
            return;
        }
        ++mBlocks;
        // assign replaces the previous copy, so only the last processed block is kept. channels
        // must hold at least two buffers of frames samples.
        mLeft.assign(channels[0], channels[0] + frames);
        mRight.assign(channels[1], channels[1] + frames);
    }
    void Save(Serialization::Archive& archive) override { WriteObject(archive, GetName()); }
    void Load(Serialization::Archive& archive) override {
        // With no entry under the name, mValue keeps whatever it held before.
        if (archive.HasAttribute(GetName())) {
            ReadObject(archive, GetName());
        }
    }
    const char* GetTypeName() const override { return "TestServiceState"; }
    // Only mValue is stored; mBlocks and the sample copies are not.
    void Write(Serialization::Archive& archive) override { archive.WriteInt("value", mValue); }
    void Read(Serialization::Archive& archive) override { mValue = archive.ReadInt("value"); }

    int32_t mValue = 0;
    int32_t mBlocks = 0;
    std::vector<float> mLeft;
    std::vector<float> mRight;

private:
    static constexpr const char* kNames[] = {"ServiceA", "ServiceB", "ServiceC"};
    // An entry reads like "ServiceB:Reset".
    void Log(const std::string& what) { ServiceLog().push_back(std::string(kNames[N]) + ":" + what); }
};

// A: no audio; B and C process audio (C consults its clients).
using ServiceA = TestService<0, false>;
using ServiceB = TestService<1, true>;
using ServiceC = TestService<2, true>;
using TestServiceList = ServiceListOf<ServiceA, ServiceB, ServiceC>;
