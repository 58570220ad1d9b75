#pragma once
// Tells the user that a settings file (the settings store or an edition's
// default-settings file) was refused: not a regular file, too large, or not
// readable. A missing file is no problem and is not reported. Each file is
// reported once per process and problem, so many plug-in instances opening
// on one broken file raise one alert. GUI or host threads, never the audio
// thread; no exception leaves it.

#include <string>

#include "platform/FileIO.h"

void ReportSettingsFileProblem(const std::string& path, Platform::ReadStatus status);

// The alert's caption and message for a refused file.
extern const char* const kSettingsFileProblemCaption;  // "Unable to use a settings file"
std::string FormatSettingsFileProblem(const std::string& path, Platform::ReadStatus status);
