#pragma once
// The constants that make one code base into its editions: names,
// identifiers, channel configurations, host name lists and skin layout, one
// row per entry of the edition list (Editions.def).
// Process-wide constant data; any thread.

#include <cstdint>
#include <vector>

#include "framework/meta/IOConfig.h"

// One enumerator per entry of the edition list (Editions.def), in its order.
enum class Edition {
#define KVL_EDITION(enumerator, ...) enumerator,
#include "product/meta/Editions.def"
#undef KVL_EDITION
};

constexpr Edition kAllEditions[] = {
#define KVL_EDITION(enumerator, ...) Edition::enumerator,
#include "product/meta/Editions.def"
#undef KVL_EDITION
};

// Where an edition's skin picture and its header strip are, known at compile
// time so that the edition's picture takes its id and strip from the list.
struct EditionSkin {
    std::uint16_t pictureId;  // bitmap resource id of the panel skin
    std::int32_t headerStripX;
    std::int32_t headerStripY;
};

inline constexpr EditionSkin kEditionSkins[] = {
// clang-format off
#define KVL_EDITION(enumerator, name, rtasId, vstId, hasMono, names, monoNames, stereoNames, skin, headerX, headerY) \
    {skin, headerX, headerY},
// clang-format on
#include "product/meta/Editions.def"
#undef KVL_EDITION
};

constexpr const EditionSkin& EditionSkinOf(Edition edition) { return kEditionSkins[static_cast<int>(edition)]; }

struct EditionInfo {
    Edition edition;
    const char* enumeratorName;  // "HorzLevelMeter": for test and file names
    const char* name;            // edition and product name
    int32_t rtasPlugInId;        // four-character code
    int32_t vstUniqueId;         // four-character code
    bool hasMonoConfiguration;   // (1, 1) after (2, 2)
    const char* rtasNames;       // newline-separated, longest first
    const char* rtasMonoNames;
    const char* rtasStereoNames;  // null: the same as rtasNames
    int32_t skinPictureId;        // bitmap resource id of the panel skin
    int32_t headerStripX;         // header strip origin in the skin
    int32_t headerStripY;
};

const EditionInfo& GetEditionInfo(Edition edition);

// (2, 2), then (1, 1) when the edition has a mono configuration.
std::vector<IOConfig> EditionIOConfigurations(const EditionInfo& info);
