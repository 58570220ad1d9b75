/*
 * Reports a refused settings file once per path and status, through the error alert with a fixed
 * caption and no number.
 */
#include "framework/system/SettingsFileProblem.h"

#include <mutex>
#include <set>
#include <utility>

#include "framework/system/ErrorAlert.h"

const char* const kSettingsFileProblemCaption = "Unable to use a settings file";

std::string FormatSettingsFileProblem(const std::string& path, Platform::ReadStatus status) {
    return "\"" + path + "\" " + Platform::DescribeReadStatus(status) +
           ". It was left as it is; the plug-in goes on without it.";
}

void ReportSettingsFileProblem(const std::string& path, Platform::ReadStatus status) {
    // Ok and Missing return before the static set is touched, so they never take the lock.
    if (status == Platform::ReadStatus::Ok || status == Platform::ReadStatus::Missing) {
        return;
    }
    try {
        static std::mutex mutex;
        static std::set<std::pair<std::string, Platform::ReadStatus>> reported;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Only the first insert of a pair succeeds, which picks the single reporter. The alert
            // is shown after the lock is released, so a modal alert left open does not block other
            // reporters.
            if (!reported.insert({path, status}).second) {
                return;
            }
        }
        const std::string message = FormatSettingsFileProblem(path, status);
        ShowErrorAlert(nullptr, kSettingsFileProblemCaption, message.c_str(), 0, 0);
    } catch (...) {
        // Reporting is a courtesy: a failure to report must not fail the caller.
    }
}
