#pragma once
// The RTAS host adapter's view of the edition meta class, reached by a
// dynamic cast of the singleton. Name lists are newline-separated, longest
// first. Any thread; read-only answers.

#include <cstdint>
#include <string>

class RTASPluginMetaClassInterface {
public:
    virtual ~RTASPluginMetaClassInterface() = default;

    virtual int32_t GetTypeArgument() = 0;
    virtual int32_t GetPlugInID() = 0;
    // The own chunk's ID and name; false when the edition declares none.
    virtual bool GetChunkInfo(int32_t& chunkId, std::string& chunkName) = 0;
    virtual std::string GetNames() = 0;
    virtual std::string GetMonoNames() = 0;    // one-channel effect type
    virtual std::string GetStereoNames() = 0;  // two-channel effect type
    virtual bool ReservedQuery(int32_t a, int32_t b, int32_t c, int32_t d) = 0;
    virtual bool SupportsAudioSuite() = 0;
    virtual bool DeclaresAudioSuiteTypes() = 0;
    virtual bool SupportsRTAS() = 0;
    virtual bool OptionSlot10() = 0;
    virtual bool HasSideChainInput() = 0;

    // The adapter's name for DeclaresAudioSuiteTypes.
    bool UsesAudioSuiteOption() { return DeclaresAudioSuiteTypes(); }
};

// Joins an edition meta class (Base, an HVWPluginMetaClass) with the RTAS
// interface and gives the interface's defaults; the edition's RTAS class
// supplies the plug-in ID, the names and the chunk.
template <typename Base>
class RTASPluginMetaClassBase : public Base, public RTASPluginMetaClassInterface {
public:
    using Base::Base;

    int32_t GetTypeArgument() override { return 0; }
    std::string GetMonoNames() override { return GetNames(); }
    std::string GetStereoNames() override { return GetNames(); }
    bool ReservedQuery(int32_t, int32_t, int32_t, int32_t) override { return false; }
    bool SupportsAudioSuite() override { return false; }
    bool DeclaresAudioSuiteTypes() override { return SupportsAudioSuite(); }
    bool SupportsRTAS() override { return true; }
    bool OptionSlot10() override { return false; }
    bool HasSideChainInput() override { return false; }
};
