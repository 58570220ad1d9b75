#pragma once
// The plug-in library's editor view and the host's drawing port.
//
// A HostPort is what the host hands a process when it shows the plug-in's
// window: the native window and the port's origin. PortToNativeWindow and
// GetPortOrigin are the host's port services. The view keeps the port state
// that its bracket (PortStateBracket) saves and restores around every call
// into the plug-in's editor. Host main thread only.

#include <cstdint>

struct HostPort {
    intptr_t nativeWindow = 0;
    int16_t originV = 0;
    int16_t originH = 0;
};

// The native window of a port; 0 for none.
intptr_t PortToNativeWindow(const HostPort* port);
// The port's origin, vertical first; (0, 0) for none.
void GetPortOrigin(const HostPort* port, int16_t* vertical, int16_t* horizontal);

// A view rectangle in the library's order.
struct ViewRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

class CPlugInView {
public:
    CPlugInView();
    virtual ~CPlugInView();
    CPlugInView(const CPlugInView&) = delete;
    CPlugInView& operator=(const CPlugInView&) = delete;

    // The host attaches (non-null) or detaches (null) its port.
    virtual void SetPortOrigin(const HostPort* port) { mPort = port; }
    virtual void Idle() {}
    // The host asks for the area to be redrawn.
    virtual void UpdateRect(const ViewRect& area) {}

    void SetRect(const ViewRect& rect) { mRect = rect; }
    const ViewRect& GetRect() const { return mRect; }
    const HostPort* GetPort() const { return mPort; }
    int16_t SavePortState();
    void RestorePortState(int16_t state);
    // Changes that the plug-in's drawing makes to the port state (tests).
    int16_t GetPortState() const { return mPortState; }
    void SetPortState(int16_t state) { mPortState = state; }

private:
    ViewRect mRect;
    const HostPort* mPort;
    int16_t mPortState;
};

// Saves the view's port state and restores it when it ends, also when the
// bracketed call throws.
class PortStateBracket {
public:
    explicit PortStateBracket(CPlugInView& view) : mView(view), mSaved(view.SavePortState()) {}
    ~PortStateBracket() { mView.RestorePortState(mSaved); }
    PortStateBracket(const PortStateBracket&) = delete;
    PortStateBracket& operator=(const PortStateBracket&) = delete;

private:
    CPlugInView& mView;
    int16_t mSaved;
};
