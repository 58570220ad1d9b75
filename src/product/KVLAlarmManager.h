#pragma once
// The alarms of one plug-in instance.
//
// An alarm watches one measured value, named by a value name (ValueNames.h),
// holds the extreme value offered since its last reset (moving only towards
// the alarm side), and is triggered while that value compares true against
// its threshold. A group alarm's value is derived from the triggered state and
// severity of its members (value 0 or 1, triggering at 1).
//
// Messages (sent synchronously; b = 0, c = the AlarmInfo pointer):
//   'almM': 'acti' re-activated, 'asev' severity changed, 'trig' triggered,
//           'clrA' not triggered, 'gtsc' group trigger severity changed,
//           'aTHc' threshold changed, 'deac' deactivated (SetAlarmActive);
//   'aEvl': 'nval' current value renewed.
//
// Ownership: the manager owns its records and never removes one while it
// lives, so record pointers in messages stay valid. Operations on a name
// without a record do nothing.
// Threads: GUI thread only; no lock. Subscribers may call back into the
// manager from inside a message.
// Persistence: Write/Read through the object archive as "KVLAlarmManager";
// values read for alarms not registered yet wait until they register, and
// Write saves them with the records, so they survive a save meanwhile.
// Severities and trigger severities outside 0..4 and thresholds that are not
// finite numbers are refused when read: the alarm keeps its own value.
// Failures: the archive's exceptions pass through Read and
// ReadReplacingSeverity after the earlier entries were applied; a negative
// entry count throws the serialization library's exception (Tarn::Exception)
// before anything is read or given up.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagePublisher.h"
#include "framework/serialization/Serializable.h"

class KVLAlarmManager : public MessagePublisher, public Serialization::Serializable {
public:
    // Message classes and codes.
    static constexpr int32_t kAlarmMsgClass = FourCharCode("almM");
    static constexpr int32_t kEvalMsgClass = FourCharCode("aEvl");
    static constexpr int32_t kActivated = FourCharCode("acti");
    static constexpr int32_t kSeverityChanged = FourCharCode("asev");
    static constexpr int32_t kTriggered = FourCharCode("trig");
    static constexpr int32_t kCleared = FourCharCode("clrA");
    static constexpr int32_t kGroupTriggerSeverityChanged = FourCharCode("gtsc");
    static constexpr int32_t kThresholdChanged = FourCharCode("aTHc");
    static constexpr int32_t kDeactivated = FourCharCode("deac");
    static constexpr int32_t kNewValue = FourCharCode("nval");

    // Severities: 0 none, 1..3 rising, 4 sub-alarm (counted only by groups
    // whose trigger severity is 4).
    static constexpr int32_t kMinSeverity = 0;
    static constexpr int32_t kSubAlarmSeverity = 4;
    static bool IsValidSeverity(int32_t severity) { return severity >= kMinSeverity && severity <= kSubAlarmSeverity; }

    // Comparison modes: value against reference.
    enum CompareMode : uint32_t { kGreaterOrEqual = 0, kGreater = 1, kLessOrEqual = 2, kLess = 3 };
    // Group modes.
    static constexpr uint32_t kGroupAll = 0;
    static constexpr uint32_t kGroupAny = 1;

    struct AlarmParams {
        float minimum = 0.0f;  // lowest threshold allowed
        float maximum = 0.0f;  // highest threshold allowed
        float threshold = 0.0f;
        uint32_t compareMode = kGreater;
        bool absolute = false;  // compare magnitudes
        int32_t severity = 3;
        float resetValue = 0.0f;               // held after registration and every reset
        std::vector<std::string> memberNames;  // non-empty: a group over these names
        uint32_t groupMode = kGroupAll;        // kGroupAny, or all members for any other value
        int32_t groupTriggerSeverity = 4;      // lowest member severity the group counts
    };

    struct AlarmInfo {
        std::string name;
        AlarmParams params;  // threshold and group trigger severity as changed since
        int32_t severity = 0;
        bool triggered = false;
        bool active = false;
        float currentValue = 0.0f;
        int32_t highestTriggeredMemberSeverity = 0;  // groups only

        bool IsGroup() const { return !params.memberNames.empty(); }
    };

    // The persisted part of one alarm. A fresh object has defined values;
    // Read marks which values the archive held in a usable form.
    class PersistentAlarmInfo : public Serialization::Serializable {
    public:
        PersistentAlarmInfo() = default;
        PersistentAlarmInfo(const std::string& name, float threshold, int32_t severity, int32_t groupTriggerSeverity);

        const char* GetTypeName() const override { return "PersistentAlarmInfo"; }
        void Write(Serialization::Archive& archive) override;
        void Read(Serialization::Archive& archive) override;

        const std::string& GetAlarmName() const { return mAlarmName; }
        float GetThreshold() const { return mThreshold; }
        int32_t GetSeverity() const { return mSeverity; }
        int32_t GetGroupTriggerSeverity() const { return mGroupTriggerSeverity; }
        void SetSeverity(int32_t severity);
        // False when the archive lacked the value or held an unusable one.
        bool HasThreshold() const { return mHasThreshold; }
        bool HasSeverity() const { return mHasSeverity; }
        bool HasGroupTriggerSeverity() const { return mHasGroupTriggerSeverity; }

    private:
        std::string mAlarmName = "invalid";
        int32_t mSeverity = 0;
        int32_t mGroupTriggerSeverity = 4;
        float mThreshold = 0.0f;
        bool mHasThreshold = true;
        bool mHasSeverity = true;
        bool mHasGroupTriggerSeverity = true;
    };

    // core: the instance's core (its PluginServices); null gives a manager
    // that publishes and sends nothing.
    explicit KVLAlarmManager(PluginServices* core);
    ~KVLAlarmManager() override;

    // Creates the record, or re-activates an inactive one ('acti'); an active
    // record keeps its first parameters. Values read earlier for the name are
    // applied to a new record.
    void RegisterAlarm(const std::string& name, const AlarmParams& params);
    // Also finds inactive records; null when there is none.
    AlarmInfo* FindAlarm(const std::string& name);
    const AlarmInfo* FindAlarm(const std::string& name) const;
    void UpdateAlarmValue(const std::string& name, float value, bool force, bool notify);
    // Activates or deactivates a registered alarm ('acti' / 'deac'); a
    // triggered alarm is reset before it is deactivated. An unchanged flag or
    // an unknown name does nothing.
    void SetAlarmActive(const std::string& name, bool active);
    void ResetAlarm(const std::string& name);
    void ResetTriggeredMembers(const std::string& name);
    void SetAlarmSeverity(const std::string& name, int32_t severity);
    // Clamped to [minimum, maximum]; a NaN threshold is refused.
    void SetAlarmThreshold(const std::string& name, float threshold);
    void SetGroupTriggerSeverity(const std::string& name, int32_t severity);
    bool IsGroupAlarm(const std::string& name) const;
    // Imports the persisted values of the listed names; a stored severity of 4
    // becomes severityFor4.
    void ReadReplacingSeverity(const std::vector<std::string>& names, Serialization::Archive& archive,
                               int32_t severityFor4);

    const char* GetTypeName() const override { return "KVLAlarmManager"; }
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    // Values read for alarms that have not registered yet.
    const std::map<std::string, PersistentAlarmInfo>& GetPendingValues() const { return mPending; }

    // value against reference by mode; magnitudes when absolute; NaN never compares true.
    static bool CompareToThreshold(float value, uint32_t mode, bool absolute, float reference);

private:
    void Send(int32_t msgClass, int32_t code, AlarmInfo& record);
    void EvaluateGroup(AlarmInfo& group);
    void ReevaluateGroupsContaining(const std::string& name);
    static bool IsAlarmGroupMember(const std::string& name, const AlarmInfo& group);
    // Reads the count entries that follow "alarm_count".
    void ReadEntries(Serialization::Archive& archive, int32_t count, const std::vector<std::string>* names,
                     int32_t severityFor4);
    void ApplyPersisted(AlarmInfo& record, const PersistentAlarmInfo& info, bool viaGroupSetter);

    std::map<std::string, AlarmInfo> mAlarms;
    std::map<std::string, PersistentAlarmInfo> mPending;
    std::vector<std::string> mGroupNames;      // registration order
    std::vector<const AlarmInfo*> mResetting;  // groups being reset (guards member cycles)
};
