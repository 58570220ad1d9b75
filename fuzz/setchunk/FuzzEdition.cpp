/*
 * Defines the fuzz edition: a meta class with one parameter and one factory program, whose program
 * count and bank choice come from two file-level values that FuzzEdition's constructor sets.
 * FuzzState writes its count, gain and label, and reads count and label with fallbacks but gain
 * without one. FuzzCore saves that state under "FuzzState" and loads it only when the attribute is
 * present. The constructor stores the shape, installs the factory and then acquires the meta class
 * instance; the destructor releases it.
 */
#include "fuzz/setchunk/FuzzEdition.h"

#include "framework/core/FourCharCode.h"
#include "framework/serialization/Archive.h"

namespace {

// The meta class's overrides read these on every call, so they answer with the values of the last
// FuzzEdition constructed.
int32_t gPrograms = 1;
bool gKeepsBank = true;

class FuzzMetaClass : public HVWPluginMetaClass {
public:
    FuzzMetaClass() {
        ParameterDescriptor reset(FourCharCode("rest"), 2, 1, "", 0.0f, 1.0f, 0.0f, 1.0f, 1, "prmReset");
        reset.mValueNameTexts = {"/", "/"};
        AddParameter(reset);
    }
    PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) override {
        // Returns a new core as a raw pointer.
        return new FuzzCore(platform, config);
    }
    std::string GetName() override { return "KVL Fuzz"; }
    std::string GetProductName() override { return "KVL Fuzz"; }
    std::string GetVersion() override { return "1.0.1"; }
    std::string GetNotice() override { return "Fuzz"; }
    void GetIOConfigurations(std::vector<IOConfig>& configs) override { configs = {{2, 2}}; }
    const char* GetFactoryProgramsText() override {
        return "<!-- Halvane Audio Works KVL Fuzz Program Settings -->\n<plugin_programs>\n"
               "<program number=\"0\" name=\"KVL Fuzz\">\n"
               "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n</obj_archive>\n"
               "</program>\n</plugin_programs>\n";
    }
    bool KeepsProgramBank() override { return gKeepsBank; }
    int32_t GetNumPrograms() override { return gPrograms; }
    std::string GetParameterDisplayName(const IOConfig&, int32_t) override { return "Reset"; }
};

HVWPluginMetaClass* CreateFuzzMetaClass() { return new FuzzMetaClass(); }

}  // namespace

void FuzzState::Write(Serialization::Archive& archive) {
    archive.WriteInt("count", mCount);
    archive.WriteFloat("gain", mGain);
    archive.WriteString("label", mLabel.c_str());
}

void FuzzState::Read(Serialization::Archive& archive) {
    mCount = archive.ReadIntOr("count", 0);
    // Unlike count and label, gain is read with no fallback value.
    mGain = archive.ReadFloat("gain");
    mLabel = archive.ReadStringOr("label", "");
}

void FuzzCore::SaveState(Serialization::Archive& archive) { mState.WriteObject(archive, "FuzzState"); }

void FuzzCore::LoadState(Serialization::Archive& archive, const HVWPluginSettingsMetaData&) {
    // Without a FuzzState attribute, mState keeps the values it had.
    if (archive.HasAttribute("FuzzState")) {
        mState.ReadObject(archive, "FuzzState");
    }
}

FuzzEdition::FuzzEdition(int32_t programs, bool keepsProgramBank) : mPlatform(new FakePluginPlatform()) {
    // The fake platform is told that its default settings cannot be written.
    mPlatform->mDefaultSettingsWritable = false;
    gPrograms = programs;
    gKeepsBank = keepsProgramBank;
    // The shape and the factory are set before AcquireInstance, so the instance it holds answers
    // with this edition's program count and bank choice.
    HVWPluginMetaClass::SetFactory(&CreateFuzzMetaClass);
    HVWPluginMetaClass::AcquireInstance();
}

// Balances the AcquireInstance made in the constructor.
FuzzEdition::~FuzzEdition() { HVWPluginMetaClass::ReleaseInstance(); }

std::unique_ptr<FuzzCore> FuzzEdition::CreateCore() {
    // Each core gets a raw pointer to the platform this edition owns, so it must not outlive the
    // edition.
    return std::make_unique<FuzzCore>(mPlatform.get(), IOConfig{2, 2});
}
