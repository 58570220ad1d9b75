// The multimeter panel's four settings imports: one section's configuration
// and alarm values taken from a settings file the user chooses.

#include <memory>
#include <string>
#include <vector>

#include "editions/multimeter/KVLMiniComboFrame.h"
#include "framework/plugin/ErrorDisplay.h"
#include "framework/serialization/ArchiveScopes.h"
#include "framework/serialization/XMLArchive.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/phase/KVLPhaseConfig.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "product/core/Kavrel.h"
#include "product/editor/OpenSettingsFileArchive.h"
#include "spectrum/KVLSpecConfig.h"

namespace {

constexpr char kAlarmManagerObject[] = "KVLAlarmManager";
constexpr char kNoDataCaption[] = "No data was found.";

}  // namespace

const std::vector<std::string>& KVLMiniComboFrame::LevelImportAlarmNames() {
    using namespace ValueNames;
    static const std::vector<std::string> names{kLevFullScaleSamL, kLevFullScaleSamR, kLevFullScaleSamGroup,
                                                kLevHeadroomL,     kLevHeadroomR,     kLevHeadroomGroup,
                                                kLevOverloadL,     kLevOverloadR,     kLevOverloadGroup};
    return names;
}

const std::vector<std::string>& KVLMiniComboFrame::ClipStatsImportAlarmNames() {
    using namespace ValueNames;
    // The rows' severity buttons show the severity of their group (the first
    // of their names in order), so the groups of the shown rows come too.
    static const std::vector<std::string> names{
        kClipIncidentsLeft,  kClipIncidentsRight, kMaxClipRunLeft,     kMaxClipRunRight,      kClipsLeft,
        kClipsRight,         kOverIncidentsLeft,  kOverIncidentsRight, kConsecutiveOversLeft, kConsecutiveOversRight,
        kOversLeft,          kOversRight,         kHiddenClipsLeft,    kHiddenClipsRight,     kHiddenClipsGroup,
        kClipIncidentsGroup, kMaxClipRunGroup,    kClipsGroup};
    return names;
}

const std::vector<std::string>& KVLMiniComboFrame::PhaseImportAlarmNames() {
    static const std::vector<std::string> names{ValueNames::kCorrelationAvg, ValueNames::kBalanceLevel};
    return names;
}

void KVLMiniComboFrame::ImportSpecSettings() {
    ImportSettings("KVLGeneralSpecService", *mSpecConfig, "KVLSpecConfig", nullptr);
}

void KVLMiniComboFrame::ImportLevelSettings() {
    ImportSettings("KavrelLevelService", *mLevelConfig, "KVLLevelMeterConfig", &LevelImportAlarmNames());
}

void KVLMiniComboFrame::ImportPhaseSettings() {
    ImportSettings("KavrelPhaseService", *mPhaseConfig, "KVLPhaseConfig", &PhaseImportAlarmNames());
}

void KVLMiniComboFrame::ImportClipStatsSettings() {
    ImportSettings("KVLClipStatsService", *mClipConfig, "KVLClipStatsConfig", &ClipStatsImportAlarmNames());
}

void KVLMiniComboFrame::ReportNoData() { ErrorDisplay(mCore, kNoDataCaption, "", 0, 1); }

void KVLMiniComboFrame::ImportSettings(const char* serviceName, Serialization::Serializable& config,
                                       const char* configName, const std::vector<std::string>* alarmNames) {
    // Runs once the user has chosen a file (the editor keeps running meanwhile); a
    // cancelled choice, an unreadable file or a text that is no archive says nothing. The
    // names are static and the configuration lives with the core.
    Serialization::Serializable* target = &config;
    OpenSettingsFileArchive(this,
                            [this, serviceName, target, configName, alarmNames](Serialization::XMLArchive& archive) {
                                try {
                                    {
                                        Serialization::ArchivePathScope service(archive, {serviceName});
                                        if (service.IsEntered()) {
                                            // Applies the settings; the configuration announces them.
                                            target->ReadObject(archive, configName);
                                        } else {
                                            ReportNoData();
                                        }
                                    }
                                    if (alarmNames != nullptr) {
                                        Serialization::ArchivePathScope alarms(archive, {kAlarmManagerObject});
                                        if (alarms.IsEntered())
                                            mAlarmManager->ReadReplacingSeverity(*alarmNames, archive, 0);
                                    }
                                } catch (...) {
                                    // What was applied before the failure stays.
                                    ReportNoData();
                                }
                            });
}
