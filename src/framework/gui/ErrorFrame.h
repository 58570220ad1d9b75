#pragma once
// An error message inside the open editor: a 260 by 100 panel centred over the main frame,
// above every other frame (a context overlay of z-order 2), with an icon picture, the
// caption and the message. A press anywhere removes it at the next timer tick; further
// presses before then are ignored.
//
// Created by ErrorDisplay while the editor is open (see ShowErrorInEditor) and owned by the
// frame tree. Construction throws AppFrame::BadParameter when the core has no open editor.
// GUI thread only.

#include <cstdint>
#include <string>

#include "framework/core/TimerClient.h"
#include "framework/gui/Frame.h"

class EditorCoreInterface;

class ErrorFrame : public Frame, public TimerClient<ErrorFrame> {
public:
    static constexpr std::int32_t kWidth = 260;
    static constexpr std::int32_t kHeight = 100;
    static constexpr std::uint16_t kInformationIcon = 8000;  // severity 1
    static constexpr std::uint16_t kStopIcon = 8001;         // every other severity
    // The text of an error reported without a caption.
    static constexpr const char* kUnknownCaption = "<unknown error>";

    // caption and message may be null.
    ErrorFrame(EditorCoreInterface* core, const char* caption, const char* message, long number, int severity);
    ~ErrorFrame() override;

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;
    // Called by the removal timer: deletes this frame.
    void DeleteSelf();

    const std::string& GetCaption() const { return mCaption; }
    const std::string& GetMessage() const { return mMessage; }
    long GetNumber() const { return mNumber; }
    int GetSeverity() const { return mSeverity; }
    // The text drawn: the caption, or caption, a blank line and the message.
    std::string GetDisplayText() const;

private:
    std::string mCaption;
    std::string mMessage;
    long mNumber;
    int mSeverity;
    EditorCoreInterface* mCore;
};
