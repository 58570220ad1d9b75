#pragma once
// VSTWinWindowContext: the window context of an open VST editor, a child window inside
// the X11 window that the host gives to the editor's open. It is the shared X11 window
// context (X11WindowContext: back buffer, events, capture, the in-place edit box of at
// most 64 characters, the 30 ms timer) with the editor's window class "WWC Window Class"
// (registered with the first live context of the module, unregistered with the last) and
// the editor as the receiver of its input: a press goes to VSTEditor::MouseDown, moves and
// releases to the mouse capturer or else the editor, a paint to VSTEditor::Paint, the
// timer to the capturer's idle or else VSTEditor::TimerIdle.
//
// Threads: the host's GUI thread. Failures: construction throws AppFrame::ResAlloc with
// the source file and line of the step that failed (class 67, window 85); nothing of the
// attempt is left, the class registration included when no other context lives.

#include "framework/gui/X11WindowContext.h"

namespace VstAdapter {

class VSTEditor;

class VSTWinWindowContext : public X11WindowContext {
public:
    static constexpr const char* kWindowClassName = "WWC Window Class";
    static constexpr const char* kSourceFile = "VstSupport/Source/(Win)/VSTWinWindowContext";
    static constexpr std::int32_t kClassLine = 67;
    static constexpr std::int32_t kWindowLine = 85;

    VSTWinWindowContext(unsigned long parentWindow, VSTEditor* owner, const Rect& bounds);
    ~VSTWinWindowContext() override;

    VSTEditor* GetOwner() const { return mOwner; }

private:
    // The receiver of moves, releases and timer ticks when no capturer is set.
    class EditorInput : public MouseCapturer {
    public:
        explicit EditorInput(VSTEditor* editor) : mEditor(editor) {}
        void MouseMoved(const Point& windowPoint) override;
        void MouseUp(const Point& windowPoint) override;
        void Idle() override;

    private:
        VSTEditor* mEditor;
    };

    static WindowClass MakeWindowClass();

    VSTEditor* mOwner;
    EditorInput mInput;
};

}  // namespace VstAdapter
