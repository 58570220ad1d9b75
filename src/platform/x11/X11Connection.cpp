#include "platform/x11/X11Connection.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace Platform {

namespace {

Display* OpenNamedDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return nullptr;
    return XOpenDisplay(nullptr);
}

}  // namespace

X11Connection::X11Connection() : mDisplay(OpenNamedDisplay()) {}

X11Connection::~X11Connection() {
    if (mDisplay != nullptr) XCloseDisplay(static_cast<Display*>(mDisplay));
}

}  // namespace Platform
