#pragma once
// The strip at the bottom of every editor (36 pixels): the maker's and the
// product's logos, each a button that opens the about box, on the panel
// colour with an edge line (the top line only when asked for).
//
// Threads: GUI thread only.

#include <cstdint>

#include "framework/controls/ControlContainer.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"
#include "framework/gui/PluginUIRoot.h"

class ActionButton;
class Kavrel;

class KVLGlobalFrame : public Frame, public ControlContainer {
public:
    KVLGlobalFrame(Kavrel* core, Frame* parent, int x, int y, int width, bool drawTopEdge);
    ~KVLGlobalFrame() override;

    static int GetFrameHeight() { return 36; }

    void Draw(DrawContext* context, const Rect* area) override;

    ActionButton* GetLogoButton(int32_t index) const { return index == 0 ? mMakerLogo : mProductLogo; }

protected:
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) override;

private:
    PixMapRef mControls;
    Kavrel* mCore;
    bool mDrawTopEdge;
    HVWCanvas::ColorSpec mFillColour;
    HVWCanvas::ColorSpec mEdgeColour;
    ActionButton* mMakerLogo;
    ActionButton* mProductLogo;
};
