#pragma once
// Settings archives as text, for tests that write objects and read them back.

#include <sstream>
#include <string>

#include "framework/serialization/Serializable.h"
#include "framework/serialization/XMLArchive.h"

// The archive type of plug-in settings texts.
inline constexpr const char* kSettingsArchiveType = "HVW Plugin Settings (Halvane Audio Works)";

// Text of a whole archive written by `body(archive)` (declaration omitted unless asked).
template <typename Body>
std::string WriteArchiveText(Body body, const char* type = kSettingsArchiveType, bool omitDeclaration = true) {
    std::ostringstream out;
    Serialization::XMLArchive archive(out, type, omitDeclaration);
    archive.BeginArchive();
    body(archive);
    archive.EndArchive();
    return out.str();
}

// The text of a settings archive holding `object` as the object `name`.
inline std::string WriteToText(Serialization::Serializable& object, const char* name, bool omitDeclaration = true) {
    return WriteArchiveText([&](Serialization::Archive& archive) { object.WriteObject(archive, name); },
                            kSettingsArchiveType, omitDeclaration);
}

// Reads `object` from the object `name` of the archive text.
inline void ReadFromText(Serialization::Serializable& object, const char* name, const std::string& text) {
    Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    object.ReadObject(archive, name);
}
