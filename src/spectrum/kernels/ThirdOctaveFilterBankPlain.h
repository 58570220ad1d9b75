#pragma once
// The plain C++ bodies of the bank's side-by-side kernels, the reference for
// their SIMD bodies: the same contracts as the kernels of the same name in
// ThirdOctaveFilterBank.h, and the same results bit for bit. Always compiled;
// a build without SIMD bodies (KVL_PLAIN_KERNELS) runs these. Tests call them
// to compare the two.
#include "spectrum/kernels/ThirdOctaveFilterBank.h"

#include <cstdint>

namespace Kvl::Spectrum::plain {

void ThirdOctBandKernelOrder6Group(BandFilterRecord* const records[2][kThirdOctGroupBands],
                                   BandPairHistory* const histories[kThirdOctGroupBands],
                                   const PairCoefficients* filters, int32_t bands, const float* const input[2],
                                   int32_t lanes, int32_t count, float peaks[2][kThirdOctGroupBands]);

void ThirdOctBandKernelOrder3Pair(BandFilterRecord* const records[2], BandPairHistory& history,
                                  const PairCoefficients& filter, const float* const input[2], int32_t lanes,
                                  int32_t count, float peaks[2]);

void ThirdOctCascadePair(const ThirdOctCascadeGroup* groups, int32_t groupCount, DecimatorPairHistory* decimators,
                         int32_t* phases, const PairCoefficients* filters, const PairCoefficients& decimatorFilter,
                         const float* const input[2], int32_t count, float* const peaks[2],
                         bool* const candidateSeen[2]);

int32_t ThirdOctDecimatePair(DecimatorPairHistory& history, const PairCoefficients& filter, const float* const input[2],
                             float* const output[2], int32_t lanes, int32_t count, int32_t& phase);

}  // namespace Kvl::Spectrum::plain
