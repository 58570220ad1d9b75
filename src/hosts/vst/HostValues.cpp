/*
 * Converts between the host's values and the effect's. It parses a channel capability text of the
 * form "<inputs>in<outputs>", and it maps parameter values between 0..1 and the native range and
 * back, either linearly or, for the frequency kind, along a logarithmic curve. Within the clamped
 * range, each mapping undoes the other.
 */
#include "hosts/vst/HostValues.h"

#include <cmath>
#include <limits>

namespace VstAdapter {
namespace {

// Offset of the logarithmic frequency curve: small, so that the curve is steep near 0.
constexpr double kLogOffset = 0.0015;

double Log10(double x) { return std::log10(x); }

// Reads an optionally signed decimal integer after optional white space.
bool ReadInteger(const char*& p, int32_t* value) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return false;
    }
    int64_t magnitude = 0;
    while (*p >= '0' && *p <= '9') {
        magnitude = magnitude * 10 + (*p - '0');
        // Stopping as soon as the magnitude passes 2^31 keeps the int64 from overflowing while
        // still accepting "-2147483648". Positive 2147483648 is rejected below.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            return false;
        }
        ++p;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    *value = static_cast<int32_t>(signedValue);
    return true;
}

}  // namespace

bool ParseChannelCapability(const char* text, int32_t* inputs, int32_t* outputs) {
    if (text == nullptr) {
        return false;
    }
    const char* p = text;
    int32_t in = 0;
    int32_t out = 0;
    // "in" must follow the digits directly. For example, "2in2" gives 2 and 2, and text after the
    // outputs ("2in2x") is ignored. On failure, inputs and outputs stay untouched.
    if (!ReadInteger(p, &in) || p[0] != 'i' || p[1] != 'n') {
        return false;
    }
    p += 2;
    if (!ReadInteger(p, &out)) {
        return false;
    }
    *inputs = in;
    *outputs = out;
    return true;
}

float NormalizedToNative(int32_t kind, float minimum, float maximum, float value) {
    // NaN counts as 0, and the result is clamped to [0, 1].
    double x = std::isnan(value) ? 0.0 : value;
    x = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
    // At x = 1 the curve would give 1 anyway, so it is skipped. At x = 0.5 it gives sqrt(0.0015 *
    // 1.0015) - 0.0015, about 0.037, so half the travel covers about 3.7% of the span.
    if (kind == kFrequencyParameterKind && x < 1.0) {
        const double low = Log10(kLogOffset);
        const double high = Log10(1.0 + kLogOffset);
        x = std::pow(10.0, low + x * (high - low)) - kLogOffset;
    }
    double native = x * (static_cast<double>(maximum) - minimum) + minimum;
    // The range may be reversed (minimum above maximum); the clamp works either way and also
    // catches float rounding.
    const double lowest = minimum < maximum ? minimum : maximum;
    const double highest = minimum < maximum ? maximum : minimum;
    native = native < lowest ? lowest : (native > highest ? highest : native);
    return static_cast<float>(native);
}

float NativeToNormalized(int32_t kind, float minimum, float maximum, float value) {
    const double span = static_cast<double>(maximum) - minimum;
    // A zero or non-finite span (the negated test also catches NaN) or a NaN value gives 0.
    if (!(span != 0.0) || !std::isfinite(span) || std::isnan(value)) {
        return 0.0f;
    }
    double f = (static_cast<double>(value) - minimum) / span;
    f = f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
    if (kind == kFrequencyParameterKind) {
        const double low = Log10(kLogOffset);
        // This is the inverse of the curve in NormalizedToNative; the result is clamped again
        // against rounding.
        f = (Log10(f + kLogOffset) - low) / (Log10(1.0 + kLogOffset) - low);
        f = f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
    }
    return static_cast<float>(f);
}

}  // namespace VstAdapter
