/*
 * Designs the third-octave bank's IIR coefficients and assembles the bank for each base rate.
 * Band-pass and high-pass filters are built as analog polynomials with prewarped edges. The
 * bilinear transform maps them to z^-1, and they are normalised so a0 is 1; the decimator and
 * pre-decimation low-passes come from fixed tables. GetThirdOctaveCoefficients designs all three
 * base rates once and hands out pointers to the static results. BuildThirdOctaveBank stores those
 * pointers in the band records, so the records never own their coefficients. Host rates without a
 * bank of their own map to one through the pre-decimation table.
 */
#include "spectrum/kernels/ThirdOctaveFilterBank.h"

#include "spectrum/kernels/ThirdOctaveBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kvl::Spectrum {

namespace {

constexpr double kPi = 3.14159265358979323846;

using Poly = std::vector<double>;  // ascending powers

// Plain convolution of coefficient lists, giving p.size() + q.size() - 1 terms: a quadratic (3
// terms) times a quartic (5 terms) gives the 7 terms of a sixth-degree polynomial.
Poly Multiply(const Poly& p, const Poly& q) {
    Poly r(p.size() + q.size() - 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i) {
        for (size_t j = 0; j < q.size(); ++j) r[i + j] += p[i] * q[j];
    }
    return r;
}

// Repeated multiplication starting from the constant 1, so n = 0 gives {1} and (1 - u)^2 comes out
// as {1, -2, 1}.
Poly Power(const Poly& p, int n) {
    Poly r{1.0};
    for (int i = 0; i < n; ++i) r = Multiply(r, p);
    return r;
}

// Substitutes s = (1 - u) / (1 + u) (u = z^-1) into an analog polynomial and
// multiplies by (1 + u)^degree, giving a polynomial in u.
Poly Bilinear(const Poly& analog, int degree) {
    // Each analog term s^k becomes (1 - u)^k (1 + u)^(degree - k), which has exactly degree + 1
    // terms, so analog must hold at most degree + 1 coefficients for the sum to fit r. Example:
    // degree 3, term s^3 alone gives (1 - u)^3 = {1, -3, 3, -1}.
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
    // Relative bandwidth: the band's width f2 - f1 is k * fc.
    const double k = (std::pow(2.0, 1.0 / 6.0) - std::pow(2.0, -1.0 / 6.0)) * 3.0 / kPi;
    // Positive root of f1^2 + k fc f1 - fc^2 = 0, which is what f1 (f1 + k fc) = fc^2 gives; f2 on
    // the next line then makes the product exactly fc^2.
    const double f1 = fc * (std::sqrt(k * k / 4.0 + 1.0) - k / 2.0);
    const double f2 = f1 + k * fc;
    // Prewarps both edges so that, after the bilinear transform, the digital -3 dB points land at
    // f1 and f2; this needs f2 below fs / 2.
    const double w1 = std::tan(kPi * f1 / fs);
    const double w2 = std::tan(kPi * f2 / fs);
    const double w0sq = w1 * w2;
    const double bw = w2 - w1;
    // Low-pass prototype 1 / ((p + 1)(p^2 + p + 1)) with p = (s^2 + W0^2) / (B s):
    // H(s) = B^3 s^3 / ((s^2 + B s + W0^2)((s^2 + W0^2)^2 + B s (s^2 + W0^2) + B^2 s^2)).
    const Poly den = Multiply({w0sq, bw, 1.0}, {w0sq * w0sq, bw * w0sq, 2.0 * w0sq + bw * bw, bw, 1.0});
    // The denominator product has 3 + 5 - 1 = 7 terms, degree 6, matching the degree passed here;
    // the numerator's single B^3 s^3 term sits at index 3.
    const Poly digitalDen = Bilinear(den, 6);
    const Poly digitalNum = Bilinear({0.0, 0.0, 0.0, bw * bw * bw}, 6);
    // Dividing by the constant term of the digital denominator makes a[0] exactly 1, as the band
    // records require.
    const double norm = digitalDen[0];
    for (int i = 0; i <= 6; ++i) {
        b[i] = static_cast<float>(digitalNum[static_cast<size_t>(i)] / norm);
        a[i] = static_cast<float>(digitalDen[static_cast<size_t>(i)] / norm);
    }
}

// Third-order Butterworth high-pass with its -3 dB point at fh.
void DesignHighPass(double fh, double fs, float* b, float* a) {
    // Prewarped cutoff; the prototype is s^3 / ((s + wc)(s^2 + wc s + wc^2)), a degree-3
    // denominator over a numerator with only an s^3 term.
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
constexpr float kDecimator32kA[8] = {1.0f,        -2.27363157f, 3.63324523f,  -3.74075603f,
                                     2.79438925f, -1.44361484f, 0.483534425f, -0.0819175392f};
constexpr float kDecimator44kB[8] = {0.00205448037f, 0.0126603665f, 0.0349586159f, 0.055928845f,
                                     0.055928845f,   0.0349586159f, 0.0126603665f, 0.00205448037f};
constexpr float kDecimator44kA[8] = {1.0f,        -2.79619932f, 4.68793344f,  -5.08498001f,
                                     3.83836365f, -1.97071707f, 0.637991488f, -0.101187296f};
constexpr float kDecimator48kB[8] = {0.00126475678f, 0.00756855635f, 0.0205171052f,  0.0325323418f,
                                     0.0325323418f,  0.0205171052f,  0.00756855635f, 0.00126475678f};
constexpr float kDecimator48kA[8] = {1.0f,        -3.23778868f, 5.7366972f,   -6.47743177f,
                                     4.95994711f, -2.5393014f,  0.803217411f, -0.121574298f};

// Only the three bands nearest the top are designed: upperBand, upperBand - 1 and upperBand - 2 go
// into bandB[0..2], and lower octaves reuse them after each decimation by two. The high-pass edge
// lies a sixth of an octave below the top band's design centre.
ThirdOctaveCoefficients Design(int32_t baseRate, int32_t topBand, int32_t upperBand, const float* decB,
                               const float* decA) {
    ThirdOctaveCoefficients c{};
    const double fs = baseRate;
    DesignHighPass(ThirdOctaveDesignCentre(topBand) * std::pow(2.0, -1.0 / 6.0), fs, c.topB, c.topA);
    for (int f = 0; f < 3; ++f) DesignBandPass(ThirdOctaveDesignCentre(upperBand - f), fs, c.bandB[f], c.bandA[f]);
    // Exactly 8 values are copied from each table, so decB and decA must each point at 8
    // coefficients.
    std::copy(decB, decB + 8, c.decimatorB);
    std::copy(decA, decA + 8, c.decimatorA);
    return c;
}

// Pre-decimation low-passes (sixth-order Chebyshev type II).
constexpr double kPre88kB[7] = {0.0400814799759, 0.169611868529, 0.350588441289, 0.43953433417,
                                0.350588441289,  0.169611868529, 0.0400814799759};
constexpr double kPre88kA[7] = {
    1.0, -0.365310586918, 0.908096570632, -0.140776118328, 0.159604183487, -0.004749988373, 0.00323385325607};
constexpr double kPre96kB[7] = {0.0434791290606, 0.188216831974, 0.393320267734, 0.494832249441,
                                0.393320267734,  0.188216831974, 0.0434791290606};
constexpr double kPre96kA[7] = {
    1.0, -0.22849670683, 0.880902678473, -0.0666692975757, 0.154750648219, 0.00115825750035, 0.00321912719045};
constexpr double kPre176kB[7] = {0.00629987898901, 0.006609234413, 0.0138248162937, 0.0129249014033,
                                 0.0138248162937,  0.006609234413, 0.00629987898901};
constexpr double kPre176kA[7] = {1.0,           -3.0735928977,   4.37610570691,  -3.51279016203,
                                 1.66148214655, -0.433430727935, 0.0486186950044};

// Host rates that are a bank rate times 2 or 4. 192000 shares the 176400 tables because both
// decimate by 4, so the same digital filter cuts at the same fraction of its own rate.
constexpr PreDecimationSpec kPreDecimations[] = {
    {88200, 2, 44100, kPre88kB, kPre88kA, 6},
    {96000, 2, 48000, kPre96kB, kPre96kA, 6},
    {176400, 4, 44100, kPre176kB, kPre176kA, 6},
    {192000, 4, 48000, kPre176kB, kPre176kA, 6},
};

}  // namespace

// All three statics come before the switch, so the first call with any rate designs every bank;
// the language runs that initialisation once even when first calls race. Unsupported rates get
// null.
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

// Linear search of the static table; the pointer returned stays valid for the whole program.
const PreDecimationSpec* GetPreDecimationSpec(int32_t hostRate) {
    for (const PreDecimationSpec& spec : kPreDecimations) {
        if (spec.hostRate == hostRate) return &spec;
    }
    return nullptr;
}

// A rate with a bank of its own wins; otherwise the pre-decimation target is used. So 96000 gives
// 48000, 176400 gives 44100, and anything else gives 0.
int32_t ThirdOctaveBaseRateFor(int32_t hostRate) {
    if (ThirdOctaveBandCountForRate(hostRate) > 0) return hostRate;
    const PreDecimationSpec* spec = GetPreDecimationSpec(hostRate);
    return spec ? spec->baseRate : 0;
}

bool BuildThirdOctaveBank(int32_t baseRate, ThirdOctaveBank& bank) {
    // The bank is reset first so a rejected rate leaves it empty, and a rebuild keeps no stages or
    // decimators from an earlier build, since those are appended below.
    bank = ThirdOctaveBank{};
    const ThirdOctaveCoefficients* c = GetThirdOctaveCoefficients(baseRate);
    if (!c) return false;
    bank.baseRate = baseRate;
    const int32_t bandCount = ThirdOctaveBandCountForRate(baseRate);
    const int32_t topWindow = baseRate / 20;  // 1600, 2205, 2400 samples
    bank.bands.assign(static_cast<size_t>(bandCount), BandFilterRecord{});
    bank.kernels.assign(static_cast<size_t>(bandCount), nullptr);

    // Fills one band's record, leaving its measurement fields at the defaults from the assign
    // above, and appends the band index so stages come out in processing order.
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

    // The top band is the last index and runs first, on the undecimated signal.
    int32_t top = bandCount - 1;
    setBand(top, c->topB, c->topA, 3, topWindow, &ThirdOctBandKernelAnyOrder);
    int32_t window = topWindow;
    // Walks down three bands at a time, and band f of each group uses filter f, since halving the
    // rate moves the first group's responses down one octave. With 31 bands, bands 29..0 form ten
    // full groups; with 30 bands, the last group holds only bands 1 and 0.
    for (int32_t i = top - 1; i >= 0;) {
        for (int32_t f = 0; f < 3 && i >= 0; ++f, --i) {
            setBand(i, c->bandB[f], c->bandA[f], 6, window, &ThirdOctBandKernelOrder6);
        }
        // A decimator goes between groups only while bands remain, so there is one fewer decimator
        // than groups: nine at every supported rate.
        if (i >= 0) {
            bank.stages.push_back(-1);
            DecimatorRecord d{};
            d.b = c->decimatorB;
            d.a = c->decimatorA;
            d.order = 7;
            bank.decimators.push_back(d);
            bank.decimatorPhases.push_back(0);
            // Each stage's window halves with the rate, e.g. 2205 at 44100, then 1102, 551, 275,
            // so every window spans roughly the same time at its own rate.
            window = std::max(1, window / 2);
        }
    }
    // The widened copies come from the same coefficients the records point at, so the side-by-side
    // kernels and the per-record kernels filter alike.
    WidenCoefficients(c->topB, c->topA, 3, bank.topFilter);
    for (int32_t f = 0; f < kThirdOctGroupBands; ++f)
        WidenCoefficients(c->bandB[f], c->bandA[f], 6, bank.groupFilters[f]);
    WidenCoefficients(c->decimatorB, c->decimatorA, 7, bank.decimatorFilter);
    return true;
}

}  // namespace Kvl::Spectrum
