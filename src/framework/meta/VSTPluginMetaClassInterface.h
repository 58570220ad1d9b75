#pragma once
// The VST host adapter's view of the edition meta class, reached by a
// dynamic cast of the singleton. Any thread; read-only answers.

#include <cstdint>

class VSTPluginMetaClassInterface {
public:
    virtual ~VSTPluginMetaClassInterface() = default;

    virtual int32_t GetPlugCategory() = 0;  // the host's plug-in category
    virtual int32_t GetUniqueID() = 0;      // four-character code
};

// Joins an edition meta class (Base, an HVWPluginMetaClass) with the VST
// interface.
template <typename Base>
class VstPluginMetaClassBase : public Base, public VSTPluginMetaClassInterface {
public:
    using Base::Base;
};
