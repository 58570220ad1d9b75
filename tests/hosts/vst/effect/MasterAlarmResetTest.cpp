// The host's one parameter, 'rest', reaching a real master alarm through the
// VST effect of an edition, called as a host calls it: the editor opened (its
// master alarm strip registers the master group), setParameter on the effect
// record, then the editor's idle, which hands the change to the product on
// the GUI thread.

#include <gtest/gtest.h>

#include "editions/common/EditionMetaClasses.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "hosts/vst/QuietHost.h"
#include "hosts/vst/editor/VSTEditor.h"
#include "hosts/vst/effect/VSTPlugin.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/vst2/Opcodes.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/core/Kavrel.h"
#include "product/editor/EditionEditor.h"
#include "product/editor/KavrelMainFrame.h"

namespace {

// A small edition editor: the master alarm strip over the balance alarm.
const EditionEditor kMasterStripEditor{[](bool) {
                                           return EditorSize{300, KVLMasterAlarmFrame::GetFrameHeight()};
                                       },
                                       [](Kavrel* core, KavrelMainFrame* main) {
                                           KVLAlarmManager::AlarmParams member;
                                           member.maximum = 100.0f;
                                           member.threshold = 10.0f;
                                           core->GetAlarmManager()->RegisterAlarm(ValueNames::kBalanceLevel, member);
                                           new KVLMasterAlarmFrame(core, main, 0, 0, 300, {ValueNames::kBalanceLevel},
                                                                   0, 30, 10);
                                       }};

class MasterAlarmResetThroughVstTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallEditionMetaClass(Edition::StereoAnalyzer, HostFormat::VST);
        InstallEditionEditor(&kMasterStripEditor);
        mEffect = VstAdapter::CreateVstEffect(&QuietHost);
        ASSERT_NE(mEffect, nullptr);
        auto* plugin = static_cast<VstAdapter::VSTPlugin*>(Vst2::AudioEffect::FromRecord(mEffect));
        mCore = dynamic_cast<Kavrel*>(plugin->GetCore());
        ASSERT_NE(mCore, nullptr);
        Dispatch(Vst2::effOpen);
    }
    void TearDown() override {
        if (mEffect != nullptr) Dispatch(Vst2::effClose);
        InstallEditionEditor(nullptr);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
    // Opens the editor in memory (no host window), paints it as the window's
    // first expose would, and triggers the member.
    void OpenEditorWithTriggeredMaster() {
        ASSERT_EQ(Dispatch(Vst2::effEditOpen), 1);
        Editor()->Paint(Rect{0, 0, 300, KVLMasterAlarmFrame::GetFrameHeight()});
        Dispatch(Vst2::effEditIdle);
        mCore->GetAlarmManager()->UpdateAlarmValue(ValueNames::kBalanceLevel, 50.0f, false, true);
        ASSERT_TRUE(MasterTriggered());
    }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, 0.0f);
    }
    VstAdapter::VSTEditor* Editor() {
        return static_cast<VstAdapter::VSTPlugin*>(Vst2::AudioEffect::FromRecord(mEffect))->GetEditor();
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
    OpenEditorWithTriggeredMaster();
    mEffect->setParameter(mEffect, ResetIndex(), 0.0f);
    Dispatch(Vst2::effEditIdle);
    EXPECT_TRUE(MasterTriggered()) << "0 resets nothing";
    mEffect->setParameter(mEffect, ResetIndex(), 1.0f);
    Dispatch(Vst2::effEditIdle);
    EXPECT_FALSE(MasterTriggered());
    EXPECT_FALSE(mCore->GetAlarmManager()->FindAlarm(ValueNames::kBalanceLevel)->triggered);
    Dispatch(Vst2::effEditClose);
}

TEST_F(MasterAlarmResetThroughVstTest, ResetWhileTheEditorIsClosedChangesNothing) {
    ASSERT_GE(ResetIndex(), 0);
    OpenEditorWithTriggeredMaster();
    Dispatch(Vst2::effEditClose);
    mEffect->setParameter(mEffect, ResetIndex(), 1.0f);
    ASSERT_EQ(Dispatch(Vst2::effEditOpen), 1);
    Editor()->Paint(Rect{0, 0, 300, KVLMasterAlarmFrame::GetFrameHeight()});
    Dispatch(Vst2::effEditIdle);
    EXPECT_TRUE(MasterTriggered()) << "'rest' belongs to the editor";
    Dispatch(Vst2::effEditClose);
}

}  // namespace
