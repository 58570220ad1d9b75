#pragma once
// The geometry of the phase scope: where a sample pair lands in the XY plots,
// and the direction of a pair on the polar half-circle.
//
// Polar directions: right 0, mono (l = r) pi/2, left pi; the lower half is
// folded into the upper one with half the weight (opposite phase l = -r lands
// at 5 pi/4), so nothing lands between 5 pi/4 and 7 pi/4.
//
// Threads: any (pure functions).

#include "framework/gui/Point.h"

namespace PhaseScope {

// The pixel of (l, r) in an XY plot of width x height: right channel across,
// left channel up; centred turns the plot by 45 degrees (mono vertical).
Point TransformPoint(float l, float r, bool centred, int width, int height);

// The ratio l / r that the polar plots keep per sample pair (both clamped to
// -1..+1 by the caller), with the special cases of a zero channel.
float PolarTangent(float l, float r);

struct PolarDirection {
    float angle;   // 0..2 pi
    float weight;  // 1, or 0.5 in the folded lower half
};
PolarDirection PolarAngle(float tangent);

// The histogram bin of an angle among bins: trunc(angle x bins / 2 pi); an
// angle of 2 pi (the same direction as 0) wraps to bin 0.
int PolarBin(float angle, int bins);

}  // namespace PhaseScope
