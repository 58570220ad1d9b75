#pragma once
// Lets the user choose a settings file (".kavrel") through the window of the
// frame's editor and opens it as an XML archive reader, for panels that import
// parts of other settings. The editor keeps running while the user chooses:
// `read` runs once the file is chosen, on the GUI thread (from the editor's
// timer service), and not at all when the editor closes first. The frame must
// live as long as the editor's window (the panel frames that import do).
//
// Threads: GUI thread only.
// Failures: a cancelled dialog, an unreadable file and a text that does not
// parse call nothing; what `read` throws reaches the caller of the service.

#include <functional>

#include "framework/serialization/XMLArchive.h"

class Frame;

void OpenSettingsFileArchive(Frame* frame, std::function<void(Serialization::XMLArchive& archive)> read);
