#pragma once
// The XML archive's failure texts and throw helpers (internal to the archive).
// The failure texts name the checked expression and the source location that
// the archive's error messages have always carried; they are part of the
// messages users and the core's loader see, so keep them unchanged.

#include <string>
#include <string_view>

#include "framework/serialization/ThrowingCheck.h"

#define KVL_XML_FAILURE(expr, line) "Expression '" expr "' failed in RavuDuveZad\\Serialization\\XMLArchive:" #line
// The same, with the apostrophe some reader sites put before the path.
#define KVL_XML_FAILURE_Q(expr, line) "Expression '" expr "' failed in 'RavuDuveZad\\Serialization\\XMLArchive:" #line

namespace Serialization::XMLArchiveErrors {

inline void Append(ThrowingCheck& check, const char* part) { check << part; }
inline void Append(ThrowingCheck& check, const std::string& part) { check << part; }
inline void Append(ThrowingCheck& check, std::string_view part) { check << std::string(part); }

// Throws Tarn::Exception: the parts, a line feed, the failure text.
template <typename... Parts>
[[noreturn]] void Fail(const char* failureText, const Parts&... parts) {
    bool holds = false;
    ThrowingCheck check(&holds, failureText);
    (Append(check, parts), ...);
    check.Throw();
}

// Throws XMLArchive::ParseException with the same text.
template <typename... Parts>
[[noreturn]] void FailParse(const char* failureText, const Parts&... parts) {
    bool holds = false;
    ThrowingCheck check(&holds, failureText);
    (Append(check, parts), ...);
    check.ThrowParseError();
}

}  // namespace Serialization::XMLArchiveErrors
