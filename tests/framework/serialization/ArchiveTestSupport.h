#pragma once
// Small serializable classes and helpers shared by the archive tests.

#include <sstream>
#include <string>
#include <vector>

#include "framework/gui/SerializableColorSpec.h"
#include "framework/serialization/Archive.h"
#include "framework/serialization/ArchiveScopes.h"
#include "framework/serialization/Serializable.h"
#include "framework/serialization/XMLArchive.h"
#include "support/ArchiveText.h"

namespace ArchiveTest {

inline constexpr const char* kSettingsType = kSettingsArchiveType;

// Holds one int attribute "value".
class IntHolder : public Serialization::Serializable {
public:
    explicit IntHolder(int32_t value = 0) : mValue(value) {}
    const char* GetTypeName() const override { return "IntHolder"; }
    void Write(Serialization::Archive& archive) override { archive.WriteInt("value", mValue); }
    void Read(Serialization::Archive& archive) override { mValue = archive.ReadInt("value"); }
    int32_t mValue;
};

// Holds named colours as nested objects.
class ColorSet : public Serialization::Serializable {
public:
    const char* GetTypeName() const override { return "KVLSpecConfigArchivedColors"; }
    void Write(Serialization::Archive& archive) override {
        for (size_t i = 0; i < mColors.size(); ++i) mColors[i].WriteObject(archive, mNames[i].c_str());
    }
    void Read(Serialization::Archive& archive) override {
        for (size_t i = 0; i < mColors.size(); ++i) mColors[i].ReadObject(archive, mNames[i].c_str());
    }
    std::vector<std::string> mNames;
    std::vector<HVWCanvas::SerializableColorSpec> mColors;
};

// Text of a whole archive written by `body` (declaration omitted).
template <typename Body>
std::string WriteArchive(Body body, const char* type = kSettingsType, bool omitDeclaration = true) {
    return WriteArchiveText(body, type, omitDeclaration);
}

// Replaces every object id in a text by "ID", so texts of different saves compare.
std::string MaskIds(const std::string& text);

}  // namespace ArchiveTest
