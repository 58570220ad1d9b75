// The host's one parameter, 'rest', reaching a real master alarm through the
// VST effect of an edition, called as a host calls it: setParameter on the
// effect record, then the editor's idle, which hands the change to the
// product on the GUI thread.

#include <gtest/gtest.h>

#include "editions/common/EditionMetaClasses.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "hosts/vst/effect/VSTPlugin.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/vst2/Opcodes.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "product/alarms/MasterAlarm.h"
#include "product/core/Kavrel.h"

namespace {

intptr_t HostCallback(Vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

class MasterAlarmResetThroughVstTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallEditionMetaClass(Edition::StereoAnalyzer, HostFormat::VST);
        mEffect = VstAdapter::CreateVstEffect(&HostCallback);
        ASSERT_NE(mEffect, nullptr);
        auto* plugin = static_cast<VstAdapter::VSTPlugin*>(Vst2::AudioEffect::FromRecord(mEffect));
        mCore = dynamic_cast<Kavrel*>(plugin->GetCore());
        ASSERT_NE(mCore, nullptr);
        Dispatch(Vst2::effOpen);
        KVLAlarmManager& alarms = *mCore->GetAlarmManager();
        KVLAlarmManager::AlarmParams member;
        member.maximum = 100.0f;
        member.threshold = 10.0f;
        alarms.RegisterAlarm(ValueNames::kBalanceLevel, member);
        RegisterMasterAlarm(&alarms, {ValueNames::kBalanceLevel});
        alarms.UpdateAlarmValue(ValueNames::kBalanceLevel, 50.0f, false, true);
        ASSERT_TRUE(MasterTriggered());
    }
    void TearDown() override {
        if (mEffect != nullptr) Dispatch(Vst2::effClose);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, 0.0f);
    }
    int32_t ResetIndex() {
        MetaClassHolder meta;
        const ParameterDescriptor* reset = meta->GetParameterById(FourCharCode("rest"));
        return reset != nullptr ? reset->mIndex : -1;
    }
    bool MasterTriggered() { return mCore->GetAlarmManager()->FindAlarm(ValueNames::kMasterAlarm)->triggered; }

    Vst2::AEffect* mEffect = nullptr;
    Kavrel* mCore = nullptr;
};

TEST_F(MasterAlarmResetThroughVstTest, ResetFromTheHostClearsTheMasterGroupWhileTheEditorIsOpen) {
    ASSERT_GE(ResetIndex(), 0);
    if (Dispatch(Vst2::effEditOpen) == 0) {
        GTEST_SKIP() << "this VST effect has no editor yet, so the editor-only 'rest' is not delivered";
    }
    Dispatch(Vst2::effEditIdle);
    mEffect->setParameter(mEffect, ResetIndex(), 0.0f);
    Dispatch(Vst2::effEditIdle);
    EXPECT_TRUE(MasterTriggered()) << "0 resets nothing";
    mEffect->setParameter(mEffect, ResetIndex(), 1.0f);
    Dispatch(Vst2::effEditIdle);
    EXPECT_FALSE(MasterTriggered());
    EXPECT_FALSE(mCore->GetAlarmManager()->FindAlarm(ValueNames::kBalanceLevel)->triggered);
    Dispatch(Vst2::effEditClose);
}

TEST_F(MasterAlarmResetThroughVstTest, ResetWithoutAnOpenEditorChangesNothing) {
    ASSERT_GE(ResetIndex(), 0);
    mEffect->setParameter(mEffect, ResetIndex(), 1.0f);
    mCore->DeliverParameterChanges();
    EXPECT_TRUE(MasterTriggered()) << "'rest' belongs to the editor";
}

}  // namespace
