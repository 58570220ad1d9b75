#include "platform/x11/X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace Platform {

namespace {

// Errors of this connection's requests are caught instead of reaching the host's handler
// (or Xlib's default one, which ends the host's process): a host may hand over a window
// that is already gone, or destroy it while the editor is open. Xlib's handler is
// process-wide, so the trap is installed only for one request sequence, and errors of
// other connections (the host's own) still go to the handler that was there before.
//
// The same holds for a lost connection (a window manager's close button kills the client
// of a top-level window that takes no part in WM_DELETE_WINDOW, as does xkill): Xlib's
// default I/O error handler ends the process, so for the length of a request sequence the
// trap also takes the I/O error of its own connection, and the connection's own exit
// handler (XSetIOErrorExitHandler) lets the call return. The lost connection then ends
// its window only. Other connections' I/O errors go to the handler that was there before.
struct TrapState {
    Display* display = nullptr;
    int error = 0;
    bool lost = false;
    bool closed = false;
    XErrorHandler previous = nullptr;
    XIOErrorHandler previousIO = nullptr;
};
TrapState gTrap;
std::mutex gTrapMutex;  // one trap at a time, also with editors on several threads

int TrapError(Display* display, XErrorEvent* error) {
    if (display == gTrap.display) {
        if (gTrap.error == 0) gTrap.error = error->error_code;
        return 0;
    }
    return gTrap.previous != nullptr ? gTrap.previous(display, error) : 0;
}

int TrapIOError(Display* display) {
    if (display == gTrap.display) {
        gTrap.lost = true;
        return 0;  // the connection's exit handler is next, and it returns too
    }
    return gTrap.previousIO != nullptr ? gTrap.previousIO(display) : 0;
}

// A lost connection of our own: the call that found it returns, and the window is marked
// gone by the trap's owner.
void KeepProcessOnLostConnection(Display* /*display*/, void* /*data*/) {}

// Opens a connection whose loss never ends the process (see the trap above).
Display* OpenOwnConnection() {
    Display* display = XOpenDisplay(nullptr);
    if (display != nullptr) XSetIOErrorExitHandler(display, &KeepProcessOnLostConnection, nullptr);
    return display;
}

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : mLock(gTrapMutex) {
        gTrap.display = display;
        gTrap.error = 0;
        gTrap.lost = false;
        gTrap.previous = XSetErrorHandler(&TrapError);
        gTrap.previousIO = XSetIOErrorHandler(&TrapIOError);
        SyncIfWaiting();  // answers still unread are this trap's too
    }
    ~ErrorTrap() {
        SyncIfWaiting();
        XSetIOErrorHandler(gTrap.previousIO);
        XSetErrorHandler(gTrap.previous);
        gTrap = TrapState{};
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Waits for the server's answers to the requests so far; true when one failed.
    bool Failed() {
        SyncIfWaiting();
        return gTrap.error != 0 || gTrap.lost;
    }
    // The window the requests went to no longer exists, or its connection is lost.
    bool WindowGone() {
        SyncIfWaiting();
        return gTrap.error == BadWindow || gTrap.error == BadDrawable || gTrap.lost;
    }
    // Closes the connection inside the trap: a connection found lost while closing ends
    // quietly too.
    void CloseDisplay() {
        XCloseDisplay(gTrap.display);
        gTrap.closed = true;
    }

private:
    // Waits for the server unless it has answered every request sent so far.
    static void SyncIfWaiting() {
        if (gTrap.lost || gTrap.closed) return;
        if (NextRequest(gTrap.display) - 1 != LastKnownRequestProcessed(gTrap.display)) XSync(gTrap.display, False);
    }

    std::lock_guard<std::mutex> mLock;
};

void CloseOwnConnection(Display* display) {
    ErrorTrap trap(display);
    trap.CloseDisplay();
}

}  // namespace

struct X11Window::Impl {
    Display* display = nullptr;
    Window window = 0;
    Window editWindow = 0;
    GC gc = nullptr;
    int depth = 0;
    Visual* visual = nullptr;
    std::int32_t editLeft = 0;
    std::int32_t editTop = 0;
    bool gone = false;          // destroyed by someone else, or its connection lost: no more requests to it
    Atom protocolsAtom = 0;     // WM_PROTOCOLS, for a top-level window
    Atom deleteWindowAtom = 0;  // WM_DELETE_WINDOW: the window manager's close button

    // Runs requests to the window with their errors trapped; a request that finds the
    // window gone marks it so. Nothing is sent once the window is gone.
    template <typename Requests>
    void Guarded(Requests&& requests) {
        if (gone) return;
        ErrorTrap trap(display);
        requests();
        if (trap.WindowGone()) MarkGone();
    }
    // The next event of the window or its edit box from the connection's queue.
    bool ReadEvent(WindowEvent& event);
    void DestroyEditWindow();
    void MarkGone() {
        gone = true;
        editWindow = 0;  // destroyed with its parent
    }
};

bool X11Window::IsDisplayAvailable() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return false;
    Display* display = OpenOwnConnection();
    if (display == nullptr) return false;
    CloseOwnConnection(display);
    return true;
}

X11Window::X11Window(unsigned long parent, std::int32_t width, std::int32_t height, const std::string& title,
                     const std::string& className)
    : mImpl(std::make_unique<Impl>()) {
    Impl& d = *mImpl;
    d.display = OpenOwnConnection();
    if (d.display == nullptr) throw std::runtime_error(kNoDisplay);
    const int screen = DefaultScreen(d.display);
    d.depth = DefaultDepth(d.display, screen);
    d.visual = DefaultVisual(d.display, screen);
    if (d.depth < 24) {
        CloseOwnConnection(d.display);
        throw std::runtime_error("the X display has fewer than 24 bits per pixel");
    }
    const Window parentWindow = parent != 0 ? static_cast<Window>(parent) : RootWindow(d.display, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d.display, screen);
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            StructureNotifyMask | LeaveWindowMask;
    const char* failure = nullptr;
    {
        ErrorTrap trap(d.display);
        d.window = XCreateWindow(d.display, parentWindow, 0, 0, static_cast<unsigned>(width > 0 ? width : 1),
                                 static_cast<unsigned>(height > 0 ? height : 1), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        if (d.window == 0 || trap.Failed()) {
            failure = "cannot create the X window (no such parent window?)";
        } else {
            XStoreName(d.display, d.window, title.c_str());
            if (!className.empty()) {
                XClassHint hint{};
                hint.res_name = const_cast<char*>(className.c_str());
                hint.res_class = const_cast<char*>(className.c_str());
                XSetClassHint(d.display, d.window, &hint);
            }
            if (parent == 0) {
                // A top-level window takes part in the window manager's close: it asks
                // instead of killing the connection.
                d.protocolsAtom = XInternAtom(d.display, "WM_PROTOCOLS", False);
                d.deleteWindowAtom = XInternAtom(d.display, "WM_DELETE_WINDOW", False);
                XSetWMProtocols(d.display, d.window, &d.deleteWindowAtom, 1);
            }
            d.gc = XCreateGC(d.display, d.window, 0, nullptr);
            XMapWindow(d.display, d.window);
            if (trap.Failed()) failure = "cannot show the X window";
        }
    }
    if (failure != nullptr) {
        CloseOwnConnection(d.display);  // also frees what the server made for this connection
        throw std::runtime_error(failure);
    }
}

X11Window::~X11Window() {
    Impl& d = *mImpl;
    // A window destroyed with the host's window (or lost with its connection) is not
    // destroyed again. The GC's memory is ours either way; a lost connection sends nothing.
    ErrorTrap trap(d.display);
    if (!d.gone) {
        if (d.editWindow != 0) XDestroyWindow(d.display, d.editWindow);
        XDestroyWindow(d.display, d.window);
    }
    if (d.gc != nullptr) XFreeGC(d.display, d.gc);
    trap.CloseDisplay();
}

bool X11Window::IsGone() const { return mImpl->gone; }

unsigned long X11Window::GetWindowId() const { return mImpl->window; }

unsigned long X11Window::GetEditWindowId() const { return mImpl->editWindow; }

bool X11Window::Impl::ReadEvent(WindowEvent& event) {
    Impl& d = *this;
    while (!gTrap.lost && XPending(d.display) > 0) {
        XEvent e;
        XNextEvent(d.display, &e);
        event = WindowEvent{};
        const bool inEdit = d.editWindow != 0 && e.xany.window == d.editWindow;
        if (e.xany.window != d.window && !inEdit) continue;  // a window already gone
        event.inEditBox = inEdit;
        const std::int32_t dx = inEdit ? d.editLeft : 0;
        const std::int32_t dy = inEdit ? d.editTop : 0;
        switch (e.type) {
            case Expose:
                event.kind = WindowEvent::Kind::kExpose;
                event.area = Raster::Box{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                                         e.xexpose.y + e.xexpose.height};
                return true;
            case ButtonPress:
            case ButtonRelease:
                event.kind = e.type == ButtonPress ? WindowEvent::Kind::kPress : WindowEvent::Kind::kRelease;
                event.x = e.xbutton.x + dx;
                event.y = e.xbutton.y + dy;
                event.button = static_cast<std::int32_t>(e.xbutton.button);
                event.state = e.xbutton.state;
                return true;
            case MotionNotify:
                event.kind = WindowEvent::Kind::kMotion;
                event.x = e.xmotion.x + dx;
                event.y = e.xmotion.y + dy;
                event.state = e.xmotion.state;
                return true;
            case KeyPress: {
                event.kind = WindowEvent::Kind::kKey;
                char text[32];
                KeySym symbol = 0;
                const int n = XLookupString(&e.xkey, text, sizeof text, &symbol, nullptr);
                event.keySymbol = static_cast<std::uint32_t>(symbol);
                event.text.assign(text, n > 0 ? static_cast<size_t>(n) : 0);
                event.state = e.xkey.state;
                return true;
            }
            case LeaveNotify:
                // Another client grabbed the pointer: a drag in progress loses its capture.
                if (e.xcrossing.mode != NotifyGrab || inEdit) continue;
                event.kind = WindowEvent::Kind::kCaptureLost;
                event.x = e.xcrossing.x;
                event.y = e.xcrossing.y;
                return true;
            case FocusOut:
                // Only the focus moving away is a loss. Not one: a grab; the focus moving into
                // an inferior; and the pointer's pseudo-focus going, which the box sees as it
                // takes the focus under the pointer (detail NotifyPointer).
                if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) continue;
                if (e.xfocus.detail == NotifyPointer || e.xfocus.detail == NotifyInferior ||
                    e.xfocus.detail == NotifyPointerRoot || e.xfocus.detail == NotifyDetailNone) {
                    continue;
                }
                event.kind = WindowEvent::Kind::kFocusOut;
                return true;
            case ClientMessage:
                if (d.deleteWindowAtom == 0 || e.xclient.message_type != d.protocolsAtom || e.xclient.format != 32 ||
                    static_cast<Atom>(e.xclient.data.l[0]) != d.deleteWindowAtom) {
                    continue;
                }
                event.kind = WindowEvent::Kind::kCloseRequest;
                return true;
            case DestroyNotify:
                // The host destroyed its window, and this one with it.
                if (e.xdestroywindow.window != d.window) continue;
                d.MarkGone();
                return false;
            default: continue;
        }
    }
    return false;
}

bool X11Window::NextEvent(WindowEvent& event) {
    Impl& d = *mImpl;
    bool found = false;
    d.Guarded([&] { found = d.ReadEvent(event); });
    return found && !d.gone;
}

namespace {

void PutPixels(Display* display, Window window, GC gc, Visual* visual, int depth, const Raster::Surface& surface,
               const Raster::Box& box, std::int32_t destX, std::int32_t destY) {
    const Raster::Box area = box.Intersect(surface.GetBounds());
    if (area.IsEmpty()) return;
    const int w = area.Width();
    const int h = area.Height();
    // XDestroyImage frees the data with free().
    auto* data = static_cast<std::uint32_t*>(std::malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    if (data == nullptr) return;
    for (int y = 0; y < h; ++y) {
        std::memcpy(data + static_cast<size_t>(y) * static_cast<size_t>(w), surface.Row(area.top + y) + area.left,
                    static_cast<size_t>(w) * 4);
    }
    XImage* image =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, reinterpret_cast<char*>(data),
                     static_cast<unsigned>(w), static_cast<unsigned>(h), 32, w * 4);
    if (image == nullptr) {
        std::free(data);
        return;
    }
    XPutImage(display, window, gc, image, 0, 0, destX + (area.left - box.left), destY + (area.top - box.top),
              static_cast<unsigned>(w), static_cast<unsigned>(h));
    XDestroyImage(image);
}

}  // namespace

void X11Window::Present(const Raster::Surface& surface, const Raster::Box& box) {
    Impl& d = *mImpl;
    d.Guarded([&] { PutPixels(d.display, d.window, d.gc, d.visual, d.depth, surface, box, box.left, box.top); });
}

void X11Window::QueryPointer(std::int32_t& x, std::int32_t& y, std::uint32_t& state) const {
    Impl& d = *mImpl;
    x = 0;
    y = 0;
    state = 0;
    d.Guarded([&] {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int winX = 0;
        int winY = 0;
        unsigned int mask = 0;
        if (XQueryPointer(d.display, d.window, &root, &child, &rootX, &rootY, &winX, &winY, &mask)) {
            x = winX;
            y = winY;
            state = mask;
        }
    });
}

void X11Window::OpenEditBox(const Raster::Box& box) {
    Impl& d = *mImpl;
    d.Guarded([&] {
        d.DestroyEditWindow();
        XSetWindowAttributes attributes{};
        attributes.background_pixel = WhitePixel(d.display, DefaultScreen(d.display));
        attributes.event_mask = ExposureMask | KeyPressMask | FocusChangeMask | ButtonPressMask;
        d.editWindow = XCreateWindow(d.display, d.window, box.left, box.top,
                                     static_cast<unsigned>(box.Width() > 0 ? box.Width() : 1),
                                     static_cast<unsigned>(box.Height() > 0 ? box.Height() : 1), 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        d.editLeft = box.left;
        d.editTop = box.top;
        XMapRaised(d.display, d.editWindow);
        // Wait until the box is viewable before focusing it.
        XSync(d.display, False);
        XWindowAttributes state{};
        for (int i = 0; i < 100; ++i) {
            if (XGetWindowAttributes(d.display, d.editWindow, &state) == 0) break;
            if (state.map_state == IsViewable) break;
            XSync(d.display, False);
        }
        if (state.map_state == IsViewable) {
            XSetInputFocus(d.display, d.editWindow, RevertToParent, CurrentTime);
        }
    });
}

void X11Window::Impl::DestroyEditWindow() {
    if (editWindow == 0) return;
    XDestroyWindow(display, editWindow);
    editWindow = 0;
}

void X11Window::CloseEditBox() {
    Impl& d = *mImpl;
    d.Guarded([&] { d.DestroyEditWindow(); });
}

void X11Window::PresentEditBox(const Raster::Surface& surface) {
    Impl& d = *mImpl;
    d.Guarded([&] {
        if (d.editWindow == 0) return;
        PutPixels(d.display, d.editWindow, d.gc, d.visual, d.depth, surface, surface.GetBounds(), 0, 0);
    });
}

// Every request sequence ends with the server's answer (the error trap waits for it), so
// flushing is waiting.
void X11Window::Flush() {
    Impl& d = *mImpl;
    d.Guarded([] {});
}

void X11Window::Sync() {
    Impl& d = *mImpl;
    d.Guarded([] {});
}

void X11Window::Move(std::int32_t x, std::int32_t y) {
    Impl& d = *mImpl;
    d.Guarded([&] { XMoveWindow(d.display, d.window, x, y); });
}

bool X11Window::QueryParentSize(std::int32_t& width, std::int32_t& height) const {
    Impl& d = *mImpl;
    width = 0;
    height = 0;
    bool known = false;
    d.Guarded([&] {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d.display, d.window, &root, &parent, &children, &count) == 0) return;
        if (children != nullptr) XFree(children);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(d.display, parent, &attributes) == 0) return;
        width = attributes.width;
        height = attributes.height;
        known = true;
    });
    if (!known || d.gone) {
        width = 0;
        height = 0;
        return false;
    }
    return true;
}

void X11Window::ReleasePointer() {
    Impl& d = *mImpl;
    d.Guarded([&] { XUngrabPointer(d.display, CurrentTime); });
}

bool X11Window::Capture(Raster::Surface& out) const {
    Impl& d = *mImpl;
    bool captured = false;
    d.Guarded([&] {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(d.display, d.window, &attributes) == 0 || attributes.map_state != IsViewable) {
            return;
        }
        XSync(d.display, False);
        XImage* image = XGetImage(d.display, d.window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr) return;
        Raster::Surface surface(attributes.width, attributes.height, Raster::kBlack);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                surface.Row(y)[x] = static_cast<Raster::Pixel>(XGetPixel(image, x, y) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
        out = std::move(surface);
        captured = true;
    });
    return captured;
}

}  // namespace Platform
