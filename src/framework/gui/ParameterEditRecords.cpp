/*
 * Keeps per-key lists in a map. Get answers a shared static empty record for unknown keys, and Add
 * creates a key's record only for a non-negative index and skips indices already listed.
 */
#include "framework/gui/ParameterEditRecords.h"

#include <algorithm>

const ParameterEditRecord& ParameterEditRecords::Get(std::int32_t key) const {
    static const ParameterEditRecord empty;
    const auto it = mRecords.find(key);
    return it == mRecords.end() ? empty : it->second;
}

void ParameterEditRecords::Add(std::int32_t key, std::int32_t parameterIndex) {
    if (parameterIndex < 0) return;
    std::vector<std::int32_t>& values = mRecords[key].values;
    if (std::find(values.begin(), values.end(), parameterIndex) == values.end()) values.push_back(parameterIndex);
}
