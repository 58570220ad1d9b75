#pragma once
// Shows and edits the threshold of one or more alarms: a text field (edited
// in place on a double click) with a decrement and an increment arrow that
// step the threshold and repeat while held. Every change goes to all listed
// alarms; the field follows the threshold of the first listed name (after
// sorting).
//
// Typed text is read independent of the C locale, a ',' counting as the
// decimal point; text that does not start with a number sets 0 (which the
// manager clamps to the alarm's minimum). Non-finite input ("inf", "nan",
// numbers beyond the float range) is refused: the threshold stays.
//
// Threads: GUI thread only.
// Failures: an empty name list throws AppFrame::BadParameter.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/MessageSubscriber.h"
#include "framework/gui/Frame.h"
#include "framework/gui/PluginUIRoot.h"
#include "product/KVLAlarmManager.h"

class InstantActionButton;
class Kavrel;
class StaticTextPMFrame;

class KVLAlarmTHDispFrame : public Frame, public MessageSubscriber<KVLAlarmTHDispFrame> {
public:
    static constexpr int kWidth = 55;
    static constexpr int kHeight = 11;

    KVLAlarmTHDispFrame(Kavrel* core, Frame* parent, int x, int y, const std::vector<std::string>& names,
                        int32_t decimals, float step);
    ~KVLAlarmTHDispFrame() override;

    // Sets the threshold of every listed alarm, in list order.
    void SetThresholds(float threshold);

    StaticTextPMFrame* GetTextField() const { return mTextField; }
    InstantActionButton* GetDecrementButton() const { return mDecrement; }
    InstantActionButton* GetIncrementButton() const { return mIncrement; }
    const std::vector<std::string>& GetNames() const { return mNames; }

    // The threshold typed as text: ',' read as '.', leading blanks skipped, 0
    // when the text does not start with a number; none for non-finite input.
    static std::optional<float> ParseThreshold(std::string_view text);
    // The threshold with 1 or 2 decimals when asked for, else none.
    static std::string FormatThreshold(float threshold, int32_t decimals);

private:
    void ShowThreshold(const KVLAlarmManager::AlarmInfo& record);
    void OnEdit(int32_t code);
    void OnStepButton(int32_t code);
    void OnAlarmMessage(int32_t code);

    PixMapRef mSkin;
    StaticTextPMFrame* mTextField;
    InstantActionButton* mDecrement;
    InstantActionButton* mIncrement;
    KVLAlarmManager* mAlarmManager;
    std::vector<std::string> mNames;
    int32_t mDecimals;
    float mStep;
};
