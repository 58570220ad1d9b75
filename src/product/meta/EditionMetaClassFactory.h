#pragma once
// Makes an edition's meta class for one host format. The editions layer
// passes the core factory that builds the edition's product core.

#include "framework/meta/HVWPluginMetaClass.h"
#include "product/meta/EditionInfo.h"
#include "product/meta/HVWKavrelMetaClass.h"

enum class HostFormat { RTAS, VST };

// A new meta class owned by the caller (normally the singleton); null for a value
// that names no host format.
HVWPluginMetaClass* CreateKavrelMetaClass(Edition edition, HostFormat format, KavrelCoreFactory coreFactory);
