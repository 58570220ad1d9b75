#pragma once
// An RTAS edition for the simulated host: a real edition's RTAS meta class
// (names, IDs, 'rest', the own chunk) with a TestCore as its core, and knobs a
// test sets before the singleton is created (RtasTestEditionScope).

#include <map>
#include <optional>
#include <vector>

#include "framework/meta/HostMeterRecord.h"
#include "framework/meta/ParameterDescriptor.h"
#include "product/meta/EditionInfo.h"
#include "support/TestCore.h"

struct RtasTestEditionSettings {
    Edition edition = Edition::Multimeter;
    std::optional<std::vector<IOConfig>> configs;  // none: the edition's own
    bool audioSuite = false;
    bool sideChain = false;
    bool optionSlot10 = false;
    bool declaresChunk = true;
    bool noCore = false;
    std::vector<ParameterDescriptor> extraParameters;  // added after 'rest'
    std::vector<HostMeterRecord> meters;
    float coreParameterValue = 0.0f;  // what the core reports for every parameter
};

// The core the test edition creates: a TestCore that answers host meters.
class RtasTestCore : public TestCore {
public:
    using TestCore::TestCore;
    float GetHostMeterValue(int32_t meterId) override;
    void ClearClipIndicators() override;
    void OnControlsStateChunk() override;
    bool SetChunk(const void* data, int32_t size, bool preset) override;
    void SetParameter(const ParameterDescriptor& descriptor, float value) override;

    // Every hook above throws while set, as a failing core would.
    bool mThrow = false;

    std::map<int32_t, float> mMeterValues;
    int32_t mClipClears = 0;
    int32_t mControlsChunks = 0;
};

// Installs the test edition's factory; releases nothing itself (the host's
// group and instances hold the references).
class RtasTestEditionScope {
public:
    explicit RtasTestEditionScope(const RtasTestEditionSettings& settings = {});
    ~RtasTestEditionScope();
    RtasTestEditionScope(const RtasTestEditionScope&) = delete;
    RtasTestEditionScope& operator=(const RtasTestEditionScope&) = delete;
};

RtasTestCore* AsTestCore(HostCoreInterface* core);

// The test edition with one more automatable parameter: 'gain' (index 1, 0 to
// 10, 4 at first).
RtasTestEditionSettings WithGainParameter();
