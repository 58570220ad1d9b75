/*
 * Tests ThrowingCheck, which fails only when the checked value is false or a null pointer, gathers
 * streamed text and, on failure, joins that text to the failure text with a line feed. One further
 * test shows that constructing an AppFrame exception stores its path and line as the last error
 * location, which the catch block can read.
 */
#include <gtest/gtest.h>

#include "framework/core/AppFrameException.h"
#include "framework/serialization/ThrowingCheck.h"

TEST(ThrowingCheck, PassingCheckBuildsNothingAndThrowsNothing) {
    bool ok = true;
    ThrowingCheck check(&ok, KVL_CHECK_TEXT("ok", "Some\\Path", 1));
    // Streaming strings, 32- and 64-bit integers and a plain int into a passing check must not
    // throw or mark it failed.
    check << "part" << std::string("more") << int32_t{-3} << int64_t{1} << 12;
    EXPECT_FALSE(check.Failed());
}

TEST(ThrowingCheck, FailedCheckJoinsMessageLineFeedAndFailureText) {
    bool inRange = false;
    ThrowingCheck check(&inRange, KVL_CHECK_TEXT("mCurIndex<mSize", "RavuDuveZad\\Serialization\\ArchiveSequence", 83));
    check << "ArchiveSequence: index exceeded stated size of sequence";
    try {
        check.Throw();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "ArchiveSequence: index exceeded stated size of sequence\n"
                     "Expression 'mCurIndex<mSize' failed in RavuDuveZad\\Serialization\\ArchiveSequence:83");
    }
}

TEST(ThrowingCheck, NullPointerFailsWithBareLineFeed) {
    int* none = nullptr;
    ThrowingCheck check(&none, "Expression 'p' failed in x:1");
    ASSERT_TRUE(check.Failed());
    check << int64_t{-9000000000};
    // The streamed text comes first, then a line feed, then the failure text. The 64-bit value
    // keeps its full width.
    EXPECT_EQ(check.Text(), "-9000000000\nExpression 'p' failed in x:1");
    int value = 1;
    int* some = &value;
    EXPECT_FALSE(ThrowingCheck(&some, "x").Failed());
}

TEST(AppFrameException, ConstructionRecordsLastLocationAndHierarchyCatches) {
    try {
        throw AppFrame::ResAlloc("VSTFramework\\Source\\(Win)\\OGWorld", 42);
    } catch (const AppFrame::Exception&) {
        EXPECT_STREQ(AppFrame::LastErrorLocation().path, "VSTFramework\\Source\\(Win)\\OGWorld");
        EXPECT_EQ(AppFrame::LastErrorLocation().line, 42);
    }
}
