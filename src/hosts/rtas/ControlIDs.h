#pragma once
// Host control numbers and IDs. Control 1 is the master bypass 'bypa'; the
// edition parameter with index i is control i + 2 with the ID 'c', 't', then
// the letters of i / 26 and i % 26 ('ctaa', 'ctab', ..., 'ctba'). The ID form
// holds kMaxControlParameters parameters. Pure functions, any thread.

#include <cstdint>

namespace RtasAdapter {

constexpr int32_t kMasterBypassControl = 1;
constexpr int32_t kMaxControlParameters = 26 * 26;

// index must lie in 0..kMaxControlParameters - 1 (AppFrame::BadParameter otherwise).
int32_t ControlIndexToID(int32_t index);
// The index an ID of the form above names; -1 for any other ID.
int32_t ControlIDToIndex(int32_t id);
constexpr int32_t ParameterToControlIndex(int32_t index) { return index + 2; }
constexpr int32_t ControlToParameterIndex(int32_t control) { return control - 2; }

}  // namespace RtasAdapter
