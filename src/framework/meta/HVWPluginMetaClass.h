#pragma once
// The edition meta class: what an edition is (names, version, channel
// configurations, parameters, factory programs) and the factory of its core.
// This base implements what does not depend on the edition; the edition's
// class supplies the pure operations and adds its parameters in its
// constructor.
//
// Process-wide singleton with a reference count: AcquireInstance creates the
// edition's meta class through the installed factory on first use,
// ReleaseInstance deletes it with the last reference. Acquire and release may
// be called from any thread (they are serialised); GetInstance is valid only
// while the caller holds a reference. The parameter table is filled by the
// constructor and read-only afterwards, so every thread may read it.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/meta/HostMeterRecord.h"
#include "framework/meta/IOConfig.h"
#include "framework/meta/ParameterDescriptor.h"

class PluginCore;
class PluginPlatform;
class HVWPluginMetaClass;

// Creates the edition's meta class; the plug-in's entry code installs its
// edition's factory before the first acquisition.
using PluginMetaClassFactory = HVWPluginMetaClass* (*)();

class HVWPluginMetaClass {
public:
    // Decides whether a descriptor may be added; none admits every one.
    using ParameterFilter = bool (*)(const ParameterDescriptor&);

    explicit HVWPluginMetaClass(ParameterFilter filter = nullptr);
    HVWPluginMetaClass(const HVWPluginMetaClass&) = delete;
    HVWPluginMetaClass& operator=(const HVWPluginMetaClass&) = delete;

    // A new core for the platform and configuration, owned by the caller, or
    // none when the edition cannot build one.
    virtual PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) = 0;
    // The edition name: program name of a one-program edition, programs
    // header, settings signature.
    virtual std::string GetName() = 0;
    virtual std::string GetProductName() = 0;
    virtual std::string GetVersion() = 0;
    virtual std::string GetNotice() = 0;
    virtual std::string GetManufacturer();  // "Halvane Audio Works"
    // Replaces the list by the supported configurations, preferred first.
    virtual void GetIOConfigurations(std::vector<IOConfig>& configs) = 0;
    virtual bool SupportsSideChain();  // false
    virtual const char* GetFactoryProgramsText() = 0;
    virtual bool KeepsProgramBank() = 0;
    // Replaces names by the factory program names, in text order.
    virtual void ParseFactoryPrograms(std::vector<std::string>& names);
    virtual int32_t GetNumPrograms() = 0;
    virtual int32_t GetNumParameters();
    virtual std::string GetParameterDisplayName(const IOConfig& config, int32_t index) = 0;
    // The label, else the unit of the kind; empty for an unknown index.
    virtual std::string GetParameterUnit(int32_t index);
    // maxLength -1 (any negative) means unlimited. Empty for an unknown index.
    virtual std::string FormatParameterValue(int32_t index, float value, int32_t maxLength);
    virtual std::string FormatParameterValueWithUnit(int32_t index, float value, int32_t maxLength);
    virtual const ParameterDescriptor* GetParameter(int32_t index);
    virtual const ParameterDescriptor* GetParameterById(int32_t id);
    virtual int32_t GetParameterIndex(int32_t id);
    virtual bool ParametersRepresentCompleteState();  // false
    // Clears the list (when given) and answers whether there are host meters.
    virtual bool GetHostMeters(std::vector<HostMeterRecord>* meters);
    virtual std::string GetDescription();
    virtual ~HVWPluginMetaClass();
    virtual void AddParameter(const ParameterDescriptor& descriptor);

    // The same host-meter query in the form the host adapters call it.
    bool GetHostMeters(const IOConfig& config, std::vector<HostMeterRecord>* meters) { return GetHostMeters(meters); }

    // Singleton. AcquireInstance throws AppFrame::ResAlloc when no factory is
    // installed or it gives none; std::bad_alloc passes through. In both cases
    // the count is unchanged.
    static void SetFactory(PluginMetaClassFactory factory);
    static void AcquireInstance();
    static HVWPluginMetaClass* GetInstance();
    static void ReleaseInstance();  // nothing when the count is 0
    static int32_t GetReferenceCount();

protected:
    // The readable class name for the description (the dynamic type, demangled).
    virtual std::string GetMetaClassName();

private:
    static void BuildValueNames(ParameterDescriptor& descriptor);
    std::string FormatNumber(const ParameterDescriptor& descriptor, float value);

    std::vector<ParameterDescriptor> mParameters;
    ParameterFilter mFilter;
    std::vector<std::string> mUnits;
};

// Holds a reference on the meta-class singleton for its own lifetime.
class MetaClassHolder {
public:
    MetaClassHolder() { HVWPluginMetaClass::AcquireInstance(); }
    ~MetaClassHolder() { HVWPluginMetaClass::ReleaseInstance(); }
    MetaClassHolder(const MetaClassHolder&) = delete;
    MetaClassHolder& operator=(const MetaClassHolder&) = delete;
    HVWPluginMetaClass* Get() const { return HVWPluginMetaClass::GetInstance(); }
    HVWPluginMetaClass* operator->() const { return Get(); }
};
