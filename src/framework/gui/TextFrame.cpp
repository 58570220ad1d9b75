/*
 * Draws one line of text aligned within the frame and, when an edit mode is set, opens the root's
 * text editor on a mouse press. Edit progress is broadcast on an "edit" message class registered
 * at construction: the opening and cancelled codes carry the frame itself, and the confirmed code
 * carries a TextEditRecord pointer that ConfirmedEditText unpacks. The frame passes itself as the
 * editor's TextEditDialogUser, so the outcome comes back through EditFinished.
 */
#include "framework/gui/TextFrame.h"

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagingServer.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/FrameGeometry.h"
#include "framework/gui/PluginUIRoot.h"

using FrameGeometry::Low16;

TextFrame::TextFrame(Frame* parent, int x, int y, int width, int height, unsigned flags, int id)
    : Frame(parent, x, y, width, height, flags, id),
      TextEditDialogUser(),
      mText(),
      mAlignment(kAlignCentre),
      mXOffset(0),
      mBaselineOffset(2),
      mFont(1),
      mTextColour{0, 0, 0},
      mDisabledTextColour{0, 0, 0},
      mHiddenWhenDisabled(false),
      mEditMode(0),
      mEditMsgClass(nullptr) {
    // Relies on GetUIRoot() giving a root with a messaging server while the frame is being built.
    mEditMsgClass = GetUIRoot()->GetMessagingServer()->RegisterMsgClass(FourCharCode("edit"));
}

TextFrame::~TextFrame() {
    if (mEditMsgClass != nullptr) {
        // A destructor must not throw, so any failure to unregister is swallowed; the pointer is
        // cleared either way.
        try {
            mEditMsgClass->server->UnregisterMsgClass(mEditMsgClass);
        } catch (...) {
        }
        mEditMsgClass = nullptr;
    }
}

void TextFrame::PublishEdit(std::int32_t code, std::intptr_t c) {
    if (mEditMsgClass != nullptr) MessagingServer::Broadcast(mEditMsgClass, code, 0, c);
}

void TextFrame::SetText(const std::string& text, bool redraw) {
    mText = text;
    if (redraw) Redraw();
}

void TextFrame::SetText(const char* text, bool redraw) { SetText(std::string(text != nullptr ? text : ""), redraw); }

void TextFrame::SetFont(int font, bool redraw) {
    mFont = font;
    if (redraw) Redraw();
}

void TextFrame::SetAlignment(std::int16_t alignment, bool redraw) {
    mAlignment = alignment;
    if (redraw) Redraw();
}

void TextFrame::SetTextOffset(int x, int baseline, bool redraw) {
    mXOffset = x;
    mBaselineOffset = baseline;
    if (redraw) Redraw();
}

void TextFrame::SetTextColor(const HVWCanvas::ColorSpec& colour, bool redraw) {
    mTextColour = colour;
    if (redraw) Redraw();
}

void TextFrame::SetDisabledTextColor(const HVWCanvas::ColorSpec& colour, bool redraw) {
    mDisabledTextColour = colour;
    if (redraw) Redraw();
}

void TextFrame::Draw(DrawContext* context, const Rect*) {
    if (context == nullptr) return;
    // A hidden-when-disabled frame draws nothing at all, not even in the disabled colour.
    if (mHiddenWhenDisabled && !IsEnabled()) return;
    context->SetFont(mFont, IsEnabled() ? mTextColour : mDisabledTextColour);
    const std::int32_t width = GetSize().x;
    // The sum is formed in 64 bits and passed through Low16; with height 20 and baseline offset 2
    // the baseline is at y 18.
    const std::int32_t baseline = Low16(std::int64_t{GetSize().y} - mBaselineOffset);
    const std::int32_t textWidth = context->StringWidth(mText.c_str());
    std::int32_t x = 0;
    switch (mAlignment) {
        case kAlignLeft: x = Low16(mXOffset); break;
        // Right: width 100, offset 4 and text width 30 give x 66. Centre, also taken for any
        // unknown alignment: width 100, offset 0 and text 30 give 50 - 15 = 35.
        case kAlignRight: x = Low16(Low16(std::int64_t{width} - mXOffset) - std::int64_t{textWidth}); break;
        default: x = Low16(Low16(std::int64_t{width / 2} + mXOffset) - std::int64_t{textWidth / 2}); break;
    }
    context->MoveTo(Point{x, baseline});
    context->DrawString(mText.c_str());
}

void TextFrame::HandleMouse(int code, Point) {
    // Only an enabled frame with a nonzero edit mode reacts, and only to a press.
    if (code != kMouseDown || !IsEnabled() || mEditMode == 0) return;
    bool announced = false;
    try {
        PluginUIRoot* root = GetUIRoot();
        // A press with any modifier key held opens no editor.
        if (root->IsControlDown() || root->IsAltDown() || root->IsShiftDown() || root->IsControlShiftDown()) return;
        // Mode 2 opens only on a double click, mode 1 on any press, and any other mode never.
        if (mEditMode == 2) {
            if (!root->IsDoubleClick()) return;
        } else if (mEditMode != 1) {
            return;
        }
        Rect windowRect;
        LocalToGlobalRect(GetLocalBounds(), windowRect);
        // announced records that listeners have seen the opening code, so that a failure after
        // this point can send them a matching cancelled code.
        PublishEdit(kEditCodeOpening, reinterpret_cast<std::intptr_t>(this));
        announced = true;
        root->OpenTextEditor(&windowRect, mText.c_str(), this);
    } catch (...) {
        if (announced) {
            try {
                PublishEdit(kEditCodeCancelled, reinterpret_cast<std::intptr_t>(this));
            } catch (...) {
            }
        }
    }
}

bool TextFrame::CanEdit(const std::string&) { return true; }

// Null text means the edit was cancelled. The record lives on this call's stack only, so its
// pointer is valid only while the broadcast runs.
void TextFrame::EditFinished(const std::string* text) {
    if (text != nullptr) {
        TextEditRecord record{this, text};
        PublishEdit(kEditCodeConfirmed, reinterpret_cast<std::intptr_t>(&record));
    } else {
        PublishEdit(kEditCodeCancelled, reinterpret_cast<std::intptr_t>(this));
    }
}

// Gives the confirmed text from a broadcast's code and parameter; null for any other code or a
// null parameter.
const std::string* ConfirmedEditText(std::int32_t code, intptr_t c) {
    if (code != TextFrame::kEditCodeConfirmed) return nullptr;
    const auto* edit = reinterpret_cast<const TextEditRecord*>(c);
    return edit == nullptr ? nullptr : edit->text;
}
