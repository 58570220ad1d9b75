#include "platform/x11/X11Connection.h"

#include <cstdlib>

#include "platform/x11/X11BrokenPipeGuard.h"

namespace Platform {

X11Connection::X11Connection() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return;
    int screenNumber = 0;
    X11BrokenPipeGuard pipeGuard;  // a server going away as we connect
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);  // a failed connection is an object of its own to free
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    mConnection = connection;
    mScreen = screens.data;
}

X11Connection::~X11Connection() {
    if (mConnection != nullptr) xcb_disconnect(mConnection);
}

}  // namespace Platform
