/*
 * Maps third-octave band numbers to centres and labels: the design centre is computed from the
 * band number, while nominal centres and labels come from two tables in band order, read at index
 * number minus 13. NearestThirdOctaveBand scans the nominal table once for the closest centre.
 */
#include "spectrum/kernels/ThirdOctaveBands.h"

#include <cmath>

namespace {

constexpr float kNominalCentres[Kvl::Spectrum::kThirdOctaveBandCount] = {
    20,  25,   31,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

const char* const kLabels[Kvl::Spectrum::kThirdOctaveBandCount] = {
    "20",    "25",  "31",  "40",   "50",  "63",  "80",    "100",   "125",  "160", "200",
    "250",   "315", "400", "500",  "630", "800", "1k",    "1.25k", "1.6k", "2k",  "2.5k",
    "3.15k", "4k",  "5k",  "6.3k", "8k",  "10k", "12.5k", "16k",   "20k"};

}  // namespace

namespace Kvl::Spectrum {

// Band 30 gives 1000 Hz and band 33 gives 2000 Hz; band 13 gives about 19.7 Hz, not the nominal
// 20.
double ThirdOctaveDesignCentre(int32_t bandNumber) { return 1000.0 * std::pow(2.0, (bandNumber - 30) / 3.0); }

float ThirdOctaveNominalCentre(int32_t bandIndex) {
    if (bandIndex < 0 || bandIndex >= kThirdOctaveBandCount) return 0.0f;
    return kNominalCentres[bandIndex];
}

}  // namespace Kvl::Spectrum

const char* ThirdOctaveBandLabel(int32_t bandNumber) {
    if (bandNumber < Kvl::Spectrum::kFirstThirdOctaveBand || bandNumber > Kvl::Spectrum::kLastThirdOctaveBand) {
        return "ERR";
    }
    // Band 30 maps to index 17, the label "1k".
    return kLabels[bandNumber - Kvl::Spectrum::kFirstThirdOctaveBand];
}

int32_t NearestThirdOctaveBand(float frequency) {
    // The distance falls towards the nearest centre and rises after it, so
    // comparing with the previous entry's distance finds the minimum.
    float previous = std::fabs(frequency - kNominalCentres[0]);
    int32_t best = 0;
    for (int32_t i = 1; i < Kvl::Spectrum::kThirdOctaveBandCount; ++i) {
        const float d = std::fabs(frequency - kNominalCentres[i]);
        // Strict comparison keeps the lower band on a tie. Example: 1100 Hz is 100 from 1000 and
        // 150 from 1250, so best stays 17, returning band 30.
        if (d < previous) best = i;
        previous = d;
    }
    return best + Kvl::Spectrum::kFirstThirdOctaveBand;
}
