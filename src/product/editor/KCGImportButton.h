#pragma once
// A small (11 x 11) action button on picture 2000 with one of three image sets
// (normal, pressed and disabled looks), used by panels to import settings.
//
// Threads: GUI thread only.
// Failures: an image set other than 0, 1 or 2 throws AppFrame::BadParameter.

#include <cstdint>

#include "framework/controls/PixMapButton.h"
#include "framework/gui/PluginUIRoot.h"

class KCGImportButton : public ActionButton {
public:
    KCGImportButton(Frame* parent, int x, int y, int32_t imageSet);
    ~KCGImportButton() override;

private:
    PixMapRef mControls;
};
