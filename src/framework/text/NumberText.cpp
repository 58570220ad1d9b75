#include "framework/text/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    decimals = std::clamp(decimals, 0, 30);
    char buffer[400];  // fixed notation of the largest double with 30 decimals fits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("*");
}

float StepOnDecimalGrid(float value, float step, int decimals) {
    if (!std::isfinite(value) || !std::isfinite(step)) {
        return value + step;
    }
    decimals = std::clamp(decimals, 0, 9);
    const double scale = std::pow(10.0, decimals);
    // The grid value is read back from the text shown, so that ties round as
    // the field rounds them.
    const std::string shown = FormatFixed(value, decimals);
    double grid = value;
    std::from_chars(shown.data(), shown.data() + shown.size(), grid);
    const double units = std::round(grid * scale) + std::round(static_cast<double>(step) * scale);
    return static_cast<float>(units / scale);
}

bool ParseFloatAt(std::string_view text, size_t& pos, float& value) {
    size_t at = pos;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // from_chars takes no '+' and no sign after our own; it reads digits,
    // fraction and exponent.
    if (at >= text.size() || text[at] == '+' || text[at] == '-') {
        return false;
    }
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    // Only plain decimal numbers: refuse "inf", "nan" and hexadecimal forms.
    if (!(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.')) {
        return false;
    }
    double parsed = 0.0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) {
        return false;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // Tiny values become 0, huge ones infinity.
        const bool huge = [&] {
            const char* e = std::find_if(first, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
            return e == result.ptr || e[1] != '-';
        }();
        parsed = huge ? HUGE_VAL : 0.0;
    }
    value = static_cast<float>(negative ? -parsed : parsed);
    pos = static_cast<size_t>(result.ptr - text.data());
    return true;
}
