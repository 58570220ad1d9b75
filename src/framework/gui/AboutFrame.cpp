/*
 * Shows an about screen over a frame: either a bitmap centred on a background colour with a
 * version string, or, after a shift-click, the plug-in description split into lines at semicolons.
 * A plain click hands the UI root back to the return frame. An optional Customizer, owned and
 * deleted here, is told of each showing, may refuse that click and draws over either view.
 */
#include "framework/gui/AboutFrame.h"

#include <string>
#include <vector>

#include "framework/gui/DrawContext.h"
#include "framework/gui/FrameGeometry.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/system/SplitString.h"

using FrameGeometry::Low16;

namespace {

const HVWCanvas::ColorSpec kBlack{0, 0, 0};
const HVWCanvas::ColorSpec kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr std::int32_t kVersionBaseline = 10;
constexpr std::int32_t kDescriptionLeft = 3;
constexpr std::int32_t kDescriptionLineHeight = 11;

}  // namespace

AboutFrame::AboutFrame(Frame* parent, Frame* returnFrame, PluginUIRoot* uiRoot, int bitmapId, const Point* bitmapSize,
                       const char* versionText, const Point* textPosition, const HVWCanvas::ColorSpec* background,
                       Customizer* customizer)
    : Frame(parent, 0, 0, returnFrame != nullptr ? returnFrame->GetSize().x : parent->GetSize().x,
            returnFrame != nullptr ? returnFrame->GetSize().y : parent->GetSize().y, 0, 0),
      mDescriptionView(false),
      mReturnFrame(returnFrame),
      mAboutRoot(uiRoot),
      mBitmapId(bitmapId),
      mBitmapSize(bitmapSize != nullptr ? *bitmapSize : Point{}),
      mTextPosition(textPosition != nullptr ? *textPosition : Point{}),
      mVersionText(versionText),
      mBackground(background != nullptr ? *background : kBlack),
      mCustomizer(customizer),
      mShowCount(0) {
    if (mCustomizer != nullptr) mCustomizer->Attach(this);
}

AboutFrame::~AboutFrame() {
    delete mCustomizer;
    mCustomizer = nullptr;
}

void AboutFrame::SetVisible(bool visible, bool quiet) {
    Frame::SetVisible(visible, quiet);
    // Each call that leaves the frame visible counts, so the first showing passes 1 to Shown.
    if (!IsVisible()) return;
    ++mShowCount;
    if (mCustomizer != nullptr) mCustomizer->Shown(mShowCount);
}

void AboutFrame::Draw(DrawContext* context, const Rect*) {
    if (context == nullptr) return;
    if (mDescriptionView) {
        DrawDescription(context);
    } else {
        DrawPicture(context);
    }
    if (mCustomizer != nullptr) mCustomizer->DrawOver(this, context, mDescriptionView);
}

void AboutFrame::DrawPicture(DrawContext* context) {
    context->SetForeColor(mBackground);
    context->FillRect(GetLocalBounds());
    // Centres with integer halving: a frame 300 wide and a bitmap 200 wide give x = 50 and a right
    // edge of 250.
    const std::int32_t x = Low16((std::int64_t{GetSize().x} - mBitmapSize.x) / 2);
    const std::int32_t y = Low16((std::int64_t{GetSize().y} - mBitmapSize.y) / 2);
    context->DrawBitmapResource(
        static_cast<std::uint16_t>(mBitmapId),
        Rect{x, y, Low16(std::int64_t{x} + mBitmapSize.x), Low16(std::int64_t{y} + mBitmapSize.y)});
    if (mVersionText == nullptr) return;
    context->SetFont(1, kBlack);
    Point pen = mTextPosition;
    // A text position of (0,0) means right-aligned at baseline 10; with width 300 and text 60 wide
    // the pen starts at x = 240.
    if (pen.x == 0 && pen.y == 0) pen = Point{GetSize().x - context->StringWidth(mVersionText), kVersionBaseline};
    context->MoveTo(pen);
    context->DrawString(mVersionText);
}

void AboutFrame::DrawDescription(DrawContext* context) {
    context->SetForeColor(kWhite);
    context->FillRect(GetLocalBounds());
    MetaClassHolder meta;
    const std::string description = meta->GetDescription();
    std::vector<std::string> lines;
    SplitString(description.c_str(), ";", &lines, true);
    context->SetFont(1, kBlack);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line i has its baseline at (i+1)*11, so the first is at 11 and the third at 33, each 3
        // pixels from the left.
        context->MoveTo(Point{kDescriptionLeft, static_cast<std::int32_t>(i + 1) * kDescriptionLineHeight});
        context->DrawString(lines[i].c_str());
    }
}

void AboutFrame::HandleMouse(int code, Point) {
    if (code != kMouseDown) return;
    // A shift-click toggles the view in place, without leaving the frame or asking the customizer.
    if (mAboutRoot != nullptr && mAboutRoot->IsShiftDown()) {
        mDescriptionView = !mDescriptionView;
        Redraw();
        return;
    }
    if (mCustomizer != nullptr && !mCustomizer->ClickAllowed(mShowCount)) return;
    // Cleared so that the next showing starts with the picture.
    mDescriptionView = false;
    if (mAboutRoot != nullptr) mAboutRoot->SetTopFrame(mReturnFrame);
}
