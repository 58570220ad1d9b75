/*
 * Adds a window to WinContext. It keeps the window's bounds and sends mouse and timer events to
 * the capturing object, or else to the root. It reports modifier keys, with a held right button
 * counting as control, and keeps the open text editor's rectangle and proxy. It also runs
 * settings-file dialogs, which start in a directory remembered per edition in the settings store
 * and record the chosen file's directory there. OpenSettingsFile waits for its dialog.
 * OpenSettingsFileThen and SaveSettingsFile start one non-blocking choice, which ServiceFileChoice
 * polls and finishes, running the stored work only when a path was chosen.
 */
#include "framework/gui/WinWindowContext.h"

#include <unistd.h>

#include <cstring>

#include "framework/gui/TextEditDialogUser.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/plugin/ErrorDisplay.h"
#include "framework/system/DefaultSettings.h"
#include "framework/system/SettingsFileProblem.h"
#include "platform/FileIO.h"
#include "platform/x11/X11MessageWindow.h"

namespace {

// A working directory longer than the buffer makes getcwd fail, and the result is then empty.
std::string CurrentDirectory() {
    char buffer[WinWindowContext::kRegistryBufferSize];
    if (getcwd(buffer, sizeof buffer) == nullptr) return std::string();
    return buffer;
}

// "/tmp/a/b.txt" gives "/tmp/a", "/b.txt" gives "/", and "b.txt" gives an empty string.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The dot must come after the last slash and must not be the name's first character: "x.txt" is
// true, "/tmp/.hidden" and "/a.b/c" are false.
bool HasExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

}  // namespace

// Starts with no capturer, editor proxy, dialog or open choice. The settings store is the current
// user's.
WinWindowContext::WinWindowContext(MouseCapturer* root, std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom)
    : mDirectoryKey("Software\\Halvane Audio Works\\Recent Directories\\"),
      mRoot(root),
      mCapturer(nullptr),
      mRightButtonHeld(false),
      mBounds{left, top, right, bottom},
      mTextEditProxy(),
      mTextEditorRect(),
      mMouseDown(),
      mDialog(nullptr),
      mDefaultDialog(),
      mChoice(),
      mStore(Platform::SettingsStore::ForCurrentUser()),
      mEditionName(),
      mCore(nullptr) {}

// A choice in progress and the work to run with its path; mChoice owns it while the dialog is
// open.
struct WinWindowContext::OpenChoice {
    std::unique_ptr<Platform::FileChoice> choice;
    std::function<void(const std::string&)> chosen;
};

WinWindowContext::~WinWindowContext() = default;

// The bounds given to the constructor, unchanged by the origin.
Rect* WinWindowContext::GetBounds(Rect* out) {
    *out = mBounds;
    return out;
}

Point* WinWindowContext::GetMousePosition(Point* out) {
    *out = QueryPointer();
    return out;
}

bool WinWindowContext::IsControlShiftDown() {
    bool control = false;
    bool shift = false;
    QueryKeys(control, shift);
    return control && shift;
}

// A held right button counts as control, so a right press acts like a control press. When control
// and shift are both down this reports false and leaves that case to IsControlShiftDown.
bool WinWindowContext::IsControlDown() {
    bool control = false;
    bool shift = false;
    QueryKeys(control, shift);
    if (control && shift) return false;
    return control || mRightButtonHeld;
}

// Shift alone: with control also down this reports false.
bool WinWindowContext::IsShiftDown() {
    bool control = false;
    bool shift = false;
    QueryKeys(control, shift);
    if (control && shift) return false;
    return shift;
}

bool WinWindowContext::IsAltDown() { return false; }

void WinWindowContext::SetMouseCapturer(MouseCapturer* capturer) { mCapturer = capturer; }

void WinWindowContext::ReleaseMouseCapturer() { mCapturer = nullptr; }

void WinWindowContext::ValidateRect(const Rect& r) {
    Rect device;
    ValidateWindowArea(*ToDeviceRect(&device, r));
}

void WinWindowContext::InvalidateRect(const Rect& r) {
    // Callers pass rectangles in the context's coordinates, like drawing
    // operations; the window wants them without the origin.
    Rect device;
    InvalidateWindowArea(*ToDeviceRect(&device, r));
}

// The edges are excluded: with a rectangle {0, 0, 10, 10}, x 5 is inside, but x 0 and x 10 are
// not.
bool WinWindowContext::IsInTextEditor(std::int32_t x, std::int32_t y) const {
    const Rect& r = mTextEditorRect;
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

// The flag is set before delivery, so IsControlDown already reports true while the press is
// handled.
void WinWindowContext::DeliverMouseDown(std::int32_t x, std::int32_t y, bool rightButton) {
    if (rightButton) mRightButtonHeld = true;
    if (mMouseDown) mMouseDown(x, y);
}

// A capturing object takes every move ahead of the root.
void WinWindowContext::DeliverMouseMove(const Point& p) {
    MouseCapturer* target = mCapturer != nullptr ? mCapturer : mRoot;
    if (target != nullptr) target->MouseMoved(p);
}

// The flag is cleared only after delivery, so the release handler still sees control down.
void WinWindowContext::DeliverMouseUp(const Point& p, bool rightButton) {
    MouseCapturer* target = mCapturer != nullptr ? mCapturer : mRoot;
    if (target != nullptr) target->MouseUp(p);
    if (rightButton) mRightButtonHeld = false;
}

// Idle goes to the capturer while one holds the mouse.
void WinWindowContext::DeliverTimer() {
    MouseCapturer* target = mCapturer != nullptr ? mCapturer : mRoot;
    if (target != nullptr) target->Idle();
}

// As defined here, both keys read as up, so IsControlDown depends only on the right button.
void WinWindowContext::QueryKeys(bool& control, bool& shift) {
    control = false;
    shift = false;
}

// As defined here, GetMousePosition always gives (0, 0).
Point WinWindowContext::QueryPointer() { return Point{0, 0}; }

// As defined here, InvalidateRect and every internal redraw request have no effect.
void WinWindowContext::InvalidateWindowArea(const Rect& /*r*/) {}

void WinWindowContext::ValidateWindowArea(const Rect& /*r*/) {}

// unique_ptr::reset with the pointer it already holds would delete the proxy and keep the dangling
// pointer, so the same proxy passed again only updates the rectangle.
void WinWindowContext::SetTextEditor(const Rect& area, TextEditDialogUserProxy* proxy) {
    mTextEditorRect = area;
    if (proxy != mTextEditProxy.get()) {
        mTextEditProxy.reset(proxy);
    }
}

// The caller owns the returned proxy. The empty rectangle makes IsInTextEditor false for every
// point, since 0 < x < 0 never holds.
TextEditDialogUserProxy* WinWindowContext::TakeTextEditProxy() {
    mTextEditorRect = Rect{};
    return mTextEditProxy.release();
}

// The root and type are ignored. A store failure is reported; a value whose length plus terminator
// exceeds kRegistryBufferSize gives null without a report.
std::unique_ptr<char[]> WinWindowContext::ReadRegistryString(RegistryRoot /*root*/, const std::string& key,
                                                             const std::string& name, std::uint32_t /*type*/) const {
    std::string value;
    Platform::ReadStatus status = Platform::ReadStatus::Ok;
    if (!mStore.GetValue(key, name, value, &status)) {
        ReportSettingsFileProblem(mStore.GetPath(), status);
        return nullptr;
    }
    if (value.size() + 1 > kRegistryBufferSize) return nullptr;
    auto buffer = std::make_unique<char[]>(value.size() + 1);
    std::memcpy(buffer.get(), value.c_str(), value.size() + 1);
    return buffer;
}

// The root and type are ignored; a failure is reported and gives false.
bool WinWindowContext::WriteRegistryString(const std::string& value, RegistryRoot /*root*/, const std::string& key,
                                           const std::string& name, std::uint32_t /*type*/) const {
    Platform::ReadStatus status = Platform::ReadStatus::Ok;
    if (mStore.SetValue(key, name, value, &status)) return true;
    ReportSettingsFileProblem(mStore.GetPath(), status);
    return false;
}

// The override set in mEditionName comes first, then the metaclass's name, then an empty string;
// the result is the value name under mDirectoryKey.
std::string WinWindowContext::EditionName() const {
    if (!mEditionName.empty()) return mEditionName;
    HVWPluginMetaClass* meta = HVWPluginMetaClass::GetInstance();
    return meta != nullptr ? meta->GetName() : std::string();
}

// A missing, failed or empty value falls back to the working directory.
std::string WinWindowContext::RememberedDirectory() const {
    auto remembered = ReadRegistryString(RegistryRoot::LocalMachine, mDirectoryKey, EditionName(), kRegistryString);
    if (remembered && remembered[0] != '\0') return remembered.get();
    return CurrentDirectory();
}

void WinWindowContext::RememberDirectoryOf(const std::string& path) const {
    // Failure to remember is silent: the next dialog starts elsewhere.
    WriteRegistryString(DirectoryOf(path), RegistryRoot::LocalMachine, mDirectoryKey, EditionName(), kRegistryString);
}

// The default dialog is made on first need and kept; a dialog set in mDialog always takes
// precedence.
Platform::FileDialog& WinWindowContext::Dialog() {
    if (mDialog != nullptr) return *mDialog;
    if (!mDefaultDialog)
        mDefaultDialog =
            std::make_unique<Platform::ExternalFileDialog>(&Platform::PromptForText, &Platform::BeginTextPrompt);
    return *mDefaultDialog;
}

bool WinWindowContext::ReadSettingsFile(const std::string& path, std::unique_ptr<char[]>& buffer, std::uint32_t& size) {
    // Never opens a named pipe or device the user picked (that would wait
    // forever), nor reads more than a settings text can be.
    std::string text;
    // Any status other than Ok fails and leaves buffer and size untouched.
    if (Platform::ReadFileUpTo(path, text, kMaxSettingsFileBytes) != Platform::ReadStatus::Ok) return false;
    // The buffer gets one more byte for a terminator that size leaves out: a 10-byte text gives an
    // 11-byte buffer and a size of 10.
    auto data = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(data.get(), text.data(), text.size());
    data[text.size()] = '\0';
    buffer = std::move(data);
    size = static_cast<std::uint32_t>(text.size());
    return true;
}

// An extension ".txt" gives the pattern "*.txt".
Platform::FileDialogRequest WinWindowContext::OpenRequest(const std::string& extension) const {
    Platform::FileDialogRequest request;
    request.save = false;
    request.filterName = "HVW Settings Files (" + extension + ")";
    request.pattern = "*" + extension;
    request.initialDirectory = RememberedDirectory();
    return request;
}

Platform::FileDialogRequest WinWindowContext::SaveRequest(const std::string& defaultName,
                                                          const std::string& extension) const {
    Platform::FileDialogRequest request;
    request.save = true;
    request.filterName = "Settings Files (" + extension + ")";
    request.pattern = "*" + extension;
    request.initialDirectory = RememberedDirectory();
    request.defaultName = defaultName;
    return request;
}

// The directory is remembered before reading, so the next dialog starts there even when the read
// fails.
std::unique_ptr<char[]> WinWindowContext::ReadChosenFile(const std::string& path, std::uint32_t& size) {
    RememberDirectoryOf(path);
    std::unique_ptr<char[]> buffer;
    if (!ReadSettingsFile(path, buffer, size)) {
        size = 0;
        ErrorDisplay(mCore, "Unable to load settings", "The selected file could not be read.", 0, 2);
        return nullptr;
    }
    return buffer;
}

void WinWindowContext::WriteChosenFile(std::string path, const std::string& extension, const std::string& content) {
    // "/tmp/mine" becomes "/tmp/mine.txt" for the extension ".txt", while "/tmp/mine.old" is kept
    // as it is.
    if (!HasExtension(path)) path += extension;
    RememberDirectoryOf(path);
    // Written beside the old file and renamed over it, so a failed write
    // keeps the user's previous settings; a file the user made read-only is
    // refused and left as it is. Either way the file could not be created.
    if (Platform::WriteFileSafely(path, content)) return;
    ErrorDisplay(mCore, "Unable to save settings", "The selected file could not be opened or created.", 0, 2);
}

// Size is zeroed first, so a cancelled dialog or a failed read leaves it at 0. Choose waits until
// the user answers.
std::unique_ptr<char[]> WinWindowContext::OpenSettingsFile(const std::string& extension, std::uint32_t* size) {
    if (size != nullptr) *size = 0;
    std::string path;
    const bool chosen = Dialog().Choose(OpenRequest(extension), path);
    // The whole window is invalidated whether or not a file was chosen.
    InvalidateWindowArea(mBounds);
    if (!chosen) return nullptr;
    std::uint32_t length = 0;
    std::unique_ptr<char[]> buffer = ReadChosenFile(path, length);
    if (buffer != nullptr && size != nullptr) *size = length;
    return buffer;
}

// The work receives the buffer and its length only for a file that was read; nothing runs on a
// cancel, a read failure, or while another choice is open.
void WinWindowContext::OpenSettingsFileThen(const std::string& extension, OpenedSettingsFile then) {
    BeginChoice(OpenRequest(extension), [this, then = std::move(then)](const std::string& path) {
        std::uint32_t length = 0;
        std::unique_ptr<char[]> buffer = ReadChosenFile(path, length);
        if (buffer != nullptr && then) then(std::move(buffer), length);
    });
}

void WinWindowContext::SaveSettingsFile(const char* data, std::uint32_t size, const std::string& defaultName,
                                        const std::string& extension, bool /*unused*/) {
    // The text as it is now: the user may go on changing the settings while choosing.
    std::string content(data != nullptr ? data : "", data != nullptr ? size : 0);
    // The extension is kept so that WriteChosenFile can append it to a path that has none.
    BeginChoice(SaveRequest(defaultName, extension),
                [this, extension, content = std::move(content)](const std::string& path) {
                    WriteChosenFile(path, extension, content);
                });
}

void WinWindowContext::BeginChoice(const Platform::FileDialogRequest& request,
                                   std::function<void(const std::string&)> chosen) {
    // The new request and its work are dropped, and that work never runs.
    if (mChoice != nullptr) return;  // the open one has the user's attention
    auto choice = std::make_unique<OpenChoice>();
    choice->choice = Dialog().Begin(request);
    choice->chosen = std::move(chosen);
    // A dialog that could not begin leaves no choice open, and the work is discarded.
    if (choice->choice == nullptr) return;
    mChoice = std::move(choice);
    ServiceFileChoice();  // a dialog that answered at once is finished now
}

// Must be called again until the dialog leaves kOpen. Every finished state clears mChoice and
// invalidates the window.
void WinWindowContext::ServiceFileChoice() {
    if (mChoice == nullptr) return;
    std::string path;
    const Platform::FileChoice::State state = mChoice->choice->Poll(path);
    if (state == Platform::FileChoice::State::kOpen) return;
    // Taken first: the work may begin another choice.
    std::unique_ptr<OpenChoice> finished = std::move(mChoice);
    InvalidateWindowArea(mBounds);
    // A cancelled or failed choice ends without running the work.
    if (state == Platform::FileChoice::State::kChosen && finished->chosen) finished->chosen(path);
}
