#include "platform/x11/X11Window.h"

#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/x11/X11BrokenPipeGuard.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Pixels.h"
#include "platform/x11/X11Visual.h"

namespace Platform {

namespace {

// X error codes that say the window a request went to no longer exists.
constexpr std::uint8_t kBadWindow = 3;
constexpr std::uint8_t kBadDrawable = 9;

// Set in the code of an event another client sent (SendEvent).
constexpr std::uint8_t kSentEventBit = 0x80;

template <typename Reply>
struct FreeDeleter {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using Owned = std::unique_ptr<Reply, FreeDeleter<Reply>>;

std::vector<xcb_atom_t> InternAtoms(xcb_connection_t* connection, const std::vector<std::string>& names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const std::string& name : names) {
        cookies.push_back(xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()));
    }
    std::vector<xcb_atom_t> atoms;
    for (xcb_intern_atom_cookie_t cookie : cookies) {
        Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
        atoms.push_back(reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE));
    }
    return atoms;
}

// The names of the core protocol's errors, by code (1 ... 17).
const char* ErrorName(std::uint8_t code) {
    static constexpr const char* kNames[] = {"BadRequest", "BadValue",         "BadWindow", "BadPixmap",   "BadAtom",
                                             "BadCursor",  "BadFont",          "BadMatch",  "BadDrawable", "BadAccess",
                                             "BadAlloc",   "BadColor",         "BadGC",     "BadIDChoice", "BadName",
                                             "BadLength",  "BadImplementation"};
    return code >= 1 && code <= 17 ? kNames[code - 1] : "an X error";
}

// The first error of the checked requests; 0 when every one succeeded.
std::uint8_t FirstError(xcb_connection_t* connection, const std::vector<xcb_void_cookie_t>& cookies) {
    std::uint8_t code = 0;
    for (xcb_void_cookie_t cookie : cookies) {
        Owned<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
        if (error && code == 0) code = error->error_code;
    }
    return code;
}

}  // namespace

// Every request that can fail is a checked one, so its error comes back to the call that
// made it: nothing reaches the host, and nothing is installed process-wide. A lost
// connection shows as the connection's error state and ends this window only.
struct X11Window::Impl {
    X11Connection connection;
    const xcb_screen_t* screen = nullptr;
    xcb_window_t window = 0;
    xcb_window_t editWindow = 0;
    xcb_gcontext_t gc = 0;
    std::int32_t editLeft = 0;
    std::int32_t editTop = 0;
    bool gone = false;                      // destroyed by someone else, or its connection lost: no more requests to it
    xcb_atom_t protocolsAtom = 0;           // WM_PROTOCOLS, for a top-level window
    xcb_atom_t deleteWindowAtom = 0;        // WM_DELETE_WINDOW: the window manager's close button
    std::unique_ptr<X11Keyboard> keyboard;  // made with the connection
    std::optional<X11PixelFormat> format;   // of the visual the window chose
    std::unique_ptr<X11Pixels> pixels;
    xcb_colormap_t colormap = 0;  // the chosen visual's, made for the window
    std::string failure;          // why the server refused to draw; empty while it draws

    xcb_connection_t* Connection() const { return connection.Get(); }

    // Runs requests to the window and waits for the server's answers (the requests add
    // their cookies); a request that finds the window gone, or a lost connection, marks it
    // so. Nothing is sent once the window is gone. Answers the first error's code (0: none).
    template <typename Requests>
    std::uint8_t Guarded(Requests&& requests) {
        if (gone) return 0;
        X11BrokenPipeGuard pipeGuard;
        std::vector<xcb_void_cookie_t> cookies;
        requests(cookies);
        const std::uint8_t error = FirstError(Connection(), cookies);
        Note(error);
        return error;
    }
    // Guarded for pictures: any other error than the window's going (a visual, a graphics
    // context or memory the server refuses) leaves the window unable to draw; it is recorded,
    // and no picture is sent from then on.
    template <typename Requests>
    void GuardedDrawing(Requests&& requests) {
        if (!failure.empty()) return;
        const std::uint8_t error = Guarded(std::forward<Requests>(requests));
        if (error != 0 && !gone)
            failure = std::string("the X server refused to draw the window (") + ErrorName(error) + ")";
    }
    // An error code of one of our requests (0: none), and the connection's state.
    void Note(std::uint8_t errorCode) {
        if (errorCode == kBadWindow || errorCode == kBadDrawable) MarkGone();
        if (xcb_connection_has_error(Connection())) MarkGone();
    }
    void NoteReplyError(xcb_generic_error_t* error) {
        Owned<xcb_generic_error_t> owned(error);
        Note(owned ? owned->error_code : 0);
    }
    // The next event of the window or its edit box from the connection's queue.
    bool ReadEvent(WindowEvent& event);
    bool Translate(const xcb_generic_event_t& e, WindowEvent& event);
    void DestroyEditWindow(std::vector<xcb_void_cookie_t>& cookies);
    void MarkGone() {
        gone = true;
        editWindow = 0;  // destroyed with its parent
    }
};

bool X11Window::IsDisplayAvailable() { return X11Connection().IsOpen(); }

X11Window::X11Window(unsigned long parent, std::int32_t width, std::int32_t height, const std::string& title,
                     const std::string& className, bool aboveOthers)
    : mImpl(std::make_unique<Impl>()) {
    Impl& d = *mImpl;
    if (!d.connection.IsOpen()) throw std::runtime_error(kNoDisplay);
    X11BrokenPipeGuard pipeGuard;
    xcb_connection_t* c = d.Connection();
    d.screen = d.connection.Screen();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const std::optional<X11VisualChoice> visual = ChooseX11Visual(*setup, *d.screen);
    if (!visual) throw std::runtime_error(kNoUsableVisual);
    const bool serverLittleEndian = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    d.format.emplace(visual->redMask, visual->greenMask, visual->blueMask, visual->depth,
                     serverLittleEndian != (std::endian::native == std::endian::little));
    d.pixels = std::make_unique<X11Pixels>(c, *d.format);
    d.keyboard = std::make_unique<X11Keyboard>(c);

    // The window has a visual of its own, whatever its parent's (a compositing host's 32-bit
    // window, say): one with another visual than its parent's needs a colormap of that visual
    // and a border pixel of its own, else the server refuses it.
    const xcb_window_t parentWindow = parent != 0 ? static_cast<xcb_window_t>(parent) : d.screen->root;
    d.colormap = xcb_generate_id(c);
    const xcb_void_cookie_t colormap =
        xcb_create_colormap_checked(c, XCB_COLORMAP_ALLOC_NONE, d.colormap, d.screen->root, visual->id);
    d.window = xcb_generate_id(c);
    const std::uint32_t black = d.format->Value(Raster::kBlack);
    const std::uint32_t values[] = {black, black,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                        XCB_EVENT_MASK_LEAVE_WINDOW,
                                    d.colormap};
    const xcb_void_cookie_t create = xcb_create_window_checked(
        c, visual->depth, d.window, parentWindow, 0, 0, static_cast<std::uint16_t>(width > 0 ? width : 1),
        static_cast<std::uint16_t>(height > 0 ? height : 1), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual->id,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    if (FirstError(c, {colormap, create}) != 0 || xcb_connection_has_error(c)) {
        throw std::runtime_error("cannot create the X window (no such parent window?)");
    }

    std::vector<xcb_void_cookie_t> cookies;
    cookies.push_back(xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, d.window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                                                  8, static_cast<std::uint32_t>(title.size()), title.data()));
    if (!className.empty()) {
        // WM_CLASS: the instance name and the class name, each ending in a zero.
        const std::string hint = className + '\0' + className + '\0';
        cookies.push_back(xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, d.window, XCB_ATOM_WM_CLASS,
                                                      XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(hint.size()),
                                                      hint.data()));
    }
    if (parent == 0) {
        // A top-level window takes part in the window manager's close: it asks instead of
        // killing the connection. An alert asks to stand above the other windows, as a
        // dialog, so a host window mapped after it does not hide it; the window manager
        // reads both before it maps the window.
        const std::vector<xcb_atom_t> atoms =
            InternAtoms(c, {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG",
                            "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"});
        d.protocolsAtom = atoms[0];
        d.deleteWindowAtom = atoms[1];
        cookies.push_back(xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, d.window, d.protocolsAtom,
                                                      XCB_ATOM_ATOM, 32, 1, &d.deleteWindowAtom));
        if (aboveOthers) {
            cookies.push_back(xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, d.window, atoms[2], XCB_ATOM_ATOM,
                                                          32, 1, &atoms[3]));
            cookies.push_back(xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, d.window, atoms[4], XCB_ATOM_ATOM,
                                                          32, 1, &atoms[5]));
        }
    }
    d.gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    cookies.push_back(xcb_create_gc_checked(c, d.gc, d.window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures));
    cookies.push_back(xcb_map_window_checked(c, d.window));
    // Closing the connection (the Impl's) also frees what the server made for it.
    if (FirstError(c, cookies) != 0 || xcb_connection_has_error(c))
        throw std::runtime_error("cannot show the X window");
}

X11Window::~X11Window() {
    Impl& d = *mImpl;
    // A window destroyed with the host's window (or lost with its connection) is not
    // destroyed again; its colormap is freed either way. Closing the connection frees the
    // rest on the server.
    X11BrokenPipeGuard pipeGuard;
    if (xcb_connection_has_error(d.Connection())) return;
    if (!d.gone) {
        if (d.editWindow != 0) xcb_destroy_window(d.Connection(), d.editWindow);
        xcb_destroy_window(d.Connection(), d.window);
    }
    xcb_free_colormap(d.Connection(), d.colormap);
    xcb_flush(d.Connection());
}

bool X11Window::IsGone() const { return mImpl->gone; }

bool X11Window::HasFailed() const { return !mImpl->failure.empty(); }

const std::string& X11Window::GetFailure() const { return mImpl->failure; }

unsigned long X11Window::GetWindowId() const { return mImpl->window; }

unsigned long X11Window::GetEditWindowId() const { return mImpl->editWindow; }

unsigned long X11Window::GetGraphicsContextId() const { return mImpl->gc; }

bool X11Window::Impl::ReadEvent(WindowEvent& event) {
    while (!gone) {
        Owned<xcb_generic_event_t> e(xcb_poll_for_event(Connection()));
        if (!e) {
            if (xcb_connection_has_error(Connection())) MarkGone();
            return false;
        }
        if (Translate(*e, event)) return true;
    }
    return false;
}

bool X11Window::Impl::Translate(const xcb_generic_event_t& e, WindowEvent& event) {
    const std::uint8_t type = e.response_type & static_cast<std::uint8_t>(~kSentEventBit);
    if (type == 0) {
        // An error of a request whose answer nobody waited for.
        Note(reinterpret_cast<const xcb_generic_error_t&>(e).error_code);
        return false;
    }
    if (keyboard->TakeMappingChange(e)) return false;
    // The window an event is about.
    xcb_window_t target = 0;
    switch (type) {
        case XCB_EXPOSE: target = reinterpret_cast<const xcb_expose_event_t&>(e).window; break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: target = reinterpret_cast<const xcb_button_press_event_t&>(e).event; break;
        case XCB_MOTION_NOTIFY: target = reinterpret_cast<const xcb_motion_notify_event_t&>(e).event; break;
        case XCB_KEY_PRESS: target = reinterpret_cast<const xcb_key_press_event_t&>(e).event; break;
        case XCB_LEAVE_NOTIFY: target = reinterpret_cast<const xcb_leave_notify_event_t&>(e).event; break;
        case XCB_FOCUS_OUT: target = reinterpret_cast<const xcb_focus_out_event_t&>(e).event; break;
        case XCB_CLIENT_MESSAGE: target = reinterpret_cast<const xcb_client_message_event_t&>(e).window; break;
        case XCB_DESTROY_NOTIFY: target = reinterpret_cast<const xcb_destroy_notify_event_t&>(e).window; break;
        default: return false;
    }
    event = WindowEvent{};
    const bool inEdit = editWindow != 0 && target == editWindow;
    if (target != window && !inEdit) return false;  // a window already gone
    event.inEditBox = inEdit;
    const std::int32_t dx = inEdit ? editLeft : 0;
    const std::int32_t dy = inEdit ? editTop : 0;
    switch (type) {
        case XCB_EXPOSE: {
            const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(e);
            event.kind = WindowEvent::Kind::kExpose;
            event.area = Raster::Box{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height};
            return true;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(e);
            event.kind = type == XCB_BUTTON_PRESS ? WindowEvent::Kind::kPress : WindowEvent::Kind::kRelease;
            event.x = button.event_x + dx;
            event.y = button.event_y + dy;
            event.button = button.detail;
            event.state = button.state;
            return true;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(e);
            event.kind = WindowEvent::Kind::kMotion;
            event.x = motion.event_x + dx;
            event.y = motion.event_y + dy;
            event.state = motion.state;
            return true;
        }
        case XCB_KEY_PRESS: {
            const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(e);
            event.kind = WindowEvent::Kind::kKey;
            keyboard->Translate(key.detail, key.state, event.keySymbol, event.text);
            event.state = key.state;
            return true;
        }
        case XCB_LEAVE_NOTIFY: {
            // Another client grabbed the pointer: a drag in progress loses its capture.
            const auto& leave = reinterpret_cast<const xcb_leave_notify_event_t&>(e);
            if (leave.mode != XCB_NOTIFY_MODE_GRAB || inEdit) return false;
            event.kind = WindowEvent::Kind::kCaptureLost;
            event.x = leave.event_x;
            event.y = leave.event_y;
            return true;
        }
        case XCB_FOCUS_OUT: {
            // Only the focus moving away is a loss. Not one: a grab; the focus moving into an
            // inferior; and the pointer's pseudo-focus going, which the box sees as it takes
            // the focus under the pointer (detail Pointer).
            const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&>(e);
            if (focus.mode == XCB_NOTIFY_MODE_GRAB || focus.mode == XCB_NOTIFY_MODE_UNGRAB) return false;
            if (focus.detail == XCB_NOTIFY_DETAIL_POINTER || focus.detail == XCB_NOTIFY_DETAIL_INFERIOR ||
                focus.detail == XCB_NOTIFY_DETAIL_POINTER_ROOT || focus.detail == XCB_NOTIFY_DETAIL_NONE) {
                return false;
            }
            event.kind = WindowEvent::Kind::kFocusOut;
            return true;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(e);
            if (deleteWindowAtom == 0 || message.type != protocolsAtom || message.format != 32 ||
                message.data.data32[0] != deleteWindowAtom) {
                return false;
            }
            event.kind = WindowEvent::Kind::kCloseRequest;
            return true;
        }
        case XCB_DESTROY_NOTIFY:
            // The host destroyed its window, and this one with it.
            if (target == window) MarkGone();
            return false;
        default: return false;
    }
}

bool X11Window::NextEvent(WindowEvent& event) {
    Impl& d = *mImpl;
    X11BrokenPipeGuard pipeGuard;  // reading the keymap sends requests
    return d.ReadEvent(event) && !d.gone;
}

void X11Window::Present(const Raster::Surface& surface, const Raster::Box& box) {
    Impl& d = *mImpl;
    d.GuardedDrawing([&](std::vector<xcb_void_cookie_t>& cookies) {
        d.pixels->Put(d.window, d.gc, surface, box, box.left, box.top, cookies);
    });
}

void X11Window::QueryPointer(std::int32_t& x, std::int32_t& y, std::uint32_t& state) const {
    Impl& d = *mImpl;
    X11BrokenPipeGuard pipeGuard;
    x = 0;
    y = 0;
    state = 0;
    if (d.gone) return;
    xcb_generic_error_t* error = nullptr;
    Owned<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(d.Connection(), xcb_query_pointer(d.Connection(), d.window), &error));
    d.NoteReplyError(error);
    if (reply && reply->same_screen) {
        x = reply->win_x;
        y = reply->win_y;
        state = reply->mask;
    }
}

void X11Window::OpenEditBox(const Raster::Box& box) {
    Impl& d = *mImpl;
    d.Guarded([&](std::vector<xcb_void_cookie_t>& cookies) {
        xcb_connection_t* c = d.Connection();
        d.DestroyEditWindow(cookies);
        // The box has the window's depth, visual and colormap (copied from it, its parent).
        const std::uint32_t values[] = {d.format->Value(Raster::kWhite),
                                        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                                            XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_BUTTON_PRESS};
        const xcb_window_t edit = xcb_generate_id(c);
        cookies.push_back(xcb_create_window_checked(
            c, XCB_COPY_FROM_PARENT, edit, d.window, static_cast<std::int16_t>(box.left),
            static_cast<std::int16_t>(box.top), static_cast<std::uint16_t>(box.Width() > 0 ? box.Width() : 1),
            static_cast<std::uint16_t>(box.Height() > 0 ? box.Height() : 1), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values));
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        cookies.push_back(xcb_configure_window_checked(c, edit, XCB_CONFIG_WINDOW_STACK_MODE, &above));
        cookies.push_back(xcb_map_window_checked(c, edit));
        d.editWindow = edit;
        d.editLeft = box.left;
        d.editTop = box.top;
        // Wait until the box is viewable before focusing it.
        bool viewable = false;
        for (int i = 0; i < 100 && !viewable; ++i) {
            Owned<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, edit), nullptr));
            if (!attributes) break;
            viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        if (viewable) {
            cookies.push_back(xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, edit, XCB_CURRENT_TIME));
        }
    });
}

void X11Window::Impl::DestroyEditWindow(std::vector<xcb_void_cookie_t>& cookies) {
    if (editWindow == 0) return;
    cookies.push_back(xcb_destroy_window_checked(Connection(), editWindow));
    editWindow = 0;
}

void X11Window::CloseEditBox() {
    Impl& d = *mImpl;
    d.Guarded([&](std::vector<xcb_void_cookie_t>& cookies) { d.DestroyEditWindow(cookies); });
}

void X11Window::PresentEditBox(const Raster::Surface& surface) {
    Impl& d = *mImpl;
    d.GuardedDrawing([&](std::vector<xcb_void_cookie_t>& cookies) {
        if (d.editWindow == 0) return;
        d.pixels->Put(d.editWindow, d.gc, surface, surface.GetBounds(), 0, 0, cookies);
    });
}

// Every request sequence already ends with the server's answers (its requests are
// checked), so nothing waits to be sent but what the destructor sends.
void X11Window::Flush() {
    Impl& d = *mImpl;
    X11BrokenPipeGuard pipeGuard;
    if (d.gone) return;
    xcb_flush(d.Connection());
    d.Note(0);
}

void X11Window::Sync() {
    Impl& d = *mImpl;
    X11BrokenPipeGuard pipeGuard;
    if (d.gone) return;
    xcb_generic_error_t* error = nullptr;
    Owned<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(d.Connection(), xcb_get_input_focus(d.Connection()), &error));
    d.NoteReplyError(error);
}

void X11Window::Move(std::int32_t x, std::int32_t y) {
    Impl& d = *mImpl;
    d.Guarded([&](std::vector<xcb_void_cookie_t>& cookies) {
        const std::uint32_t position[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        cookies.push_back(xcb_configure_window_checked(d.Connection(), d.window,
                                                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position));
    });
}

bool X11Window::QueryParentSize(std::int32_t& width, std::int32_t& height) const {
    Impl& d = *mImpl;
    X11BrokenPipeGuard pipeGuard;
    width = 0;
    height = 0;
    if (d.gone) return false;
    xcb_connection_t* c = d.Connection();
    xcb_generic_error_t* error = nullptr;
    Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, d.window), &error));
    d.NoteReplyError(error);
    if (!tree || d.gone) return false;
    // The parent is the host's: an error here says nothing of this window.
    error = nullptr;
    Owned<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, tree->parent), &error));
    Owned<xcb_generic_error_t> ignored(error);
    if (!geometry) return false;
    width = geometry->width;
    height = geometry->height;
    return true;
}

void X11Window::ReleasePointer() {
    Impl& d = *mImpl;
    d.Guarded([&](std::vector<xcb_void_cookie_t>& cookies) {
        cookies.push_back(xcb_ungrab_pointer_checked(d.Connection(), XCB_CURRENT_TIME));
    });
}

bool X11Window::Capture(Raster::Surface& out) const {
    Impl& d = *mImpl;
    X11BrokenPipeGuard pipeGuard;
    if (d.gone) return false;
    xcb_connection_t* c = d.Connection();
    xcb_generic_error_t* error = nullptr;
    Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, d.window), &error));
    d.NoteReplyError(error);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    error = nullptr;
    Owned<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, d.window), &error));
    d.NoteReplyError(error);
    if (!geometry) return false;
    return d.pixels->Get(d.window, geometry->width, geometry->height, out);
}

}  // namespace Platform
