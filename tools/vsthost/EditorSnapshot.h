#pragma once
// Opens a plug-in's editor as a host does and keeps a picture of it: a top-level X11
// window of the editor's size stands for the host's window, the editor is opened in it,
// a signal runs through the plug-in on an audio thread in real time while the main thread
// idles the editor (as a host's GUI thread does), and what the window shows then is
// written as a PNG. Needs an X display (xvfb-run provides one). Main thread only.

#include <string>

#include "platform/raster/Surface.h"
#include "tools/vsthost/PluginModule.h"
#include "tools/vsthost/TestSignal.h"

namespace VstHost {

struct EditorSnapshotSettings {
    std::string path;      // the PNG to write
    double seconds = 1.5;  // how long the signal runs with the editor open
    double sampleRate = 48000.0;
    int32_t blockSize = 512;
    SignalKind signal = SignalKind::Sine;
};

struct EditorSnapshotResult {
    bool passed = false;
    bool skipped = false;  // the plug-in has no editor
    std::string message;
    Raster::Surface picture;  // what the host window showed
};

EditorSnapshotResult RunEditorSnapshot(const PluginModule& plugin, const EditorSnapshotSettings& settings);

}  // namespace VstHost
