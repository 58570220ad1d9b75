#pragma once
// The stereo analyser's editor as the product core builds it: the main
// frame's size and the builder of its four strips (header, phase and balance
// panel, master alarm strip, global strip). The edition runs in stereo only.
//
// Threads: GUI thread (the core calls the hook while opening its editor).

#include "product/editor/EditionEditor.h"

namespace StereoAnalyzerEdition {

inline constexpr int kWidth = 399;
inline constexpr int kPanelHeight = 369;
// Header 24 + panel 369 + master alarm strip 41 + global strip 36.
inline constexpr int kHeight = 470;
inline constexpr int kPanelY = 24;
inline constexpr int kMasterAlarmY = 393;
inline constexpr int kGlobalY = 434;

// The record the plug-in files install.
const EditionEditor& GetEditionEditor();

}  // namespace StereoAnalyzerEdition
