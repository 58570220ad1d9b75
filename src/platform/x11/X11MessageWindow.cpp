#include "platform/x11/X11MessageWindow.h"

#include <poll.h>

#include <algorithm>
#include <stdexcept>

#include "platform/text/LineEditor.h"
#include "platform/text/RasterFont.h"
#include "platform/text/Utf8.h"
#include "platform/text/WrappedText.h"
#include "platform/x11/X11EventBudget.h"
#include "platform/x11/X11Window.h"

namespace Platform {

namespace {

constexpr Raster::Box kOkButton{X11MessageWindow::kWidth - 70, X11MessageWindow::kHeight - 28,
                                X11MessageWindow::kWidth - 10, X11MessageWindow::kHeight - 8};
constexpr Raster::Box kEntryBox{12, 58, X11MessageWindow::kWidth - 12, 74};
constexpr std::size_t kEntryLimit = 1023;

}  // namespace

X11MessageWindow::X11MessageWindow(const std::string& title, const std::string& text, bool withEntry,
                                   const std::string& entryText)
    // An alert asks the window manager to keep it above the other windows, so that it is
    // not lost behind the host's window the user clicks next; the prompt is an ordinary window.
    : mWindow(std::make_unique<X11Window>(0, kWidth, kHeight, title, std::string(), !withEntry)),
      mText(text),
      // The entry holds a path: the file system's text, UTF-8, kept byte for byte.
      mEntry(withEntry
                 ? std::make_unique<Text::LineEditor>(entryText, kEntryLimit, false, Text::LineEditor::Encoding::kUtf8)
                 : nullptr),
      mSurface(kWidth, kHeight, 0x2B2E33),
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
    Text::RasterFont font(Text::kNormalFontPixels);
    Text::DrawWrappedText(canvas, font, Raster::Box{12, 22, kWidth - 12, 56}, mText, 0xE4E7EB);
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
    canvas.FillBox(kOkButton, 0x50565E);
    canvas.FrameBox(kOkButton, 0x131517);
    const int okWidth = font.MeasureWidth("OK");
    font.DrawText(canvas, kOkButton.left + (kOkButton.Width() - okWidth) / 2, kOkButton.bottom - 6, "OK", 0xFFFFFF);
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
                if (event.button == 1 && kOkButton.Contains(event.x, event.y)) mResult = Result::Ok;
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
