#include "spectrum/kernels/ThirdOctaveFilterBank.h"

#include "spectrum/kernels/ThirdOctaveBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kvl::Spectrum {

namespace {

constexpr double kPi = 3.14159265358979323846;

using Poly = std::vector<double>;  // ascending powers

Poly Multiply(const Poly& p, const Poly& q) {
    Poly r(p.size() + q.size() - 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i) {
        for (size_t j = 0; j < q.size(); ++j) r[i + j] += p[i] * q[j];
    }
    return r;
}

Poly Power(const Poly& p, int n) {
    Poly r{1.0};
    for (int i = 0; i < n; ++i) r = Multiply(r, p);
    return r;
}

// Substitutes s = (1 - u) / (1 + u) (u = z^-1) into an analog polynomial and
// multiplies by (1 + u)^degree, giving a polynomial in u.
Poly Bilinear(const Poly& analog, int degree) {
    Poly r(static_cast<size_t>(degree) + 1, 0.0);
    for (int k = 0; k < static_cast<int>(analog.size()); ++k) {
        const Poly term = Multiply(Power({1.0, -1.0}, k), Power({1.0, 1.0}, degree - k));
        for (size_t i = 0; i < term.size(); ++i) r[i] += analog[static_cast<size_t>(k)] * term[i];
    }
    return r;
}

// Third-order Butterworth band-pass (order 6) with -3 dB edges f1, f2 around fc:
// f1 * f2 = fc^2 and f2 - f1 = (2^(1/6) - 2^(-1/6)) * 3 / pi * fc.
void DesignBandPass(double fc, double fs, float* b, float* a) {
    const double k = (std::pow(2.0, 1.0 / 6.0) - std::pow(2.0, -1.0 / 6.0)) * 3.0 / kPi;
    const double f1 = fc * (std::sqrt(k * k / 4.0 + 1.0) - k / 2.0);
    const double f2 = f1 + k * fc;
    const double w1 = std::tan(kPi * f1 / fs);
    const double w2 = std::tan(kPi * f2 / fs);
    const double w0sq = w1 * w2;
    const double bw = w2 - w1;
    // Low-pass prototype 1 / ((p + 1)(p^2 + p + 1)) with p = (s^2 + W0^2) / (B s):
    // H(s) = B^3 s^3 / ((s^2 + B s + W0^2)((s^2 + W0^2)^2 + B s (s^2 + W0^2) + B^2 s^2)).
    const Poly den = Multiply({w0sq, bw, 1.0}, {w0sq * w0sq, bw * w0sq, 2.0 * w0sq + bw * bw, bw, 1.0});
    const Poly digitalDen = Bilinear(den, 6);
    const Poly digitalNum = Bilinear({0.0, 0.0, 0.0, bw * bw * bw}, 6);
    const double norm = digitalDen[0];
    for (int i = 0; i <= 6; ++i) {
        b[i] = static_cast<float>(digitalNum[static_cast<size_t>(i)] / norm);
        a[i] = static_cast<float>(digitalDen[static_cast<size_t>(i)] / norm);
    }
}

// Third-order Butterworth high-pass with its -3 dB point at fh.
void DesignHighPass(double fh, double fs, float* b, float* a) {
    const double wc = std::tan(kPi * fh / fs);
    const Poly den = Multiply({wc, 1.0}, {wc * wc, wc, 1.0});
    const Poly digitalDen = Bilinear(den, 3);
    const Poly digitalNum = Bilinear({0.0, 0.0, 0.0, 1.0}, 3);
    const double norm = digitalDen[0];
    for (int i = 0; i <= 3; ++i) {
        b[i] = static_cast<float>(digitalNum[static_cast<size_t>(i)] / norm);
        a[i] = static_cast<float>(digitalDen[static_cast<size_t>(i)] / norm);
    }
}

// Seventh-order elliptic decimator low-passes (0.05 dB ripple, ~137 dB stopband).
constexpr float kDecimator32kB[8] = {0.00345402327f, 0.0218513198f, 0.0613551214f, 0.0989639983f,
                                     0.0989639983f,  0.0613551214f, 0.0218513198f, 0.00345402327f};
constexpr float kDecimator32kA[8] = {1.0f,         -2.27363157f, 3.63324523f,  -3.74075603f,
                                     2.79438925f,  -1.44361484f, 0.483534425f, -0.0819175392f};
constexpr float kDecimator44kB[8] = {0.00205448037f, 0.0126603665f, 0.0349586159f, 0.055928845f,
                                     0.055928845f,   0.0349586159f, 0.0126603665f, 0.00205448037f};
constexpr float kDecimator44kA[8] = {1.0f,        -2.79619932f, 4.68793344f,  -5.08498001f,
                                     3.83836365f, -1.97071707f, 0.637991488f, -0.101187296f};
constexpr float kDecimator48kB[8] = {0.00126475678f, 0.00756855635f, 0.0205171052f, 0.0325323418f,
                                     0.0325323418f,  0.0205171052f,  0.00756855635f, 0.00126475678f};
constexpr float kDecimator48kA[8] = {1.0f,        -3.23778868f, 5.7366972f,   -6.47743177f,
                                     4.95994711f, -2.5393014f,  0.803217411f, -0.121574298f};

ThirdOctaveCoefficients Design(int32_t baseRate, int32_t topBand, int32_t upperBand, const float* decB,
                               const float* decA) {
    ThirdOctaveCoefficients c{};
    const double fs = baseRate;
    DesignHighPass(ThirdOctaveDesignCentre(topBand) * std::pow(2.0, -1.0 / 6.0), fs, c.topB, c.topA);
    for (int f = 0; f < 3; ++f) DesignBandPass(ThirdOctaveDesignCentre(upperBand - f), fs, c.bandB[f], c.bandA[f]);
    std::copy(decB, decB + 8, c.decimatorB);
    std::copy(decA, decA + 8, c.decimatorA);
    return c;
}

// Pre-decimation low-passes (sixth-order Chebyshev type II).
constexpr double kPre88kB[7] = {0.0400814799759, 0.169611868529, 0.350588441289, 0.43953433417,
                                0.350588441289,  0.169611868529, 0.0400814799759};
constexpr double kPre88kA[7] = {1.0,             -0.365310586918, 0.908096570632,   -0.140776118328,
                                0.159604183487,  -0.004749988373, 0.00323385325607};
constexpr double kPre96kB[7] = {0.0434791290606, 0.188216831974, 0.393320267734, 0.494832249441,
                                0.393320267734,  0.188216831974, 0.0434791290606};
constexpr double kPre96kA[7] = {1.0,            -0.22849670683,   0.880902678473,   -0.0666692975757,
                                0.154750648219, 0.00115825750035, 0.00321912719045};
constexpr double kPre176kB[7] = {0.00629987898901, 0.006609234413,  0.0138248162937, 0.0129249014033,
                                 0.0138248162937,  0.006609234413,  0.00629987898901};
constexpr double kPre176kA[7] = {1.0,            -3.0735928977,    4.37610570691,   -3.51279016203,
                                 1.66148214655,  -0.433430727935,  0.0486186950044};

constexpr PreDecimationSpec kPreDecimations[] = {
    {88200, 2, 44100, kPre88kB, kPre88kA, 6},
    {96000, 2, 48000, kPre96kB, kPre96kA, 6},
    {176400, 4, 44100, kPre176kB, kPre176kA, 6},
    {192000, 4, 48000, kPre176kB, kPre176kA, 6},
};

inline void UpdateRms(BandFilterRecord& r, float y, bool& candidateSeen) {
    r.runningSum += y * y;
    r.runningCount += 1;
    if (r.runningCount >= r.rmsWindow) {
        const float candidate = std::sqrt(r.runningSum * r.windowScale);
        r.runningSum = 0.0f;
        r.runningCount = 0;
        if (!candidateSeen || candidate > r.rmsLevel) r.rmsLevel = candidate;
        candidateSeen = true;
    }
}

}  // namespace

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
        x3 = x2; x2 = x1; x1 = x;
        y3 = y2; y2 = y1; y1 = y;
        peak = std::max(peak, std::fabs(y));
        UpdateRms(r, y, candidateSeen);
    }
    r.inputHistory[0] = x1; r.inputHistory[1] = x2; r.inputHistory[2] = x3;
    r.outputHistory[0] = y1; r.outputHistory[1] = y2; r.outputHistory[2] = y3;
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
        x6 = x5; x5 = x4; x4 = x3; x3 = x2; x2 = x1; x1 = x;
        y6 = y5; y5 = y4; y4 = y3; y3 = y2; y2 = y1; y1 = y;
        peak = std::max(peak, std::fabs(y));
        UpdateRms(r, y, candidateSeen);
    }
    r.inputHistory[0] = x1; r.inputHistory[1] = x2; r.inputHistory[2] = x3;
    r.inputHistory[3] = x4; r.inputHistory[4] = x5; r.inputHistory[5] = x6;
    r.outputHistory[0] = y1; r.outputHistory[1] = y2; r.outputHistory[2] = y3;
    r.outputHistory[3] = y4; r.outputHistory[4] = y5; r.outputHistory[5] = y6;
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

namespace {

// One channel's peak and RMS measurement of one band during a call, held in
// locals (the record's fields are read once and written back once).
struct BandMeasure {
    float peak = 0.0f;
    float sum = 0.0f;
    int32_t count = 0;
    int32_t window = 1;
    float scale = 1.0f;
    float level = 0.0f;
    bool candidateSeen = false;

    explicit BandMeasure(const BandFilterRecord& r)
        : sum(r.runningSum), count(r.runningCount), window(r.rmsWindow), scale(r.windowScale), level(r.rmsLevel) {}
    BandMeasure() = default;
    void StoreTo(BandFilterRecord& r) const {
        r.runningSum = sum;
        r.runningCount = count;
        r.rmsLevel = level;
    }
    // The same operations, in the same order, as UpdateRms and the kernels' peak.
    void Add(float y) {
        peak = std::max(peak, std::fabs(y));
        sum += y * y;
        count += 1;
        if (count >= window) {
            const float candidate = std::sqrt(sum * scale);
            sum = 0.0f;
            count = 0;
            if (!candidateSeen || candidate > level) level = candidate;
            candidateSeen = true;
        }
    }
};

}  // namespace

#if defined(__SSE2__)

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

#else

void ThirdOctBandKernelOrder6Group(BandFilterRecord* const records[2][kThirdOctGroupBands],
                                   BandPairHistory* const histories[kThirdOctGroupBands],
                                   const PairCoefficients* filters, int32_t bands, const float* const input[2],
                                   int32_t lanes, int32_t count, float peaks[2][kThirdOctGroupBands]) {
    (void)filters;
    for (int32_t c = 0; c < 2; ++c) {
        if ((lanes & (1 << c)) == 0) continue;
        for (int32_t i = 0; i < std::clamp(bands, 0, kThirdOctGroupBands); ++i) {
            BandFilterRecord& r = *records[c][i];
            StoreBandPairHistory(*histories[i], c, r);
            peaks[c][i] = ThirdOctBandKernelOrder6(r, input[c], count);
            LoadBandPairHistory(r, c, *histories[i]);
        }
    }
}

void ThirdOctBandKernelOrder3Pair(BandFilterRecord* const records[2], BandPairHistory& history,
                                  const PairCoefficients& filter, const float* const input[2], int32_t lanes,
                                  int32_t count, float peaks[2]) {
    (void)filter;
    for (int32_t c = 0; c < 2; ++c) {
        if ((lanes & (1 << c)) == 0) continue;
        BandFilterRecord& r = *records[c];
        StoreBandPairHistory(history, c, r);
        peaks[c] = ThirdOctBandKernelAnyOrder(r, input[c], count);
        LoadBandPairHistory(r, c, history);
    }
}

#endif

#if defined(__SSE2__)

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
    for (int k = 6; k >= 2; --k) feedback = _mm_add_pd(feedback, _mm_mul_pd(_mm_load_pd(f.a[k]), _mm_load_pd(h.y[k - 1])));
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

#else

void ThirdOctCascadePair(const ThirdOctCascadeGroup* groups, int32_t groupCount, DecimatorPairHistory* decimators,
                         int32_t* phases, const PairCoefficients* filters, const PairCoefficients& decimatorFilter,
                         const float* const input[2], int32_t count, float* const peaks[2],
                         bool* const candidateSeen[2]) {
    // Stage by stage over one sample at a time, through the two-lane kernels.
    for (int32_t n = 0; n < count; ++n) {
        float x[2] = {input[0][n], input[1][n]};
        for (int32_t g = 0;; ++g) {
            const ThirdOctCascadeGroup& group = groups[g];
            const float* in[2] = {&x[0], &x[1]};
            float groupPeaks[2][kThirdOctGroupBands] = {};
            for (int32_t c = 0; c < 2; ++c) {
                for (int32_t i = 0; i < group.bands; ++i) {
                    BandFilterRecord& r = *group.records[c][i];
                    StoreBandPairHistory(*group.histories[i], c, r);
                    bool& seen = candidateSeen[c][group.firstBand - i];
                    const int32_t window = r.rmsWindow;
                    const bool completes = r.runningCount + 1 >= window;
                    const float before = r.rmsLevel;
                    groupPeaks[c][i] = ThirdOctBandKernelOrder6(r, in[c], 1);
                    // The kernel starts each call with no candidate seen.
                    if (completes && seen && before > r.rmsLevel) r.rmsLevel = before;
                    if (completes) seen = true;
                    LoadBandPairHistory(r, c, *group.histories[i]);
                    float& peak = peaks[c][group.firstBand - i];
                    peak = std::max(peak, groupPeaks[c][i]);
                }
            }
            if (g + 1 >= groupCount) break;
            float y[2];
            float* out[2] = {&y[0], &y[1]};
            int32_t phase = phases[g];
            const int32_t written = ThirdOctDecimatePair(decimators[g], decimatorFilter, in, out, 3, 1, phase);
            phases[g] = phase;
            if (written == 0) break;
            x[0] = y[0];
            x[1] = y[1];
        }
    }
}

#endif

const ThirdOctaveCoefficients* GetThirdOctaveCoefficients(int32_t baseRate) {
    // Designed once, on first use, from the rule; constant afterwards.
    static const ThirdOctaveCoefficients k32 = Design(32000, 42, 41, kDecimator32kB, kDecimator32kA);
    static const ThirdOctaveCoefficients k44 = Design(44100, 43, 42, kDecimator44kB, kDecimator44kA);
    static const ThirdOctaveCoefficients k48 = Design(48000, 43, 42, kDecimator48kB, kDecimator48kA);
    switch (baseRate) {
        case 32000: return &k32;
        case 44100: return &k44;
        case 48000: return &k48;
        default: return nullptr;
    }
}

int32_t ThirdOctaveBandCountForRate(int32_t baseRate) {
    switch (baseRate) {
        case 32000: return 30;
        case 44100:
        case 48000: return 31;
        default: return 0;
    }
}

const PreDecimationSpec* GetPreDecimationSpec(int32_t hostRate) {
    for (const PreDecimationSpec& spec : kPreDecimations) {
        if (spec.hostRate == hostRate) return &spec;
    }
    return nullptr;
}

int32_t ThirdOctaveBaseRateFor(int32_t hostRate) {
    if (ThirdOctaveBandCountForRate(hostRate) > 0) return hostRate;
    const PreDecimationSpec* spec = GetPreDecimationSpec(hostRate);
    return spec ? spec->baseRate : 0;
}

bool BuildThirdOctaveBank(int32_t baseRate, ThirdOctaveBank& bank) {
    bank = ThirdOctaveBank{};
    const ThirdOctaveCoefficients* c = GetThirdOctaveCoefficients(baseRate);
    if (!c) return false;
    bank.baseRate = baseRate;
    const int32_t bandCount = ThirdOctaveBandCountForRate(baseRate);
    const int32_t topWindow = baseRate / 20;  // 1600, 2205, 2400 samples
    bank.bands.assign(static_cast<size_t>(bandCount), BandFilterRecord{});
    bank.kernels.assign(static_cast<size_t>(bandCount), nullptr);

    auto setBand = [&](int32_t index, const float* b, const float* a, int32_t order, int32_t window,
                       ThirdOctBandKernelFn kernel) {
        BandFilterRecord& r = bank.bands[static_cast<size_t>(index)];
        r.b = b;
        r.a = a;
        r.order = order;
        r.rmsWindow = window;
        r.windowScale = 1.0f / static_cast<float>(window);
        bank.kernels[static_cast<size_t>(index)] = kernel;
        bank.stages.push_back(index);
    };

    int32_t top = bandCount - 1;
    setBand(top, c->topB, c->topA, 3, topWindow, &ThirdOctBandKernelAnyOrder);
    int32_t window = topWindow;
    for (int32_t i = top - 1; i >= 0;) {
        for (int32_t f = 0; f < 3 && i >= 0; ++f, --i) {
            setBand(i, c->bandB[f], c->bandA[f], 6, window, &ThirdOctBandKernelOrder6);
        }
        if (i >= 0) {
            bank.stages.push_back(-1);
            DecimatorRecord d{};
            d.b = c->decimatorB;
            d.a = c->decimatorA;
            d.order = 7;
            bank.decimators.push_back(d);
            bank.decimatorPhases.push_back(0);
            window = std::max(1, window / 2);
        }
    }
    WidenCoefficients(c->topB, c->topA, 3, bank.topFilter);
    for (int32_t f = 0; f < kThirdOctGroupBands; ++f) WidenCoefficients(c->bandB[f], c->bandA[f], 6, bank.groupFilters[f]);
    WidenCoefficients(c->decimatorB, c->decimatorA, 7, bank.decimatorFilter);
    return true;
}

}  // namespace Kvl::Spectrum

int32_t ThirdOctDecimate(Kvl::Spectrum::DecimatorRecord& r, const float* input, float* output, int32_t count,
                         int32_t& phase) {
    const double b0 = r.b[0], b1 = r.b[1], b2 = r.b[2], b3 = r.b[3], b4 = r.b[4], b5 = r.b[5], b6 = r.b[6],
                 b7 = r.b[7];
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
        x7 = x6; x6 = x5; x5 = x4; x4 = x3; x3 = x2; x2 = x1; x1 = x;
        y7 = y6; y6 = y5; y5 = y4; y4 = y3; y3 = y2; y2 = y1; y1 = y;
        if (++p >= 2) {
            p = 0;
            output[written++] = y;
        }
    }
    r.inputHistory[0] = x1; r.inputHistory[1] = x2; r.inputHistory[2] = x3; r.inputHistory[3] = x4;
    r.inputHistory[4] = x5; r.inputHistory[5] = x6; r.inputHistory[6] = x7;
    r.outputHistory[0] = y1; r.outputHistory[1] = y2; r.outputHistory[2] = y3; r.outputHistory[3] = y4;
    r.outputHistory[4] = y5; r.outputHistory[5] = y6; r.outputHistory[6] = y7;
    phase = p;
    return written;
}

#if defined(__SSE2__)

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

#else

int32_t ThirdOctDecimatePair(Kvl::Spectrum::DecimatorPairHistory& history,
                             const Kvl::Spectrum::PairCoefficients& filter, const float* const input[2],
                             float* const output[2], int32_t lanes, int32_t count, int32_t& phase) {
    int32_t written = 0;
    int32_t next = phase;
    for (int32_t c = 0; c < 2; ++c) {
        if ((lanes & (1 << c)) == 0) continue;
        float b[8], a[8];
        for (int k = 0; k < 8; ++k) {
            b[k] = static_cast<float>(filter.b[k][0]);
            a[k] = static_cast<float>(filter.a[k][0]);
        }
        Kvl::Spectrum::DecimatorRecord r;
        r.b = b;
        r.a = a;
        Kvl::Spectrum::StoreDecimatorPairHistory(history, c, r);
        next = phase;
        written = ThirdOctDecimate(r, input[c], output[c], count, next);
        Kvl::Spectrum::LoadDecimatorPairHistory(r, c, history);
    }
    phase = next;
    return written;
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
