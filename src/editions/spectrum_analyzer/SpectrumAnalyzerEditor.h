#pragma once
// The spectrum analyser edition's editor: 588 x 429 pixels, the header strip,
// the spectrum panel and the global strip; the master alarm is registered
// over the two band-level alarms without a master-alarm bar. Installed with
// the edition's meta class by both plug-in formats
// (editions/common/EditionEditors.h).
//
// Threads: GUI thread (the builder); the size from any thread.

#include "framework/plugin/EditorSize.h"
#include "product/editor/EditionEditor.h"

namespace SpectrumAnalyzerEdition {

inline constexpr int kEditorWidth = 588;
inline constexpr int kPanelY = 24;
inline constexpr int kGlobalY = 24 + 369;
inline constexpr int kEditorHeight = 24 + 369 + 36;

const EditionEditor& GetEditionEditor();

}  // namespace SpectrumAnalyzerEdition
