#pragma once
// One way the host can insert a plug-in: a type code, the plug-in ID, the
// channel formats and the factory of its process objects. The group owns its
// types. Host thread that opens the plug-in only.

#include <cstdint>
#include <string>
#include <vector>

class CEffectProcess;

// Creates a new process object for one plug-in instance; null when none can be
// created. The caller (the library) owns the result.
using EffectProcessFactory = CEffectProcess* (*)();

// Channel formats of a type's input and output.
constexpr int32_t kFormatMono = 0;
constexpr int32_t kFormatStereo = 1;
// The option the library adds itself when the channel formats are set.
constexpr int32_t kOptionFormatsSet = 29;

// Process kinds: how the host runs instances of a type.
constexpr int32_t kProcessKindAudioSuite = 1;
constexpr int32_t kProcessKindRealTime = 3;

class CEffectType {
public:
    virtual ~CEffectType() = default;
    CEffectType(const CEffectType&) = delete;
    CEffectType& operator=(const CEffectType&) = delete;

    void SetNames(const std::string& names) { mNames = names; }
    void SetOneWordSetting(int32_t value) { mOneWordSetting = value; }
    void AddOption(int32_t option) { mOptions.push_back(option); }
    // Also adds kOptionFormatsSet (once).
    void SetChannelFormats(int32_t input, int32_t output, int32_t third);
    void AttachProcessFactory(EffectProcessFactory factory) { mFactory = factory; }
    void SetCode(int32_t code) { mCode = code; }
    void SetPageTableName(const std::string& name) { mPageTableName = name; }
    // Copies names, options, formats, code, page-table name, factory and the
    // one-word setting of another type.
    void CopySettings(const CEffectType& other);

    int32_t GetTypeCode() const { return mTypeCode; }
    int32_t GetPlugInID() const { return mPlugInId; }
    int32_t GetTypeArgument() const { return mTypeArgument; }
    int32_t GetProcessKind() const { return mProcessKind; }
    const std::string& GetNames() const { return mNames; }
    int32_t GetOneWordSetting() const { return mOneWordSetting; }
    const std::vector<int32_t>& GetOptions() const { return mOptions; }
    int32_t GetInputFormat() const { return mInputFormat; }
    int32_t GetOutputFormat() const { return mOutputFormat; }
    int32_t GetThirdFormatValue() const { return mThirdFormatValue; }
    EffectProcessFactory GetProcessFactory() const { return mFactory; }
    int32_t GetCode() const { return mCode; }
    const std::string& GetPageTableName() const { return mPageTableName; }
    // Channel counts of the formats: mono 1, stereo 2.
    int32_t GetNumInputs() const { return mInputFormat == kFormatStereo ? 2 : 1; }
    int32_t GetNumOutputs() const { return mOutputFormat == kFormatStereo ? 2 : 1; }

protected:
    CEffectType(int32_t typeCode, int32_t plugInId, int32_t typeArgument, int32_t processKind);

private:
    int32_t mTypeCode;
    int32_t mPlugInId;
    int32_t mTypeArgument;
    int32_t mProcessKind;
    std::string mNames;
    int32_t mOneWordSetting;
    std::vector<int32_t> mOptions;
    int32_t mInputFormat;
    int32_t mOutputFormat;
    int32_t mThirdFormatValue;
    EffectProcessFactory mFactory;
    int32_t mCode;
    std::string mPageTableName;
};

// A real-time type (process kind 3).
class CEffectTypeRTAS : public CEffectType {
public:
    CEffectTypeRTAS(int32_t typeCode, int32_t plugInId, int32_t typeArgument)
        : CEffectType(typeCode, plugInId, typeArgument, kProcessKindRealTime) {}
};

// An offline (AudioSuite) type (process kind 1).
class CEffectTypeAS : public CEffectType {
public:
    CEffectTypeAS(int32_t typeCode, int32_t plugInId, int32_t typeArgument)
        : CEffectType(typeCode, plugInId, typeArgument, kProcessKindAudioSuite) {}
};
