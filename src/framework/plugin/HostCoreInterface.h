#pragma once
// The plug-in core as a host adapter owns it: every role it drives in one type.
// The adapters create, hold and delete the core through this interface; code that
// needs only one role takes that role:
// - HostAudioInterface: suspend and resume, audio blocks, side chain, rate, block
//   size, latency and the host configuration (audio thread and host calls).
// - HostStateInterface: open and close, programs and chunks (one host thread).
// - HostParameterInterface: parameters, host meters and clip indicators (host
//   control thread).
// - HostEditorInterface: the editor window's size and the core's editor side
//   (the editor's thread).
// Each role's header documents its threads; PluginCore (PluginCore.h) implements
// them all and documents their contracts.

#include "framework/plugin/HostAudioInterface.h"
#include "framework/plugin/HostEditorInterface.h"
#include "framework/plugin/HostParameterInterface.h"
#include "framework/plugin/HostStateInterface.h"

// The audio role comes first, so that the audio path's calls through this
// interface need no pointer adjustment.
class HostCoreInterface : public HostAudioInterface,
                          public HostStateInterface,
                          public HostParameterInterface,
                          public HostEditorInterface {
public:
    virtual ~HostCoreInterface() = default;
};
