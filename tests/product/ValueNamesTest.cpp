#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "product/ValueNames.h"

namespace {

// The texts are part of the settings format: settings files of one edition
// must find the alarms of another.
TEST(ValueNames, ExactTexts) {
    struct Case {
        const char* constant;
        const char* text;
    };
    const Case cases[] = {
        {ValueNames::kMasterAlarm, "global.master_alarm"},
        {ValueNames::kLevFullScaleSamGroup, "lev_meter.full_scale_sam.group"},
        {ValueNames::kLevHeadroomL, "lev_meter.headroom.L"},
        {ValueNames::kLevOverloadGroup, "lev_meter.overload"},
        {ValueNames::kClipIncidentsLeft, "clip_stats._clip_incidents.left"},
        {ValueNames::kMaxClipRunRight, "clip_stats.max_clip_run.right"},
        {ValueNames::kConsecutiveOversGroup, "clip_stats.consecutive_overs.group"},
        {ValueNames::kHiddenClipsGroup, "clip_stats.hidden_clips.group"},
        {ValueNames::kClipGroup, "clip_stats.clip_group"},
        {ValueNames::kOverGroup, "clip_stats.over_group"},
        {ValueNames::kCorrelationInst, "phase_and_balance.correlation.inst"},
        {ValueNames::kAntiphaseSummary, "phase_and_balance.antiphase.summary"},
        {ValueNames::kBalanceLevel, "phase_and_balance.balance.level"},
        {ValueNames::kSideToMidRatio, "phase_and_balance.midside.sid-to-mid-ratio"},
        {ValueNames::kBandLevelR, "spectrum.band_level.R"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.constant, c.text);
    }
}

TEST(ValueNames, GroupMembership) {
    EXPECT_STREQ(ValueNames::kLevOverloadMembers[0], "lev_meter.overload.L");
    EXPECT_STREQ(ValueNames::kLevOverloadMembers[1], "lev_meter.overload.R");
    const auto contains = [](const auto& members, const char* name) {
        return std::any_of(members.begin(), members.end(),
                           [&](const char* member) { return std::string(member) == name; });
    };
    EXPECT_TRUE(contains(ValueNames::kClipGroupMembers, "clip_stats._clip_incidents.group"));
    EXPECT_TRUE(contains(ValueNames::kOverGroupMembers, "clip_stats.overs.group"));
    EXPECT_FALSE(contains(ValueNames::kClipGroupMembers, ValueNames::kHiddenClipsGroup));
    EXPECT_FALSE(contains(ValueNames::kOverGroupMembers, ValueNames::kHiddenClipsGroup));
}

}  // namespace
