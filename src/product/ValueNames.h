#pragma once
// Value names: the process-wide strings that name measured values (and groups
// of them) in the alarm manager. Producers, displays and settings files meet
// through these exact texts; they are part of the settings format, so never
// change a text here.
//
// Threads: constants; any thread.

#include <array>
#include <string_view>

namespace ValueNames {

inline constexpr char kMasterAlarm[] = "global.master_alarm";

// Level meter.
inline constexpr char kLevFullScaleSamL[] = "lev_meter.full_scale_sam.L";
inline constexpr char kLevFullScaleSamR[] = "lev_meter.full_scale_sam.R";
inline constexpr char kLevFullScaleSamGroup[] = "lev_meter.full_scale_sam.group";
inline constexpr char kLevHeadroomL[] = "lev_meter.headroom.L";
inline constexpr char kLevHeadroomR[] = "lev_meter.headroom.R";
inline constexpr char kLevHeadroomGroup[] = "lev_meter.headroom.group";
inline constexpr char kLevOverloadL[] = "lev_meter.overload.L";
inline constexpr char kLevOverloadR[] = "lev_meter.overload.R";
inline constexpr char kLevOverloadGroup[] = "lev_meter.overload";  // a group without a group ending

// Clip statistics (note the leading underscore of the clip incidents and the
// left/right endings).
inline constexpr char kClipIncidentsLeft[] = "clip_stats._clip_incidents.left";
inline constexpr char kClipIncidentsRight[] = "clip_stats._clip_incidents.right";
inline constexpr char kClipIncidentsGroup[] = "clip_stats._clip_incidents.group";
inline constexpr char kMaxClipRunLeft[] = "clip_stats.max_clip_run.left";
inline constexpr char kMaxClipRunRight[] = "clip_stats.max_clip_run.right";
inline constexpr char kMaxClipRunGroup[] = "clip_stats.max_clip_run.group";
inline constexpr char kClipsLeft[] = "clip_stats.clips.left";
inline constexpr char kClipsRight[] = "clip_stats.clips.right";
inline constexpr char kClipsGroup[] = "clip_stats.clips.group";
inline constexpr char kOverIncidentsLeft[] = "clip_stats.over_incidents.left";
inline constexpr char kOverIncidentsRight[] = "clip_stats.over_incidents.right";
inline constexpr char kOverIncidentsGroup[] = "clip_stats.over_incidents.group";
inline constexpr char kConsecutiveOversLeft[] = "clip_stats.consecutive_overs.left";
inline constexpr char kConsecutiveOversRight[] = "clip_stats.consecutive_overs.right";
inline constexpr char kConsecutiveOversGroup[] = "clip_stats.consecutive_overs.group";
inline constexpr char kOversLeft[] = "clip_stats.overs.left";
inline constexpr char kOversRight[] = "clip_stats.overs.right";
inline constexpr char kOversGroup[] = "clip_stats.overs.group";
inline constexpr char kHiddenClipsLeft[] = "clip_stats.hidden_clips.left";
inline constexpr char kHiddenClipsRight[] = "clip_stats.hidden_clips.right";
inline constexpr char kHiddenClipsGroup[] = "clip_stats.hidden_clips.group";  // in neither summary group
inline constexpr char kClipGroup[] = "clip_stats.clip_group";
inline constexpr char kOverGroup[] = "clip_stats.over_group";

// Phase and balance.
inline constexpr char kCorrelationInst[] = "phase_and_balance.correlation.inst";
inline constexpr char kCorrelationAvg[] = "phase_and_balance.correlation.avg";
inline constexpr char kAntiphaseSummary[] = "phase_and_balance.antiphase.summary";
inline constexpr char kBalanceLevel[] = "phase_and_balance.balance.level";
inline constexpr char kSideToMidRatio[] = "phase_and_balance.midside.sid-to-mid-ratio";

// Spectrum analyser.
inline constexpr char kBandLevelL[] = "spectrum.band_level.L";
inline constexpr char kBandLevelR[] = "spectrum.band_level.R";

// The members of each summary group, in member order.
inline constexpr std::array<const char*, 2> kLevFullScaleSamMembers{kLevFullScaleSamL, kLevFullScaleSamR};
inline constexpr std::array<const char*, 2> kLevHeadroomMembers{kLevHeadroomL, kLevHeadroomR};
inline constexpr std::array<const char*, 2> kLevOverloadMembers{kLevOverloadL, kLevOverloadR};
inline constexpr std::array<const char*, 3> kClipGroupMembers{kClipIncidentsGroup, kMaxClipRunGroup, kClipsGroup};
inline constexpr std::array<const char*, 3> kOverGroupMembers{kOverIncidentsGroup, kConsecutiveOversGroup, kOversGroup};
inline constexpr std::array<const char*, 2> kAntiphaseMembers{kCorrelationInst, kCorrelationAvg};

}  // namespace ValueNames
