// The bank's kernels in plain C++: the one-channel band kernels and decimator,
// and the plain bodies of the side-by-side kernels (the reference for their
// SIMD bodies in ThirdOctaveBandKernelsSse2.cpp). A build without SIMD bodies
// runs the plain ones under the kernels' public names.
#include "dsp/KernelIsa.h"
#include "spectrum/kernels/ThirdOctaveBandMeasure.h"
#include "spectrum/kernels/ThirdOctaveFilterBank.h"
#include "spectrum/kernels/ThirdOctaveFilterBankPlain.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Kvl::Spectrum {

using detail::BandMeasure;
using detail::UpdateRms;

namespace {

// One channel through a direct-form filter of order Order, for one call: the
// coefficients widened to double and the histories (most recent first) held
// here, loaded from a record once and stored back once. Every loop over the
// order is unrolled early, so that the histories live in registers and the
// shift costs register moves only.
template <int Order>
class ChannelFilter {
public:
    ChannelFilter(const float* b, const float* a, const float* inputHistory, const float* outputHistory) {
#pragma GCC unroll 8
        for (int k = 0; k <= Order; ++k) {
            mB[k] = b[k];
            mA[k] = a[k];
        }
#pragma GCC unroll 8
        for (int k = 0; k < Order; ++k) {
            mX[k] = inputHistory[k];
            mY[k] = outputHistory[k];
        }
    }

    // One sample, in double, the output rounded to float and kept as that float.
    // The newest output enters last, so only one multiply and one subtract lie on
    // the recursion's critical path.
    float Step(float x) {
        double older = mB[0] * x;
#pragma GCC unroll 8
        for (int k = 1; k <= Order; ++k) older += mB[k] * mX[k - 1];
        double feedback = mA[Order] * mY[Order - 1];
#pragma GCC unroll 8
        for (int k = Order - 1; k >= 2; --k) feedback += mA[k] * mY[k - 1];
        older -= feedback;
        const auto y = static_cast<float>(older - mA[1] * mY[0]);
#pragma GCC unroll 8
        for (int k = Order - 1; k > 0; --k) {
            mX[k] = mX[k - 1];
            mY[k] = mY[k - 1];
        }
        mX[0] = x;
        mY[0] = y;
        return y;
    }

    void StoreHistories(float* inputHistory, float* outputHistory) const {
#pragma GCC unroll 8
        for (int k = 0; k < Order; ++k) {
            inputHistory[k] = mX[k];
            outputHistory[k] = mY[k];
        }
    }

private:
    std::array<double, Order + 1> mB{};
    std::array<double, Order + 1> mA{};
    std::array<float, Order> mX{};
    std::array<float, Order> mY{};
};

// A band of order Order (3 for the top band, 6 for the others): the filter
// and its peak and RMS measurement.
template <int Order>
float BandKernelFixedOrder(BandFilterRecord& r, const float* input, int32_t count) {
    ChannelFilter<Order> filter(r.b, r.a, r.inputHistory, r.outputHistory);
    BandMeasure measure(r);
    for (int32_t n = 0; n < count; ++n) measure.Add(filter.Step(input[n]));
    filter.StoreHistories(r.inputHistory, r.outputHistory);
    measure.StoreTo(r);
    return measure.peak;
}

}  // namespace

float ThirdOctBandKernelAnyOrder(BandFilterRecord& r, const float* input, int32_t count) {
    if (r.order == 3) return BandKernelFixedOrder<3>(r, input, count);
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
    return BandKernelFixedOrder<6>(r, input, count);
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
    // Each input sample is read before an output is written: input and output
    // may be the same buffer.
    Kvl::Spectrum::ChannelFilter<7> filter(r.b, r.a, r.inputHistory, r.outputHistory);
    int32_t written = 0;
    int32_t p = phase;
    for (int32_t n = 0; n < count; ++n) {
        const float y = filter.Step(input[n]);
        if (++p >= 2) {
            p = 0;
            output[written++] = y;
        }
    }
    filter.StoreHistories(r.inputHistory, r.outputHistory);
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
