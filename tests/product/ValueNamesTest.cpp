/*
 * Pins the exact texts of the ValueNames constants and the members of their groups, in order.
 * ExactTexts walks a table of constant and literal pairs. GroupMembership copies each member list
 * into strings and compares it with an expected vector.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "product/ValueNames.h"

namespace {

// The texts are part of the settings format: settings files of one edition
// must find the alarms of another. Every name, none left out.
TEST(ValueNames, ExactTexts) {
    struct Case {
        const char* constant;
        const char* text;
    };
    // Some texts break the local pattern and must stay as written: kLevOverloadGroup has no
    // ".group" suffix, the incidents names start with "_clip_incidents", and the ratio reads
    // "sid-to-mid-ratio". Level and spectrum names end in L/R, while clip names end in left/right.
    const Case cases[] = {
        {ValueNames::kMasterAlarm, "global.master_alarm"},
        // Level meter (9).
        {ValueNames::kLevFullScaleSamL, "lev_meter.full_scale_sam.L"},
        {ValueNames::kLevFullScaleSamR, "lev_meter.full_scale_sam.R"},
        {ValueNames::kLevFullScaleSamGroup, "lev_meter.full_scale_sam.group"},
        {ValueNames::kLevHeadroomL, "lev_meter.headroom.L"},
        {ValueNames::kLevHeadroomR, "lev_meter.headroom.R"},
        {ValueNames::kLevHeadroomGroup, "lev_meter.headroom.group"},
        {ValueNames::kLevOverloadL, "lev_meter.overload.L"},
        {ValueNames::kLevOverloadR, "lev_meter.overload.R"},
        {ValueNames::kLevOverloadGroup, "lev_meter.overload"},
        // Clip statistics (23).
        {ValueNames::kClipIncidentsLeft, "clip_stats._clip_incidents.left"},
        {ValueNames::kClipIncidentsRight, "clip_stats._clip_incidents.right"},
        {ValueNames::kClipIncidentsGroup, "clip_stats._clip_incidents.group"},
        {ValueNames::kMaxClipRunLeft, "clip_stats.max_clip_run.left"},
        {ValueNames::kMaxClipRunRight, "clip_stats.max_clip_run.right"},
        {ValueNames::kMaxClipRunGroup, "clip_stats.max_clip_run.group"},
        {ValueNames::kClipsLeft, "clip_stats.clips.left"},
        {ValueNames::kClipsRight, "clip_stats.clips.right"},
        {ValueNames::kClipsGroup, "clip_stats.clips.group"},
        {ValueNames::kOverIncidentsLeft, "clip_stats.over_incidents.left"},
        {ValueNames::kOverIncidentsRight, "clip_stats.over_incidents.right"},
        {ValueNames::kOverIncidentsGroup, "clip_stats.over_incidents.group"},
        {ValueNames::kConsecutiveOversLeft, "clip_stats.consecutive_overs.left"},
        {ValueNames::kConsecutiveOversRight, "clip_stats.consecutive_overs.right"},
        {ValueNames::kConsecutiveOversGroup, "clip_stats.consecutive_overs.group"},
        {ValueNames::kOversLeft, "clip_stats.overs.left"},
        {ValueNames::kOversRight, "clip_stats.overs.right"},
        {ValueNames::kOversGroup, "clip_stats.overs.group"},
        {ValueNames::kHiddenClipsLeft, "clip_stats.hidden_clips.left"},
        {ValueNames::kHiddenClipsRight, "clip_stats.hidden_clips.right"},
        {ValueNames::kHiddenClipsGroup, "clip_stats.hidden_clips.group"},
        {ValueNames::kClipGroup, "clip_stats.clip_group"},
        {ValueNames::kOverGroup, "clip_stats.over_group"},
        // Phase and balance (5).
        {ValueNames::kCorrelationInst, "phase_and_balance.correlation.inst"},
        {ValueNames::kCorrelationAvg, "phase_and_balance.correlation.avg"},
        {ValueNames::kAntiphaseSummary, "phase_and_balance.antiphase.summary"},
        {ValueNames::kBalanceLevel, "phase_and_balance.balance.level"},
        {ValueNames::kSideToMidRatio, "phase_and_balance.midside.sid-to-mid-ratio"},
        // Spectrum analyser (2).
        {ValueNames::kBandLevelL, "spectrum.band_level.L"},
        {ValueNames::kBandLevelR, "spectrum.band_level.R"},
    };
    // The section counts add up: 1 + 9 + 23 + 5 + 2 = 40. The 23 clip entries are seven
    // left/right/group triples plus kClipGroup and kOverGroup.
    EXPECT_EQ(std::size(cases), 40u);
    for (const Case& c : cases) {
        // EXPECT_STREQ compares characters; EXPECT_EQ on two const char* would compare pointers.
        EXPECT_STREQ(c.constant, c.text);
    }
}

TEST(ValueNames, GroupMembership) {
    using Members = std::vector<std::string>;
    // A generic lambda copies any begin/end range into std::string, so member lists of const char*
    // compare with == against Members.
    const auto list = [](const auto& members) { return Members(members.begin(), members.end()); };
    // The extra parentheses keep the braced list's commas from splitting the macro's arguments.
    EXPECT_EQ(list(ValueNames::kLevFullScaleSamMembers),
              (Members{"lev_meter.full_scale_sam.L", "lev_meter.full_scale_sam.R"}));
    EXPECT_EQ(list(ValueNames::kLevHeadroomMembers), (Members{"lev_meter.headroom.L", "lev_meter.headroom.R"}));
    EXPECT_EQ(list(ValueNames::kLevOverloadMembers), (Members{"lev_meter.overload.L", "lev_meter.overload.R"}));
    // The clip groups are groups of groups: their members are the ".group" names of three
    // sections. kHiddenClipsGroup is not among them.
    EXPECT_EQ(list(ValueNames::kClipGroupMembers),
              (Members{"clip_stats._clip_incidents.group", "clip_stats.max_clip_run.group", "clip_stats.clips.group"}));
    EXPECT_EQ(
        list(ValueNames::kOverGroupMembers),
        (Members{"clip_stats.over_incidents.group", "clip_stats.consecutive_overs.group", "clip_stats.overs.group"}));
    // Antiphase is built from the two correlation values.
    EXPECT_EQ(list(ValueNames::kAntiphaseMembers),
              (Members{"phase_and_balance.correlation.inst", "phase_and_balance.correlation.avg"}));
}

}  // namespace
