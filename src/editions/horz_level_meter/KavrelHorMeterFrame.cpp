/*
 * Builds the horizontal level meter's panel on its skin: the meter container, the headroom and
 * full-scale alarm rows, and a meter-type field with two arrows. The arrows step the type through
 * the level configuration, and the field's text follows the configuration's 'mtyp' message rather
 * than the click. Construction needs the level service's configuration and the core's alarm
 * manager, and it throws when either is missing.
 */
#include "editions/horz_level_meter/KavrelHorMeterFrame.h"

#include <vector>

#include "editions/horz_level_meter/HorzLevelMeterLayout.h"
#include "editions/horz_level_meter/HorzLevelMeterPicture.h"
#include "framework/controls/PixMapButton.h"
#include "framework/core/AppFrameException.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/pictures/CommonPictures.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KVLMeterContainerFrame.h"
#include "product/KVLAlarmManager.h"
#include "product/TextConvertor.h"
#include "product/ValueNames.h"
#include "product/alarms/ChannelAlarmRow.h"
#include "product/core/Kavrel.h"
#include "product/editor/KVLFillFrame.h"
#include "product/editor/KVLValueIncDecFrame.h"

namespace {

namespace L = HorzMeterLayout;

// The reference under which the configuration's messages arrive.
constexpr int32_t kConfigSubscription = 0;

// The picture must be registered before the panel's skin reference is made.
int32_t SkinPictureId() {
    // Registers the skin picture before the PixMapRef that is built from this id asks for it.
    HorzMeterPicture::Register();
    return HorzMeterPicture::kPictureId;
}

}  // namespace

// The skin reference is initialised through SkinPictureId(), so the picture is registered before
// it is referenced; mConfig is null when the core has no level service.
KavrelHorMeterFrame::KavrelHorMeterFrame(Kavrel* core, Frame* parent, int x, int y)
    : PixMapDrawFrame(parent, x, y, kWidth, kHeight, 0, 0, nullptr, kOffscreen, 0),
      TimerClient<KavrelHorMeterFrame>(static_cast<PluginServices*>(core), this),
      MessageSubscriber<KavrelHorMeterFrame>(static_cast<PluginServices*>(core)),
      ControlContainer(static_cast<PluginServices*>(core), this),
      mLevelClient(*core->GetServiceList()),
      mSkin(parent->GetUIRoot(), SkinPictureId()),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId),
      mCore(core),
      mConfig(mLevelClient.GetService() != nullptr ? mLevelClient.GetService()->GetConfig() : nullptr),
      mAlarmManager(core->GetAlarmManager()),
      mContainer(nullptr),
      mTypeField(nullptr),
      mValueDisplays{} {
    // Runs after every member is initialised, so a missing service or alarm manager is reported
    // here rather than at the first use.
    if (mConfig == nullptr || mAlarmManager == nullptr) APPFRAME_THROW(AppFrame::BadParameter);
    SetPixMap(mSkin.GetWorld(), 0, 0, false);

    const L::Area& c = L::kMeterContainer;
    // The container draws its background from the skin at its own position, so the source offset
    // equals its place in the panel.
    mContainer = new KVLMeterContainerFrame(core, this, c.x, c.y, c.width, c.height, mSkin.GetWorld(), c.x, c.y);
    if (core->IsMonoConfiguration()) {
        const L::Area& f = L::kMonoFill;
        // In mono, a fill frame covers the part of the skin that belongs to the stereo layout.
        new KVLFillFrame(this, f.x, f.y, f.width, f.height, -1, -1, -1, -1);
    }
    // The alarm rows are built before the type field; each row fills two slots of mValueDisplays.
    BuildAlarmRows(core);

    mTypeField = new KVLValueIncDecFrame(this, L::kMeterTypeField.x, L::kMeterTypeField.y, L::kMeterTypeTextWidth, 2, 2,
                                         TextFrame::kAlignCentre);
    // The increment and decrement arrows report as ids 4 and 5, which OnControlValueChanged maps
    // to +1 and -1.
    AddControl(mTypeField->GetIncrementButton(), kMeterTypeUp, false);
    AddControl(mTypeField->GetDecrementButton(), kMeterTypeDown, false);
    // Shows the current type at once, since no 'mtyp' message arrives for the initial state.
    ShowMeterType();

    // Config messages reach HandleLevelConfigMessage under kConfigSubscription.
    Subscribe(mConfig->GetMsgClass(KVLLevelMeterConfig::kMsgClass), kConfigSubscription,
              &KavrelHorMeterFrame::HandleLevelConfigMessage);
}

KavrelHorMeterFrame::~KavrelHorMeterFrame() {
    // Controls are removed before the skin is detached, so no control outlives its registration
    // with the container.
    RemoveAllControls();
    SetPixMap(nullptr, 0, 0, false);
}

void KavrelHorMeterFrame::BuildAlarmRows(Kavrel* core) {
    struct Row {
        const L::AlarmRow& place;
        const char* left;
        const char* right;
        const char* group;
        const KVLTextConvertor& convertor;
        int32_t decimals;
        int first;  // index of the left display
    };
    const Row rows[] = {
        {L::kHeadroomRow, ValueNames::kLevHeadroomL, ValueNames::kLevHeadroomR, ValueNames::kLevHeadroomGroup,
         KVLHeadroomConvertor::Instance(), 2, 0},
        {L::kFullScaleRow, ValueNames::kLevFullScaleSamL, ValueNames::kLevFullScaleSamR,
         ValueNames::kLevFullScaleSamGroup, KVLIntConvertor::Instance(), 0, 2},
    };
    for (const Row& row : rows) {
        const L::AlarmRow& p = row.place;
        // ChannelAlarmColumns takes the threshold column before the severity column, so the
        // layout's fields are reordered here.
        const ChannelAlarmColumns columns{p.stereoLeftX, p.monoLeftX, p.rightX, p.thresholdX, p.severityX};
        const ChannelAlarmDisplays displays = AddChannelAlarmRow(
            core, this,
            {row.left, row.right, row.group, L::kAlarmRowY, L::kAlarmRowY, columns, &row.convertor, row.decimals});
        // Headroom fills display slots 0 and 1, and full scale fills 2 and 3, left before right,
        // as GetValueDisplay documents.
        mValueDisplays[static_cast<size_t>(row.first)] = displays.left;
        mValueDisplays[static_cast<size_t>(row.first + 1)] = displays.right;
    }
}

const std::string& KavrelHorMeterFrame::GetMeterTypeText() const { return mTypeField->GetValueText()->GetText(); }

void KavrelHorMeterFrame::ShowMeterType() {
    // The name comes from the configuration's current type, not from the field's previous text.
    mTypeField->GetValueText()->SetText(KVLLevelMeterConfig::GetMeterTypeName(mConfig->GetMeterType()), true);
}

void KavrelHorMeterFrame::OnControlValueChanged(int32_t id, int32_t, GenericControl*) {
    // Other controls, such as the alarm rows' controls, are ignored here.
    if (id != kMeterTypeUp && id != kMeterTypeDown) return;
    // StepMeterType receives +1 for the up arrow and -1 for the down arrow; the field's text
    // changes only when the resulting 'mtyp' message arrives.
    mConfig->SetMeterType(KVLLevelMeterConfig::StepMeterType(mConfig->GetMeterType(), id == kMeterTypeUp ? 1 : -1),
                          true);
}

void KavrelHorMeterFrame::HandleLevelConfigMessage(int32_t code) {
    // The container follows every other code itself.
    if (code == FourCharCode("mtyp")) ShowMeterType();
}
