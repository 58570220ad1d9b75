/*
 * Builds a failed check's message from streamed parts and throws it; while the check passed, each
 * append does nothing, so parts cost no formatting.
 */
#include "framework/serialization/ThrowingCheck.h"

ThrowingCheck& ThrowingCheck::operator<<(const char* part) {
    // A null part appends nothing.
    if (Failed()) mMessage += part ? part : "";
    return *this;
}

ThrowingCheck& ThrowingCheck::operator<<(const std::string& part) {
    if (Failed()) mMessage += part;
    return *this;
}

ThrowingCheck& ThrowingCheck::operator<<(int32_t part) {
    if (Failed()) mMessage += std::to_string(part);
    return *this;
}

ThrowingCheck& ThrowingCheck::operator<<(int64_t part) {
    if (Failed()) mMessage += std::to_string(part);
    return *this;
}

// Message "index exceeded" becomes "index exceeded", a line feed, then the failure text.
std::string ThrowingCheck::Text() const { return mMessage + "\n" + (mFailureText ? mFailureText : ""); }

void ThrowingCheck::Throw() const { throw Tarn::Exception(Text()); }
