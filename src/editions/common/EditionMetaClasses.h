#pragma once
// The edition meta classes as the plug-ins use them: each plug-in file is one
// edition in one host format. Its entry code calls InstallEditionMetaClass
// once, before the first HVWPluginMetaClass::AcquireInstance; the singleton
// then creates that edition's meta class, wired to the edition's core
// factory.

#include "framework/meta/HVWPluginMetaClass.h"
#include "product/meta/EditionMetaClassFactory.h"

// The core factory of an edition (builds `Kavrel` with the edition's
// services; EditionParts.h), or none for a value outside the edition list.
KavrelCoreFactory GetEditionCoreFactory(Edition edition);

// A new meta class of the edition for the host format, owned by the caller.
HVWPluginMetaClass* CreateEditionMetaClass(Edition edition, HostFormat format);

// Makes the singleton create CreateEditionMetaClass (edition, format) and
// installs the edition's editor (EditionEditors.h; none for an edition that
// builds none). Any thread; the last call wins.
void InstallEditionMetaClass(Edition edition, HostFormat format);
