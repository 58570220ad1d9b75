/*
 * Formats measured values as short display texts, one stateless convertor class per kind of value.
 * Each Convert first sorts out NaN, infinities and out-of-range values. It then formats the number
 * through Fixed, which uses std::to_chars and so never depends on the C locale. Cut then keeps at
 * most kMaxLength characters. Instance() builds each convertor once, on first use, as a
 * function-local static.
 */
#include "product/TextConvertor.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Keeps the first kMaxLength characters. A huge value such as a spectrum reading of 1e20 therefore
// loses its low digits and its decimal point.
std::string Cut(std::string text) {
    if (text.size() > KVLTextConvertor::kMaxLength) {
        text.resize(KVLTextConvertor::kMaxLength);
    }
    return text;
}

// What "%.<decimals>f" (with "%+" when plusSign) prints, in the C locale.
std::string Fixed(double value, int decimals, bool plusSign = false) {
    std::string text;
    if (std::isnan(value)) {
        // A NaN prints with a leading minus when its sign bit is set.
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else {
        // 400 bytes hold any finite double in fixed notation with the two or fewer decimals used
        // here; the largest double has 309 digits before the point.
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        text.assign(buffer, result.ptr);
    }
    // The plus sign follows the sign bit, not the value, so +0.0 gets "+" and -0.0 does not.
    if (plusSign && !std::signbit(value)) {
        text.insert(text.begin(), '+');
    }
    return text;
}

}  // namespace

const KVLIntConvertor& KVLIntConvertor::Instance() {
    static const KVLIntConvertor instance;
    return instance;
}

std::string KVLIntConvertor::Convert(float value) const {
    // Example: 12345.6 shows "9999" and -3.7 shows "-3".
    if (value > 9999.0f) {
        value = 9999.0f;
    }
    int32_t whole = 0;
    if (std::isnan(value)) {
        whole = 0;
    } else if (value <= static_cast<float>(std::numeric_limits<int32_t>::min())) {
        whole = std::numeric_limits<int32_t>::min();
    } else {
        whole = static_cast<int32_t>(value);  // truncates toward zero; in range here
    }
    return Cut(std::to_string(whole));
}

const KVLHeadroomConvertor& KVLHeadroomConvertor::Instance() {
    static const KVLHeadroomConvertor instance;
    return instance;
}

std::string KVLHeadroomConvertor::Convert(float value) const {
    if (std::isnan(value) || value >= 150.0f) {
        return "inf";
    }
    const double v = value;
    // Near-zero values skip log10, which is minus infinity at 0, and print without a sign.
    if (std::fabs(v) < 1e-10) {
        return Cut(Fixed(0.0, 2));
    }
    // Digits before the point decide the decimals; kept in floating point so
    // that no magnitude (infinity included) reaches an integer conversion.
    const double wholeDigits = std::trunc(std::log10(std::fabs(v)));
    // Examples: 3.14 gives trunc(log10) 0, places 2, "+3.14". 42.3 gives 1, "+42.3". 500 gives 0
    // and still two decimals, "+500.00". 5000 gives -1, replaced by 1, "+5000.0". 0.05 gives -1,
    // places 3, two decimals, "+0.05".
    double places = 2.0 - wholeDigits;
    if (places < 0.0) {
        places = 1.0;
    }
    return Cut(Fixed(v, places == 1.0 ? 1 : 2, true));
}

const KVLCorrConvertor& KVLCorrConvertor::Instance() {
    static const KVLCorrConvertor instance;
    return instance;
}

std::string KVLCorrConvertor::Convert(float value) const {
    // Only a value equal to 0 skips the sign; 0.4 rounds to "+0" and -0.6 to "-1".
    if (value == 0.0f) {
        return Cut(Fixed(value, 0));
    }
    return Cut(Fixed(value, 0, true));
}

const KVLBalanceLevelConvertor& KVLBalanceLevelConvertor::Instance() {
    static const KVLBalanceLevelConvertor instance;
    return instance;
}

std::string KVLBalanceLevelConvertor::Convert(float value) const {
    // Example: -2.34 prints its magnitude as "2.3 L", and 0.05 shows "0.0".
    if (std::fabs(value) < 0.1f) {
        return "0.0";
    }
    if (value < 0.0f) {
        return Cut(Fixed(-static_cast<double>(value), 1) + " L");
    }
    return Cut(Fixed(value, 1) + " R");
}

const KVLSideMidRatioDbConvertor& KVLSideMidRatioDbConvertor::Instance() {
    static const KVLSideMidRatioDbConvertor instance;
    return instance;
}

std::string KVLSideMidRatioDbConvertor::Convert(float value) const {
    if (std::isnan(value) || value <= kMinusInfinityDb) {
        return "-inf";
    }
    return Cut(Fixed(value, 1));
}

const KVLPercentageConvertor& KVLPercentageConvertor::Instance() {
    static const KVLPercentageConvertor instance;
    return instance;
}

std::string KVLPercentageConvertor::Convert(float value) const {
    // Example: 123.4 shows "100" and -5 shows "0".
    if (value < 0.0f) {
        value = 0.0f;
    }
    if (value > 100.0f) {
        value = 100.0f;
    }
    return Cut(Fixed(value, 0));
}

const KVLSpecDbConvertor& KVLSpecDbConvertor::Instance() {
    static const KVLSpecDbConvertor instance;
    return instance;
}

std::string KVLSpecDbConvertor::Convert(float value) const {
    // Example: -120.4 shows "-120" and -12 shows "-12.0".
    if (std::isnan(value) || value <= -100.0f) {
        return Cut(Fixed(value, 0));
    }
    return Cut(Fixed(value, 1));
}
