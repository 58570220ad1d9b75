/*
 * The editor's header: it draws a region of the skin picture and carries load and save buttons. A
 * plain press loads from or saves to a settings file; a Shift-press loads or saves the edition's
 * default settings. Every path ends by redrawing the header and invalidating the main frame, so
 * the other strips show the settings the core now holds.
 */
#include "product/editor/KVLHeaderFrame.h"

#include <cstring>
#include <sstream>
#include <string>

#include "framework/controls/PixMapButton.h"
#include "framework/gui/DrawContext.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/pictures/CommonPictures.h"
#include "framework/plugin/ErrorDisplay.h"
#include "product/core/Kavrel.h"

namespace {

std::string EditionName() {
    MetaClassHolder meta;
    // The edition name comes from the meta class. It keys the default settings and titles the
    // saved file.
    return meta->GetName();
}

ActionButton* FileButton(Frame* parent, int x, Point imageOrigin, OGWorld* controls) {
    auto* button =
        new ActionButton(parent, Point{x, 5}, Point{14, 14}, Point{32, 0}, imageOrigin, controls, 0, 0, nullptr);
    // Shift chooses the default settings, so a Shift-press must reach the button.
    button->SetTrackingFlags(false, false, false, true);
    return button;
}

}  // namespace

KVLHeaderFrame::KVLHeaderFrame(Kavrel* core, Frame* parent, int x, int y, int width, int skinSourceX, int skinSourceY,
                               int32_t skinPicture)
    : PixMapDrawFrame(parent, x, y, width, GetFrameHeight(), 0, 0, nullptr, 0, 0),
      ControlContainer(static_cast<PluginServices*>(core), this),
      mSkin(parent->GetUIRoot(), skinPicture),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId),
      mCore(core),
      mLoadButton(nullptr),
      mSaveButton(nullptr) {
    SetPixMap(mSkin.GetWorld(), skinSourceX, skinSourceY, true);
    // Both buttons are 14 pixels wide. With width 400 they sit at 364 and 378, side by side,
    // ending 8 pixels from the right edge.
    mLoadButton = FileButton(this, width - 36, Point{173, 334}, mControls.GetWorld());
    AddControl(mLoadButton, kLoadControl, false);
    mSaveButton = FileButton(this, width - 22, Point{187, 334}, mControls.GetWorld());
    AddControl(mSaveButton, kSaveControl, false);
}

// Controls are removed before the skin picture is detached, so no control outlives its container's
// registration.
KVLHeaderFrame::~KVLHeaderFrame() {
    RemoveAllControls();
    SetPixMap(nullptr, 0, 0, false);
}

void KVLHeaderFrame::OnControlValueChanged(int32_t id, int32_t, GenericControl*) {
    if (id != kLoadControl && id != kSaveControl) {
        return;
    }
    // The Shift state is read when the value changes, not when the press started.
    const bool shift = GetUIRoot()->IsShiftDown();
    if (id == kLoadControl) {
        shift ? LoadDefaults() : LoadFromFile();
    } else {
        shift ? SaveDefaults() : SaveToFile();
    }
}

void KVLHeaderFrame::LoadDefaults() {
    if (!mCore->LoadDefaultSettings(EditionName().c_str())) {
        // A failed load reports an error; a successful one shows nothing.
        ErrorDisplay(mCore, "Can't load default settings.", "", 0, 2);
    }
}

void KVLHeaderFrame::SaveDefaults() {
    if (mCore->SaveDefaultSettings(EditionName().c_str())) {
        ErrorDisplay(mCore, "Default settings saved.", "", 0, 1);
    } else {
        ErrorDisplay(mCore, "Can't save default settings.", "", 0, 2);
    }
}

void KVLHeaderFrame::LoadFromFile() {
    // The settings are loaded once the user has chosen (the editor keeps running meanwhile).
    if (DrawContext* window = GetUIRoot()->GetWindowContext()) {
        // The callback runs after the user picks a file and uses this frame at that point.
        window->OpenSettingsFileThen(kSettingsExtension, [this](std::unique_ptr<char[]> data, std::uint32_t size) {
            // The files end in a zero byte (see SaveToFile): the text ends there.
            const std::string text(data.get(), strnlen(data.get(), size));
            data.reset();
            mCore->LoadSettingsReportingErrors(text);
            RedrawEditor();
        });
    }
    // This redraw happens at once, before the user has chosen a file; the callback redraws again
    // after loading.
    RedrawEditor();
}

void KVLHeaderFrame::SaveToFile() {
    std::ostringstream stream;
    mCore->SaveSettings(stream);
    // The settings end at their terminating zero, which is written once.
    std::string text = stream.str();
    // The text is cut at its first embedded zero, if any. Writing size + 1 bytes from c_str() then
    // saves exactly one terminating zero: for "abc" plus a trailing zero, the size becomes 3 and 4
    // bytes are written.
    text.resize(strnlen(text.c_str(), text.size()));
    if (DrawContext* window = GetUIRoot()->GetWindowContext()) {
        window->SaveSettingsFile(text.c_str(), static_cast<std::uint32_t>(text.size() + 1), EditionName() + " Settings",
                                 kSettingsExtension, false);
    }
    RedrawEditor();
}

void KVLHeaderFrame::RedrawEditor() {
    Redraw();
    if (Frame* main = GetUIRoot()->GetMainFrame()) {
        // The whole main frame is invalidated so that strips other than the header show the new
        // settings.
        main->Invalidate();
    }
}
