/*
 * Formats value text and maps values for the controls. Each GetValueString builds its text in a
 * local buffer, and CopyText then cuts it into the caller's maxChars + 1 bytes. Discrete controls
 * clamp the integer itself, while continuous ones convert their double range to and from 0 to
 * kControlScale.
 */
#include "platform/rtas/PluginControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Copies at most maxChars characters of source and terminates the text.
void CopyText(char* text, int32_t maxChars, const char* source) {
    // A null buffer or a negative maxChars writes nothing; maxChars 0 writes just the terminator.
    if (text == nullptr || maxChars < 0) {
        return;
    }
    const size_t length = std::min(std::strlen(source), static_cast<size_t>(maxChars));
    std::memcpy(text, source, length);
    text[length] = '\0';
}

}  // namespace

CPluginControl::CPluginControl(int32_t id, const char* names, bool automatable)
    : mValue(0), mId(id), mNames(names != nullptr ? names : ""), mAutomatable(automatable) {}

void CPluginControl::GetValueString(char* text, int32_t maxChars, int32_t controlValue) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(controlValue));
    CopyText(text, maxChars, buffer);
}

CPluginControl_Discrete::CPluginControl_Discrete(int32_t id, const char* names, int32_t minimum, int32_t maximum,
                                                 int32_t value, bool automatable)
    : CPluginControl(id, names, automatable),
      mMinimum(std::min(minimum, maximum)),
      mMaximum(std::max(minimum, maximum)) {
    // Clamped after the bounds are ordered, so bounds (5, 1) give the range 1 to 5 and a value of
    // 9 becomes 5.
    mValue = ClampControlValue(value);
}

void CPluginControl_Discrete::GetValueString(char* text, int32_t maxChars, int32_t controlValue) {
    CPluginControl::GetValueString(text, maxChars, ControlToDiscrete(controlValue));
}

int32_t CPluginControl_Discrete::ClampControlValue(int32_t controlValue) const {
    return std::clamp(controlValue, mMinimum, mMaximum);
}

void CPluginControl_OnOff::GetValueString(char* text, int32_t maxChars, int32_t controlValue) {
    // The value is clamped to 0 to 1 first, so 5 reads on and -3 reads off.
    CopyText(text, maxChars, ControlToDiscrete(controlValue) != 0 ? "on" : "off");
}

CPluginControl_Continuous::CPluginControl_Continuous(int32_t id, const char* names, double minimum, double maximum,
                                                     double steps, double value, bool automatable)
    : CPluginControl(id, names, automatable),
      mMinimum(minimum),
      mMaximum(maximum),
      mSteps(steps),
      mTextFormat(1),
      mPrefixes() {
    // Set in the body because the mapping reads the range members, which are already initialised
    // by then.
    mValue = ContinuousToControl(value);
}

void CPluginControl_Continuous::GetValueString(char* text, int32_t maxChars, int32_t controlValue) {
    char buffer[64];
    const int decimals = std::clamp(mTextFormat, 0, 9);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, ControlToContinuous(controlValue));
    CopyText(text, maxChars, buffer);
}

int32_t CPluginControl_Continuous::ClampControlValue(int32_t controlValue) const {
    return std::clamp(controlValue, 0, kControlScale);
}

int32_t CPluginControl_Continuous::ContinuousToControl(double value) const {
    const double span = mMaximum - mMinimum;
    // An empty or reversed range, and a NaN value, map to 0.
    if (!(span > 0.0) || std::isnan(value)) {
        return 0;
    }
    const double fraction = std::clamp((value - mMinimum) / span, 0.0, 1.0);
    // Example: range 0 to 10 and value 2.5 give fraction 0.25 and control value 536870912.
    return static_cast<int32_t>(std::lround(fraction * kControlScale));
}

double CPluginControl_Continuous::ControlToContinuous(int32_t controlValue) const {
    // Clamps first, so a negative control value reads as the minimum.
    const double fraction = static_cast<double>(ClampControlValue(controlValue)) / kControlScale;
    return mMinimum + fraction * (mMaximum - mMinimum);
}

void CPluginControl_Continuous::SetPrefixRange(const SIPrefix* prefixes, int32_t count) {
    mPrefixes.assign(prefixes, prefixes + std::max(count, 0));
}
