#pragma once
// The body of a VST build's exported entry (VSTPluginMain / main): creates one effect
// with its core for the installed edition meta class and hands the host its record.
//
// Each call stands alone: a failed creation returns null for that call only and leaves
// the process able to create effects later. Host's main thread; no exception leaves it.

#include "platform/vst2/AEffect.h"

namespace VstAdapter {

// Null when the host callback is missing or reports no VST 2 version (nothing created),
// or when the effect or its core cannot be created (whatever was created is deleted).
// Otherwise the record of a new effect: first I/O configuration, 44100 Hz, 2048 frames.
Vst2::AEffect* CreateVstEffect(Vst2::HostCallback host) noexcept;

}  // namespace VstAdapter
