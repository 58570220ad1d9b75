#pragma once
// The top frame of every edition's editor: a picture frame without a picture
// (it draws nothing; its children cover it) of the edition's main-frame size,
// filled by the edition's main-frame builder (EditionEditor.h).
//
// Threads: GUI thread only.
// Failures: exceptions of the builder pass on (the UI root reports them); the
// frame built so far is deleted first.

#include "framework/gui/PixMapDrawFrame.h"

class Kavrel;

class KavrelMainFrame : public PixMapDrawFrame {
public:
    KavrelMainFrame(Kavrel* core, Frame* parent, int x, int y);
};
