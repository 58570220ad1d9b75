#include "fuzz/setchunk/FuzzEdition.h"

#include "framework/serialization/Archive.h"

namespace {

int32_t gPrograms = 1;
bool gKeepsBank = true;

class FuzzMetaClass : public HVWPluginMetaClass {
public:
    FuzzMetaClass()
    {
        ParameterDescriptor reset(FourCCValue(), 2, 1, "", 0.0f, 1.0f, 0.0f, 1.0f, 1, "prmReset");
        reset.mValueNameTexts = {"/", "/"};
        AddParameter(reset);
    }
    static int32_t FourCCValue() { return ('r' << 24) | ('e' << 16) | ('s' << 8) | 't'; }
    PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) override
    {
        return new FuzzCore(platform, config);
    }
    std::string GetName() override { return "KVL Fuzz"; }
    std::string GetProductName() override { return "KVL Fuzz"; }
    std::string GetVersion() override { return "1.0.1"; }
    std::string GetNotice() override { return "Fuzz"; }
    void GetIOConfigurations(std::vector<IOConfig>& configs) override { configs = {{2, 2}}; }
    const char* GetFactoryProgramsText() override
    {
        return "<!-- Halvane Audio Works KVL Fuzz Program Settings -->\n<plugin_programs>\n"
               "<program number=\"0\" name=\"KVL Fuzz\">\n"
               "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n</obj_archive>\n"
               "</program>\n</plugin_programs>\n";
    }
    bool KeepsProgramBank() override { return gKeepsBank; }
    int32_t GetNumPrograms() override { return gPrograms; }
    std::string GetParameterDisplayName(const IOConfig&, int32_t) override { return "Reset"; }
};

HVWPluginMetaClass* CreateFuzzMetaClass()
{
    return new FuzzMetaClass();
}

class FuzzPlatform : public PluginPlatform {
public:
    const char* GetHostName() override { return "Fuzz"; }
    int32_t GetLatency() override { return 0; }
    double GetSampleRate() override { return 44100.0; }
    int32_t GetBlockSize() override { return 1024; }
    void SetLatency(int32_t) override {}
    void SetLatencyAndNotify(int32_t) override {}
    void Reserved6(intptr_t) override {}
    void Reserved7(intptr_t) override {}
    bool IsInputConnected(int32_t) override { return true; }
    bool IsOutputConnected(int32_t) override { return true; }
    int32_t GetNumOutputs() override { return 2; }
    int32_t GetNumInputs() override { return 2; }
    bool IsProcessing() override { return false; }
    bool IsEditorOpen() override { return false; }
    bool GetHostFlag() override { return false; }
    void Reserved16(intptr_t, intptr_t) override {}
    bool ReadDefaultSettings(const char*, std::string&) override { return false; }
    bool WriteDefaultSettings(const char*, const std::string&) override { return false; }
    void AutomateParameter(int32_t, float) override {}
};

}  // namespace

void FuzzState::Write(Serialization::Archive& archive)
{
    archive.WriteInt("count", mCount);
    archive.WriteFloat("gain", mGain);
    archive.WriteString("label", mLabel.c_str());
}

void FuzzState::Read(Serialization::Archive& archive)
{
    mCount = archive.ReadIntOr("count", 0);
    mGain = archive.ReadFloat("gain");
    mLabel = archive.ReadStringOr("label", "");
}

void FuzzCore::SaveState(Serialization::Archive& archive)
{
    mState.WriteObject(archive, "FuzzState");
}

void FuzzCore::LoadState(Serialization::Archive& archive, const HVWPluginSettingsMetaData&)
{
    if (archive.HasAttribute("FuzzState")) {
        mState.ReadObject(archive, "FuzzState");
    }
}

FuzzEdition::FuzzEdition(int32_t programs, bool keepsProgramBank) : mPlatform(new FuzzPlatform())
{
    gPrograms = programs;
    gKeepsBank = keepsProgramBank;
    HVWPluginMetaClass::SetFactory(&CreateFuzzMetaClass);
    HVWPluginMetaClass::AcquireInstance();
}

FuzzEdition::~FuzzEdition()
{
    HVWPluginMetaClass::ReleaseInstance();
}

std::unique_ptr<FuzzCore> FuzzEdition::CreateCore()
{
    return std::make_unique<FuzzCore>(mPlatform.get(), IOConfig{2, 2});
}
