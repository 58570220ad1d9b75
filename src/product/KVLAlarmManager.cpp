/*
 * Keeps named alarm records, compares each new value with the record's threshold, and tells
 * subscribers on two message classes: one for an alarm's state (activated, triggered, cleared,
 * severity, threshold and group trigger changes) and one for each accepted value. A group alarm
 * has no value of its own: each change of a member re-evaluates the groups that list it, and a
 * group's value becomes 1 or 0 through UpdateAlarmValue. Persisted thresholds and severities are
 * read into PersistentAlarmInfo entries. Entries for registered alarms go through the setters; the
 * others wait in mPending until RegisterAlarm takes them, and Write saves both.
 */
#include "product/KVLAlarmManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "framework/serialization/Archive.h"
#include "framework/serialization/ThrowingCheck.h"

namespace {

// The number of persisted entries. A count beyond the entries there are fails when the
// archive is asked for the first missing one; a negative count is as damaged and is
// refused the same way, with the serialization library's exception, before anything
// read earlier is given up.
int32_t ReadEntryCount(Serialization::Archive& archive) {
    // A missing attribute counts as zero entries, so an archive without alarms reads nothing and
    // is not an error.
    const int32_t count = archive.ReadIntOr("alarm_count", 0);
    const bool valid = count >= 0;
    // The check holds the condition's result; on failure the message is completed and thrown, so a
    // count such as -1 never reaches the loop in ReadEntries.
    ThrowingCheck check(&valid, KVL_CHECK_TEXT("count >= 0", "KVLAlarmManager", __LINE__));
    if (check.Failed()) {
        check << "alarm_count " << count << " is negative";
        check.Throw();
    }
    return count;
}

}  // namespace

// ---- PersistentAlarmInfo ----

KVLAlarmManager::PersistentAlarmInfo::PersistentAlarmInfo(const std::string& name, float threshold, int32_t severity,
                                                          int32_t groupTriggerSeverity)
    : mAlarmName(name), mSeverity(severity), mGroupTriggerSeverity(groupTriggerSeverity), mThreshold(threshold) {}

// The value is stored in any case, but only a severity IsValidSeverity accepts is marked as set,
// so Write leaves out an invalid one.
void KVLAlarmManager::PersistentAlarmInfo::SetSeverity(int32_t severity) {
    mSeverity = severity;
    mHasSeverity = IsValidSeverity(severity);
}

void KVLAlarmManager::PersistentAlarmInfo::Write(Serialization::Archive& archive) {
    // Only values that were read (or set) are written: an entry read without a
    // usable threshold or severity must not come back with invented ones, which
    // the next load would take as the user's.
    archive.WriteString("uai", mAlarmName.c_str());
    // The name is always written because reading matches entries to records by it; the three flags
    // decide the rest.
    if (mHasThreshold) archive.WriteFloat("th", mThreshold);
    if (mHasSeverity) archive.WriteInt("severity", mSeverity);
    if (mHasGroupTriggerSeverity) archive.WriteInt("groupTriggerSeverity", mGroupTriggerSeverity);
}

void KVLAlarmManager::PersistentAlarmInfo::Read(Serialization::Archive& archive) {
    // An entry without "uai" keeps the name it already held.
    mAlarmName = archive.ReadStringOr("uai", mAlarmName.c_str());

    // Settings files and chunks are outside input: a severity becomes an image
    // cell index and a NaN threshold would silently disable the alarm, so only
    // usable values count as read.
    mHasThreshold = false;
    if (archive.HasAttribute("th")) {
        const double threshold = archive.ReadFloatOr("th", mThreshold);
        // The value is read as a double, so it must also fit a float: 1e39 is finite but beyond
        // FLT_MAX and is dropped rather than cast to infinity.
        if (std::isfinite(threshold) && std::fabs(threshold) <= FLT_MAX) {
            mThreshold = static_cast<float>(threshold);
            mHasThreshold = true;
        }
    }
    mHasSeverity = false;
    if (archive.HasAttribute("severity")) {
        // An invalid severity leaves mSeverity as it was and the flag false, so RegisterAlarm and
        // ApplyPersisted ignore it.
        const int32_t severity = archive.ReadIntOr("severity", mSeverity);
        if (IsValidSeverity(severity)) {
            mSeverity = severity;
            mHasSeverity = true;
        }
    }
    mHasGroupTriggerSeverity = false;
    if (archive.HasAttribute("groupTriggerSeverity")) {
        const int32_t severity = archive.ReadIntOr("groupTriggerSeverity", mGroupTriggerSeverity);
        if (IsValidSeverity(severity)) {
            mGroupTriggerSeverity = severity;
            mHasGroupTriggerSeverity = true;
        }
    }
}

// ---- KVLAlarmManager ----

KVLAlarmManager::KVLAlarmManager(PluginServices* core)
    : MessagePublisher(core), Serialization::Serializable(), mAlarms(), mPending(), mGroupNames(), mResetting() {
    // Without core nothing is published, and Send sends only on published classes.
    if (core != nullptr) {
        Publish(kAlarmMsgClass);
        Publish(kEvalMsgClass);
    }
}

KVLAlarmManager::~KVLAlarmManager() {
    mGroupNames.clear();
    mPending.clear();
    mAlarms.clear();
    // ~MessagePublisher unpublishes both classes; subscribers that look up an
    // alarm while being told find none.
}

// With absolute set, magnitudes are compared: value -5 against reference 3 under kGreater becomes
// 5 > 3, true. An unknown mode never triggers, and a NaN on either side compares false in every
// mode.
bool KVLAlarmManager::CompareToThreshold(float value, uint32_t mode, bool absolute, float reference) {
    if (absolute) {
        if (value < 0.0f) {
            value = -value;
        }
        if (reference < 0.0f) {
            reference = -reference;
        }
    }
    switch (mode) {
        case kGreaterOrEqual: return value >= reference;
        case kGreater: return value > reference;
        case kLessOrEqual: return value <= reference;
        case kLess: return value < reference;
        default: return false;
    }
}

void KVLAlarmManager::Send(int32_t msgClass, int32_t code, AlarmInfo& record) {
    if (IsPublished(msgClass)) {
        // The record's address goes out as the message parameter; it points at the entry in
        // mAlarms, so subscribers may use it only while that entry exists.
        SendMsg(msgClass, code, 0, reinterpret_cast<intptr_t>(&record));
    }
}

KVLAlarmManager::AlarmInfo* KVLAlarmManager::FindAlarm(const std::string& name) {
    auto it = mAlarms.find(name);
    return it == mAlarms.end() ? nullptr : &it->second;
}

const KVLAlarmManager::AlarmInfo* KVLAlarmManager::FindAlarm(const std::string& name) const {
    auto it = mAlarms.find(name);
    return it == mAlarms.end() ? nullptr : &it->second;
}

bool KVLAlarmManager::IsGroupAlarm(const std::string& name) const {
    const AlarmInfo* record = FindAlarm(name);
    return record != nullptr && record->IsGroup();
}

bool KVLAlarmManager::IsAlarmGroupMember(const std::string& name, const AlarmInfo& group) {
    return std::find(group.params.memberNames.begin(), group.params.memberNames.end(), name) !=
           group.params.memberNames.end();
}

void KVLAlarmManager::RegisterAlarm(const std::string& name, const AlarmParams& params) {
    // Registering a known name again only reactivates it; the new params are dropped.
    if (AlarmInfo* existing = FindAlarm(name)) {
        if (!existing->active) {
            existing->active = true;
            Send(kAlarmMsgClass, kActivated, *existing);
        }
        return;
    }
    AlarmInfo& record = mAlarms[name];
    record.name = name;
    record.params = params;
    record.severity = params.severity;
    record.triggered = false;
    record.active = true;
    record.currentValue = params.resetValue;
    record.highestTriggeredMemberSeverity = 0;

    // A value read before registration overrides the caller's params and is used once, then
    // erased; the threshold is taken as stored, not clamped to minimum and maximum.
    auto pending = mPending.find(name);
    if (pending != mPending.end()) {
        const PersistentAlarmInfo& info = pending->second;
        if (info.HasThreshold()) {
            record.params.threshold = info.GetThreshold();  // as stored: the range is the caller's
        }
        if (info.HasSeverity()) {
            record.severity = info.GetSeverity();
            record.params.severity = info.GetSeverity();
        }
        if (info.HasGroupTriggerSeverity()) {
            record.params.groupTriggerSeverity = info.GetGroupTriggerSeverity();
        }
        mPending.erase(pending);
    }

    // A group's value is 1 or 0 against a fixed threshold of 1, so it is triggered exactly when
    // its value is 1; any pending threshold is overwritten here. Listing it in mGroupNames lets
    // ReevaluateGroupsContaining find it.
    if (record.IsGroup()) {
        record.params.compareMode = kGreaterOrEqual;
        record.params.minimum = 1.0f;
        record.params.maximum = 1.0f;
        record.params.threshold = 1.0f;
        record.params.resetValue = 0.0f;
        record.currentValue = 0.0f;
        mGroupNames.push_back(name);
    }
}

void KVLAlarmManager::SetAlarmActive(const std::string& name, bool active) {
    AlarmInfo* record = FindAlarm(name);
    if (record == nullptr || record->active == active) {
        return;
    }
    // The reset comes while the alarm is still active, since ResetAlarm ignores inactive records;
    // subscribers get kCleared before kDeactivated.
    if (record->triggered && !active) {
        ResetAlarm(name);
    }
    record->active = active;
    Send(kAlarmMsgClass, active ? kActivated : kDeactivated, *record);
}

void KVLAlarmManager::UpdateAlarmValue(const std::string& name, float value, bool force, bool notify) {
    AlarmInfo* record = FindAlarm(name);
    if (record == nullptr || !record->active) {
        return;
    }
    const bool wasTriggered = record->triggered;
    const AlarmParams& params = record->params;
    // Without force, a value is taken only when it compares with the current value the way the
    // mode asks: with kGreaterOrEqual and a current value of 7, 5 is dropped and 9 is taken, so
    // the value moves only in the alarm's direction until a reset.
    if (!force && !CompareToThreshold(value, params.compareMode, params.absolute, record->currentValue)) {
        return;
    }
    record->currentValue = value;
    record->triggered = CompareToThreshold(value, params.compareMode, params.absolute, params.threshold);
    Send(kEvalMsgClass, kNewValue, *record);
    // Each accepted value sends kNewValue; the state message and group re-evaluation follow only
    // when triggered changed or notify asks. EvaluateGroup asks when the highest triggered member
    // severity changed, so a group already on announces kTriggered again.
    if (record->triggered == wasTriggered && !notify) {
        return;
    }
    Send(kAlarmMsgClass, record->triggered ? kTriggered : kCleared, *record);
    ReevaluateGroupsContaining(name);
}

void KVLAlarmManager::ResetAlarm(const std::string& name) {
    AlarmInfo* record = FindAlarm(name);
    if (record == nullptr || !record->active) {
        return;
    }
    // Resetting a group resets each existing member, recursively; the group's own value then
    // follows through ReevaluateGroupsContaining from each member's reset.
    if (record->IsGroup()) {
        // A group listed (directly or not) among its own members is reset once.
        if (std::find(mResetting.begin(), mResetting.end(), record) != mResetting.end()) {
            return;
        }
        mResetting.push_back(record);
        for (size_t i = 0; i < record->params.memberNames.size(); ++i) {
            // The name is copied and the size re-read each round, so a member list changed during
            // the calls leaves no dangling reference.
            const std::string member = record->params.memberNames[i];
            if (FindAlarm(member) != nullptr) {
                ResetAlarm(member);
            }
        }
        // The entry goes once the members are done, so a later reset of the same group works
        // again.
        mResetting.erase(std::find(mResetting.begin(), mResetting.end(), record));
        return;
    }
    // A plain alarm returns to its reset value and is marked not triggered without comparing that
    // value with the threshold.
    record->triggered = false;
    record->currentValue = record->params.resetValue;
    Send(kAlarmMsgClass, kCleared, *record);
    Send(kEvalMsgClass, kNewValue, *record);
    ReevaluateGroupsContaining(name);
}

void KVLAlarmManager::ResetTriggeredMembers(const std::string& name) {
    AlarmInfo* group = FindAlarm(name);
    if (group == nullptr || !group->IsGroup()) {
        return;
    }
    for (size_t i = 0; i < group->params.memberNames.size(); ++i) {
        const std::string member = group->params.memberNames[i];
        const AlarmInfo* record = FindAlarm(member);
        // Only triggered members are reset; for a member that is itself a group, its own triggered
        // flag decides, and ResetAlarm then resets all of its members.
        if (record != nullptr && record->triggered) {
            ResetAlarm(member);
        }
    }
}

void KVLAlarmManager::SetAlarmSeverity(const std::string& name, int32_t severity) {
    AlarmInfo* record = FindAlarm(name);
    if (record == nullptr) {
        return;
    }
    // The severity is taken unchecked and also for inactive alarms. A triggered alarm announces
    // kTriggered again so subscribers see its new severity, and groups re-evaluate because which
    // members they count depends on severity.
    record->severity = severity;
    record->params.severity = severity;
    Send(kAlarmMsgClass, kSeverityChanged, *record);
    if (record->triggered) {
        Send(kAlarmMsgClass, kTriggered, *record);
    }
    ReevaluateGroupsContaining(name);
}

void KVLAlarmManager::SetAlarmThreshold(const std::string& name, float threshold) {
    AlarmInfo* record = FindAlarm(name);
    if (record == nullptr || std::isnan(threshold)) {
        return;  // a NaN threshold would disable the alarm for good
    }
    // The threshold is clamped: with a range of 0 to 100, 150 becomes 100; the maximum is checked
    // last, so it wins when minimum exceeds maximum.
    if (threshold < record->params.minimum) {
        threshold = record->params.minimum;
    }
    if (threshold > record->params.maximum) {
        threshold = record->params.maximum;
    }
    record->params.threshold = threshold;
    Send(kAlarmMsgClass, kThresholdChanged, *record);
    // Subscribers hear of the new threshold even for an inactive alarm, but its state is compared
    // again only while active.
    if (!record->active) {
        return;
    }
    const bool wasTriggered = record->triggered;
    record->triggered =
        CompareToThreshold(record->currentValue, record->params.compareMode, record->params.absolute, threshold);
    Send(kEvalMsgClass, kNewValue, *record);
    if (record->triggered != wasTriggered) {
        Send(kAlarmMsgClass, record->triggered ? kTriggered : kCleared, *record);
        ReevaluateGroupsContaining(name);
    }
}

void KVLAlarmManager::SetGroupTriggerSeverity(const std::string& name, int32_t severity) {
    AlarmInfo* group = FindAlarm(name);
    if (group == nullptr || !group->IsGroup()) {
        return;
    }
    // The trigger severity decides which members count, so the group is evaluated at once.
    group->params.groupTriggerSeverity = severity;
    Send(kAlarmMsgClass, kGroupTriggerSeverityChanged, *group);
    EvaluateGroup(*group);
}

void KVLAlarmManager::ReevaluateGroupsContaining(const std::string& name) {
    // By index: a subscriber may register further groups meanwhile.
    for (size_t i = 0; i < mGroupNames.size(); ++i) {
        AlarmInfo* group = FindAlarm(mGroupNames[i]);
        if (group != nullptr && IsAlarmGroupMember(name, *group)) {
            EvaluateGroup(*group);
        }
    }
}

// A trigger of 0 counts no member, so the group is off. With trigger 2 and members of severity 1,
// 2 and 3 where 2 and 3 are triggered, two are counted and both triggered: on in either mode, with
// highest 3. Members of kSubAlarmSeverity count only when the trigger equals it, and never raise
// the highest severity.
void KVLAlarmManager::EvaluateGroup(AlarmInfo& group) {
    const int32_t previousHighest = group.highestTriggeredMemberSeverity;
    group.highestTriggeredMemberSeverity = 0;
    int32_t counted = 0;
    int32_t triggeredMembers = 0;
    const int32_t trigger = group.params.groupTriggerSeverity;
    if (trigger != 0) {
        for (size_t i = 0; i < group.params.memberNames.size(); ++i) {
            const AlarmInfo* member = FindAlarm(group.params.memberNames[i]);
            if (member == nullptr) {
                continue;
            }
            const int32_t s = member->severity;
            if (s == kSubAlarmSeverity && trigger == kSubAlarmSeverity) {
                ++counted;
                if (member->triggered) {
                    ++triggeredMembers;
                }
            } else if (s >= trigger && s != kSubAlarmSeverity) {
                ++counted;
                if (member->triggered) {
                    ++triggeredMembers;
                    group.highestTriggeredMemberSeverity = std::max(group.highestTriggeredMemberSeverity, s);
                }
            }
        }
    }
    const bool on =
        group.params.groupMode == kGroupAny ? triggeredMembers > 0 : (counted == triggeredMembers && counted != 0);
    // Force takes the 1 or 0 regardless of the current value; notify makes a change of the highest
    // severity reach subscribers even when on or off stays the same.
    UpdateAlarmValue(group.name, on ? 1.0f : 0.0f, true, group.highestTriggeredMemberSeverity != previousHighest);
}

void KVLAlarmManager::Write(Serialization::Archive& archive) {
    // Values read for alarms that have not registered yet (settings loaded while
    // no editor was open) are saved too, so a save before the editor opens keeps
    // them. Records and waiting values never share a name; both go in name order.
    std::map<std::string, PersistentAlarmInfo> entries;
    for (const auto& [name, record] : mAlarms) {
        entries.emplace(name, PersistentAlarmInfo(name, record.params.threshold, record.severity,
                                                  record.params.groupTriggerSeverity));
    }
    for (const auto& [name, info] : mPending) entries.emplace(name, info);
    // The count comes first and the entries go under "0", "1" and so on, the keys ReadEntries
    // reads back.
    archive.WriteInt("alarm_count", static_cast<int32_t>(entries.size()));
    int32_t index = 0;
    for (auto& [name, info] : entries) {
        info.WriteObject(archive, std::to_string(index).c_str());
        ++index;
    }
}

void KVLAlarmManager::Read(Serialization::Archive& archive) {
    // The count is checked before mPending is cleared, so a negative count throws and leaves the
    // waiting entries as they were.
    const int32_t count = ReadEntryCount(archive);
    mPending.clear();
    ReadEntries(archive, count, nullptr, 0);
}

void KVLAlarmManager::ReadReplacingSeverity(const std::vector<std::string>& names, Serialization::Archive& archive,
                                            int32_t severityFor4) {
    // Unlike Read, mPending is kept, and entries whose names are not in names are skipped.
    ReadEntries(archive, ReadEntryCount(archive), &names, severityFor4);
}

void KVLAlarmManager::ReadEntries(Serialization::Archive& archive, int32_t count, const std::vector<std::string>* names,
                                  int32_t severityFor4) {
    for (int32_t i = 0; i < count; ++i) {
        PersistentAlarmInfo info;
        info.ReadObject(archive, std::to_string(i).c_str());
        if (names != nullptr) {
            // The replacement comes before the name filter and only for a valid stored
            // kSubAlarmSeverity; SetSeverity marks the new value as set only when severityFor4 is
            // itself valid.
            if (info.HasSeverity() && info.GetSeverity() == kSubAlarmSeverity) {
                info.SetSeverity(severityFor4);
            }
            if (std::find(names->begin(), names->end(), info.GetAlarmName()) == names->end()) {
                continue;
            }
        }
        if (AlarmInfo* record = FindAlarm(info.GetAlarmName())) {
            ApplyPersisted(*record, info, names != nullptr);
        } else {
            // A later entry with the same name replaces an earlier one.
            mPending.insert_or_assign(info.GetAlarmName(), info);
        }
    }
}

void KVLAlarmManager::ApplyPersisted(AlarmInfo& record, const PersistentAlarmInfo& info, bool viaGroupSetter) {
    // Copy the name: the record stays, but the calls below take a reference.
    const std::string name = record.name;
    // Severity first, then threshold, each through its setter so subscribers are told and groups
    // re-evaluated; the threshold is clamped to the record's range here, unlike in RegisterAlarm.
    if (info.HasSeverity()) {
        SetAlarmSeverity(name, info.GetSeverity());
    }
    if (info.HasThreshold()) {
        SetAlarmThreshold(name, info.GetThreshold());
    }
    if (!info.HasGroupTriggerSeverity()) {
        return;
    }
    // Either way only a group's trigger severity is set, followed by the change message and a
    // fresh evaluation of the group.
    if (viaGroupSetter) {
        SetGroupTriggerSeverity(name, info.GetGroupTriggerSeverity());
    } else if (record.IsGroup()) {
        record.params.groupTriggerSeverity = info.GetGroupTriggerSeverity();
        Send(kAlarmMsgClass, kGroupTriggerSeverityChanged, record);
        EvaluateGroup(record);
    }
}
