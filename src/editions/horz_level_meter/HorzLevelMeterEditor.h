#pragma once
// The horizontal level meter's editor, 701 x 223 pixels in mono and stereo:
// the header strip, the panel, and the global strip with the master alarm
// inside it (over the level meters' alarms: the full-scale-sample, headroom
// and overload alarms of both channels). Installed with the edition's meta class by both plug-in formats
// (editions/common/EditionEditors.h).
//
// Threads: GUI thread (the builder); the size from any thread.

#include "framework/plugin/EditorSize.h"
#include "product/editor/EditionEditor.h"

namespace HorzLevelMeterEdition {

inline constexpr int kWidth = 701;
inline constexpr int kPanelY = 24;
inline constexpr int kGlobalY = 187;
// Header 24 + panel 163 + global strip 36.
inline constexpr int kHeight = 223;
// The master alarm inside the global strip: centred a little right of the
// middle, one pixel below the strip's top.
inline constexpr int kMasterAlarmWidth = 300;
inline constexpr int kMasterAlarmX = (kWidth - kMasterAlarmWidth) / 2 + 20;
inline constexpr int kMasterAlarmY = 1;

// The record the plug-in files install.
const EditionEditor& GetEditionEditor();

}  // namespace HorzLevelMeterEdition
