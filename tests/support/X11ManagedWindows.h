#pragma once
// The windows on the test's X server as a window manager and a desktop see them, from a
// connection of the test's own: the hints a window leaves for the window manager
// (_NET_WM_WINDOW_TYPE, _NET_WM_STATE), and, once a window manager runs, what it publishes on
// the root window (its check window, the managed client windows, their stacking order and the
// active one). Under a window manager the client windows are reparented into frames, so
// clients are found through _NET_CLIENT_LIST, never among the root's children.
//
// Windows may go while they are read: such reads answer empty (or 0), never an X error that
// ends the test's process. Used by the tests that run under Xvfb.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

class X11ManagedWindows {
public:
    X11ManagedWindows() : mDisplay(XOpenDisplay(nullptr)) {}
    ~X11ManagedWindows() {
        if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    }
    X11ManagedWindows(const X11ManagedWindows&) = delete;
    X11ManagedWindows& operator=(const X11ManagedWindows&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }
    Display* GetDisplay() const { return mDisplay; }
    Window Root() const { return DefaultRootWindow(mDisplay); }

    // The names of the atoms a property of the window lists (e.g. _NET_WM_STATE).
    std::vector<std::string> AtomNames(Window window, const char* property) {
        std::vector<std::string> names;
        for (const unsigned long atom : ListProperty(window, property, XA_ATOM)) {
            char* name = XGetAtomName(mDisplay, static_cast<Atom>(atom));
            if (name == nullptr) continue;
            names.emplace_back(name);
            XFree(name);
        }
        return names;
    }
    // The windows a property of the window lists (e.g. the root's _NET_CLIENT_LIST).
    std::vector<Window> WindowList(Window window, const char* property) {
        std::vector<Window> windows;
        for (const unsigned long id : ListProperty(window, property, XA_WINDOW)) windows.push_back(id);
        return windows;
    }

    // The check window of the running window manager; 0 while none runs. The root names it
    // and it names itself (a window left behind by a window manager that ended does not).
    Window WindowManagerCheck() {
        const std::vector<Window> check = WindowList(Root(), "_NET_SUPPORTING_WM_CHECK");
        if (check.size() != 1) return 0;
        const std::vector<Window> self = WindowList(check.front(), "_NET_SUPPORTING_WM_CHECK");
        return self.size() == 1 && self.front() == check.front() ? check.front() : 0;
    }
    // The managed client window whose title starts with prefix; 0 unless exactly one does.
    Window ClientTitled(const std::string& prefix) {
        Window found = 0;
        int count = 0;
        for (const Window client : WindowList(Root(), "_NET_CLIENT_LIST")) {
            if (Title(client).rfind(prefix, 0) != 0) continue;
            found = client;
            ++count;
        }
        return count == 1 ? found : 0;
    }
    bool IsManaged(Window client) {
        const std::vector<Window> clients = WindowList(Root(), "_NET_CLIENT_LIST");
        return std::find(clients.begin(), clients.end(), client) != clients.end();
    }
    // The managed client windows, bottom to top.
    std::vector<Window> Stacking() { return WindowList(Root(), "_NET_CLIENT_LIST_STACKING"); }
    Window ActiveWindow() {
        const std::vector<Window> active = WindowList(Root(), "_NET_ACTIVE_WINDOW");
        return active.size() == 1 ? active.front() : 0;
    }
    // The place a window takes on the screen, its window manager's frame included (the
    // ancestor that is a child of the root); false when the window is gone.
    bool ScreenBox(Window window, int& left, int& top, int& right, int& bottom) {
        const XErrorHandler previous = XSetErrorHandler(&IgnoreError);
        Window outer = window;
        bool known = true;
        for (;;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(mDisplay, outer, &root, &parent, &children, &count) == 0) {
                known = false;
                break;
            }
            if (children != nullptr) XFree(children);
            if (parent == root) break;
            outer = parent;
        }
        XWindowAttributes attributes{};
        if (known && XGetWindowAttributes(mDisplay, outer, &attributes) != 0) {
            left = attributes.x;
            top = attributes.y;
            right = attributes.x + attributes.width + 2 * attributes.border_width;
            bottom = attributes.y + attributes.height + 2 * attributes.border_width;
        } else {
            known = false;
        }
        XSync(mDisplay, False);
        XSetErrorHandler(previous);
        return known;
    }
    std::string Title(Window window) {
        const XErrorHandler previous = XSetErrorHandler(&IgnoreError);
        std::string title;
        char* name = nullptr;
        if (XFetchName(mDisplay, window, &name) != 0 && name != nullptr) {
            title = name;
            XFree(name);
        }
        XSync(mDisplay, False);
        XSetErrorHandler(previous);
        return title;
    }

private:
    static int IgnoreError(Display*, XErrorEvent*) { return 0; }

    // The 32-bit items of a list property of the given type; empty when the window or the
    // property is missing.
    std::vector<unsigned long> ListProperty(Window window, const char* property, Atom type) {
        std::vector<unsigned long> items;
        if (mDisplay == nullptr || window == 0) return items;
        XSync(mDisplay, False);
        const XErrorHandler previous = XSetErrorHandler(&IgnoreError);
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(mDisplay, window, XInternAtom(mDisplay, property, False), 0, 4096, False,
                                              type, &actualType, &format, &count, &after, &data);
        if (status == Success && actualType == type && format == 32 && data != nullptr) {
            // Xlib hands 32-bit items over as longs.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        if (data != nullptr) XFree(data);
        XSync(mDisplay, False);
        XSetErrorHandler(previous);
        return items;
    }

    Display* mDisplay;
};
