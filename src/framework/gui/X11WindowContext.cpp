/*
 * Implements an editor window on X11. The constructor claims the window class, creates the child
 * window and a back surface of the same size, directs the base context's drawing at that surface,
 * and only then commits the context as live. Idle does the work of each host idle. It handles a
 * bounded share of events through Handle, which routes pointer input to the base Deliver methods
 * and keys to the line editor. It then fires the timer, paints the accumulated invalid box through
 * the paint handler, presents the back buffer when a drawing pass ran, redraws the edit box, and
 * reports a failed window once.
 */
#include "framework/gui/X11WindowContext.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/AppFrameException.h"
#include "framework/gui/EditorErrorDisplay.h"
#include "framework/gui/TextEditDialogUser.h"
#include "platform/Clock.h"
#include "platform/text/LineEditor.h"
#include "platform/text/RasterFont.h"
#include "platform/text/Windows1252.h"
#include "platform/x11/X11EventBudget.h"
#include "platform/x11/X11Window.h"

namespace {

// Width and height are cast to int16_t, as the surface size is in the constructor. A runtime_error
// becomes ResAlloc, tagged with the class's windowLine when that is nonzero, else with this file's
// location.
std::unique_ptr<Platform::X11Window> MakeWindow(unsigned long parent, const Rect& bounds,
                                                const X11WindowContext::WindowClass& windowClass) {
    try {
        return std::make_unique<Platform::X11Window>(parent, static_cast<int16_t>(bounds.right - bounds.left),
                                                     static_cast<int16_t>(bounds.bottom - bounds.top), "Window",
                                                     windowClass.name);
    } catch (const std::runtime_error&) {
        if (windowClass.windowLine != 0) throw AppFrame::ResAlloc(windowClass.sourceFile, windowClass.windowLine);
        APPFRAME_THROW(AppFrame::ResAlloc);
    }
}

// Empty when either extent is zero or negative; {5,5,5,9} is empty.
bool IsEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

// A bounding box, not an exact union: {0,0,10,10} and {20,20,30,30} give {0,0,30,30}. An empty
// side is skipped, so the zeroed mInvalid does not stretch the box to the origin.
Rect Union(const Rect& a, const Rect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

// Member order matters: mClassUse is built before the window, so if MakeWindow throws, its
// destructor (with no Commit made) erases the registration again. The surface is at least 1×1 even
// for empty bounds.
X11WindowContext::X11WindowContext(MouseCapturer* root, const Rect& bounds, unsigned long parentWindow,
                                   const WindowClass& windowClass)
    : WinWindowContext(root, bounds.left, bounds.top, bounds.right, bounds.bottom),
      mClassUse(windowClass.name, windowClass.sourceFile, windowClass.classLine),
      mWindow(MakeWindow(parentWindow, bounds, windowClass)),
      mSurface(std::max<int32_t>(static_cast<int16_t>(bounds.right - bounds.left), 1),
               std::max<int32_t>(static_cast<int16_t>(bounds.bottom - bounds.top), 1), Raster::kBlack),
      mCanvas(&mSurface),
      mPaint(),
      mInvalid(),
      mLastPointer(),
      mPresentedPasses(0),
      mLastTimer(GetTickCount64()),
      mEditor(),
      mEditSurface(),
      mEditBoxChanged(false),
      mDrawingFailureReported(false) {
    SetDevice(&mCanvas);
    // Commit runs only after every member is built, so the context counts as live only when
    // construction succeeded.
    mClassUse.Commit(this);
}

X11WindowContext::~X11WindowContext() {
    // FinishEdit touches the window and the proxy; an exception escaping a destructor would
    // terminate, so it is swallowed.
    if (mEditor) {
        // The window goes away: the edit ends without a value.
        try {
            FinishEdit(false);
        } catch (...) {
        }
    }
}

unsigned long X11WindowContext::GetWindowId() const { return mWindow->GetWindowId(); }

unsigned long X11WindowContext::GetEditWindowId() const { return mWindow->GetEditWindowId(); }

bool X11WindowContext::HasWindow() const { return mEditor != nullptr; }

void X11WindowContext::QueryKeys(bool& control, bool& shift) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t state = 0;
    // Modifier state comes from the state mask of a pointer query; the position is discarded.
    mWindow->QueryPointer(x, y, state);
    control = (state & Platform::WindowEvent::kControl) != 0;
    shift = (state & Platform::WindowEvent::kShift) != 0;
}

Point X11WindowContext::QueryPointer() {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t state = 0;
    mWindow->QueryPointer(x, y, state);
    return Point{x, y};
}

void X11WindowContext::InvalidateWindowArea(const Rect& r) {
    // Clipped to the surface: {-5,-5,20,20} on a 100×50 surface becomes {0,0,20,20}; an area
    // wholly outside leaves mInvalid unchanged.
    const Rect clipped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, mSurface.GetWidth()),
                       std::min(r.bottom, mSurface.GetHeight())};
    if (!IsEmpty(clipped)) mInvalid = Union(mInvalid, clipped);
}

void X11WindowContext::Idle() {
    HandleEvents();
    // Gone is checked twice: after events, since a destroy may arrive among them, and after
    // presenting, since the window may be lost while drawing.
    if (mWindow->IsGone()) {
        LoseWindow();
        return;
    }
    const std::uint64_t now = GetTickCount64();
    // Unsigned tick difference: last 1000, now 1035 gives 35, so the timer fires and last becomes
    // 1035; a call at 1050 gives 15 and nothing. Because last is reset to now, at most one tick
    // fires per idle however long the gap.
    if (now - mLastTimer >= kTimerMilliseconds) {
        mLastTimer = now;
        if (IsLiveInWindowClass()) DeliverTimer();
    }
    PaintInvalidArea();
    PresentIfDrawn();
    PresentEditBoxIfChanged();
    if (mWindow->IsGone()) LoseWindow();
    ReportDrawingFailureOnce();
}

void X11WindowContext::ReportDrawingFailureOnce() {
    // The flag makes the alert one-shot, so a lasting failure does not raise it in every idle.
    if (mDrawingFailureReported || !mWindow->HasFailed()) return;
    mDrawingFailureReported = true;
    const std::string message = "The editor cannot draw: " + mWindow->GetFailure() + ".";
    ShowErrorOutsideEditor(GetCore(), "Cannot open editor window.", message.c_str(), 0, 2);
}

void X11WindowContext::HandleEvents() {
    // Events come faster than they are handled while a key is held down; those left over
    // stay queued, in order, for the next idle, so the host gets the lock back soon.
    Platform::X11EventBudget budget;
    Platform::WindowEvent event;
    while (budget.TakeOne() && mWindow->NextEvent(event)) Handle(event);
}

bool X11WindowContext::IsWindowGone() const { return mWindow->IsGone(); }

void X11WindowContext::LoseWindow() {
    // No release and no more keys will come: a drag ends where the pointer was last seen,
    // an edit without a value.
    if (mEditor) FinishEdit(false);
    if (GetMouseCapturer() != nullptr) DeliverMouseUp(mLastPointer, IsRightButtonHeld());
    // Clearing mInvalid discards pending paints; PaintInvalidArea also refuses to paint while the
    // window is gone.
    mInvalid = Rect{};
}

void X11WindowContext::Handle(const Platform::WindowEvent& event) {
    using Kind = Platform::WindowEvent::Kind;
    switch (event.kind) {
        case Kind::kExpose:
            // An edit box expose only flags the box for redraw at the end of the idle. A main
            // window expose queues a repaint and also copies the current back buffer at once, so
            // the area is not blank until the paint runs.
            if (event.inEditBox) {
                mEditBoxChanged = true;
            } else {
                // Frames draw the area again (the first expose draws the editor).
                InvalidateWindowArea(Rect{event.area.left, event.area.top, event.area.right, event.area.bottom});
                mWindow->Present(mSurface, event.area);
            }
            break;
        case Kind::kPress: {
            // Only buttons 1 and 3 are routed. A right press goes to the root even while an edit
            // is open.
            const bool right = event.button == 3;
            if (event.button != 1 && !right) break;
            if (mEditor && !right) {
                // A left press in the box is the box's; elsewhere it ends the edit.
                if (!event.inEditBox) FinishEdit(false);
                break;
            }
            mLastPointer = Point{event.x, event.y};
            DeliverMouseDown(event.x, event.y, right);
            break;
        }
        case Kind::kRelease:
            if (event.button != 1 && event.button != 3) break;
            // Releases inside the edit box belong to the box and are not routed.
            if (event.inEditBox) break;
            mLastPointer = Point{event.x, event.y};
            DeliverMouseUp(mLastPointer, event.button == 3);
            break;
        case Kind::kMotion:
            if (event.inEditBox) break;
            mLastPointer = Point{event.x, event.y};
            DeliverMouseMove(mLastPointer);
            break;
        case Kind::kCaptureLost:
            // No release will come: the drag ends where the pointer was last seen.
            if (GetMouseCapturer() != nullptr) DeliverMouseUp(mLastPointer, IsRightButtonHeld());
            break;
        case Kind::kKey:
            if (mEditor) HandleEditKey(event);
            break;
        case Kind::kFocusOut:
            if (mEditor && event.inEditBox) FinishEdit(false);
            break;
        case Kind::kCloseRequest:  // a child window is closed with its host's window
        case Kind::kOther: break;
    }
}

void X11WindowContext::PaintInvalidArea() {
    if (IsEmpty(mInvalid) || mWindow->IsGone()) return;
    const Rect area = mInvalid;
    mInvalid = Rect{};
    if (mPaint) mPaint(area);
}

void X11WindowContext::PresentIfDrawn() {
    // Compares the base context's drawing pass count with the last one shown; after any pass the
    // whole surface is copied, not just the painted area.
    if (GetDrawingPasses() == mPresentedPasses) return;
    mPresentedPasses = GetDrawingPasses();
    mWindow->Present(mSurface, mSurface.GetBounds());
    mWindow->Flush();
}

void X11WindowContext::PresentEditBoxIfChanged() {
    if (!mEditBoxChanged) return;
    mEditBoxChanged = false;
    DrawEditBox();
}

void X11WindowContext::OpenTextEditor(const Rect& area, const char* text, TextEditDialogUserProxy* proxy) {
    // An open edit ends first without a value, so at most one proxy is held. The proxy's ownership
    // passes here: to SetTextEditor, or, when the window is gone, to a local unique_ptr that
    // deletes it after telling it the edit ended.
    if (mEditor) FinishEdit(false);
    if (mWindow->IsGone()) {
        // No window to type in: the edit ends at once without a value.
        std::unique_ptr<TextEditDialogUserProxy> owned(proxy);
        if (owned) owned->EditFinished(nullptr);
        return;
    }
    SetTextEditor(area, proxy);
    mEditor = std::make_unique<Text::LineEditor>(text != nullptr ? text : "", kEditMaxCharacters);
    const Raster::Box box = EditBoxFor(area);
    mEditSurface = Raster::Surface(std::max(box.Width(), 1), std::max(box.Height(), 1), Raster::kWhite);
    mWindow->OpenEditBox(box);
    mEditBoxChanged = false;
    DrawEditBox();
}

Raster::Box X11WindowContext::EditBoxFor(const Rect& area) const {
    // Area {10,20,110,36} gives box {9,18,109,38}: two pixels taller on each side and shifted one
    // to the left.
    return Raster::Box{area.left - 1, area.top - 2, area.right - 1, area.bottom + 2};
}

void X11WindowContext::DrawEditBox() {
    if (!mEditor) return;
    Raster::Canvas canvas(&mEditSurface);
    const Raster::Box all = mEditSurface.GetBounds();
    canvas.FillBox(all, Raster::kWhite);
    canvas.FrameBox(all, 0x505860);
    Text::RasterFont font(Text::kSmallFontPixels);
    const std::string& text = mEditor->GetText();
    // With GetAscent 9, GetDescent 2 and a box height of 20, the baseline is (20 + 9 - 2) / 2 =
    // 13.
    const int baseline = (all.Height() + font.GetAscent() - font.GetDescent()) / 2;
    const int textWidth = font.MeasureWidth(text);
    // With all text selected, it is drawn white on a highlight as wide as the text and no caret is
    // drawn. Otherwise the caret is a one-pixel bar after the first GetCaret characters.
    if (mEditor->IsAllSelected() && !text.empty()) {
        canvas.FillBox(Raster::Box{2, 2, 3 + textWidth, all.bottom - 2}, 0x3874D8);
        font.DrawText(canvas, 2, baseline, text, Raster::kWhite);
    } else {
        font.DrawText(canvas, 2, baseline, text, Raster::kBlack);
        const int caretX = 2 + font.MeasureWidth(std::string_view(text).substr(0, mEditor->GetCaret()));
        canvas.FillBox(Raster::Box{caretX, 2, caretX + 1, all.bottom - 2}, Raster::kBlack);
    }
    mWindow->PresentEditBox(mEditSurface);
    mWindow->Flush();
}

void X11WindowContext::HandleEditKey(const Platform::WindowEvent& event) {
    // The edit box holds the editors' 8-bit text: a character it lacks types nothing.
    switch (mEditor->HandleKey(event.keySymbol, Text::Windows1252FromUtf8(event.text))) {
        case Text::LineEditor::Outcome::Confirmed: FinishEdit(true); break;
        case Text::LineEditor::Outcome::Cancelled: FinishEdit(false); break;
        case Text::LineEditor::Outcome::Editing: mEditBoxChanged = true; break;
    }
}

void X11WindowContext::FinishEdit(bool confirmed) {
    if (!mEditor) return;
    // The text is copied and cut to DeliveredTextLimit before the editor is reset. The proxy is
    // told last, after the box is closed and the whole window invalidated. mEditor is already null
    // then, so a FinishEdit reached from the callback returns at once.
    const std::string text = mEditor->GetText().substr(0, DeliveredTextLimit());
    mEditor.reset();
    mWindow->CloseEditBox();
    std::unique_ptr<TextEditDialogUserProxy> proxy(TakeTextEditProxy());
    InvalidateWindowArea(Rect{0, 0, mSurface.GetWidth(), mSurface.GetHeight()});
    if (proxy) proxy->EditFinished(confirmed ? &text : nullptr);
}
