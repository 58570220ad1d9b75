/*
 * Checks that installing an edition's meta class for a host format makes it the one
 * MetaClassHolder returns, with that format's interface, and that a second install replaces the
 * first.
 */
#include <gtest/gtest.h>

#include "editions/common/EditionMetaClasses.h"
#include "framework/meta/RTASPluginMetaClassInterface.h"
#include "framework/meta/VSTPluginMetaClassInterface.h"

TEST(EditionMetaClasses, InstalledEditionBecomesTheSingleton) {
    InstallEditionMetaClass(Edition::StereoAnalyzer, HostFormat::RTAS);
    {
        MetaClassHolder meta;
        EXPECT_EQ(meta->GetName(), "KVL Stereo Analyzer");
        EXPECT_NE(dynamic_cast<RTASPluginMetaClassInterface*>(meta.Get()), nullptr);
    }
    InstallEditionMetaClass(Edition::ClipStatistics, HostFormat::VST);
    {
        MetaClassHolder meta;
        EXPECT_EQ(meta->GetName(), "KVL Statistics");
        EXPECT_NE(dynamic_cast<VSTPluginMetaClassInterface*>(meta.Get()), nullptr);
    }
    // Each holder lives only in its own block, so once both are gone no reference may remain.
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
    HVWPluginMetaClass::SetFactory(nullptr);
}
