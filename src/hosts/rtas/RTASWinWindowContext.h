#pragma once
// RTASWinWindowContext: the window context of an open RTAS editor, a child
// window that it creates inside the host's plug-in window, at the bottom of
// the host window's area and centred in it (at the left when both are equally
// wide). It is the shared X11 window context (back buffer, events, the 30 ms
// timer driving the capturer's or else the owner's idle, a held right button
// counting as Ctrl, left presses kept from the frames while the edit box is
// open) with the editor's window class "WWC Window Class", the port origin of
// PTWindowContext, and these RTAS specifics:
// - the edit box covers (left - ox - 1, top - oy - 2) to (right - ox,
//   bottom - oy + 4) of a text frame's area (ox, oy: the context's origin);
//   64 characters can be typed, at most 63 are handed over on Enter;
// - the settings-file dialogs first release the mouse (the server's grab of a
//   held button), so the dialog gets it.
// A press holds the mouse for the window until its release (the server's
// implicit grab), which leaves any other window's grab as it was.
//
// Threads: the host's GUI thread. Ownership: the owner (the view) is not
// owned; the context owns its window. Failures: construction throws
// AppFrame::ResAlloc (source file "RTASWinWindowContext", lines 65 class, 116
// window) and leaves nothing behind.

#include <cstdint>

#include "framework/gui/X11WindowContext.h"
#include "hosts/rtas/PTWindowContext.h"

class PluginUIRoot;

class RTASWinWindowContext : public X11WindowContext, public PTWindowContext {
public:
    static constexpr const char* kWindowClassName = "WWC Window Class";
    static constexpr const char* kSourceFile = "RTASWinWindowContext";
    static constexpr std::int32_t kClassLine = 65;
    static constexpr std::int32_t kWindowLine = 116;
    static constexpr std::size_t kDeliveredCharacters = kEditMaxCharacters - 1;

    // hostWindow: the X11 window the host's port shows the plug-in in. The
    // rectangle is the owner's bounds (the editor's size).
    RTASWinWindowContext(unsigned long hostWindow, PluginUIRoot* owner, std::int32_t left, std::int32_t top,
                         std::int32_t right, std::int32_t bottom);
    ~RTASWinWindowContext() override;

    using X11WindowContext::SetOrigin;
    void SetOrigin(std::int32_t x, std::int32_t y) override;

    std::unique_ptr<char[]> OpenSettingsFile(const std::string& extension, std::uint32_t* size) override;
    void OpenSettingsFileThen(const std::string& extension, OpenedSettingsFile then) override;
    void SaveSettingsFile(const char* data, std::uint32_t size, const std::string& defaultName,
                          const std::string& extension, bool unused) override;

    unsigned long GetHostWindow() const { return mHostWindow; }
    // Where the window sits in the host window.
    const Point& GetPlacement() const { return mPlacement; }

protected:
    Raster::Box EditBoxFor(const Rect& area) const override;
    std::size_t DeliveredTextLimit() const override { return kDeliveredCharacters; }

private:
    unsigned long mHostWindow;
    Point mPlacement;
};
