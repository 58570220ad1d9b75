#pragma once
// The texts that the core shows to the user (always number 0, severity 2).
// They are part of the product: keep them exactly, two spaces after "corrupted.".

namespace CoreUserMessages {

constexpr const char* kUnableToLoad = "Unable to load settings.";
constexpr const char* kCorrupted = "These are not valid settings or the settings have been corrupted.  ";
constexpr const char* kCarriageReturns =
    "These are not valid settings or the settings have been corrupted.  "
    "(Contains illegal carriage returns.)";
constexpr const char* kNoHeader =
    "These are not valid settings or the settings have been corrupted.  "
    "(Unable to find the header.)";
constexpr const char* kNoMemoryToLoad = "There is insufficient memory available. Cannot load the settings.";
constexpr const char* kNoMemoryToSave = "There is insufficient memory available to save settings.";
constexpr const char* kUnableToSave = "Unable to save settings.";
constexpr const char* kUnknownError = "An unknown error occurred.";

constexpr int kNumber = 0;
constexpr int kSeverity = 2;

}  // namespace CoreUserMessages
