/*
 * Builds the editor's child window on the shared X11 context and routes its input back to the
 * owning editor: presses and paints through handlers set in the constructor, moves, releases and
 * timer ticks through the EditorInput capturer given to the base.
 */
#include "hosts/vst/editor/VSTWinWindowContext.h"

#include "hosts/vst/editor/VSTEditor.h"

namespace VstAdapter {

// Fills in the name and the source-file and step values that the base reports when a step of its
// construction fails.
X11WindowContext::WindowClass VSTWinWindowContext::MakeWindowClass() {
    WindowClass windowClass;
    windowClass.name = kWindowClassName;
    windowClass.sourceFile = kSourceFile;
    windowClass.classLine = kClassLine;
    windowClass.windowLine = kWindowLine;
    return windowClass;
}

// mInput is handed to the base before it is built: the base only keeps the pointer.
VSTWinWindowContext::VSTWinWindowContext(unsigned long parentWindow, VSTEditor* owner, const Rect& bounds)
    : X11WindowContext(&mInput, bounds, parentWindow, MakeWindowClass()), mOwner(owner), mInput(owner) {
    // The base's 32-bit coordinates are narrowed to the editor's 16-bit ones, and the editor's
    // answer is dropped.
    SetMouseDownHandler([owner](std::int32_t x, std::int32_t y) {
        owner->MouseDown(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    });
    SetPaintHandler([owner](const Rect& area) { owner->Paint(area); });
}

VSTWinWindowContext::~VSTWinWindowContext() = default;

void VSTWinWindowContext::EditorInput::MouseMoved(const Point& windowPoint) { mEditor->MouseMoved(windowPoint); }

void VSTWinWindowContext::EditorInput::MouseUp(const Point& windowPoint) { mEditor->MouseUp(windowPoint); }

// TimerIdle marks the tick, so an editor idle that drove this timer skips its own second round of
// idle work.
void VSTWinWindowContext::EditorInput::Idle() { mEditor->TimerIdle(); }

}  // namespace VstAdapter
