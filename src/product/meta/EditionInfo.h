#pragma once
// The constants that make one code base into six editions: names,
// identifiers, channel configurations, host name lists and skin layout.
// Process-wide constant data; any thread.

#include <cstdint>
#include <vector>

#include "framework/meta/IOConfig.h"

enum class Edition {
    Multimeter,
    SpectrumAnalyzer,
    LevelMeter,
    StereoAnalyzer,
    HorzLevelMeter,
    ClipStatistics,
};

constexpr Edition kAllEditions[] = {Edition::Multimeter,     Edition::SpectrumAnalyzer, Edition::LevelMeter,
                                    Edition::StereoAnalyzer, Edition::HorzLevelMeter,   Edition::ClipStatistics};

struct EditionInfo {
    Edition edition;
    const char* name;             // edition and product name
    int32_t rtasPlugInId;         // four-character code
    int32_t vstUniqueId;          // four-character code
    bool hasMonoConfiguration;    // (1, 1) after (2, 2)
    const char* rtasNames;        // newline-separated, longest first
    const char* rtasMonoNames;
    const char* rtasStereoNames;  // null: the same as rtasNames
    int32_t skinPictureId;        // bitmap resource id of the panel skin
    int32_t headerStripX;         // header strip origin in the skin
    int32_t headerStripY;
};

const EditionInfo& GetEditionInfo(Edition edition);

// (2, 2), then (1, 1) when the edition has a mono configuration.
std::vector<IOConfig> EditionIOConfigurations(const EditionInfo& info);
