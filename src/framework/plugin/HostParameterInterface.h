#pragma once
// The plug-in core's parameter role as a host adapter drives it: the host's
// parameter values, the host meters and clip indicators, and the hold that makes
// the core tell the host every notification.
//
// Threads: SetParameter and SetParameterByIndex run on the host's control thread;
// the core hands the values to its editor through atomics. The getters, meters and
// clip indicators may be asked from any host thread.
//
// PluginCore (PluginCore.h) implements every operation and documents its contract.

#include <cstdint>

struct ParameterDescriptor;

class HostParameterInterface {
public:
    // Values are the parameter's native values.
    virtual void SetParameter(const ParameterDescriptor& descriptor, float value) = 0;
    virtual void SetParameterByIndex(int32_t index, float value) = 0;
    virtual float GetParameter(const ParameterDescriptor& descriptor) = 0;
    virtual float GetParameterByIndex(int32_t index) = 0;
    // Raises (true) or lowers (false) a hold; while it is held the core tells the
    // host every parameter notification, also unchanged values and those made
    // while the core changes its own state.
    virtual void ForceHostUpdates(bool force) = 0;

    // A host meter's value, full scale 1.0; -1.0 when the meter clipped.
    virtual float GetHostMeterValue(int32_t meterIndex) = 0;
    virtual void ClearClipIndicators() = 0;

protected:
    // Owned and deleted through HostCoreInterface, never through a role.
    ~HostParameterInterface() = default;
};
