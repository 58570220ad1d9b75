#pragma once
// The pure colours frame tests paint with, so that a pixel read back tells which frame drew it.

#include "framework/gui/ColorSpec.h"

inline constexpr HVWCanvas::ColorSpec kRed{0xFFFF, 0, 0};
inline constexpr HVWCanvas::ColorSpec kGreen{0, 0xFFFF, 0};
inline constexpr HVWCanvas::ColorSpec kBlue{0, 0, 0xFFFF};
