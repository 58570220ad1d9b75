#pragma once
// The window context of the open editor: a WinContext that draws into the
// editor window, with the pointer, the modifier keys (a held right button
// counts as Ctrl), the routing of mouse input (presses to the UI root,
// moves, releases and the timer to the capturer when one is set, else to the
// root), invalidation, and the settings-file open and save dialogs that
// remember the last directory of each edition in the settings store.
//
// Threads: GUI thread only. OpenSettingsFile waits for the user (modal); the
// editor's own open and save (OpenSettingsFileThen, SaveSettingsFile) leave the
// choice open while the editor idles and finish it from ServiceFileChoice, so
// neither the host's interface nor a host thread waits on the user. One choice
// is open at a time: asking for another meanwhile does nothing.
// Ownership: the root (the UI root) and the dialog are not owned; the text
// edit proxy is owned.
// Failures: a file that cannot be read or written is reported through
// ErrorDisplay (the user sees it) and the operation does nothing further;
// the previous content of a file being saved over is kept on failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/gui/WinContext.h"
#include "platform/FileDialog.h"
#include "platform/SettingsStore.h"

class EditorCoreInterface;

class WinWindowContext : public WinContext {
public:
    // Stand-ins for the registry roots; both live in the settings store.
    enum class RegistryRoot { LocalMachine, CurrentUser };
    static constexpr std::uint32_t kRegistryString = 1;
    static constexpr std::size_t kRegistryBufferSize = 1024;

    using MouseDownHandler = std::function<void(std::int32_t x, std::int32_t y)>;

    WinWindowContext(MouseCapturer* root, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    ~WinWindowContext() override;

    // What a press is handed to (the UI root's MouseDown).
    void SetMouseDownHandler(MouseDownHandler handler) { mMouseDown = std::move(handler); }
    // The dialog used by the settings-file operations (not owned; null: the
    // external chooser).
    void SetFileDialog(Platform::FileDialog* dialog) { mDialog = dialog; }
    // The store that remembers directories (default: the current user's).
    void SetSettingsStore(Platform::SettingsStore store) { mStore = std::move(store); }
    // The edition whose directory is remembered (default: the edition meta
    // class's name).
    void SetEditionName(std::string name) { mEditionName = std::move(name); }
    // The core that errors are reported for: the UI root sets its own when it
    // opens, so that they show in its editor (null: a message box).
    void SetCore(EditorCoreInterface* core) { mCore = core; }
    EditorCoreInterface* GetCore() const { return mCore; }

    Rect* GetBounds(Rect* out) override;
    Point* GetMousePosition(Point* out) override;
    bool IsControlDown() override;
    bool IsShiftDown() override;
    bool IsControlShiftDown() override;
    bool IsAltDown() override;
    void SetMouseCapturer(MouseCapturer* capturer) override;
    void ReleaseMouseCapturer() override;
    void ValidateRect(const Rect& r) override;
    void InvalidateRect(const Rect& r) override;
    std::unique_ptr<char[]> OpenSettingsFile(const std::string& extension, std::uint32_t* size) override;
    void SaveSettingsFile(const char* data, std::uint32_t size, const std::string& defaultName,
                          const std::string& extension, bool unused) override;
    void OpenSettingsFileThen(const std::string& extension, OpenedSettingsFile then) override;
    void ServiceFileChoice() override;
    // True while a file choice is open.
    bool IsFileChoiceOpen() const { return mChoice != nullptr; }

    // True while the in-place text editor window exists.
    virtual bool HasWindow() const { return false; }
    // Strictly inside the text editor rectangle (edges excluded).
    bool IsInTextEditor(std::int32_t x, std::int32_t y) const;

    MouseCapturer* GetMouseCapturer() const { return mCapturer; }
    const std::string& GetDirectoryKey() const { return mDirectoryKey; }
    bool IsRightButtonHeld() const { return mRightButtonHeld; }

    // Input routing, called by the window's event handling.
    void DeliverMouseDown(std::int32_t x, std::int32_t y, bool rightButton);
    void DeliverMouseMove(const Point& p);
    void DeliverMouseUp(const Point& p, bool rightButton);
    void DeliverTimer();

    // The remembered-directory store: a string value (at most 1023
    // characters) or null; WriteRegistryString answers whether it was stored.
    std::unique_ptr<char[]> ReadRegistryString(RegistryRoot root, const std::string& key, const std::string& name,
                                               std::uint32_t type) const;
    bool WriteRegistryString(const std::string& value, RegistryRoot root, const std::string& key,
                             const std::string& name, std::uint32_t type) const;

    // Reads a whole file into a zero-terminated buffer; false when it cannot
    // be read completely or holds 4 GiB or more.
    static bool ReadSettingsFile(const std::string& path, std::unique_ptr<char[]>& buffer, std::uint32_t& size);

protected:
    // The keyboard's Ctrl and Shift keys (not the right button); none here.
    virtual void QueryKeys(bool& control, bool& shift);
    // The pointer in window coordinates; (0, 0) here.
    virtual Point QueryPointer();
    // The window's area needs repainting (window coordinates); nothing here.
    virtual void InvalidateWindowArea(const Rect& r);
    virtual void ValidateWindowArea(const Rect& r);

    void SetTextEditor(const Rect& area, TextEditDialogUserProxy* proxy);
    TextEditDialogUserProxy* TakeTextEditProxy();
    const Rect& GetTextEditorRect() const { return mTextEditorRect; }

private:
    struct OpenChoice;
    void BeginChoice(const Platform::FileDialogRequest& request, std::function<void(const std::string&)> chosen);
    Platform::FileDialogRequest OpenRequest(const std::string& extension) const;
    Platform::FileDialogRequest SaveRequest(const std::string& defaultName, const std::string& extension) const;
    // The chosen file read (reported when it cannot be); null then.
    std::unique_ptr<char[]> ReadChosenFile(const std::string& path, std::uint32_t& size);
    void WriteChosenFile(std::string path, const std::string& extension, const std::string& content);
    std::string RememberedDirectory() const;
    void RememberDirectoryOf(const std::string& path) const;
    std::string EditionName() const;
    Platform::FileDialog& Dialog();

    std::string mDirectoryKey;
    MouseCapturer* mRoot;
    MouseCapturer* mCapturer;
    bool mRightButtonHeld;
    Rect mBounds;
    std::unique_ptr<TextEditDialogUserProxy> mTextEditProxy;
    Rect mTextEditorRect;
    MouseDownHandler mMouseDown;
    Platform::FileDialog* mDialog;
    std::unique_ptr<Platform::FileDialog> mDefaultDialog;
    std::unique_ptr<OpenChoice> mChoice;
    Platform::SettingsStore mStore;
    std::string mEditionName;
    EditorCoreInterface* mCore;
};
