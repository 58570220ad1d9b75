// The build makes its plug-ins, tests and benchmarks from the edition list in
// cmake/Editions.cmake; it must name every edition of the edition table, once each.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "product/meta/EditionInfo.h"

namespace {

TEST(EditionList, BuildListNamesEveryEditionOnce) {
    using enum Edition;
    const std::vector<Edition> built = {KVL_BUILD_EDITIONS};
    const std::vector<Edition> all(std::begin(kAllEditions), std::end(kAllEditions));
    EXPECT_EQ(built, all);
}

}  // namespace
