#pragma once
// Plays a host that destroys the editor's window before closing the editor: a top-level
// X11 window stands for the host's, the editor opens in it and is idled, the host destroys
// the window, idles the editor again and closes it. The editor must notice and close
// cleanly: no X error of the plug-in's reaches the host's X error handler (Xlib's default
// one would end the process), and the host's handler is still in place afterwards.
// Needs an X display (xvfb-run provides one). Main thread only.

#include <string>

#include "tools/vsthost/PluginModule.h"

namespace VstHost {

struct ParentDestroyedResult {
    bool passed = false;
    std::string message;
};

ParentDestroyedResult RunParentDestroyedCheck(const PluginModule& plugin);

}  // namespace VstHost
