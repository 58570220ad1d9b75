/*
 * Builds the colour editor for one view's colour set: 22 fill-frame swatches at fixed skin
 * positions, a before and an after swatch, and a picker, all children of this frame. Each swatch's
 * messages arrive under reference 1000 plus its index, which OnSwatchMouse turns back into an
 * index for SelectSwatch. SelectSwatch keeps mSelection and the before/after pair. Picks and
 * compare clicks go through ApplyColorToSelection to the configuration, whose colour message makes
 * RefreshSwatches reload every swatch.
 */
#include "editions/spectrum_analyzer/KVLSpectrumColorFrame.h"

#include <algorithm>

#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/PluginUIRoot.h"
#include "product/core/Kavrel.h"
#include "product/editor/ColorFillFrame.h"
#include "product/editor/ColorPickerFrame.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"

namespace {

constexpr int32_t kConfigSubscription = 0;
constexpr int32_t kPickerSubscription = 2;
constexpr int32_t kBeforeSubscription = 3;
constexpr int32_t kAfterSubscription = 4;
// Swatch references run from 1000 to 1021, clear of the fixed references above, so one handler
// recovers the index by subtraction; for example, swatch 7 subscribes under 1007.
constexpr int32_t kSwatchSubscriptionBase = 1000;
constexpr Point kOrigin{598, 317};

// Skin positions of the 22 entry swatches, by colour index.
constexpr Point kSwatchAt[22] = {{625, 330}, {636, 330}, {647, 330}, {625, 341}, {636, 341}, {647, 341},
                                 {625, 352}, {636, 352}, {647, 352}, {625, 367}, {625, 378}, {625, 389},
                                 {636, 367}, {636, 378}, {636, 389}, {647, 367}, {647, 378}, {647, 389},
                                 {636, 408}, {636, 419}, {636, 430}, {636, 441}};
// The right and mix columns of the curve rows.
constexpr int32_t kMonoDisabled[6] = {1, 2, 4, 5, 7, 8};

}  // namespace

KVLSpectrumColorFrame::KVLSpectrumColorFrame(Kavrel* core, KVLSpecConfig* config, int32_t view, Frame* parent, int x,
                                             int y, int width, int height, OGWorld* skin)
    : PixMapDrawFrame(parent, x, y, width, height, kOrigin.x, kOrigin.y, skin, 0, 0),
      MessageSubscriber<KVLSpectrumColorFrame>(static_cast<PluginServices*>(core)),
      mConfig(config),
      mCore(core),
      mSkin(skin),
      mView(view),
      mBefore(nullptr),
      mAfter(nullptr),
      mPicker(nullptr) {
    // Child positions below are written in skin coordinates (kSwatchAt, 604,460 and so on), well
    // outside the frame's own 62 by 276 size; this offset by minus kOrigin is what relates the
    // two.
    SetContentOffset(Point{-kOrigin.x, -kOrigin.y});
    for (int32_t i = 0; i < 22; ++i) {
        mSwatches[i] = new HVWCanvas::ColorFillFrame(this, kSwatchAt[i].x, kSwatchAt[i].y, 8, 8, 0);
    }
    mBefore = new HVWCanvas::ColorFillFrame(this, 604, 460, 25, 10, 0);
    mAfter = new HVWCanvas::ColorFillFrame(this, 629, 460, 25, 10, 0);
    mBefore->SetColor(HVWCanvas::ColorSpec{0, 0, 0}, false);
    mAfter->SetColor(HVWCanvas::ColorSpec{0, 0, 0}, false);
    mPicker = new HVWCanvas::ColorPickerFrame(this, 604, 473, 50, 116, skin, 604, 473, 663, 473);
    // In mono the six right and mix swatches are disabled and listed in mDisabled. RefreshSwatches
    // checks that list and paints them with the skin's disabled colour instead of the configured
    // one.
    if (IsMono()) {
        for (int32_t i : kMonoDisabled) {
            mDisabled.push_back(i);
            mSwatches[i]->SetEnabled(false);
        }
    }
    RefreshSwatches();
    for (const auto& [index, swatch] : mSwatches) {
        Subscribe(swatch->GetMsgClass(), kSwatchSubscriptionBase + index, &KVLSpectrumColorFrame::OnSwatchMouse);
    }
    Subscribe(mBefore->GetMsgClass(), kBeforeSubscription, &KVLSpectrumColorFrame::OnCompareSwatchMouse);
    Subscribe(mAfter->GetMsgClass(), kAfterSubscription, &KVLSpectrumColorFrame::OnCompareSwatchMouse);
    Subscribe(mPicker->GetPickMsgClass(), kPickerSubscription, &KVLSpectrumColorFrame::OnColorPicked);
    Subscribe(config->GetMsgClass(SpecConfigMsg::kClass), kConfigSubscription, &KVLSpectrumColorFrame::OnConfigMessage);
}

bool KVLSpectrumColorFrame::IsMono() const { return mCore != nullptr && mCore->IsMonoConfiguration(); }

HVWCanvas::ColorFillFrame* KVLSpectrumColorFrame::GetSwatch(int32_t index) const {
    // Lookup goes through the map, so an index outside 0..21 gives null; the callers in this file
    // check for null.
    const auto it = mSwatches.find(index);
    return it == mSwatches.end() ? nullptr : it->second;
}

void KVLSpectrumColorFrame::RefreshSwatches() {
    HVWCanvas::ColorSpec disabledColour{0, 0, 0};
    if (mSkin != nullptr) mSkin->GetPixelColor(Point{522, 47}, &disabledColour);
    for (const auto& [index, swatch] : mSwatches) {
        const bool disabled = std::find(mDisabled.begin(), mDisabled.end(), index) != mDisabled.end();
        swatch->SetColor(disabled ? disabledColour : mConfig->GetColor(mView, index), true);
    }
}

void KVLSpectrumColorFrame::SelectSwatch(int32_t index, bool keep) {
    // Without keep, every selected swatch is unhighlighted and the list is emptied; index -1 then
    // only clears the selection.
    if (!keep) {
        for (int32_t selected : mSelection) {
            if (auto* swatch = GetSwatch(selected)) swatch->SetSelected(false);
        }
        mSelection.clear();
    }
    if (index == -1) return;
    // Removing before appending keeps each index once and moves a reselected one to the end.
    // Example: with selection {3, 5}, a Shift-click on 3 gives {5, 3}, and entry 5's colour is
    // then applied to both.
    mSelection.remove(index);
    mSelection.push_back(index);
    if (auto* swatch = GetSwatch(index)) swatch->SetSelected(true);
    // A lone selection sets both before and after to its current colour, the baseline the compare
    // swatches return to. A larger selection takes on its first entry's colour at once.
    if (mSelection.size() == 1) {
        const HVWCanvas::ColorSpec colour = mConfig->GetColor(mView, index);
        mBefore->SetColor(colour, true);
        mAfter->SetColor(colour, true);
    } else {
        ApplyColorToSelection(mConfig->GetColor(mView, mSelection.front()));
    }
}

void KVLSpectrumColorFrame::ApplyColorToSelection(const HVWCanvas::ColorSpec& colour) {
    // A copy: the swatch the colour came from is reloaded on the way.
    const HVWCanvas::ColorSpec applied = colour;
    const std::list<int32_t> selection = mSelection;
    // Each selected entry is written to the configuration with the same colour; an empty selection
    // writes nothing.
    for (int32_t index : selection) mConfig->SetColor(mView, index, applied, true);
}

void KVLSpectrumColorFrame::OnConfigMessage(int32_t code) {
    if (code == SpecConfigMsg::kColor) RefreshSwatches();
}

void KVLSpectrumColorFrame::OnColorPicked(int32_t code) {
    // Only the picker's picked code acts, and only when there is a selection. The after swatch
    // takes the picked colour, while before keeps the colour from selection time.
    if (code != HVWCanvas::ColorPickerFrame::kPicked || mSelection.empty()) return;
    HVWCanvas::ColorSpec colour{0, 0, 0};
    mPicker->GetColor(colour);
    ApplyColorToSelection(colour);
    mAfter->SetColor(colour, true);
}

void KVLSpectrumColorFrame::OnSwatchMouse(int32_t code) {
    if (code != Frame::kMouseDown) return;
    const bool shift = GetUIRoot() != nullptr && GetUIRoot()->IsShiftDown();
    SelectSwatch(GetCurrentSubRef() - kSwatchSubscriptionBase, shift);
}

void KVLSpectrumColorFrame::OnCompareSwatchMouse(int32_t code) {
    if (code != Frame::kMouseDown || mSelection.empty()) return;
    // The reference tells the two compare swatches apart: before restores the colour held at
    // selection, and after reapplies the last pick.
    ApplyColorToSelection(GetCurrentSubRef() == kBeforeSubscription ? mBefore->GetColor() : mAfter->GetColor());
}

void KVLSpectrumColorFrame::Draw(DrawContext* context, const Rect* area) {
    PixMapDrawFrame::Draw(context, area);
    // Two skin patches go over the base image, one only in the third-octave view and one only in
    // mono. Without a skin nothing extra is drawn.
    if (context == nullptr || mSkin == nullptr) return;
    if (mView == KVLSpecConfig::ana3rdOct) context->CopyBits(mSkin, Rect{663, 452, 689, 462}, Point{0, 34}, true);
    if (IsMono()) context->CopyBits(mSkin, Rect{666, 372, 687, 404}, Point{37, 12}, true);
}
