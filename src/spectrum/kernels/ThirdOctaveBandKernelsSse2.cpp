// The SSE2 bodies of the bank's side-by-side kernels: both channels in the two
// lanes of one register, each lane doing exactly the plain body's operations
// in the same order (no fused multiply-add), so results are the same to the
// bit. The plain bodies (ThirdOctaveBandKernels.cpp) are the reference.
#include "dsp/KernelIsa.h"

#if KVL_KERNEL_SSE2

#include "spectrum/kernels/ThirdOctaveBandMeasure.h"
#include "spectrum/kernels/ThirdOctaveFilterBank.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace Kvl::Spectrum {

using detail::BandMeasure;
using detail::UpdateRms;

namespace {

// The filters of one group over count samples, the histories updated in
// place. Both: lane c measures into measure[i][c]; otherwise only lane `lane`
// is measured (the other lane runs on the same input and is put back by the
// caller). Each lane does exactly the scalar kernel's operations in the same
// order (no fused multiply-add), so results are the same to the bit.
template <bool Both, int Order>
void RunGroup(BandMeasure (&measure)[kThirdOctGroupBands][2], BandPairHistory* const histories[kThirdOctGroupBands],
              const PairCoefficients* filters, int32_t bands, const float* in0, const float* in1, int32_t lane,
              int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        const __m128d x = _mm_setr_pd(in0[n], in1[n]);
        for (int32_t i = 0; i < bands; ++i) {
            double(*hx)[2] = histories[i]->x;
            double(*hy)[2] = histories[i]->y;
            const PairCoefficients& f = filters[i];
            __m128d older = _mm_mul_pd(_mm_load_pd(f.b[0]), x);
            for (int k = 1; k <= Order; ++k) {
                older = _mm_add_pd(older, _mm_mul_pd(_mm_load_pd(f.b[k]), _mm_load_pd(hx[k - 1])));
            }
            __m128d feedback = _mm_mul_pd(_mm_load_pd(f.a[Order]), _mm_load_pd(hy[Order - 1]));
            for (int k = Order - 1; k >= 2; --k) {
                feedback = _mm_add_pd(feedback, _mm_mul_pd(_mm_load_pd(f.a[k]), _mm_load_pd(hy[k - 1])));
            }
            older = _mm_sub_pd(older, feedback);
            const __m128 yf = _mm_cvtpd_ps(_mm_sub_pd(older, _mm_mul_pd(_mm_load_pd(f.a[1]), _mm_load_pd(hy[0]))));
            for (int k = Order - 1; k > 0; --k) {
                _mm_store_pd(hx[k], _mm_load_pd(hx[k - 1]));
                _mm_store_pd(hy[k], _mm_load_pd(hy[k - 1]));
            }
            _mm_store_pd(hx[0], x);
            _mm_store_pd(hy[0], _mm_cvtps_pd(yf));
            const float y0 = _mm_cvtss_f32(yf);
            const float y1 = _mm_cvtss_f32(_mm_shuffle_ps(yf, yf, 1));
            if constexpr (Both) {
                measure[i][0].Add(y0);
                measure[i][1].Add(y1);
            } else {
                measure[i][lane].Add(lane == 0 ? y0 : y1);
            }
        }
    }
}

// Up to three bands of order Order (3 or 6) over the lanes taking part.
template <int Order>
void GroupKernel(BandFilterRecord* const records[2][kThirdOctGroupBands],
                 BandPairHistory* const histories[kThirdOctGroupBands], const PairCoefficients* filters, int32_t bands,
                 const float* const input[2], int32_t lanes, int32_t count, float peaks[2][kThirdOctGroupBands]) {
    lanes &= 3;
    bands = lanes == 0 ? 0 : std::clamp(bands, 0, kThirdOctGroupBands);
    const bool both = lanes == 3;
    const int32_t lane = lanes == 2 ? 1 : 0;
    BandMeasure measure[kThirdOctGroupBands][2];
    for (int32_t i = 0; i < kThirdOctGroupBands && i < bands; ++i) {
        for (int32_t c = 0; c < 2; ++c) {
            if ((lanes & (1 << c)) != 0) measure[i][c] = BandMeasure(*records[c][i]);
        }
    }
    if (both) {
        RunGroup<true, Order>(measure, histories, filters, bands, input[0], input[1], 0, count);
    } else if (bands > 0) {
        // The lane left out runs on the same input; its histories are kept
        // aside and put back.
        const int32_t other = 1 - lane;
        double keepX[kThirdOctGroupBands][6], keepY[kThirdOctGroupBands][6];
        for (int32_t i = 0; i < bands; ++i) {
            for (int k = 0; k < 6; ++k) {
                keepX[i][k] = histories[i]->x[k][other];
                keepY[i][k] = histories[i]->y[k][other];
            }
        }
        RunGroup<false, Order>(measure, histories, filters, bands, input[lane], input[lane], lane, count);
        for (int32_t i = 0; i < bands; ++i) {
            for (int k = 0; k < 6; ++k) {
                histories[i]->x[k][other] = keepX[i][k];
                histories[i]->y[k][other] = keepY[i][k];
            }
        }
    }
    for (int32_t i = 0; i < bands; ++i) {
        for (int32_t c = 0; c < 2; ++c) {
            if ((lanes & (1 << c)) == 0) continue;
            measure[i][c].StoreTo(*records[c][i]);
            peaks[c][i] = measure[i][c].peak;
        }
    }
}

}  // namespace

void ThirdOctBandKernelOrder6Group(BandFilterRecord* const records[2][kThirdOctGroupBands],
                                   BandPairHistory* const histories[kThirdOctGroupBands],
                                   const PairCoefficients* filters, int32_t bands, const float* const input[2],
                                   int32_t lanes, int32_t count, float peaks[2][kThirdOctGroupBands]) {
    GroupKernel<6>(records, histories, filters, bands, input, lanes, count, peaks);
}

void ThirdOctBandKernelOrder3Pair(BandFilterRecord* const records[2], BandPairHistory& history,
                                  const PairCoefficients& filter, const float* const input[2], int32_t lanes,
                                  int32_t count, float peaks[2]) {
    BandFilterRecord* const groupRecords[2][kThirdOctGroupBands] = {{records[0]}, {records[1]}};
    BandPairHistory* const histories[kThirdOctGroupBands] = {&history};
    float groupPeaks[2][kThirdOctGroupBands] = {};
    GroupKernel<3>(groupRecords, histories, &filter, 1, input, lanes, count, groupPeaks);
    for (int32_t c = 0; c < 2; ++c) {
        if ((lanes & (1 << c)) != 0) peaks[c] = groupPeaks[c][0];
    }
}

namespace {

// One sample of one group for both channels, the histories in place; the
// same operations as RunGroup. Bands: the group's band count when known at
// compile time (the loop unrolled), 0 for any.
template <int32_t Bands>
inline void CascadeGroupStep(const ThirdOctCascadeGroup& group, const PairCoefficients* filters, __m128d x,
                             float* const peaks[2], bool* const candidateSeen[2]) {
    const int32_t bands = Bands > 0 ? Bands : group.bands;
    for (int32_t i = 0; i < bands; ++i) {
        double(*hx)[2] = group.histories[i]->x;
        double(*hy)[2] = group.histories[i]->y;
        const PairCoefficients& f = filters[i];
        __m128d older = _mm_mul_pd(_mm_load_pd(f.b[0]), x);
        for (int k = 1; k < 7; ++k) older = _mm_add_pd(older, _mm_mul_pd(_mm_load_pd(f.b[k]), _mm_load_pd(hx[k - 1])));
        __m128d feedback = _mm_mul_pd(_mm_load_pd(f.a[6]), _mm_load_pd(hy[5]));
        for (int k = 5; k >= 2; --k) {
            feedback = _mm_add_pd(feedback, _mm_mul_pd(_mm_load_pd(f.a[k]), _mm_load_pd(hy[k - 1])));
        }
        older = _mm_sub_pd(older, feedback);
        const __m128 yf = _mm_cvtpd_ps(_mm_sub_pd(older, _mm_mul_pd(_mm_load_pd(f.a[1]), _mm_load_pd(hy[0]))));
        for (int k = 5; k > 0; --k) {
            _mm_store_pd(hx[k], _mm_load_pd(hx[k - 1]));
            _mm_store_pd(hy[k], _mm_load_pd(hy[k - 1]));
        }
        _mm_store_pd(hx[0], x);
        _mm_store_pd(hy[0], _mm_cvtps_pd(yf));
        const int32_t band = group.firstBand - i;
        const float y[2] = {_mm_cvtss_f32(yf), _mm_cvtss_f32(_mm_shuffle_ps(yf, yf, 1))};
        for (int32_t c = 0; c < 2; ++c) {
            peaks[c][band] = std::max(peaks[c][band], std::fabs(y[c]));
            UpdateRms(*group.records[c][i], y[c], candidateSeen[c][band]);
        }
    }
}

// One sample of a decimator for both channels: the filtered pair, as floats.
inline __m128 CascadeDecimatorStep(DecimatorPairHistory& h, const PairCoefficients& f, __m128d x) {
    __m128d older = _mm_mul_pd(_mm_load_pd(f.b[0]), x);
    for (int k = 1; k < 8; ++k) older = _mm_add_pd(older, _mm_mul_pd(_mm_load_pd(f.b[k]), _mm_load_pd(h.x[k - 1])));
    __m128d feedback = _mm_mul_pd(_mm_load_pd(f.a[7]), _mm_load_pd(h.y[6]));
    for (int k = 6; k >= 2; --k)
        feedback = _mm_add_pd(feedback, _mm_mul_pd(_mm_load_pd(f.a[k]), _mm_load_pd(h.y[k - 1])));
    older = _mm_sub_pd(older, feedback);
    const __m128 yf = _mm_cvtpd_ps(_mm_sub_pd(older, _mm_mul_pd(_mm_load_pd(f.a[1]), _mm_load_pd(h.y[0]))));
    for (int k = 6; k > 0; --k) {
        _mm_store_pd(h.x[k], _mm_load_pd(h.x[k - 1]));
        _mm_store_pd(h.y[k], _mm_load_pd(h.y[k - 1]));
    }
    _mm_store_pd(h.x[0], x);
    _mm_store_pd(h.y[0], _mm_cvtps_pd(yf));
    return yf;
}

}  // namespace

void ThirdOctCascadePair(const ThirdOctCascadeGroup* groups, int32_t groupCount, DecimatorPairHistory* decimators,
                         int32_t* phases, const PairCoefficients* filters, const PairCoefficients& decimatorFilter,
                         const float* const input[2], int32_t count, float* const peaks[2],
                         bool* const candidateSeen[2]) {
    if (groupCount <= 0) return;
    const float* in0 = input[0];
    const float* in1 = input[1];
    for (int32_t n = 0; n < count; ++n) {
        // A decimator's output enters the next stage as the float it is.
        __m128d x = _mm_setr_pd(in0[n], in1[n]);
        for (int32_t g = 0;; ++g) {
            if (groups[g].bands == kThirdOctGroupBands) {
                CascadeGroupStep<kThirdOctGroupBands>(groups[g], filters, x, peaks, candidateSeen);
            } else {
                CascadeGroupStep<0>(groups[g], filters, x, peaks, candidateSeen);
            }
            if (g + 1 >= groupCount) break;
            const __m128 y = CascadeDecimatorStep(decimators[g], decimatorFilter, x);
            if (++phases[g] < 2) break;
            phases[g] = 0;
            x = _mm_cvtps_pd(y);
        }
    }
}

}  // namespace Kvl::Spectrum

// Each lane does exactly the scalar decimator's operations in the same order.
// A lane left out runs on the other lane's input; only the lanes taking part
// are written back.
int32_t ThirdOctDecimatePair(Kvl::Spectrum::DecimatorPairHistory& history,
                             const Kvl::Spectrum::PairCoefficients& filter, const float* const input[2],
                             float* const output[2], int32_t lanes, int32_t count, int32_t& phase) {
    lanes &= 3;
    if (lanes == 0) return 0;
    const bool both = lanes == 3;
    const int32_t lane = lanes == 2 ? 1 : 0;
    __m128d b[8], a[8], x[7], y[7];
    for (int k = 0; k < 8; ++k) {
        b[k] = _mm_load_pd(filter.b[k]);
        a[k] = _mm_load_pd(filter.a[k]);
    }
    for (int k = 0; k < 7; ++k) {
        x[k] = _mm_load_pd(history.x[k]);
        y[k] = _mm_load_pd(history.y[k]);
    }
    const float* in0 = both ? input[0] : input[lane];
    const float* in1 = both ? input[1] : input[lane];
    float* out0 = output[0];
    float* out1 = output[1];
    float* outLane = output[lane];
    int32_t written = 0;
    int32_t p = phase;
    for (int32_t n = 0; n < count; ++n) {
        const __m128d xn = _mm_setr_pd(in0[n], in1[n]);
        __m128d older = _mm_mul_pd(b[0], xn);
        for (int k = 1; k < 8; ++k) older = _mm_add_pd(older, _mm_mul_pd(b[k], x[k - 1]));
        __m128d feedback = _mm_mul_pd(a[7], y[6]);
        for (int k = 6; k >= 2; --k) feedback = _mm_add_pd(feedback, _mm_mul_pd(a[k], y[k - 1]));
        older = _mm_sub_pd(older, feedback);
        const __m128 yf = _mm_cvtpd_ps(_mm_sub_pd(older, _mm_mul_pd(a[1], y[0])));
        for (int k = 6; k > 0; --k) {
            x[k] = x[k - 1];
            y[k] = y[k - 1];
        }
        x[0] = xn;
        y[0] = _mm_cvtps_pd(yf);
        if (++p >= 2) {
            p = 0;
            const float y0 = _mm_cvtss_f32(yf);
            const float y1 = _mm_cvtss_f32(_mm_shuffle_ps(yf, yf, 1));
            if (both) {
                out0[written] = y0;
                out1[written] = y1;
            } else {
                outLane[written] = lane == 0 ? y0 : y1;
            }
            ++written;
        }
    }
    for (int k = 0; k < 7; ++k) {
        if (both) {
            _mm_store_pd(history.x[k], x[k]);
            _mm_store_pd(history.y[k], y[k]);
        } else if (lane == 0) {
            _mm_storel_pd(&history.x[k][0], x[k]);
            _mm_storel_pd(&history.y[k][0], y[k]);
        } else {
            _mm_storeh_pd(&history.x[k][1], x[k]);
            _mm_storeh_pd(&history.y[k][1], y[k]);
        }
    }
    phase = p;
    return written;
}

#endif
