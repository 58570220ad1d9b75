#pragma once
// A frame showing one line of text in a font, colour and alignment of its choice, that can
// open the window's in-place text editor when pressed.
//
// Messages on the frame's edit class (reference 'edit'; b is 0):
//   0 the editor is being opened (c = the TextFrame), 1 the edit was confirmed (c = a
//   TextEditRecord*, valid during the call only), 2 the edit was cancelled or the editor
//   could not be opened (c = the TextFrame).
// A confirmed edit does not change the frame's text: subscribers check it and call SetText.
//
// GUI thread only. Destroying the frame while its editor is open cuts the proxy, so the
// editor's later result reaches nobody.

#include <cstdint>
#include <string>

#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"
#include "framework/gui/TextEditDialogUser.h"

class TextFrame;

struct TextEditRecord {
    TextFrame* frame;
    const std::string* text;
};

// The text of an 'edit' message that confirms an edit: c carries the record when code
// is kEditCodeConfirmed. Null for any other code, and for a missing record or text.
const std::string* ConfirmedEditText(std::int32_t code, intptr_t c);

class TextFrame : public Frame, public TextEditDialogUser {
public:
    static constexpr std::int16_t kAlignCentre = 0;
    static constexpr std::int16_t kAlignLeft = 1;
    static constexpr std::int16_t kAlignRight = 2;
    static constexpr std::int32_t kEditCodeOpening = 0;
    static constexpr std::int32_t kEditCodeConfirmed = 1;
    static constexpr std::int32_t kEditCodeCancelled = 2;

    TextFrame(Frame* parent, int x, int y, int width, int height, unsigned flags, int id);
    ~TextFrame() override;

    void SetText(const std::string& text, bool redraw);
    void SetText(const char* text, bool redraw);
    const std::string& GetText() const { return mText; }
    void SetFont(int font, bool redraw);
    void SetAlignment(std::int16_t alignment, bool redraw);
    void SetTextOffset(int x, int baseline, bool redraw);
    void GetTextOffset(Point& out) const { out = Point{mXOffset, mBaselineOffset}; }
    void SetTextColor(const HVWCanvas::ColorSpec& colour, bool redraw);
    void SetDisabledTextColor(const HVWCanvas::ColorSpec& colour, bool redraw);
    void SetHiddenWhenDisabled() { mHiddenWhenDisabled = true; }
    // 0 not editable, 1 a plain press opens the editor, 2 a plain double click does.
    void SetEditMode(int mode) { mEditMode = mode; }
    MsgClassRecord* GetEditMsgClass() const { return mEditMsgClass; }

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;
    bool CanEdit(const std::string& text) override;
    void EditFinished(const std::string* text) override;

private:
    void PublishEdit(std::int32_t code, std::intptr_t c);

    std::string mText;
    std::int16_t mAlignment;
    std::int32_t mXOffset;
    std::int32_t mBaselineOffset;
    std::int32_t mFont;
    HVWCanvas::ColorSpec mTextColour;
    HVWCanvas::ColorSpec mDisabledTextColour;
    bool mHiddenWhenDisabled;
    std::int32_t mEditMode;
    MsgClassRecord* mEditMsgClass;
};
