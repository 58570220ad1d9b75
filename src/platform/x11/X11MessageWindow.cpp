#include "platform/x11/X11MessageWindow.h"

#include <poll.h>

#include <algorithm>
#include <stdexcept>

#include "platform/text/LineEditor.h"
#include "platform/text/RasterFont.h"
#include "platform/text/Utf8.h"
#include "platform/text/WrappedText.h"
#include "platform/x11/AlertIconPainter.h"
#include "platform/x11/X11EventBudget.h"
#include "platform/x11/X11Window.h"

namespace Platform {

namespace {

constexpr std::int32_t kMargin = 12;
constexpr std::int32_t kFirstBaseline = 22;  // of the text, counted from the window's top
constexpr std::int32_t kIconGap = 12;        // between the icon and its text
constexpr std::int32_t kTextWidth = X11MessageWindow::kWidth - 2 * kMargin;
// The OK button's size and its distances to the window's right and bottom edges.
constexpr std::int32_t kButtonWidth = 60;
constexpr std::int32_t kButtonHeight = 20;
constexpr std::int32_t kButtonRight = 10;
constexpr std::int32_t kButtonBottom = 8;
constexpr std::int32_t kTextToButton = 12;  // the least room between the text and the button
constexpr std::int32_t kPromptTextBottom = 56;
constexpr Raster::Box kEntryBox{kMargin, 58, X11MessageWindow::kWidth - kMargin, 74};
constexpr std::size_t kEntryLimit = 1023;

}  // namespace

X11MessageWindow::Layout X11MessageWindow::LayOut(const std::string& text, bool withEntry, AlertIcon icon) {
    Layout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.text = Raster::Box{kMargin, kFirstBaseline, kMargin + kTextWidth, kPromptTextBottom};
    if (!withEntry) {
        // An alert: its icon at the left with the text beside it, as tall as the text needs.
        const Text::RasterFont font(Text::kNormalFontPixels);
        const std::size_t lines = std::min<std::size_t>(Text::WrapLines(font, text, kTextWidth).size(), kMaxHeight);
        const std::int32_t textHeight = static_cast<std::int32_t>(lines) * font.GetLineHeight();
        std::int32_t textTop = kFirstBaseline - font.GetAscent();
        std::int32_t contentBottom = textTop + textHeight;
        if (icon != AlertIcon::None) {
            layout.width += kAlertIconSize + kIconGap;
            layout.icon = Raster::Box{kMargin, textTop, kMargin + kAlertIconSize, textTop + kAlertIconSize};
            layout.text.left += kAlertIconSize + kIconGap;
            layout.text.right += kAlertIconSize + kIconGap;
            // Text shorter than the icon is centred beside it.
            textTop += std::max(0, (kAlertIconSize - textHeight) / 2);
            contentBottom = std::max(layout.icon.bottom, textTop + textHeight);
        }
        layout.text.top = textTop + font.GetAscent();
        layout.text.bottom = contentBottom;
        layout.height = std::clamp(contentBottom + kTextToButton + kButtonHeight + kButtonBottom, kHeight, kMaxHeight);
    }
    layout.ok = Raster::Box{layout.width - kButtonRight - kButtonWidth, layout.height - kButtonBottom - kButtonHeight,
                            layout.width - kButtonRight, layout.height - kButtonBottom};
    // Text that does not fit (a window at its tallest) is cut off above the button.
    layout.textClip = withEntry ? Raster::Box{0, 0, layout.width, layout.height}
                                : Raster::Box{0, 0, layout.width, layout.ok.top - kTextToButton / 2};
    return layout;
}

X11MessageWindow::X11MessageWindow(const std::string& title, const std::string& text, bool withEntry,
                                   const std::string& entryText, AlertIcon icon)
    : mLayout(LayOut(text, withEntry, icon)),
      mIcon(icon),
      // An alert asks the window manager to keep it above the other windows, so that it is
      // not lost behind the host's window the user clicks next; the prompt is an ordinary window.
      mWindow(std::make_unique<X11Window>(0, mLayout.width, mLayout.height, title, std::string(), !withEntry)),
      mText(text),
      // The entry holds a path: the file system's text, UTF-8, kept byte for byte.
      mEntry(withEntry
                 ? std::make_unique<Text::LineEditor>(entryText, kEntryLimit, false, Text::LineEditor::Encoding::kUtf8)
                 : nullptr),
      mSurface(mLayout.width, mLayout.height, 0x2B2E33),
      mResult(Result::Open),
      mEventsLeft(false) {
    Paint();
}

X11MessageWindow::~X11MessageWindow() = default;

unsigned long X11MessageWindow::GetWindowId() const { return mWindow->GetWindowId(); }

std::string X11MessageWindow::GetEntryText() const { return mEntry ? mEntry->GetText() : std::string(); }

void X11MessageWindow::Paint() {
    Raster::Canvas canvas(&mSurface);
    canvas.FillBox(mSurface.GetBounds(), 0x2B2E33);
    if (!mLayout.icon.IsEmpty()) PaintAlertIcon(canvas, mIcon, mLayout.icon.left, mLayout.icon.top);
    Text::RasterFont font(Text::kNormalFontPixels);
    canvas.SetClip(mLayout.textClip);
    Text::DrawWrappedText(canvas, font, mLayout.text, mText, 0xE4E7EB);
    canvas.ResetClip();
    if (mEntry) {
        canvas.FillBox(kEntryBox, 0x111315);
        canvas.FrameBox(kEntryBox, 0x4A5058);
        const std::string_view entry = mEntry->GetText();
        // Show the end of a long path, in whole characters.
        const std::int32_t room = kEntryBox.Width() - 8;
        std::size_t start = entry.size();
        for (std::int32_t width = 0; start > 0;) {
            const std::size_t before = Text::PreviousUtf8Unit(entry, start);
            width += font.MeasureUtf8(entry.substr(before, start - before));
            if (width > room) break;
            start = before;
        }
        font.DrawUtf8(canvas, kEntryBox.left + 4, kEntryBox.bottom - 4, entry.substr(start), 0xE4E7EB);
        const std::size_t caret = std::max(mEntry->GetCaret(), start);
        const std::int32_t caretX = kEntryBox.left + 5 + font.MeasureUtf8(entry.substr(start, caret - start));
        canvas.FillBox(Raster::Box{caretX, kEntryBox.top + 3, caretX + 1, kEntryBox.bottom - 3}, 0x49A8F0);
    }
    const Raster::Box& ok = mLayout.ok;
    canvas.FillBox(ok, 0x50565E);
    canvas.FrameBox(ok, 0x131517);
    const int okWidth = font.MeasureWidth("OK");
    font.DrawText(canvas, ok.left + (ok.Width() - okWidth) / 2, ok.bottom - 6, "OK", 0xFFFFFF);
    mWindow->Present(mSurface, mSurface.GetBounds());
    mWindow->Flush();
}

X11MessageWindow::Result X11MessageWindow::ProcessPendingEvents() {
    // The prompt is polled from the editor's idle, which holds the host's calls: a flood of
    // keys is handled a bounded share per poll (the rest stay queued, in order), and the
    // window is painted once, after the share, instead of after every key.
    X11EventBudget budget;
    bool edited = false;
    mEventsLeft = false;
    WindowEvent event;
    while (mResult == Result::Open) {
        if (!budget.TakeOne()) {
            mEventsLeft = true;
            break;
        }
        if (!mWindow->NextEvent(event)) break;
        switch (event.kind) {
            case WindowEvent::Kind::kExpose: mWindow->Present(mSurface, event.area); break;
            case WindowEvent::Kind::kRelease:
                if (event.button == 1 && mLayout.ok.Contains(event.x, event.y)) mResult = Result::Ok;
                break;
            case WindowEvent::Kind::kKey:
                if (mEntry) {
                    const auto outcome = mEntry->HandleKey(event.keySymbol, event.text);
                    if (outcome == Text::LineEditor::Outcome::Confirmed) mResult = Result::Ok;
                    if (outcome == Text::LineEditor::Outcome::Cancelled) mResult = Result::Cancelled;
                    if (outcome == Text::LineEditor::Outcome::Editing) edited = true;
                } else if (event.keySymbol == Text::Key::kReturn || event.keySymbol == Text::Key::kKeypadEnter) {
                    mResult = Result::Ok;
                } else if (event.keySymbol == Text::Key::kEscape) {
                    mResult = Result::Cancelled;
                }
                break;
            case WindowEvent::Kind::kCloseRequest: mResult = mEntry ? Result::Cancelled : Result::Ok; break;
            default: break;
        }
    }
    if (mResult == Result::Open && edited) Paint();
    if (mResult == Result::Open && mWindow->IsGone()) mResult = Result::Cancelled;
    return mResult;
}

X11MessageWindow::Result X11MessageWindow::RunModal() {
    while (ProcessPendingEvents() == Result::Open) {
        if (mEventsLeft) continue;  // the poll's share is spent: the next one goes on at once
        // Sleep until the server has something for us (or a moment passed).
        pollfd none{};
        poll(&none, 0, 10);
    }
    return mResult;
}

bool PromptForText(const std::string& question, std::string& text) {
    try {
        X11MessageWindow window("Halvane Audio Works", question, true, text);
        if (window.RunModal() != X11MessageWindow::Result::Ok) return false;
        text = window.GetEntryText();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

namespace {

class WindowPrompt : public FileChoice {
public:
    WindowPrompt(const std::string& question, const std::string& text)
        : mWindow("Halvane Audio Works", question, true, text) {}
    State Poll(std::string& path) override {
        switch (mWindow.ProcessPendingEvents()) {
            case X11MessageWindow::Result::Open: return State::kOpen;
            case X11MessageWindow::Result::Ok: path = mWindow.GetEntryText(); return State::kChosen;
            default: return State::kCancelled;
        }
    }

private:
    X11MessageWindow mWindow;
};

}  // namespace

std::unique_ptr<FileChoice> BeginTextPrompt(const std::string& question, const std::string& text) {
    try {
        return std::make_unique<WindowPrompt>(question, text);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

}  // namespace Platform
