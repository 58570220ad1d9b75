#pragma once
// The edition meta classes as the plug-ins use them: each plug-in file is one
// edition in one host format. Its entry code calls InstallEditionMetaClass
// once, before the first HVWPluginMetaClass::AcquireInstance; the singleton
// then creates that edition's meta class, wired to the edition's core
// factory, and the core builds that edition's editor.

#include "framework/meta/HVWPluginMetaClass.h"
#include "product/editor/EditionEditor.h"
#include "product/meta/EditionMetaClassFactory.h"

// The core factory of an edition (builds `Kavrel` with the edition's
// services), or none while the edition has no core.
KavrelCoreFactory GetEditionCoreFactory(Edition edition);

// A new meta class of the edition for the host format, owned by the caller.
HVWPluginMetaClass* CreateEditionMetaClass(Edition edition, HostFormat format);

// The edition's editor (main-frame size and builder), or none while the
// edition builds no editor.
const EditionEditor* GetEditionEditorOf(Edition edition);

// Makes the singleton create CreateEditionMetaClass (edition, format) and
// installs the edition's editor (InstallEditionEditor), so both plug-in kinds
// get both from their one install call. Any thread; the last call wins.
void InstallEditionMetaClass(Edition edition, HostFormat format);
