/*
 * Keeps one button of a set switched on: the group's value is the selected id, and each button
 * change arrives in OnControlValueChanged, which switches the other buttons off through
 * SetButtonBlocked so that those changes do not come back to the group.
 */
#include "framework/controls/RadioControlGroup.h"

#include <limits>

#include "framework/controls/GraphicControl.h"
#include "framework/core/MessagingServer.h"

RadioControlGroup::RadioControlGroup(PluginServices* services, void* owner)
    : GenericControl(services, 0, 0, 0, 0, nullptr), ControlContainer(services, owner) {
    // The full int32 range lets any button id be the group's value.
    GenericControl::SetRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

void RadioControlGroup::SetButtonBlocked(int32_t id, int32_t value) {
    GenericControl* button = GetControl(id);
    SubscriptionRecord* subscription = GetControlSubscription(id);
    if (button == nullptr) return;
    // The block is undone on both paths, so a throwing SetValue cannot leave the group deaf to
    // this button.
    MessagingServer::Block(subscription, true);
    try {
        button->SetValue(value);
    } catch (...) {
        MessagingServer::Block(subscription, false);
        throw;
    }
    MessagingServer::Block(subscription, false);
}

void RadioControlGroup::AddButton(GraphicControl* button, int32_t id) {
    AddControl(button, id, true);
    // A button added under the id the group already holds is shown on, and every other button off.
    if (GetValue() == id) {
        for (const auto& [buttonId, entry] : GetEntries()) {
            SetButtonBlocked(buttonId, buttonId == id ? 1 : 0);
        }
    }
}

void RadioControlGroup::TurnOnButton(int32_t id) {
    // Unknown ids, and controls that are not a GraphicControl, are ignored.
    if (auto* button = dynamic_cast<GraphicControl*>(GetControl(id))) {
        GenericControl* control = button;
        control->SetValue(1);
    }
}

void RadioControlGroup::SetValue(int32_t value) {
    TurnOnButton(value);
    GenericControl::SetValue(value);
}

void RadioControlGroup::SetValueQuietly(int32_t value) {
    TurnOnButton(value);
    GenericControl::SetValueQuietly(value);
}

void RadioControlGroup::Select(int32_t id) { GenericControl::SetValue(id); }

void RadioControlGroup::OnControlValueChanged(int32_t id, int32_t /*value*/, GenericControl* control) {
    for (const auto& [buttonId, entry] : GetEntries()) {
        if (buttonId != id) SetButtonBlocked(buttonId, 0);
    }
    bool anyOn = false;
    for (const auto& [buttonId, entry] : GetEntries()) {
        if (entry.control->GetValue() != 0) anyOn = true;
    }
    // If that change left every button off, the clicked one is switched back on without notifying
    // the group.
    if (!anyOn) SetButtonBlocked(id, 1);
    // Select sets only the group's value; the button is already on, so TurnOnButton is not needed
    // here.
    if (control != nullptr && control->GetValue() != 0) Select(id);
}
