#pragma once
// The editors of the editions: which main-frame size and builder each
// edition installs (product/editor/EditionEditor.h). InstallEditionMetaClass
// installs the edition's editor with its meta class, so the VST and the RTAS
// plug-in of an edition both get it.

#include "product/editor/EditionEditor.h"
#include "product/meta/EditionInfo.h"

// The edition's editor record (EditionParts.h), or null for a value outside
// the edition list.
const EditionEditor* GetEditionEditorOf(Edition edition);
