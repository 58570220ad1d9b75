#pragma once
// The hook through which an edition supplies its editor to the product core:
// the main frame's size for a configuration (EditionMainFrameSize) and the
// builder that fills the main frame with the edition's strips
// (EditionMainFrameBuilder). The product library is shared by every edition
// and links no edition, so each plug-in file installs its edition's pair
// once, before its first editor opens (as it installs its meta class).
//
// Threads: install from any thread; the last install wins. The core reads
// the hook on the GUI thread.
// Ownership: the installed record is not copied; it must live as long as
// the plug-in file (normally a static constant).

#include "framework/plugin/EditorSize.h"

class Kavrel;
class KavrelMainFrame;

struct EditionEditor {
    // The main frame's size; mono: the instance runs with one channel.
    EditorSize (*EditionMainFrameSize)(bool mono) = nullptr;
    // Builds the header, the panel, the master alarm strip and the global
    // frame as children of mainFrame. Exceptions pass to the UI root.
    void (*EditionMainFrameBuilder)(Kavrel* core, KavrelMainFrame* mainFrame) = nullptr;
};

// Installs the edition's editor; null removes it (the editor is then empty).
void InstallEditionEditor(const EditionEditor* editor);
// The installed editor, or null.
const EditionEditor* GetEditionEditor();

// The installed edition's size; (0, 0) without one.
EditorSize EditionMainFrameSize(bool mono);
// Runs the installed edition's builder; nothing without one.
void EditionMainFrameBuilder(Kavrel* core, KavrelMainFrame* mainFrame);
