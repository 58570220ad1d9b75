/*
 * Reads the editor record from the edition's parts table.
 */
#include "editions/common/EditionEditors.h"

#include "editions/common/EditionParts.h"

const EditionEditor* GetEditionEditorOf(Edition edition) { return GetEditionPartsOf(edition).editor; }
