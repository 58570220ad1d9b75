#include "framework/audio/AudioMath.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>

#include "framework/text/NumberText.h"

double LinearToDB(double x, double minimum) {
    // Written so that NaN also lands on the floor.
    if (!(x >= minimum)) {
        return -1000.0;
    }
    return 20.0 * std::log10(x);
}

double DBToLinear(double dB) { return std::pow(10.0, dB * 0.05); }

float FastLinearToDB(float x) {
    float sign = 1.0f;
    if (x > 1.0f) {
        x = 1.0f / x;
        sign = -1.0f;
    }
    if (!(x >= 1e-6f)) {
        return sign * -120.0f;
    }
    float acc = 0.0f;
    while (x < 0.1f) {
        acc -= 20.0f;
        x *= 10.0f;
    }
    const float p = x * ((((((400.30606079f * x - 1743.140625f) * x + 3180.6464844f) * x - 3168.1616211f) * x +
                          1888.0803223f) * x - 702.77746582f) * x + 177.33192444f) - 32.271430969f;
    return sign * (acc + p);
}

float LogScalePosition(float x, float k) {
    if (x == 1.0f) {
        return 1.0f;
    }
    const double lk = std::log10(static_cast<double>(k));
    const double span = std::log10(static_cast<double>(k) + 1.0) - lk;
    return static_cast<float>(std::pow(10.0, lk + static_cast<double>(x) * span) - static_cast<double>(k));
}

float LogScaleNormalize(float y, float k) {
    const double lk = std::log10(static_cast<double>(k));
    const double span = std::log10(static_cast<double>(k) + 1.0) - lk;
    return static_cast<float>((std::log10(static_cast<double>(y) + static_cast<double>(k)) - lk) / span);
}

namespace {
// Read and written by audio threads of every instance in the process; atomic
// so that no call sees a torn state. A plain load and store (not a
// read-modify-write) keeps it cheap; two racing callers may share a value.
std::atomic<uint32_t> gNoiseSeed{1};
}  // namespace

float DenormalNoise() {
    const uint32_t seed = gNoiseSeed.load(std::memory_order_relaxed) * 1234567u + 890123u;
    gNoiseSeed.store(seed, std::memory_order_relaxed);
    const uint32_t bits = (seed & 0x9E7F0000u) | 0x1E000000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void SetDenormalNoiseSeed(uint32_t seed) { gNoiseSeed.store(seed, std::memory_order_relaxed); }

double BallisticsCoefficient(double time, double rate) {
    const double e = 2.718281828459045;
    const double a = time * 0.5 / (0.95 / (1.0 - 1.0 / e));
    return 1.0 - a / (1.0 / rate + a);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The blank-separated word that follows pos.
std::string_view NextWord(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    size_t end = pos;
    while (end < text.size() && !IsBlank(text[end])) {
        ++end;
    }
    return text.substr(pos, end - pos);
}

}  // namespace

float ParseSIPrefixedNumber(std::string_view text) {
    size_t pos = 0;
    float value = 0.0f;
    if (!ParseFloatAt(text, pos, value)) {
        return 0.01f;
    }
    const std::string_view word = NextWord(text, pos);
    if (word.empty()) {
        return value;
    }
    const unsigned char first = static_cast<unsigned char>(word[0]);
    if (first == 'm') {
        value *= 0.001f;
        if (word.size() > 1 && word[1] == 'c') {
            value *= 0.001f;
        }
    } else if (first == 'u' || first == 0xB5 ||
               (first == 0xC2 && word.size() > 1 && static_cast<unsigned char>(word[1]) == 0xB5)) {
        value *= 1e-6f;
    }
    return value;
}

float ParseSIPrefixedNumber(std::istream& in) {
    const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseSIPrefixedNumber(std::string_view(rest));
}

float ParseEditedValue(const std::string& text, int kind) {
    std::string copy = text;
    for (char& c : copy) {
        if (c == ',') {
            c = '.';
        }
    }
    size_t pos = 0;
    float value = 0.0f;
    switch (kind) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
        return ParseFloatAt(copy, pos, value) ? value : 0.0f;
    case 1: {
        if (!ParseFloatAt(copy, pos, value)) {
            return 0.0f;
        }
        const std::string_view word = NextWord(copy, pos);
        if (!word.empty() && (word[0] == 'k' || word[0] == 'K')) {
            value *= 1000.0f;
        }
        return value;
    }
    case 6:
        return ParseSIPrefixedNumber(std::string_view(copy));
    default:
        return 0.0f;
    }
}

bool ParseFiniteEditedValue(const std::string& text, int kind, float& value) {
    const float parsed = ParseEditedValue(text, kind);
    if (!std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}
