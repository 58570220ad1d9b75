#pragma once
// A graphic control drawn from a strip of images in an offscreen world:
// image = origin + step x index. Modes: 0 multi-state (a normal and a pressed
// image per value), 1 action (announces 1 once per click and returns quietly
// to 0), 2 on/off (shows the other state while pressed). A disabled image,
// when set, replaces the strip while the frame is disabled.
//
// Threads: GUI thread only.
// Ownership: the pixmap is not owned (the creator holds it through a PixMapRef).
#include <cstdint>

#include "framework/controls/GraphicControl.h"

class OGWorld;

class PixMapButton : public GraphicControl {
public:
    static constexpr int32_t kMultiState = 0;
    static constexpr int32_t kAction = 1;
    static constexpr int32_t kOnOff = 2;

    PixMapButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin, OGWorld* pixmap,
                 unsigned frameFlags, int32_t minimum, int32_t maximum, int32_t defaultValue, int32_t id,
                 CentralController* controller);

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;
    void TrackPress(int32_t code, Point local, bool inside) override;
    virtual void SetMode(int32_t mode);

    void SetPixMap(OGWorld* pixmap) { mPixMap = pixmap; }
    void SetImageOrigin(Point origin) { mImageOrigin = origin; }
    void SetDisabledImageOrigin(Point origin) { mDisabledImageOrigin = origin; }
    void SetFiresOnPress(bool firesOnPress) { mFiresOnPress = firesOnPress; }

    int32_t GetMode() const { return mMode; }
    Point GetImageOrigin() const { return mImageOrigin; }
    // The strip index drawn for the current value and pressed state, or -1
    // in an unknown mode.
    int32_t GetImageIndex() const;
    // The source rectangle in the pixmap that Draw copies.
    Rect GetSourceRect() const;

protected:
    int32_t mMode;
    bool mFiresOnPress;
    OGWorld* mPixMap;
    Point mImageOrigin;
    Point mImageStep;
    Point mDisabledImageOrigin;
};

class MultiStateButton : public PixMapButton {
public:
    MultiStateButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin, OGWorld* pixmap,
                     unsigned frameFlags, int32_t minimum, int32_t maximum, int32_t defaultValue, int32_t id,
                     CentralController* controller);
};

class ActionButton : public PixMapButton {
public:
    ActionButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin, OGWorld* pixmap,
                 unsigned frameFlags, int32_t id, CentralController* controller);
};

// An action button that acts at the press and keeps its pressed look while
// dragged outside.
class InstantActionButton : public PixMapButton {
public:
    InstantActionButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin, OGWorld* pixmap,
                        unsigned frameFlags, int32_t id, CentralController* controller);
    void HandleMouse(int code, Point local) override;
    void SetPressed(bool pressed, bool redraw) override;

private:
    bool mLastEventWasMove;
};

class BooleanButton : public PixMapButton {
public:
    BooleanButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin, OGWorld* pixmap,
                  unsigned frameFlags, int32_t id, CentralController* controller);
};
