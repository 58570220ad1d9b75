#pragma once
// The panel of the horizontal level meter: the meter container laid out
// horizontally (bars 581 pixels long), the alarm rows of the headroom and
// full-scale-sample alarms, and one field that selects the meter type. The
// container registers the level-meter alarms and follows the configuration
// itself; the panel only steps the meter type (wrapping both ways) through
// the configuration and shows the type's name when the configuration
// announces it.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree; its children go with it. Holds references
// on pictures 5800 and 2000 and a client of the level service; the core, the
// configuration and the alarm manager are not owned.
// Failures: construction throws AppFrame::BadParameter when the core has no
// level service, and what the child frames and pictures throw; the frame
// built so far is deleted with the tree.

#include <array>
#include <cstdint>
#include <string>

#include "framework/controls/ControlContainer.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/TimerClient.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "meters/level/KavrelLevelService.h"
#include "product/services/KavrelServiceClient.h"

class Kavrel;
class KVLAlarmManager;
class KVLAlarmedValueDispFrame;
class KVLLevelMeterConfig;
class KVLMeterContainerFrame;
class KVLValueIncDecFrame;

class KavrelHorMeterFrame : public PixMapDrawFrame,
                            public TimerClient<KavrelHorMeterFrame>,
                            public MessageSubscriber<KavrelHorMeterFrame>,
                            public ControlContainer {
public:
    static constexpr int kWidth = 701;
    static constexpr int kHeight = 163;

    // Control ids of the meter-type field's arrows.
    static constexpr int32_t kMeterTypeUp = 4;
    static constexpr int32_t kMeterTypeDown = 5;

    KavrelHorMeterFrame(Kavrel* core, Frame* parent, int x, int y);
    ~KavrelHorMeterFrame() override;

    // Parts, for tests.
    KVLMeterContainerFrame* GetMeterContainer() const { return mContainer; }
    KVLValueIncDecFrame* GetMeterTypeField() const { return mTypeField; }
    const std::string& GetMeterTypeText() const;
    // The value displays: 0 headroom L, 1 headroom R, 2 full scale L, 3 full scale R.
    KVLAlarmedValueDispFrame* GetValueDisplay(int index) const { return mValueDisplays[static_cast<size_t>(index)]; }

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    void BuildAlarmRows(Kavrel* core);
    void ShowMeterType();
    void HandleLevelConfigMessage(int32_t code);

    KavrelServiceClient<KavrelLevelService> mLevelClient;
    PixMapRef mSkin;
    PixMapRef mControls;
    Kavrel* mCore;
    KVLLevelMeterConfig* mConfig;
    KVLAlarmManager* mAlarmManager;
    KVLMeterContainerFrame* mContainer;
    KVLValueIncDecFrame* mTypeField;
    std::array<KVLAlarmedValueDispFrame*, 4> mValueDisplays;
};
