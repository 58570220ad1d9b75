/*
 * Builds the edition table from the edition list, one entry per row, and answers lookups and
 * channel configurations from it.
 */
#include "product/meta/EditionInfo.h"

#include "framework/core/FourCharCode.h"

namespace {

// The edition list's entries in its order, so kEditions[e] is edition e.
const EditionInfo kEditions[] = {
// clang-format off
#define KVL_EDITION(enumerator, name, rtasId, vstId, hasMono, names, monoNames, stereoNames, skin, headerX, headerY) \
    {Edition::enumerator, #enumerator, name, FourCharCode(rtasId), FourCharCode(vstId), hasMono, \
     names, monoNames, stereoNames, skin, headerX, headerY},
// clang-format on
#include "product/meta/Editions.def"
#undef KVL_EDITION
};

}  // namespace

// A linear search, and an edition found in no row gets the first row, so a reference is always
// returned.
const EditionInfo& GetEditionInfo(Edition edition) {
    for (const EditionInfo& info : kEditions) {
        if (info.edition == edition) {
            return info;
        }
    }
    return kEditions[0];
}

// Stereo always comes first and mono is added only when the row allows it.
std::vector<IOConfig> EditionIOConfigurations(const EditionInfo& info) {
    std::vector<IOConfig> configs = {{2, 2}};
    if (info.hasMonoConfiguration) {
        configs.push_back({1, 1});
    }
    return configs;
}
