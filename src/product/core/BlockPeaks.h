#pragma once
// Both channels' sample peaks of the block the core is feeding its services, so that a
// service which needs them can take them from one that has just measured the same
// samples rather than pass over the block again.
//
// The core marks them unknown before each block it feeds; the service that measures
// them writes them (or marks them unknown) on every block it is given; the service that
// reads them marks them unknown again. So they never describe another block.
// Audio thread only.

struct BlockPeaks {
    bool known = false;
    float peak[2] = {0.0f, 0.0f};  // the largest magnitude of each channel (as blockmath::PeakMagnitude2)
};
