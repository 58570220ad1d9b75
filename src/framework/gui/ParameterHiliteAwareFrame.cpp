/*
 * Both operations drop every pair with the id, so an id appears at most once and a replaced one
 * moves to the end. Each ends with a redraw of the frame, even when nothing was removed.
 */
#include "framework/gui/ParameterHiliteAwareFrame.h"

#include <algorithm>

#include "framework/gui/Frame.h"

void HighlightList::Replace(std::int32_t id, std::int32_t colour) {
    mPairs.erase(std::remove_if(mPairs.begin(), mPairs.end(), [id](const auto& p) { return p.first == id; }),
                 mPairs.end());
    mPairs.emplace_back(id, colour);
    if (mFrame != nullptr) mFrame->Redraw();
}

void HighlightList::Remove(std::int32_t id) {
    mPairs.erase(std::remove_if(mPairs.begin(), mPairs.end(), [id](const auto& p) { return p.first == id; }),
                 mPairs.end());
    if (mFrame != nullptr) mFrame->Redraw();
}
