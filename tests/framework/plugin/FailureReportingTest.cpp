// The catch-and-report helper: each kind of failure with its own texts, the clean-up
// before the report, and the work's answer passed through.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/plugin/FailureReporting.h"

namespace {

// Four distinct texts, so each report shows which pair was picked.
constexpr FailureTexts kTexts{"memory caption", "memory message", "other caption", "other message"};

TEST(FailureReportingTest, EachFailureIsReportedWithItsTextsAfterTheCleanUp) {
    enum class Throw { Nothing, Memory, Standard, Other };
    struct Case {
        Throw what;
        bool answer;
        std::vector<std::string> events;
    };
    // The expected order is work, then clean-up, then one report. std::bad_alloc takes the memory
    // pair, while a std::exception or a thrown int takes the other pair. Every failure answers
    // false.
    const Case cases[] = {
        {Throw::Nothing, true, {"work"}},
        {Throw::Memory, false, {"work", "clean", "memory caption|memory message"}},
        {Throw::Standard, false, {"work", "clean", "other caption|other message"}},
        {Throw::Other, false, {"work", "clean", "other caption|other message"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> events;
        // The work here returns void, so a run that does not throw answers true and neither cleans
        // up nor reports.
        const bool answer = RunReportingFailure(
            kTexts,
            [&](const char* caption, const char* message) { events.push_back(std::string(caption) + "|" + message); },
            [&] {
                events.push_back("work");
                if (c.what == Throw::Memory) throw std::bad_alloc();
                if (c.what == Throw::Standard) throw std::runtime_error("failed");
                if (c.what == Throw::Other) throw 42;
            },
            [&] { events.push_back("clean"); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(events, c.events);
    }
}

// The three-argument form has no clean-up, and a bool returned by the work comes back as the
// answer.
TEST(FailureReportingTest, TheWorksOwnAnswerComesBackAndNeedsNoCleanUp) {
    int reports = 0;
    const auto report = [&](const char*, const char*) { ++reports; };
    EXPECT_FALSE(RunReportingFailure(kTexts, report, [] { return false; }));
    EXPECT_TRUE(RunReportingFailure(kTexts, report, [] { return true; }));
    // A throwing bool work still answers false, whatever it would have returned.
    EXPECT_FALSE(RunReportingFailure(kTexts, report, []() -> bool { throw std::logic_error("x"); }));
    // Only the throwing run reported; the plain false answer is not a failure.
    EXPECT_EQ(reports, 1);
}

}  // namespace
