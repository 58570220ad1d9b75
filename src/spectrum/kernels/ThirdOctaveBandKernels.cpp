// The bank's kernels in plain C++: the one-channel band kernels and decimator,
// and the plain bodies of the side-by-side kernels (the reference for their
// SIMD bodies in ThirdOctaveBandKernelsSse2.cpp). A build without SIMD bodies
// runs the plain ones under the kernels' public names.
#include "dsp/KernelIsa.h"
#include "spectrum/kernels/ThirdOctaveBandMeasure.h"
#include "spectrum/kernels/ThirdOctaveFilterBank.h"
#include "spectrum/kernels/ThirdOctaveFilterBankPlain.h"

#include <algorithm>
#include <cmath>

namespace Kvl::Spectrum {

using detail::BandMeasure;
using detail::UpdateRms;

namespace {

// The third-order case of the any-order kernel (the top band), with the state
// in locals.
float BandKernelOrder3(BandFilterRecord& r, const float* input, int32_t count) {
    const double b0 = r.b[0], b1 = r.b[1], b2 = r.b[2], b3 = r.b[3];
    const double a1 = r.a[1], a2 = r.a[2], a3 = r.a[3];
    float x1 = r.inputHistory[0], x2 = r.inputHistory[1], x3 = r.inputHistory[2];
    float y1 = r.outputHistory[0], y2 = r.outputHistory[1], y3 = r.outputHistory[2];
    float peak = 0.0f;
    bool candidateSeen = false;
    for (int32_t n = 0; n < count; ++n) {
        const float x = input[n];
        const double older = b0 * x + b1 * x1 + b2 * x2 + b3 * x3 - (a3 * y3 + a2 * y2);
        const auto y = static_cast<float>(older - a1 * y1);
        x3 = x2;
        x2 = x1;
        x1 = x;
        y3 = y2;
        y2 = y1;
        y1 = y;
        peak = std::max(peak, std::fabs(y));
        UpdateRms(r, y, candidateSeen);
    }
    r.inputHistory[0] = x1;
    r.inputHistory[1] = x2;
    r.inputHistory[2] = x3;
    r.outputHistory[0] = y1;
    r.outputHistory[1] = y2;
    r.outputHistory[2] = y3;
    return peak;
}

}  // namespace

float ThirdOctBandKernelAnyOrder(BandFilterRecord& r, const float* input, int32_t count) {
    if (r.order == 3) return BandKernelOrder3(r, input, count);
    const int32_t order = std::clamp(r.order, 0, 7);
    float peak = 0.0f;
    bool candidateSeen = false;
    for (int32_t n = 0; n < count; ++n) {
        const float x = input[n];
        double acc = static_cast<double>(r.b[0]) * x;
        for (int32_t k = 1; k <= order; ++k) {
            acc += static_cast<double>(r.b[k]) * r.inputHistory[k - 1] -
                   static_cast<double>(r.a[k]) * r.outputHistory[k - 1];
        }
        const auto y = static_cast<float>(acc);
        for (int32_t k = order - 1; k > 0; --k) {
            r.inputHistory[k] = r.inputHistory[k - 1];
            r.outputHistory[k] = r.outputHistory[k - 1];
        }
        if (order > 0) {
            r.inputHistory[0] = x;
            r.outputHistory[0] = y;
        }
        peak = std::max(peak, std::fabs(y));
        UpdateRms(r, y, candidateSeen);
    }
    return peak;
}

float ThirdOctBandKernelOrder6(BandFilterRecord& r, const float* input, int32_t count) {
    const double b0 = r.b[0], b1 = r.b[1], b2 = r.b[2], b3 = r.b[3], b4 = r.b[4], b5 = r.b[5], b6 = r.b[6];
    const double a1 = r.a[1], a2 = r.a[2], a3 = r.a[3], a4 = r.a[4], a5 = r.a[5], a6 = r.a[6];
    float x1 = r.inputHistory[0], x2 = r.inputHistory[1], x3 = r.inputHistory[2];
    float x4 = r.inputHistory[3], x5 = r.inputHistory[4], x6 = r.inputHistory[5];
    float y1 = r.outputHistory[0], y2 = r.outputHistory[1], y3 = r.outputHistory[2];
    float y4 = r.outputHistory[3], y5 = r.outputHistory[4], y6 = r.outputHistory[5];
    float peak = 0.0f;
    bool candidateSeen = false;
    for (int32_t n = 0; n < count; ++n) {
        const float x = input[n];
        // The newest output enters last, so only one multiply and one subtract
        // lie on the recursion's critical path.
        const double older = b0 * x + b1 * x1 + b2 * x2 + b3 * x3 + b4 * x4 + b5 * x5 + b6 * x6 -
                             (a6 * y6 + a5 * y5 + a4 * y4 + a3 * y3 + a2 * y2);
        const auto y = static_cast<float>(older - a1 * y1);
        x6 = x5;
        x5 = x4;
        x4 = x3;
        x3 = x2;
        x2 = x1;
        x1 = x;
        y6 = y5;
        y5 = y4;
        y4 = y3;
        y3 = y2;
        y2 = y1;
        y1 = y;
        peak = std::max(peak, std::fabs(y));
        UpdateRms(r, y, candidateSeen);
    }
    r.inputHistory[0] = x1;
    r.inputHistory[1] = x2;
    r.inputHistory[2] = x3;
    r.inputHistory[3] = x4;
    r.inputHistory[4] = x5;
    r.inputHistory[5] = x6;
    r.outputHistory[0] = y1;
    r.outputHistory[1] = y2;
    r.outputHistory[2] = y3;
    r.outputHistory[3] = y4;
    r.outputHistory[4] = y5;
    r.outputHistory[5] = y6;
    return peak;
}

void LoadBandPairHistory(const BandFilterRecord& record, int32_t lane, BandPairHistory& history) {
    for (int k = 0; k < 6; ++k) {
        history.x[k][lane] = record.inputHistory[k];
        history.y[k][lane] = record.outputHistory[k];
    }
}

void StoreBandPairHistory(const BandPairHistory& history, int32_t lane, BandFilterRecord& record) {
    for (int k = 0; k < 6; ++k) {
        record.inputHistory[k] = static_cast<float>(history.x[k][lane]);
        record.outputHistory[k] = static_cast<float>(history.y[k][lane]);
    }
}

void WidenCoefficients(const float* b, const float* a, int32_t order, PairCoefficients& wide) {
    wide = PairCoefficients{};
    for (int32_t k = 0; k <= std::min(order, 7); ++k) {
        wide.b[k][0] = wide.b[k][1] = static_cast<double>(b[k]);
        wide.a[k][0] = wide.a[k][1] = static_cast<double>(a[k]);
    }
}

void LoadDecimatorPairHistory(const DecimatorRecord& record, int32_t lane, DecimatorPairHistory& history) {
    for (int k = 0; k < 7; ++k) {
        history.x[k][lane] = record.inputHistory[k];
        history.y[k][lane] = record.outputHistory[k];
    }
}

void StoreDecimatorPairHistory(const DecimatorPairHistory& history, int32_t lane, DecimatorRecord& record) {
    for (int k = 0; k < 7; ++k) {
        record.inputHistory[k] = static_cast<float>(history.x[k][lane]);
        record.outputHistory[k] = static_cast<float>(history.y[k][lane]);
    }
}

namespace plain {

namespace {

// One sample of one lane through a filter of order Order (3, 6 or 7), the
// lane's histories shifted in place: the one-channel kernels' operations in
// their order (the newest output enters last), in double, the output rounded
// to float and kept as that float.
template <int Order>
float FilterStep(double (*hx)[2], double (*hy)[2], const PairCoefficients& f, int32_t lane, float x) {
    double older = f.b[0][lane] * static_cast<double>(x);
    for (int k = 1; k <= Order; ++k) older += f.b[k][lane] * hx[k - 1][lane];
    double feedback = f.a[Order][lane] * hy[Order - 1][lane];
    for (int k = Order - 1; k >= 2; --k) feedback += f.a[k][lane] * hy[k - 1][lane];
    older -= feedback;
    const auto y = static_cast<float>(older - f.a[1][lane] * hy[0][lane]);
    for (int k = Order - 1; k > 0; --k) {
        hx[k][lane] = hx[k - 1][lane];
        hy[k][lane] = hy[k - 1][lane];
    }
    hx[0][lane] = x;
    hy[0][lane] = y;
    return y;
}

bool TakesPart(int32_t lanes, int32_t c) { return (lanes & (1 << c)) != 0; }

// Up to three bands of order Order over the lanes taking part, one lane and
// one band at a time (the lanes are independent, so the order does not change
// a bit).
template <int Order>
void GroupBody(BandFilterRecord* const records[2][kThirdOctGroupBands],
               BandPairHistory* const histories[kThirdOctGroupBands], const PairCoefficients* filters, int32_t bands,
               const float* const input[2], int32_t lanes, int32_t count, float peaks[2][kThirdOctGroupBands]) {
    bands = std::clamp(bands, 0, kThirdOctGroupBands);
    for (int32_t c = 0; c < 2; ++c) {
        if (!TakesPart(lanes, c)) continue;
        for (int32_t i = 0; i < bands; ++i) {
            BandMeasure measure(*records[c][i]);
            for (int32_t n = 0; n < count; ++n) {
                measure.Add(FilterStep<Order>(histories[i]->x, histories[i]->y, filters[i], c, input[c][n]));
            }
            measure.StoreTo(*records[c][i]);
            peaks[c][i] = measure.peak;
        }
    }
}

}  // namespace

void ThirdOctBandKernelOrder6Group(BandFilterRecord* const records[2][kThirdOctGroupBands],
                                   BandPairHistory* const histories[kThirdOctGroupBands],
                                   const PairCoefficients* filters, int32_t bands, const float* const input[2],
                                   int32_t lanes, int32_t count, float peaks[2][kThirdOctGroupBands]) {
    GroupBody<6>(records, histories, filters, bands, input, lanes, count, peaks);
}

void ThirdOctBandKernelOrder3Pair(BandFilterRecord* const records[2], BandPairHistory& history,
                                  const PairCoefficients& filter, const float* const input[2], int32_t lanes,
                                  int32_t count, float peaks[2]) {
    BandFilterRecord* const groupRecords[2][kThirdOctGroupBands] = {{records[0]}, {records[1]}};
    BandPairHistory* const histories[kThirdOctGroupBands] = {&history};
    float groupPeaks[2][kThirdOctGroupBands] = {};
    GroupBody<3>(groupRecords, histories, &filter, 1, input, lanes, count, groupPeaks);
    for (int32_t c = 0; c < 2; ++c) {
        if (TakesPart(lanes, c)) peaks[c] = groupPeaks[c][0];
    }
}

void ThirdOctCascadePair(const ThirdOctCascadeGroup* groups, int32_t groupCount, DecimatorPairHistory* decimators,
                         int32_t* phases, const PairCoefficients* filters, const PairCoefficients& decimatorFilter,
                         const float* const input[2], int32_t count, float* const peaks[2],
                         bool* const candidateSeen[2]) {
    if (groupCount <= 0) return;
    for (int32_t n = 0; n < count; ++n) {
        // A decimator's output enters the next stage as the float it is.
        float x[2] = {input[0][n], input[1][n]};
        for (int32_t g = 0;; ++g) {
            const ThirdOctCascadeGroup& group = groups[g];
            for (int32_t i = 0; i < group.bands; ++i) {
                const int32_t band = group.firstBand - i;
                for (int32_t c = 0; c < 2; ++c) {
                    const float y = FilterStep<6>(group.histories[i]->x, group.histories[i]->y, filters[i], c, x[c]);
                    peaks[c][band] = std::max(peaks[c][band], std::fabs(y));
                    UpdateRms(*group.records[c][i], y, candidateSeen[c][band]);
                }
            }
            if (g + 1 >= groupCount) break;
            float y[2];
            for (int32_t c = 0; c < 2; ++c)
                y[c] = FilterStep<7>(decimators[g].x, decimators[g].y, decimatorFilter, c, x[c]);
            if (++phases[g] < 2) break;
            phases[g] = 0;
            x[0] = y[0];
            x[1] = y[1];
        }
    }
}

int32_t ThirdOctDecimatePair(DecimatorPairHistory& history, const PairCoefficients& filter, const float* const input[2],
                             float* const output[2], int32_t lanes, int32_t count, int32_t& phase) {
    lanes &= 3;
    if (lanes == 0) return 0;
    int32_t written = 0;
    int32_t p = phase;
    for (int32_t n = 0; n < count; ++n) {
        float y[2] = {0.0f, 0.0f};
        for (int32_t c = 0; c < 2; ++c) {
            if (TakesPart(lanes, c)) y[c] = FilterStep<7>(history.x, history.y, filter, c, input[c][n]);
        }
        if (++p >= 2) {
            p = 0;
            for (int32_t c = 0; c < 2; ++c) {
                if (TakesPart(lanes, c)) output[c][written] = y[c];
            }
            ++written;
        }
    }
    phase = p;
    return written;
}

}  // namespace plain

#if !KVL_KERNEL_SSE2

void ThirdOctBandKernelOrder6Group(BandFilterRecord* const records[2][kThirdOctGroupBands],
                                   BandPairHistory* const histories[kThirdOctGroupBands],
                                   const PairCoefficients* filters, int32_t bands, const float* const input[2],
                                   int32_t lanes, int32_t count, float peaks[2][kThirdOctGroupBands]) {
    plain::ThirdOctBandKernelOrder6Group(records, histories, filters, bands, input, lanes, count, peaks);
}

void ThirdOctBandKernelOrder3Pair(BandFilterRecord* const records[2], BandPairHistory& history,
                                  const PairCoefficients& filter, const float* const input[2], int32_t lanes,
                                  int32_t count, float peaks[2]) {
    plain::ThirdOctBandKernelOrder3Pair(records, history, filter, input, lanes, count, peaks);
}

void ThirdOctCascadePair(const ThirdOctCascadeGroup* groups, int32_t groupCount, DecimatorPairHistory* decimators,
                         int32_t* phases, const PairCoefficients* filters, const PairCoefficients& decimatorFilter,
                         const float* const input[2], int32_t count, float* const peaks[2],
                         bool* const candidateSeen[2]) {
    plain::ThirdOctCascadePair(groups, groupCount, decimators, phases, filters, decimatorFilter, input, count, peaks,
                               candidateSeen);
}

#endif

}  // namespace Kvl::Spectrum

int32_t ThirdOctDecimate(Kvl::Spectrum::DecimatorRecord& r, const float* input, float* output, int32_t count,
                         int32_t& phase) {
    const double b0 = r.b[0], b1 = r.b[1], b2 = r.b[2], b3 = r.b[3], b4 = r.b[4], b5 = r.b[5], b6 = r.b[6], b7 = r.b[7];
    const double a1 = r.a[1], a2 = r.a[2], a3 = r.a[3], a4 = r.a[4], a5 = r.a[5], a6 = r.a[6], a7 = r.a[7];
    float x1 = r.inputHistory[0], x2 = r.inputHistory[1], x3 = r.inputHistory[2], x4 = r.inputHistory[3];
    float x5 = r.inputHistory[4], x6 = r.inputHistory[5], x7 = r.inputHistory[6];
    float y1 = r.outputHistory[0], y2 = r.outputHistory[1], y3 = r.outputHistory[2], y4 = r.outputHistory[3];
    float y5 = r.outputHistory[4], y6 = r.outputHistory[5], y7 = r.outputHistory[6];
    int32_t written = 0;
    int32_t p = phase;
    for (int32_t n = 0; n < count; ++n) {
        const float x = input[n];
        const double older = b0 * x + b1 * x1 + b2 * x2 + b3 * x3 + b4 * x4 + b5 * x5 + b6 * x6 + b7 * x7 -
                             (a7 * y7 + a6 * y6 + a5 * y5 + a4 * y4 + a3 * y3 + a2 * y2);
        const auto y = static_cast<float>(older - a1 * y1);
        x7 = x6;
        x6 = x5;
        x5 = x4;
        x4 = x3;
        x3 = x2;
        x2 = x1;
        x1 = x;
        y7 = y6;
        y6 = y5;
        y5 = y4;
        y4 = y3;
        y3 = y2;
        y2 = y1;
        y1 = y;
        if (++p >= 2) {
            p = 0;
            output[written++] = y;
        }
    }
    r.inputHistory[0] = x1;
    r.inputHistory[1] = x2;
    r.inputHistory[2] = x3;
    r.inputHistory[3] = x4;
    r.inputHistory[4] = x5;
    r.inputHistory[5] = x6;
    r.inputHistory[6] = x7;
    r.outputHistory[0] = y1;
    r.outputHistory[1] = y2;
    r.outputHistory[2] = y3;
    r.outputHistory[3] = y4;
    r.outputHistory[4] = y5;
    r.outputHistory[5] = y6;
    r.outputHistory[6] = y7;
    phase = p;
    return written;
}

#if !KVL_KERNEL_SSE2

int32_t ThirdOctDecimatePair(Kvl::Spectrum::DecimatorPairHistory& history,
                             const Kvl::Spectrum::PairCoefficients& filter, const float* const input[2],
                             float* const output[2], int32_t lanes, int32_t count, int32_t& phase) {
    return Kvl::Spectrum::plain::ThirdOctDecimatePair(history, filter, input, output, lanes, count, phase);
}

#endif

int32_t ThirdOctKeepEveryNth(float* buf, int32_t count, int32_t factor, int32_t phase, int32_t& nextPhase) {
    int32_t kept = 0;
    if (factor < 1) factor = 1;
    for (int32_t n = 0; n < count; ++n) {
        if (++phase >= factor) {
            phase = 0;
            buf[kept++] = buf[n];
        }
    }
    nextPhase = phase;
    return kept;
}
