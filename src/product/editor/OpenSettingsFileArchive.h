#pragma once
// Lets the user choose a settings file (".kavrel") through the window of the
// frame's editor and opens it as an XML archive reader, for panels that import
// parts of other settings.
//
// Threads: GUI thread only.
// Ownership: the archive reads the caller's text, which must outlive it.
// Failures: never throws; a cancelled dialog, an unreadable file and a text
// that does not parse all answer null (text is then unspecified).

#include <memory>
#include <string>

#include "framework/serialization/XMLArchive.h"

class Frame;

std::unique_ptr<Serialization::XMLArchive> OpenSettingsFileArchive(Frame* frame, std::string& text);
