/*
 * Passes null to both Xlib handler setters, restoring Xlib's default error handlers.
 */
#include <X11/Xlib.h>

void TakeTheHostsHandlers() {
    XSetErrorHandler(nullptr);
    XSetIOErrorHandler(nullptr);
}
