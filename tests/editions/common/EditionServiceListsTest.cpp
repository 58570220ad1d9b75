/*
 * Builds each edition's core on a fake platform and checks the names of its services, in the order
 * its service list holds them. ServiceNames does the building for one edition at a time, with its
 * own error recorder and meta-class scope, and gives an empty list when the edition has no core
 * factory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "product/core/Kavrel.h"
#include "support/ErrorRecorder.h"
#include "support/FakePluginPlatform.h"
#include "support/TestMetaClass.h"

namespace {

std::vector<std::string> ServiceNames(Edition edition) {
    ErrorRecorder errors;
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    const KavrelCoreFactory factory = GetEditionCoreFactory(edition);
    if (factory == nullptr) return {};
    std::unique_ptr<PluginCore> core(factory(&platform, IOConfig{2, 2}));
    std::vector<std::string> names;
    // The factory returns a PluginCore, which is cast to Kavrel to reach its service list; the
    // expectations compare names in that list's order.
    for (KavrelServiceBase* s : static_cast<Kavrel*>(core.get())->GetServiceList()->GetServices()) {
        names.push_back(s->GetName());
    }
    return names;
}

TEST(EditionServiceLists, MeterEditionsHoldTheirServicesInOrder) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(ServiceNames(Edition::LevelMeter), (Names{"KavrelLevelService", "DummyService"}));
    EXPECT_EQ(ServiceNames(Edition::HorzLevelMeter), (Names{"KavrelLevelService", "DummyService"}));
    EXPECT_EQ(ServiceNames(Edition::StereoAnalyzer), (Names{"KavrelBalanceService", "KavrelPhaseService"}));
    EXPECT_EQ(ServiceNames(Edition::ClipStatistics), (Names{"DummyService", "KVLClipStatsService"}));
}

TEST(EditionServiceLists, SpectrumEditionsHoldTheSpectrumServicesInOrder) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(ServiceNames(Edition::Multimeter),
              (Names{"KVLGeneralSpecService", "KavrelSpecService", "KavrelLevelService", "KavrelBalanceService",
                     "KavrelPhaseService", "Kavrel3rdOctAnalysisService", "KVLClipStatsService"}));
    EXPECT_EQ(ServiceNames(Edition::SpectrumAnalyzer),
              (Names{"KVLGeneralSpecService", "KavrelSpecService", "Kavrel3rdOctAnalysisService"}));
}

}  // namespace
