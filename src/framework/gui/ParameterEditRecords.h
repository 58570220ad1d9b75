#pragma once
// ParameterEditRecords: which parameters the frames of each id edit, so that a gesture of
// such a frame (mouse capture to release) can be reported to the host for each of them.
//
// Keys are frame ids; each record lists parameter indices once, in the order added. Every
// key without a record answers one shared empty record. GUI thread only.

#include <cstdint>
#include <map>
#include <vector>

// Values recorded per key for the host adapters' parameter-edit reports.
struct ParameterEditRecord {
    std::vector<std::int32_t> values;
};

class ParameterEditRecords {
public:
    const ParameterEditRecord& Get(std::int32_t key) const;
    // A negative index or one already listed for the key is not added.
    void Add(std::int32_t key, std::int32_t parameterIndex);
    void Remove(std::int32_t key) { mRecords.erase(key); }
    void Clear() { mRecords.clear(); }

private:
    std::map<std::int32_t, ParameterEditRecord> mRecords;
};
