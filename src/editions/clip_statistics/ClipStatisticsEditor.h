#pragma once
// The clip statistics edition's editor: 401 x 419 pixels, the header strip,
// the panel, the master alarm strip over the 16 clip statistics alarms and
// the global strip. Installed with the edition's meta class by both plug-in
// formats (editions/common/EditionEditors.h).
//
// Threads: GUI thread (the builder); the size from any thread.

#include "framework/plugin/EditorSize.h"
#include "product/editor/EditionEditor.h"

namespace ClipStatsEdition {

inline constexpr int kEditorWidth = 401;
inline constexpr int kPanelY = 24;
inline constexpr int kMasterAlarmY = 342;
inline constexpr int kGlobalY = 383;
inline constexpr int kEditorHeight = 419;

// The hook record of this edition (a static constant).
const EditionEditor& GetEditionEditor();

}  // namespace ClipStatsEdition
