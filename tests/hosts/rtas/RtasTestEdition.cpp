/*
 * Builds the RTAS test edition from one file-scope settings copy that drives both the core factory
 * and a meta class derived from the real edition's RTAS meta class. The meta class's overrides
 * answer from those settings rather than from the edition. RtasTestEditionScope copies the
 * settings in and installs CreateRtasTestMetaClass as the meta-class factory, so the settings must
 * be in place before the host first asks for the meta class. RtasTestCore wraps TestCore hooks so
 * a test can make each one throw through mThrow, and it counts some of the calls.
 */
#include "hosts/rtas/RtasTestEdition.h"

#include <stdexcept>

#include "framework/core/FourCharCode.h"

#include "product/meta/HVWRtasKavrelMetaClass.h"

namespace {

// Each scope's constructor overwrites this copy whole, and nothing here resets it when the scope
// ends, so it keeps the last test's values.
RtasTestEditionSettings gSettings;

// Core factory handed to the base meta class. With noCore it yields null, as a core that fails to
// be created would, and every core it does make starts out reporting coreParameterValue.
PluginCore* MakeTestCore(PluginPlatform* platform, const IOConfig& config) {
    if (gSettings.noCore) {
        return nullptr;
    }
    auto* core = new RtasTestCore(platform, config);
    core->mParameterValue = gSettings.coreParameterValue;
    return core;
}

class RtasTestMetaClass : public HVWRtasKavrelMetaClass {
public:
    // Extra parameters are appended after the base constructor has set up the edition, so they
    // follow the edition's own parameters.
    RtasTestMetaClass() : HVWRtasKavrelMetaClass(::GetEditionInfo(gSettings.edition), &MakeTestCore) {
        for (const ParameterDescriptor& descriptor : gSettings.extraParameters) {
            AddParameter(descriptor);
        }
    }
    using HVWRtasKavrelMetaClass::GetHostMeters;

    // A configs list that is set replaces the edition's own entirely, so a set but empty list
    // yields no configurations instead of falling back.
    void GetIOConfigurations(std::vector<IOConfig>& configs) override {
        if (gSettings.configs) {
            configs = *gSettings.configs;
        } else {
            HVWRtasKavrelMetaClass::GetIOConfigurations(configs);
        }
    }
    bool SupportsAudioSuite() override { return gSettings.audioSuite; }
    bool HasSideChainInput() override { return gSettings.sideChain; }
    bool OptionSlot10() override { return gSettings.optionSlot10; }
    // This short-circuits: with declaresChunk false the base is never asked, and chunkId and
    // chunkName stay untouched.
    bool GetChunkInfo(int32_t& chunkId, std::string& chunkName) override {
        return gSettings.declaresChunk && HVWRtasKavrelMetaClass::GetChunkInfo(chunkId, chunkName);
    }
    // A null meters pointer only asks whether any meters exist; the answer is true exactly when
    // the settings list at least one.
    bool GetHostMeters(std::vector<HostMeterRecord>* meters) override {
        if (meters != nullptr) {
            *meters = gSettings.meters;
        }
        return !gSettings.meters.empty();
    }
};

HVWPluginMetaClass* CreateRtasTestMetaClass() { return new RtasTestMetaClass(); }

}  // namespace

// Meter IDs that are not in mMeterValues read as 0.0f instead of failing.
float RtasTestCore::GetHostMeterValue(int32_t meterId) {
    if (mThrow) {
        throw std::runtime_error("meter failed");
    }
    const auto found = mMeterValues.find(meterId);
    return found != mMeterValues.end() ? found->second : 0.0f;
}

// The call is counted before the throw, so a failing call still shows up in mControlsChunks.
void RtasTestCore::OnControlsStateChunk() {
    ++mControlsChunks;
    if (mThrow) {
        throw std::runtime_error("controls chunk failed");
    }
}

bool RtasTestCore::SetChunk(const void* data, int32_t size, bool preset) {
    if (mThrow) {
        throw std::runtime_error("chunk failed");
    }
    return TestCore::SetChunk(data, size, preset);
}

void RtasTestCore::SetParameter(const ParameterDescriptor& descriptor, float value) {
    if (mThrow) {
        throw std::runtime_error("parameter failed");
    }
    TestCore::SetParameter(descriptor, value);
}

// Unlike the controls-chunk hook, a throwing call is not counted here, because the check comes
// before the increment.
void RtasTestCore::ClearClipIndicators() {
    if (mThrow) {
        throw std::runtime_error("clip clear failed");
    }
    ++mClipClears;
    TestCore::ClearClipIndicators();
}

// The settings are copied before the factory is installed, so the meta class it builds on request
// sees them.
RtasTestEditionScope::RtasTestEditionScope(const RtasTestEditionSettings& settings) {
    gSettings = settings;
    HVWPluginMetaClass::SetFactory(&CreateRtasTestMetaClass);
}

// Only the factory is cleared here; gSettings keeps its values and any meta class already created
// stays alive.
RtasTestEditionScope::~RtasTestEditionScope() { HVWPluginMetaClass::SetFactory(nullptr); }

// Returns null when the core is not an RtasTestCore, for example when another factory made it.
RtasTestCore* AsTestCore(HostCoreInterface* core) { return dynamic_cast<RtasTestCore*>(core); }

RtasTestEditionSettings WithGainParameter() {
    RtasTestEditionSettings settings;
    // Per the header, this is 'gain' with a range of 0 to 10 and a starting value of 4; the other
    // arguments are passed as they stand.
    settings.extraParameters = {
        ParameterDescriptor(FourCharCode("gain"), 0, kParamKindLinear, "", 0.0f, 10.0f, 4.0f, 1.0f, 1, "prmGain")};
    return settings;
}
