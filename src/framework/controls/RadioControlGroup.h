#pragma once
// Makes a set of buttons mutually exclusive. The group's own value is the id
// of the selected button, published on the group's class (0x20000) when it
// changes; clicking the selected button leaves it selected.
//
// Threads: GUI thread only.
// Ownership: owned by the frame that creates it; the buttons are not owned.
// Failures: AddButton with an id already present throws
// AppFrame::DuplicateEntry.
#include <cstdint>

#include "framework/controls/ControlContainer.h"
#include "framework/controls/GenericControl.h"

class GraphicControl;

class RadioControlGroup : public GenericControl, public ControlContainer {
public:
    RadioControlGroup(PluginServices* services, void* owner);

    virtual void AddButton(GraphicControl* button, int32_t id);
    virtual void Select(int32_t id);
    // Turns the button of that id on, then sets the group's value.
    void SetValue(int32_t value) override;
    void SetValueQuietly(int32_t value) override;

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    // Sets a button while the group's subscription to it is blocked.
    void SetButtonBlocked(int32_t id, int32_t value);
    void TurnOnButton(int32_t id);
};
