#pragma once
// The plug-in's own entry: NewPlugIn and ClosePlugInGroup (declared by the
// library in platform/rtas/PlugInExports.h), the process-wide group and the RTAS
// build's answer to the framework's capability query.
//
// Host thread that opens and closes the plug-in. The edition's meta-class
// factory must be installed (HVWPluginMetaClass::SetFactory) before NewPlugIn.

#include <cstdint>

class HVWGroup;

// A new group, or null when none can be allocated. Exceptions of the group's
// constructor pass.
HVWGroup* CreatePlugInGroup();
// The group NewPlugIn created; null before and after ClosePlugInGroup.
HVWGroup* GetPlugInGroup();

namespace RtasAdapter {
// Code 3 answers true; every other code the framework's default (false).
bool PlatformCapabilityQuery(int32_t code);
using CapabilityQuery = bool (*)(int32_t);
CapabilityQuery GetPlatformCapabilityQuery();
}  // namespace RtasAdapter
