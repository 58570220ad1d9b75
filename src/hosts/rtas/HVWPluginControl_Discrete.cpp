/*
 * Gives the host's discrete control its style and its value text by looking up, in the edition
 * meta class, the parameter its control ID names. Each failure is caught and noted in the
 * process's failure log, so no exception reaches the host: the style then falls back to 0, and the
 * text is left as it was.
 */
#include "hosts/rtas/HVWPluginControl_Discrete.h"

#include <cstring>
#include <string>

#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/plugin/EntryFailureLog.h"
#include "hosts/rtas/ControlIDs.h"

HVWPluginControl_Discrete::HVWPluginControl_Discrete(EntryFailureLog& failures, int32_t id, const char* names,
                                                     int32_t minimum, int32_t maximum, int32_t value, bool automatable)
    : CPluginControl_Discrete(id, names, minimum, maximum, value, automatable), mFailures(failures) {}

HVWPluginControl_Discrete::~HVWPluginControl_Discrete() = default;

int32_t HVWPluginControl_Discrete::GetControlStyle() {
    try {
        MetaClassHolder meta;
        // ControlIDToIndex turns the library's control ID into the meta class's parameter index;
        // when no parameter has that index, the style is 0.
        const ParameterDescriptor* descriptor = meta->GetParameter(RtasAdapter::ControlIDToIndex(GetID()));
        if (descriptor == nullptr) {
            return 0;
        }
        switch (descriptor->mKind) {
            case kParamKindLevel:
            case kParamKindBoostCut: return 4;
            case kParamKindFactor: return 12;
            default: return 0;
        }
    } catch (...) {
        mFailures.Note("GetControlStyle");
        return 0;
    }
}

void HVWPluginControl_Discrete::GetValueString(char* text, int32_t maxChars, int32_t controlValue) {
    // A negative maxChars returns before anything is written.
    if (text == nullptr || maxChars < 0) {
        return;
    }
    try {
        const int32_t discrete = ControlToDiscrete(controlValue);
        const std::string digits = std::to_string(discrete);
        std::string result;
        // When the digits alone are too long, the meta class is not asked. For example, value
        // 12345 with maxChars 4 gives "*".
        if (digits.size() > static_cast<size_t>(maxChars)) {
            result = "*";
        } else {
            MetaClassHolder meta;
            const int32_t index = RtasAdapter::ControlIDToIndex(GetID());
            // For an unknown parameter, the text stays as it was, with no terminator written.
            if (meta->GetParameter(index) == nullptr) {
                return;
            }
            result = meta->FormatParameterValue(index, static_cast<float>(discrete), maxChars);
        }
        // The cut also covers "*" when maxChars is 0: the result becomes empty, and only the
        // terminator is written.
        if (result.size() > static_cast<size_t>(maxChars)) {
            result.resize(static_cast<size_t>(maxChars));
        }
        std::memcpy(text, result.data(), result.size());
        // The terminator can land at index maxChars, so the buffer must hold maxChars + 1 bytes.
        text[result.size()] = '\0';
    } catch (...) {
        // The text stays as it was.
        mFailures.Note("GetValueString");
    }
}
