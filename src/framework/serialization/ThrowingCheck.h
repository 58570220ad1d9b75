#pragma once
// The serialization library's exceptions and its check facility.
//
// A check site builds a ThrowingCheck from the checked condition and a fixed
// failure text ("Expression '<expr>' failed in <path>:<line>"), streams message
// parts into it, and throws when it failed. Parts are only formatted when the
// check failed, so a passing check costs one comparison.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Tarn {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Tarn

class ThrowingCheck {
public:
    ThrowingCheck(const bool* condition, const char* failureText)
        : mCondition(condition), mFailureText(*condition ? nullptr : failureText) {}
    template <typename T>
    ThrowingCheck(T* const* condition, const char* failureText)
        : mCondition(condition), mFailureText(*condition ? nullptr : failureText) {}

    bool Failed() const { return mFailureText != nullptr; }
    const char* FailureText() const { return mFailureText; }

    ThrowingCheck& operator<<(const char* part);
    ThrowingCheck& operator<<(const std::string& part);
    ThrowingCheck& operator<<(int32_t part);
    ThrowingCheck& operator<<(int64_t part);

    // The message, a line feed, then the failure text. Only valid when Failed().
    std::string Text() const;
    [[noreturn]] void Throw() const;
    [[noreturn]] void ThrowParseError() const;  // defined with the XML archive

private:
    const void* mCondition;
    std::string mMessage;
    const char* mFailureText;
};

#define KVL_STRINGIFY2(x) #x
#define KVL_STRINGIFY(x) KVL_STRINGIFY2(x)

// KVL_CHECK(cond, "Path\\Of\\Source", 83) << "message parts";  throws Tarn::Exception.
// The path and line are those the failure text names (they are part of the
// archive's error messages), not necessarily this file's. The expression is
// given as the messages spell it, a string, so reformatting the code cannot change them.
#define KVL_CHECK_TEXT(expr, path, line) "Expression '" expr "' failed in " path ":" KVL_STRINGIFY(line)
