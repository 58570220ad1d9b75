#pragma once
// RunReportingFailure: the one way an entry point from the host or the window turns what
// its work throws into an error shown to the user, instead of letting it reach the host.
//
// Running out of memory and any other exception each have their own caption and message.
// A clean-up, when given, runs first, so that what the failed work left half done is undone
// before the user sees the error. Header only; the caller's thread (report decides where the
// error shows).

#include <new>
#include <type_traits>

// What the user is shown when the work runs out of memory, and for any other exception.
struct FailureTexts {
    const char* memoryCaption;
    const char* memoryMessage;
    const char* otherCaption;
    const char* otherMessage;
};

constexpr const char* kNoMemoryMessage = "There is insufficient memory available.";

// Runs work(); when it throws, cleanUp() and then report(caption, message) with the texts for
// that exception, and nothing passes on. Answers work's result (true for work that answers
// nothing), false when it threw. report and cleanUp must not throw.
template <class Report, class Work, class CleanUp>
bool RunReportingFailure(const FailureTexts& texts, Report&& report, Work&& work, CleanUp&& cleanUp) {
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            return true;
        } else {
            return static_cast<bool>(work());
        }
    } catch (const std::bad_alloc&) {
        cleanUp();
        report(texts.memoryCaption, texts.memoryMessage);
    } catch (...) {
        cleanUp();
        report(texts.otherCaption, texts.otherMessage);
    }
    return false;
}

template <class Report, class Work>
bool RunReportingFailure(const FailureTexts& texts, Report&& report, Work&& work) {
    return RunReportingFailure(texts, report, work, [] {});
}
