/*
 * Implements the host's port services, which read a HostPort or give zeros for a null port, and
 * the view's save and restore of its port state.
 */
#include "platform/rtas/PlugInView.h"

intptr_t PortToNativeWindow(const HostPort* port) { return port != nullptr ? port->nativeWindow : 0; }

void GetPortOrigin(const HostPort* port, int16_t* vertical, int16_t* horizontal) {
    *vertical = port != nullptr ? port->originV : 0;
    *horizontal = port != nullptr ? port->originH : 0;
}

CPlugInView::CPlugInView() : mRect(), mPort(nullptr), mPortState(0) {}

CPlugInView::~CPlugInView() = default;

int16_t CPlugInView::SavePortState() { return mPortState; }

void CPlugInView::RestorePortState(int16_t state) { mPortState = state; }
