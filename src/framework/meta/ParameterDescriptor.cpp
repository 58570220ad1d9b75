/*
 * Builds a descriptor from its table values, leaving it unindexed and without value names.
 */
#include "framework/meta/ParameterDescriptor.h"

// A null label or name is replaced by an empty string, so readers never meet a null.
ParameterDescriptor::ParameterDescriptor(int32_t id, uint32_t flags, int32_t kind, const char* label, float minimum,
                                         float maximum, float defaultValue, float step, uint8_t hostFlag,
                                         const char* name)
    : mIndex(-1),
      mKind(kind),
      mMinimum(minimum),
      mMaximum(maximum),
      mDefault(defaultValue),
      mStep(step),
      mReserved(1),
      mLabel(label != nullptr ? label : ""),
      mValueNameTexts(),
      mValueNames(),
      mHostFlag(hostFlag),
      mId(id),
      mFlags(flags),
      mName(name != nullptr ? name : "") {}
