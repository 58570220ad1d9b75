#pragma once
// The visual our windows draw with, chosen by each window for itself, so that it draws the
// same whatever visual its parent (the host's window) has: a compositing toolkit's 32-bit
// ARGB window, a 30-bit screen's window, a plain 24-bit one.
//
// The choice: the screen's root visual when it is usable, else a usable visual of depth 24,
// else any usable one (depth 30, 32 ...). Usable: true colour, a depth whose pixmaps have 32
// bits per pixel, and every channel mask at least 8 bits wide (X11PixelFormat::IsUsable).
//
// Threads: reads only the connection's setup data; the connection's thread.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace Platform {

struct X11VisualChoice {
    xcb_visualid_t id = 0;
    std::uint8_t depth = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
};

// Nothing when the screen has no usable visual (a 16-bit screen without deeper visuals).
std::optional<X11VisualChoice> ChooseX11Visual(const xcb_setup_t& setup, const xcb_screen_t& screen);

}  // namespace Platform
