/*
 * Builds the RTAS plug-in's effect group. The constructor registers the maker names, the plug-in
 * names and a group option. DeclareEffectTypes then walks the edition's IO configurations and adds
 * AudioSuite and real-time effect types, as the meta class's RTAS interface allows. A real-time
 * type built later in the walk copies its settings from one built earlier when there is one.
 */
#include "hosts/rtas/HVWGroup.h"

#include <memory>
#include <vector>

#include "framework/core/AppFrameException.h"
#include "framework/core/FourCharCode.h"
#include "framework/meta/RTASPluginMetaClassInterface.h"
#include "hosts/rtas/HVWPTProcessAS.h"

namespace RtasAdapter {

const int32_t kManufacturerID = FourCharCode("Halv");

RTASPluginMetaClassInterface& GetRtasInterface(HVWPluginMetaClass* meta) {
    // A meta class without the RTAS interface casts to null, which becomes AppFrame::BadParameter,
    // so callers get a usable reference or an exception.
    auto* rtas = dynamic_cast<RTASPluginMetaClassInterface*>(meta);
    if (rtas == nullptr) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    return *rtas;
}

}  // namespace RtasAdapter

namespace {

constexpr int32_t kPlugInNamesValue = 1;
constexpr int32_t kGroupOption = 14;
constexpr int32_t kOneWordSetting = 6;
constexpr int32_t kOptionBase = 8;
constexpr int32_t kOptionAudioSuite = 13;
constexpr int32_t kOptionRealTime = 30;
constexpr int32_t kOptionSideChain = 5;
constexpr int32_t kOptionAudioSuiteExtra = 27;
const int32_t kRealTimeCode = FourCharCode("rt71");

void AddSideChainOption(CEffectType& type, RTASPluginMetaClassInterface& rtas) {
    // The side-chain option is added only when the edition declares a side-chain input.
    if (rtas.HasSideChainInput()) {
        type.AddOption(kOptionSideChain);
    }
}

// The settings every real-time type has when it copies from no other type.
void SetOwnRealTimeSettings(CEffectType& type, RTASPluginMetaClassInterface& rtas, const std::string& names,
                            bool checkOptionSlot10) {
    type.SetNames(names);
    type.SetCode(kRealTimeCode);
    type.AddOption(kOptionBase);
    // checkOptionSlot10 decides whether OptionSlot10 may suppress the real-time option. The
    // mono-to-stereo path passes true and the stereo path false, so a stereo type built on its own
    // always gets the option.
    if (!checkOptionSlot10 || !rtas.OptionSlot10()) {
        type.AddOption(kOptionRealTime);
    }
    AddSideChainOption(type, rtas);
    type.SetOneWordSetting(kOneWordSetting);
    // No channel formats and no page table are set here; callers add those afterwards.
    type.AttachProcessFactory(&CreateEffectProcess);
}

CEffectType* MakeAudioSuiteType(int32_t code, int32_t format, const std::string& names,
                                RTASPluginMetaClassInterface& rtas) {
    // The unique_ptr frees the type if any setter throws; release hands it over only once it is
    // complete.
    auto type = std::make_unique<CEffectTypeAS>(code, rtas.GetPlugInID(), rtas.GetTypeArgument());
    type->SetNames(names);
    type->SetOneWordSetting(kOneWordSetting);
    type->AddOption(kOptionBase);
    type->AddOption(kOptionAudioSuite);
    AddSideChainOption(*type, rtas);
    // Input and output share one format, and the third argument is 0 for every type in this file.
    type->SetChannelFormats(format, format, 0);
    if (rtas.UsesAudioSuiteOption()) {
        type->AddOption(kOptionAudioSuiteExtra);
    }
    type->AttachProcessFactory(&CreateEffectProcess);
    return type.release();
}

}  // namespace

HVWGroup::HVWGroup() : CEffectGroup(), mMetaClass(), mMetaClassAgain(), mNames() {
    DefineManufacturerNames(RtasAdapter::kManufacturerNames, RtasAdapter::kManufacturerID);
    // A missing RTAS interface throws here, after the maker names are already defined.
    RTASPluginMetaClassInterface& rtas = RtasAdapter::GetRtasInterface(mMetaClass.Get());
    // mNames is kept for the group's lifetime and also serves as the names of real-time types that
    // copy from no other type.
    mNames = rtas.GetNames();
    DefinePlugInNames(mNames, kPlugInNamesValue);
    AddGroupOption(kGroupOption);
}

HVWGroup::~HVWGroup() = default;

int32_t HVWGroup::InitGroup() { return CEffectGroup::InitGroup(); }

void HVWGroup::DeclareEffectTypes() {
    HVWPluginMetaClass* meta = mMetaClass.Get();
    std::vector<IOConfig> configs;
    // The order of configs decides which earlier type a later real-time type copies from.
    meta->GetIOConfigurations(configs);
    RTASPluginMetaClassInterface& rtas = RtasAdapter::GetRtasInterface(meta);

    // Non-owning pointers to types already passed to AddEffectType, used only as copy sources
    // during this walk.
    const CEffectType* monoRealTime = nullptr;
    const CEffectType* stereoRealTime = nullptr;
    for (const IOConfig& config : configs) {
        // Configurations other than {1, 1}, {1, 2} and {2, 2} add no type.
        if (config == IOConfig{1, 1}) {
            if (rtas.SupportsAudioSuite()) {
                AddEffectType(MakeAudioSuiteType(FourCharCode("mnAS"), kFormatMono, rtas.GetMonoNames(), rtas));
            }
            if (rtas.SupportsRTAS()) {
                auto type =
                    std::make_unique<CEffectTypeRTAS>(FourCharCode("mnRT"), rtas.GetPlugInID(), rtas.GetTypeArgument());
                type->SetNames(mNames);
                type->SetOneWordSetting(kOneWordSetting);
                type->AddOption(kOptionBase);
                if (!rtas.OptionSlot10()) {
                    type->AddOption(kOptionRealTime);
                }
                AddSideChainOption(*type, rtas);
                type->SetChannelFormats(kFormatMono, kFormatMono, 0);
                type->AttachProcessFactory(&CreateEffectProcess);
                // The mono type gets the same options as the checkOptionSlot10 = true path, but
                // sets its code after the formats and also gets a page table.
                type->SetCode(kRealTimeCode);
                type->SetPageTableName(RtasAdapter::kPageTableName);
                // get() is read before release(), because release empties the unique_ptr.
                monoRealTime = type.get();
                AddEffectType(type.release());
            }
        } else if (config == IOConfig{1, 2}) {
            if (rtas.SupportsRTAS()) {
                auto type =
                    std::make_unique<CEffectTypeRTAS>(FourCharCode("msRT"), rtas.GetPlugInID(), rtas.GetTypeArgument());
                // The mono type comes first, then a stereo type seen earlier; so configs {2, 2}
                // then {1, 2} make the mono-to-stereo type copy the stereo one.
                if (monoRealTime != nullptr) {
                    type->CopySettings(*monoRealTime);
                } else if (stereoRealTime != nullptr) {
                    type->CopySettings(*stereoRealTime);
                } else {
                    SetOwnRealTimeSettings(*type, rtas, mNames, true);
                }
                // Formats and page table are set after the copy in every branch, so each type ends
                // with its own.
                type->SetChannelFormats(kFormatMono, kFormatStereo, 0);
                type->SetPageTableName(RtasAdapter::kPageTableName);
                AddEffectType(type.release());
            }
        } else if (config == IOConfig{2, 2}) {
            if (rtas.SupportsAudioSuite()) {
                AddEffectType(MakeAudioSuiteType(FourCharCode("StAS"), kFormatStereo, rtas.GetStereoNames(), rtas));
            }
            if (rtas.SupportsRTAS()) {
                auto type =
                    std::make_unique<CEffectTypeRTAS>(FourCharCode("StRT"), rtas.GetPlugInID(), rtas.GetTypeArgument());
                // The stereo type copies only from the mono type, never from a mono-to-stereo one.
                if (monoRealTime != nullptr) {
                    type->CopySettings(*monoRealTime);
                } else {
                    SetOwnRealTimeSettings(*type, rtas, mNames, false);
                }
                type->SetChannelFormats(kFormatStereo, kFormatStereo, 0);
                type->SetPageTableName(RtasAdapter::kPageTableName);
                // Recorded so that a later {1, 2} entry without a mono type can copy from it.
                stereoRealTime = type.get();
                AddEffectType(type.release());
            }
        }
    }
}
