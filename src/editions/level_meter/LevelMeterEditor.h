#pragma once
// The level meter edition's editor: 321 x 649 pixels, the header strip, the
// vertical meter panel, the master alarm strip over the level meters' alarms
// (the full-scale-sample, headroom and overload alarms of both channels) and
// the global strip.
// Installed with the edition's meta class by both plug-in formats
// (editions/common/EditionEditors.h).
//
// Threads: GUI thread (the builder); the size from any thread.

#include "framework/plugin/EditorSize.h"
#include "product/editor/EditionEditor.h"

namespace LevelMeterEdition {

inline constexpr int kEditorWidth = 321;
inline constexpr int kPanelY = 24;
inline constexpr int kMasterAlarmY = 572;
inline constexpr int kGlobalY = 613;
inline constexpr int kEditorHeight = 649;

// The hook record of this edition (a static constant).
const EditionEditor& GetEditionEditor();

}  // namespace LevelMeterEdition
