#pragma once
// Opens an instance's view as a host does: the view is created, the host's port is attached
// and idle time is given, then the port is detached and the view deleted. With a display
// the port's native window is an X11 window this host creates (larger than the editor, so
// the plug-in places its window inside it) and, when a PNG path is given, the host window's
// picture is written there. Without a display the port carries no window. Main thread only.

#include <string>

#include "tools/rtashost/RtasChecks.h"
#include "tools/rtashost/RtasModule.h"

namespace RtasHost {

struct EditorCheckSettings {
    bool useDisplay = false;   // open the view in an X11 window of this host
    std::string snapshotPath;  // empty: no picture
};

CheckResult RunEditor(RtasInstance& instance, const EditorCheckSettings& settings);

}  // namespace RtasHost
