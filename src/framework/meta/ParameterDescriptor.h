#pragma once
// One host-visible parameter of an edition. Built by the edition's meta class
// constructor, then copied into the meta class's table by
// HVWPluginMetaClass::AddParameter, which sets the index and builds the value
// names. Read-only afterwards; any thread may read it.

#include <cstdint>
#include <string>
#include <vector>

// Parameter kinds (value format and unit; see HVWPluginMetaClass).
enum ParameterKind : int32_t {
    kParamKindSwitch = 0,  // gets "Off;0" / "On;1" when added without value names
    kParamKindList = 1,
    kParamKindLinear = 2,
    kParamKindChoice = 3,
    kParamKindLevel = 4,      // dB
    kParamKindBoostCut = 5,   // dB
    kParamKindFrequency = 6,  // Hz, thousands as "k"
    kParamKindFactor = 7,
    kParamKindOctaves = 8,  // oct
    kParamKindTime = 9,
    kParamKindLogTime = 10,
    kParamKindRatio = 11,
};

// Flag bit: the core applies a host change only while the editor is open.
constexpr uint32_t kParamFlagEditorOnly = 2;

struct ParameterDescriptor {
    ParameterDescriptor(int32_t id, uint32_t flags, int32_t kind, const char* label, float minimum, float maximum,
                        float defaultValue, float step, uint8_t hostFlag, const char* name);

    int32_t mIndex;  // position in the table; -1 until added
    int32_t mKind;   // ParameterKind
    float mMinimum;
    float mMaximum;
    float mDefault;
    float mStep;                                        // step handed to the host control
    int32_t mReserved;                                  // 1 as constructed
    std::string mLabel;                                 // unit text; empty: the kind's unit
    std::vector<std::string> mValueNameTexts;           // "name;alt;..." per value minimum + i
    std::vector<std::vector<std::string>> mValueNames;  // [i][length] = alternative of that length
    uint8_t mHostFlag;                                  // handed to the RTAS host control unchanged
    int32_t mId;                                        // four-character code, unique in the table
    uint32_t mFlags;
    const char* mName;  // internal name, not owned (a literal)
};
