/*
 * Builds the error panel as a child of the main frame, centred over it. It draws a white
 * background, the severity's icon and the text. Text that fits on one line is centred; anything
 * else is wrapped in a fixed box. A press starts a one-shot timer whose callback deletes the
 * frame.
 */
#include "framework/gui/ErrorFrame.h"

#include "framework/core/AppFrameException.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/plugin/EditorCoreInterface.h"

namespace {

// Id of the frame's only timer; HasTimer on it tells whether removal is already scheduled.
constexpr std::int32_t kRemovalTimer = 0;
// Text on one line is centred between these x positions; wider text wraps in the box.
constexpr std::int32_t kTextLeft = 15;
constexpr std::int32_t kOneLineLimit = 230;
constexpr std::int32_t kOneLineBaseline = 50;
constexpr Rect kWrapBox{15, 22, 244, 82};
const HVWCanvas::ColorSpec kWhite{0xFFFF, 0xFFFF, 0xFFFF};
const HVWCanvas::ColorSpec kBlack{0, 0, 0};

// Evaluated in the constructor's initializer list before the Frame base exists. A missing core, UI
// root, open editor or main frame throws there, and nothing is built.
Frame* MainFrameOf(EditorCoreInterface* core) {
    PluginUIRoot* root = core != nullptr ? core->GetUIRoot() : nullptr;
    Frame* main = root != nullptr && root->IsOpen() ? root->GetMainFrame() : nullptr;
    if (main == nullptr) APPFRAME_THROW(AppFrame::BadParameter);
    return main;
}

// Example: a main frame 600 wide gives 300 - 130 = 170; one 400 high gives 200 - 75 = 125 for
// CentreY.
std::int32_t CentreX(EditorCoreInterface* core) { return MainFrameOf(core)->GetSize().x / 2 - ErrorFrame::kWidth / 2; }
std::int32_t CentreY(EditorCoreInterface* core) { return MainFrameOf(core)->GetSize().y / 2 - 75; }

}  // namespace

ErrorFrame::ErrorFrame(EditorCoreInterface* core, const char* caption, const char* message, long number, int severity)
    : Frame(MainFrameOf(core), CentreX(core), CentreY(core), kWidth, kHeight, Frame::kOverlayHigh, 0),
      TimerClient<ErrorFrame>(core != nullptr ? core->GetInstanceServices() : nullptr, this),
      mCaption(caption != nullptr ? caption : kUnknownCaption),
      mMessage(message != nullptr ? message : ""),
      mNumber(number),
      mSeverity(severity),
      mCore(core) {}

ErrorFrame::~ErrorFrame() = default;

// Example: caption "Load failed" with an empty message gives "Load failed"; with message "x" it
// gives "Load failed\n\nx".
std::string ErrorFrame::GetDisplayText() const { return mMessage.empty() ? mCaption : mCaption + "\n\n" + mMessage; }

void ErrorFrame::Draw(DrawContext* context, const Rect*) {
    if (context == nullptr) return;
    context->SetForeColor(kWhite);
    context->FillRect(GetLocalBounds());
    try {
        // Severity 1 picks the information icon and any other value the stop icon; it is drawn
        // over the whole panel, before the text.
        context->DrawBitmapResource(mSeverity == 1 ? kInformationIcon : kStopIcon, GetLocalBounds());
    } catch (const AppFrame::Exception&) {
        // Without its artwork the panel still shows the text.
    }
    const std::string text = GetDisplayText();
    context->SetFont(1, kBlack);
    // Measured after SetFont, so the width is that of the 7-point font the text is drawn in.
    const std::int32_t width = context->StringWidth(text.c_str());
    // Text with line breaks always goes to the box, where the breaks start new lines.
    if (width < kOneLineLimit && text.find_first_of("\r\n") == std::string::npos) {
        // Example: width 100 gives (229 - 100) / 2 + 15 = 64 + 15 = 79, so the text spans x 79 to
        // 179.
        context->MoveTo(Point{(kOneLineLimit - 1 - width) / 2 + kTextLeft, kOneLineBaseline});
        context->DrawString(text.c_str());
        return;
    }
    context->MoveTo(Point{kWrapBox.left, kWrapBox.top});
    context->SetBackColor(kWhite);
    context->DrawStringInRect(text.c_str(), kWrapBox);
}

void ErrorFrame::HandleMouse(int code, Point) {
    // One removal is enough: a second press before the timer fires changes nothing.
    if (code != kMouseDown || HasTimer(kRemovalTimer)) return;
    // The deletion runs from a zero-delay timer rather than here, so the frame is not destroyed
    // while its own mouse handler is still executing.
    StartTimer(TimerManager::kOneShot, 0, &ErrorFrame::DeleteSelf, kRemovalTimer);
}

// Nothing of this frame may be touched after this call.
void ErrorFrame::DeleteSelf() { delete this; }
