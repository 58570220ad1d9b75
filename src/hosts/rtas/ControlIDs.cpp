/*
 * Converts between parameter indices and four-character control IDs built from 'c', 't' and two
 * base-26 letters.
 */
#include "hosts/rtas/ControlIDs.h"

#include "framework/core/AppFrameException.h"

namespace RtasAdapter {

int32_t ControlIndexToID(int32_t index) {
    if (index < 0 || index >= kMaxControlParameters) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    // Index 27 gives third 'a' + 1 and fourth 'a' + 1, so the ID is 'ctbb'.
    const uint32_t third = static_cast<uint32_t>('a' + index / 26);
    const uint32_t fourth = static_cast<uint32_t>('a' + index % 26);
    return static_cast<int32_t>((uint32_t{'c'} << 24) | (uint32_t{'t'} << 16) | (third << 8) | fourth);
}

int32_t ControlIDToIndex(int32_t id) {
    const auto bits = static_cast<uint32_t>(id);
    const int32_t first = static_cast<int32_t>(bits >> 24);
    const int32_t second = static_cast<int32_t>((bits >> 16) & 0xFF);
    // Subtracting 'a' lets one range check reject every byte outside a..z, since a byte below 'a'
    // turns negative.
    const int32_t third = static_cast<int32_t>((bits >> 8) & 0xFF) - 'a';
    const int32_t fourth = static_cast<int32_t>(bits & 0xFF) - 'a';
    if (first != 'c' || second != 't' || third < 0 || third >= 26 || fourth < 0 || fourth >= 26) {
        return -1;
    }
    return third * 26 + fourth;
}

}  // namespace RtasAdapter
