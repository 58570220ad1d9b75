#pragma once
// The multimeter edition's editor: the header strip, the panel
// (KVLMiniComboFrame), the master alarm strip over 14 of the panel's alarms
// and the global strip, stacked; 419 x 591 with two channels, 419 x 461 with
// one. Installed with the edition's meta class by both plug-in formats
// (editions/common/EditionEditors.h).
//
// Threads: GUI thread (the builder); the sizes from any thread.

#include "framework/plugin/EditorSize.h"
#include "product/editor/EditionEditor.h"

namespace MultimeterEdition {

// The panel's size.
EditorSize MultimeterPanelSize(bool mono);
// The editor's size: header (24) + panel + global frame (36) + master alarm strip (41).
EditorSize EditionMainFrameSize(bool mono);
// Builds the four strips as children of the main frame; registers picture
// 5420 first.
void EditionMainFrameBuilder(Kavrel* core, KavrelMainFrame* mainFrame);

// The hook record of this edition (a static constant).
const EditionEditor& GetEditionEditor();

}  // namespace MultimeterEdition
