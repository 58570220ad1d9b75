#pragma once
// The about box: a full-size frame shown in place of the editor's top frame. Its picture
// view shows a bitmap centred on a plain background with the version text; a Shift-press
// switches to the description view (the edition's description, one item per line) and
// back; a plain press returns to the previous top frame.
//
// The about frame owns its customizer; the return frame and the UI root are not owned.
// GUI thread only.

#include <cstdint>

#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"

class AboutFrame : public Frame {
public:
    // Lets an edition hook into the about box; every hook does nothing by default.
    class Customizer {
    public:
        virtual ~Customizer() = default;
        virtual void Attach(AboutFrame* frame) {}
        virtual void Shown(int showCount) {}
        virtual bool ClickAllowed(int showCount) { return true; }
        virtual void DrawOver(AboutFrame* frame, DrawContext* context, bool descriptionView) {}
    };

    // bitmapSize, textPosition and background may be null (no size, default position,
    // black). versionText is not copied and must outlive the frame; null shows none.
    AboutFrame(Frame* parent, Frame* returnFrame, PluginUIRoot* uiRoot, int bitmapId, const Point* bitmapSize,
               const char* versionText, const Point* textPosition, const HVWCanvas::ColorSpec* background,
               Customizer* customizer);
    ~AboutFrame() override;

    void SetVisible(bool visible, bool quiet) override;
    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;

    bool IsDescriptionView() const { return mDescriptionView; }
    int GetShowCount() const { return mShowCount; }

private:
    void DrawPicture(DrawContext* context);
    void DrawDescription(DrawContext* context);

    bool mDescriptionView;
    Frame* mReturnFrame;
    PluginUIRoot* mAboutRoot;
    std::int32_t mBitmapId;
    Point mBitmapSize;
    Point mTextPosition;
    const char* mVersionText;
    HVWCanvas::ColorSpec mBackground;
    Customizer* mCustomizer;
    std::int32_t mShowCount;
};
