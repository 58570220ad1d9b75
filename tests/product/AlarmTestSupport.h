#pragma once
// A subscriber that logs every alarm message as "<code> <alarm name>", and
// helpers to build alarm parameters and archive texts.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/MessageSubscriber.h"
#include "framework/serialization/XMLArchive.h"
#include "product/KVLAlarmManager.h"
#include "support/ArchiveText.h"

namespace AlarmTest {

inline std::string CodeText(int32_t code) {
    if (code == kMsgClassRemoved) {
        return "removed";
    }
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        text[i] = static_cast<char>((static_cast<uint32_t>(code) >> (24 - 8 * i)) & 0xFF);
    }
    return text;
}

class AlarmLog : public MessageSubscriber<AlarmLog> {
public:
    AlarmLog(PluginServices* services, KVLAlarmManager& manager) : MessageSubscriber<AlarmLog>(services) {
        Subscribe(manager.GetMsgClass(KVLAlarmManager::kAlarmMsgClass), 1, &AlarmLog::OnMessage);
        Subscribe(manager.GetMsgClass(KVLAlarmManager::kEvalMsgClass), 2, &AlarmLog::OnMessage);
    }

    void OnMessage(int32_t code) {
        if (code == kMsgClassRemoved) {
            return;
        }
        const auto* record = reinterpret_cast<const KVLAlarmManager::AlarmInfo*>(GetCurrentC());
        lines.push_back(CodeText(code) + " " + record->name);
        if (onMessage) {
            onMessage(code, *record);
        }
    }

    // The lines logged since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    std::vector<std::string> lines;
    std::function<void(int32_t, const KVLAlarmManager::AlarmInfo&)> onMessage = nullptr;
};

inline KVLAlarmManager::AlarmParams Params(float minimum, float maximum, float threshold,
                                           uint32_t mode = KVLAlarmManager::kGreater, int32_t severity = 3,
                                           float resetValue = 0.0f, bool absolute = false) {
    KVLAlarmManager::AlarmParams params;
    params.minimum = minimum;
    params.maximum = maximum;
    params.threshold = threshold;
    params.compareMode = mode;
    params.severity = severity;
    params.resetValue = resetValue;
    params.absolute = absolute;
    return params;
}

inline KVLAlarmManager::AlarmParams GroupParams(std::vector<std::string> members, uint32_t groupMode,
                                                int32_t triggerSeverity, int32_t severity = 3) {
    KVLAlarmManager::AlarmParams params;
    params.memberNames = std::move(members);
    params.groupMode = groupMode;
    params.groupTriggerSeverity = triggerSeverity;
    params.severity = severity;
    return params;
}

// The manager written as the object "KVLAlarmManager" of a settings archive.
inline std::string Save(KVLAlarmManager& manager) { return WriteToText(manager, "KVLAlarmManager"); }

// Reads the object "KVLAlarmManager" of a text into the manager.
inline void Load(KVLAlarmManager& manager, const std::string& text) { ReadFromText(manager, "KVLAlarmManager", text); }

// A hand-made archive text whose manager object holds the given body lines.
inline std::string ManagerText(const std::string& body) {
    return "<obj_archive type=\"t\">\n"
           "<obj id=\"0000000001\" name=\"KVLAlarmManager\" type=\"KVLAlarmManager\">\n" +
           body + "</obj>\n</obj_archive>\n";
}

// One PersistentAlarmInfo object; attributes given as (name, type, value).
inline std::string InfoText(int index, const std::vector<std::vector<std::string>>& attributes) {
    std::string text = "\t<obj id=\"00000001" + std::to_string(10 + index) + "\" name=\"" + std::to_string(index) +
                       "\" type=\"PersistentAlarmInfo\">\n";
    for (const auto& a : attributes) {
        text += "\t\t<att name=\"" + a[0] + "\" type=\"" + a[1] + "\">" + a[2] + "</att>\n";
    }
    return text + "\t</obj>\n";
}

}  // namespace AlarmTest
