/*
 * Stores one highlight entry per parameter index and pushes state changes to the frames registered
 * with each. Set updates the entry, then for each registered frame either edits the frame's own
 * HighlightList under the edition's parameter id, or lays a newly made overlay over it or removes
 * one. Entries hold plain frame pointers that only Forget takes out.
 */
#include "framework/gui/ParameterHighlights.h"

#include <algorithm>

#include "framework/gui/Frame.h"
#include "framework/gui/FrameOverlay.h"
#include "framework/gui/ParameterHiliteAwareFrame.h"
#include "framework/meta/HVWPluginMetaClass.h"

namespace {

// -1 when no meta class instance exists or it has no parameter at index.
std::int32_t ParameterIdOf(std::int32_t index) {
    if (HVWPluginMetaClass* meta = HVWPluginMetaClass::GetInstance()) {
        if (const ParameterDescriptor* descriptor = meta->GetParameter(index)) return descriptor->mId;
    }
    return -1;
}

}  // namespace

// Discards every registered frame along with the old states.
void ParameterHighlights::Reset(std::size_t count) { mEntries.assign(count, ParameterHighlightEntry{}); }

ParameterHighlightEntry* ParameterHighlights::EntryAt(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mEntries.size()) return nullptr;
    return &mEntries[static_cast<std::size_t>(index)];
}

ParameterHighlights::FrameList* ParameterHighlights::FramesOf(std::int32_t index) {
    ParameterHighlightEntry* entry = EntryAt(index);
    return entry != nullptr ? &entry->frames : nullptr;
}

const ParameterHighlightEntry* ParameterHighlights::StateOf(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mEntries.size()) return nullptr;
    return &mEntries[static_cast<std::size_t>(index)];
}

bool ParameterHighlights::AddFrame(std::int32_t index, Frame* frame, std::int32_t cornerSet) {
    FrameList* frames = FramesOf(index);
    if (frames == nullptr || frame == nullptr) return false;
    // There is no duplicate check: a frame added twice is listed, and updated, twice.
    frames->emplace_back(frame, cornerSet);
    return true;
}

void ParameterHighlights::Forget(Frame* frame) {
    for (ParameterHighlightEntry& entry : mEntries) {
        auto& frames = entry.frames;
        frames.erase(
            std::remove_if(frames.begin(), frames.end(), [frame](const auto& pair) { return pair.first == frame; }),
            frames.end());
    }
}

void ParameterHighlights::Set(std::int32_t index, bool on, std::int32_t colour,
                              const HighlighterFactory& makeHighlighter) {
    ParameterHighlightEntry* entry = EntryAt(index);
    if (entry == nullptr) return;
    entry->on = on;
    entry->colour = colour;
    if (entry->frames.empty()) return;
    const std::int32_t id = ParameterIdOf(index);
    // A copy: a redraw may build or destroy frames, and so change the entry.
    const FrameList frames = entry->frames;
    for (const auto& [frame, cornerSet] : frames) {
        // Corner set 1 keeps the frame in the list but never draws to it.
        if (cornerSet == 1) continue;
        if (auto* aware = dynamic_cast<ParameterHiliteAwareFrame*>(frame)) {
            if (on) {
                aware->GetHighlightList().Replace(id, colour);
            } else {
                aware->GetHighlightList().Remove(id);
            }
        } else if (on) {
            // The overlay that SetOverlay hands back is deleted here; the new one belongs to the
            // frame.
            delete frame->SetOverlay(makeHighlighter(index, colour, cornerSet));
        } else {
            delete frame->RemoveOverlay();
        }
    }
}
