#pragma once
// A window context without a window: it draws into a surface of its own, so that a frame
// tree can be drawn and looked at (tests, snapshots) where there is no display.
//
// The window services are simulated: the mouse position and the modifier keys are whatever
// the owner sets; the mouse capturer, the invalidated area and the last in-place editor
// request are recorded. The editor's outcome is given with FinishTextEdit, which reports it
// through the proxy as the real editor does (and then deletes the proxy).
//
// Owns its surface and the open editor's proxy. GUI thread only.

#include <cstdint>
#include <string>

#include "framework/gui/WinContext.h"
#include "platform/raster/Surface.h"

class HeadlessWindowContext : public WinContext {
public:
    // A white surface of the bounds' width and height (16-bit); std::length_error for a
    // negative or too large size.
    explicit HeadlessWindowContext(const Rect& bounds);
    ~HeadlessWindowContext() override;

    Rect* GetBounds(Rect* out) override;
    Point* GetMousePosition(Point* out) override;
    void SetCursor(std::int16_t cursorId) override { mCursor = cursorId; }
    void RestoreCursor() override { mCursor = -1; }
    bool IsControlDown() override;
    bool IsShiftDown() override;
    bool IsControlShiftDown() override;
    bool IsAltDown() override { return false; }
    void SetMouseCapturer(MouseCapturer* capturer) override { mCapturer = capturer; }
    void ReleaseMouseCapturer() override { mCapturer = nullptr; }
    void InvalidateRect(const Rect& r) override;
    // Takes ownership of proxy; an editor still open is cancelled first.
    void OpenTextEditor(const Rect& area, const char* text, TextEditDialogUserProxy* proxy) override;

    // Simulated input.
    void SetMousePosition(Point p) { mMouse = p; }
    void SetModifiers(bool control, bool shift) {
        mControl = control;
        mShift = shift;
    }

    // The in-place editor: open while a proxy is held.
    bool IsTextEditorOpen() const { return mEditorProxy != nullptr; }
    const Rect& GetTextEditorArea() const { return mEditorArea; }
    const std::string& GetTextEditorText() const { return mEditorText; }
    // text null: cancelled (Escape or loss of focus); otherwise confirmed with text.
    void FinishTextEdit(const std::string* text);

    MouseCapturer* GetCapturer() const { return mCapturer; }
    std::int16_t GetCursor() const { return mCursor; }
    const Rect& GetInvalidArea() const { return mInvalid; }
    const Raster::Surface& GetSurface() const { return mSurface; }

private:
    Raster::Surface mSurface;
    Raster::Canvas mCanvas;
    Rect mBounds;
    Point mMouse;
    bool mControl;
    bool mShift;
    MouseCapturer* mCapturer;
    std::int16_t mCursor;
    Rect mInvalid;
    TextEditDialogUserProxy* mEditorProxy;
    Rect mEditorArea;
    std::string mEditorText;
};
