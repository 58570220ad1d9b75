// The edition list (src/product/meta/Editions.def) is read twice: by CMake, which
// makes the plug-ins, tests and benchmarks from it (KVL_BUILD_EDITIONS is its reading),
// and by the compiler. Both must see the same editions in the same order, and every
// entry must be an edition of its own, with its parts.

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "editions/common/EditionParts.h"
#include "product/meta/EditionInfo.h"

namespace {

TEST(EditionList, BuildReadsTheSameEditionsAsTheCompiler) {
    using enum Edition;
    const std::vector<Edition> built = {KVL_BUILD_EDITIONS};
    const std::vector<Edition> all(std::begin(kAllEditions), std::end(kAllEditions));
    EXPECT_EQ(built, all);
}

TEST(EditionList, EveryEntryHasItsOwnRowIdsNamesAndParts) {
    std::set<std::string> enumerators, names;
    std::set<int32_t> rtasIds, vstIds;
    int position = 0;
    for (Edition edition : kAllEditions) {
        const EditionInfo& info = GetEditionInfo(edition);
        SCOPED_TRACE(info.enumeratorName);
        EXPECT_EQ(static_cast<int>(edition), position++);  // its value is its place in the list
        EXPECT_EQ(info.edition, edition);
        EXPECT_TRUE(enumerators.insert(info.enumeratorName).second);
        EXPECT_TRUE(names.insert(info.name).second);
        EXPECT_TRUE(rtasIds.insert(info.rtasPlugInId).second);
        EXPECT_TRUE(vstIds.insert(info.vstUniqueId).second);
        const EditionParts parts = GetEditionPartsOf(edition);
        EXPECT_NE(parts.coreFactory, nullptr);
        ASSERT_NE(parts.editor, nullptr);
        EXPECT_NE(parts.editor->EditionMainFrameSize, nullptr);
        EXPECT_NE(parts.editor->EditionMainFrameBuilder, nullptr);
    }
}

}  // namespace
