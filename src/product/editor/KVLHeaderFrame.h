#pragma once
// The strip at the top of every editor (24 pixels): part of the edition's skin
// with a load and a save button at its right end.
//   load: open a settings file (".kavrel") and load it; with Shift, load the
//         edition's default settings instead;
//   save: save the settings to a file the user names; with Shift, save them as
//         the edition's default settings.
// After a file load or save (chosen or cancelled) the whole editor redraws.
//
// Threads: GUI thread only.
// Failures: load and default-settings errors are reported to the user
// (ErrorDisplay); exceptions of the handlers pass to the UI root.

#include <cstdint>

#include "framework/controls/ControlContainer.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"

class ActionButton;
class Kavrel;

class KVLHeaderFrame : public PixMapDrawFrame, public ControlContainer {
public:
    static constexpr int32_t kLoadControl = 0;
    static constexpr int32_t kSaveControl = 1;
    static constexpr const char* kSettingsExtension = ".kavrel";

    // skinPicture: the edition's skin, shown from (skinSourceX, skinSourceY).
    KVLHeaderFrame(Kavrel* core, Frame* parent, int x, int y, int width, int skinSourceX, int skinSourceY,
                   int32_t skinPicture);
    ~KVLHeaderFrame() override;

    static int GetFrameHeight() { return 24; }

    ActionButton* GetLoadButton() const { return mLoadButton; }
    ActionButton* GetSaveButton() const { return mSaveButton; }

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    void LoadFromFile();
    void SaveToFile();
    void LoadDefaults();
    void SaveDefaults();
    // The whole editor, after a settings file was chosen (or not).
    void RedrawEditor();

    PixMapRef mSkin;
    PixMapRef mControls;
    Kavrel* mCore;
    ActionButton* mLoadButton;
    ActionButton* mSaveButton;
};
