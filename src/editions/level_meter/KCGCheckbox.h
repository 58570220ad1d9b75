#pragma once
// The small on/off box of the level meter panel: a 10 x 10 boolean button
// whose cells come from the common control picture (2000): off at (1, 183),
// on at (12, 183), and (23, 183) while disabled, whatever its value. It
// starts off; the owner sets the state it shows.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree; holds a reference on picture 2000 for its
// lifetime (the UI root's cache shares one copy between boxes).
// Failures: the picture's exceptions leave the constructor (the partly built
// button is destroyed).

#include "framework/controls/PixMapButton.h"
#include "framework/gui/PluginUIRoot.h"

class KCGCheckbox : public BooleanButton {
public:
    static constexpr int kSize = 10;

    KCGCheckbox(Frame* parent, int x, int y);
    ~KCGCheckbox() override;

private:
    PixMapRef mPicture;
};
