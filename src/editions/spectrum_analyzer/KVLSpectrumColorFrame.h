#pragma once
// The colour editor of the FFT view or of the third-octave view: 22 swatches,
// one per entry of the view's colour set, a "before" and an "after" swatch
// and a colour picker. A click selects a swatch (Shift adds it and gives it
// the first selected entry's colour at once); a pick gives every selected
// entry the picked colour; the before and after swatches switch a selection
// between its old and new colour. The colours live in the configuration only;
// its 'colr' reloads the swatches. In a mono configuration the right and mix
// swatches of the curve rows are disabled.
//
// Threads: GUI thread only.

#include <cstdint>
#include <list>
#include <map>

#include "framework/core/MessageSubscriber.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/PixMapDrawFrame.h"

class Kavrel;
class KVLSpecConfig;
namespace HVWCanvas {
class ColorFillFrame;
class ColorPickerFrame;
}  // namespace HVWCanvas

class KVLSpectrumColorFrame : public PixMapDrawFrame, public MessageSubscriber<KVLSpectrumColorFrame> {
public:
    KVLSpectrumColorFrame(Kavrel* core, KVLSpecConfig* config, int32_t view, Frame* parent, int x, int y, int width,
                          int height, OGWorld* skin);

    void Draw(DrawContext* context, const Rect* area) override;

    void RefreshSwatches();
    void SelectSwatch(int32_t index, bool keep);
    void ApplyColorToSelection(const HVWCanvas::ColorSpec& colour);

    const std::list<int32_t>& GetSelection() const { return mSelection; }
    HVWCanvas::ColorFillFrame* GetSwatch(int32_t index) const;
    HVWCanvas::ColorFillFrame* GetBeforeSwatch() const { return mBefore; }
    HVWCanvas::ColorFillFrame* GetAfterSwatch() const { return mAfter; }
    HVWCanvas::ColorPickerFrame* GetPicker() const { return mPicker; }
    int32_t GetView() const { return mView; }

private:
    void OnConfigMessage(int32_t code);
    void OnColorPicked(int32_t code);
    void OnSwatchMouse(int32_t code);
    void OnCompareSwatchMouse(int32_t code);
    bool IsMono() const;

    KVLSpecConfig* mConfig;
    Kavrel* mCore;
    OGWorld* mSkin;
    int32_t mView;
    std::map<int32_t, HVWCanvas::ColorFillFrame*> mSwatches;
    std::list<int32_t> mSelection;
    std::list<int32_t> mDisabled;
    HVWCanvas::ColorFillFrame* mBefore;
    HVWCanvas::ColorFillFrame* mAfter;
    HVWCanvas::ColorPickerFrame* mPicker;
};
