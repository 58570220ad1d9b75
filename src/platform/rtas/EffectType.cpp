/*
 * Builds an effect type whose identity (type code, plug-in ID, type argument and process kind) is
 * fixed at construction. Its settings start empty: mono in and out, no options, no factory and
 * code 0. The setters and CopySettings fill them in later.
 */
#include "platform/rtas/EffectType.h"

#include <algorithm>

CEffectType::CEffectType(int32_t typeCode, int32_t plugInId, int32_t typeArgument, int32_t processKind)
    : mTypeCode(typeCode),
      mPlugInId(plugInId),
      mTypeArgument(typeArgument),
      mProcessKind(processKind),
      mNames(),
      mOneWordSetting(0),
      mOptions(),
      mInputFormat(kFormatMono),
      mOutputFormat(kFormatMono),
      mThirdFormatValue(0),
      mFactory(nullptr),
      mCode(0),
      mPageTableName() {}

void CEffectType::SetChannelFormats(int32_t input, int32_t output, int32_t third) {
    mInputFormat = input;
    mOutputFormat = output;
    mThirdFormatValue = third;
    // The search keeps kOptionFormatsSet to a single entry when the formats are set again, and
    // also when it was already added through AddOption.
    if (std::find(mOptions.begin(), mOptions.end(), kOptionFormatsSet) == mOptions.end()) {
        AddOption(kOptionFormatsSet);
    }
}

// Copies settings only. The type code, plug-in ID, type argument and process kind of this type
// stay as they were built.
void CEffectType::CopySettings(const CEffectType& other) {
    mNames = other.mNames;
    mOptions = other.mOptions;
    mInputFormat = other.mInputFormat;
    mOutputFormat = other.mOutputFormat;
    mThirdFormatValue = other.mThirdFormatValue;
    mCode = other.mCode;
    mPageTableName = other.mPageTableName;
    mFactory = other.mFactory;
    mOneWordSetting = other.mOneWordSetting;
}
