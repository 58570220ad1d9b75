/*
 * Designs digital elliptic low-pass filters and keeps the level meter's 20 kHz tables. Carlson's
 * RF gives the complete integrals, EllipJ the Jacobi functions and EllipDeg the prototype modulus;
 * DesignEllipticLowPass places the analogue zeros and poles from these, sets unity DC gain,
 * applies the pre-warped bilinear transform and expands both root sets with PolyFromRoots. Table
 * designs every rate once, then overwrites the rates listed in kPublishedRates with the published
 * coefficients.
 */
#include "dsp/EllipticLowPass.h"

#include <array>
#include <cmath>
#include <complex>
#include <iterator>

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// Carlson's symmetric elliptic integral of the first kind.
double CarlsonRF(double x, double y, double z) {
    // At most 100 duplication steps; once x, y and z all lie within 1e-6 of their mean, a short
    // series in the deviations finishes the result.
    for (int i = 0; i < 100; ++i) {
        const double lambda = std::sqrt(x * y) + std::sqrt(y * z) + std::sqrt(z * x);
        x = 0.25 * (x + lambda);
        y = 0.25 * (y + lambda);
        z = 0.25 * (z + lambda);
        const double mean = (x + y + z) / 3.0;
        const double dx = 1.0 - x / mean;
        const double dy = 1.0 - y / mean;
        const double dz = 1.0 - z / mean;
        if (std::fmax(std::fabs(dx), std::fmax(std::fabs(dy), std::fabs(dz))) < 1e-6) {
            const double e2 = dx * dy - dz * dz;
            const double e3 = dx * dy * dz;
            return (1.0 + (e2 / 24.0 - 0.1 - 3.0 * e3 / 44.0) * e2 + e3 / 14.0) / std::sqrt(mean);
        }
    }
    // Reached only without convergence: the leading term of that series.
    return 1.0 / std::sqrt((x + y + z) / 3.0);
}

// Complete integral K(m) and K(1 - p) taken from p for precision near 1.
double EllipK(double m) { return CarlsonRF(0.0, 1.0 - m, 1.0); }
double EllipKm1(double p) { return CarlsonRF(0.0, p, 1.0); }

struct Jacobi {
    double sn, cn, dn;
};

// Jacobi elliptic functions by the descending arithmetic-geometric mean.
Jacobi EllipJ(double u, double m) {
    // Arrays hold kSteps + 1 entries because a[n] and c[n] are read with n up to kSteps.
    constexpr int kSteps = 16;
    double a[kSteps + 1];
    double c[kSteps + 1];
    a[0] = 1.0;
    double b = std::sqrt(1.0 - m);
    c[0] = std::sqrt(m);
    int n = 0;
    // For m = 0, c[0] is 0, so no step runs and phi = u: sn and cn reduce to sin u and cos u.
    while (n < kSteps && std::fabs(c[n]) > 1e-16) {
        a[n + 1] = 0.5 * (a[n] + b);
        c[n + 1] = 0.5 * (a[n] - b);
        b = std::sqrt(a[n] * b);
        ++n;
    }
    // phi = 2^n a[n] u, then the loop below halves it back one mean at a time.
    double phi = std::ldexp(a[n] * u, n);
    for (int i = n; i > 0; --i) {
        phi = 0.5 * (phi + std::asin(c[i] / a[i] * std::sin(phi)));
    }
    const double sn = std::sin(phi);
    const double cn = std::cos(phi);
    // dn is derived from sn, not from a separate recurrence.
    return {sn, cn, std::sqrt(1.0 - m * sn * sn)};
}

// The modulus m of the prototype whose degree equation K'(m)/K(m) = N K'(m1)/K(m1) holds.
double EllipDeg(int order, double m1) {
    // The nome q1 = exp(-pi K'/K); dividing its logarithm by the order gives the prototype's nome
    // q.
    const double q1 = std::exp(-kPi * EllipKm1(m1) / EllipK(m1));
    const double q = std::pow(q1, 1.0 / order);
    double num = 0.0;
    double den = 0.0;
    // Theta series cut at eight terms; m = 16 q (num/den)^4.
    for (int k = 0; k < 8; ++k) num += std::pow(q, k * (k + 1));
    for (int k = 1; k < 8; ++k) den += std::pow(q, k * k);
    den = 1.0 + 2.0 * den;
    const double ratio = num / den;
    return 16.0 * q * ratio * ratio * ratio * ratio;
}

// Expands prod (1 - r_i z^-1) into out[0..count].
void PolyFromRoots(const Complex* roots, int count, double* out) {
    Complex p[IirCoefficients::kMaxCount];
    p[0] = 1.0;
    for (int i = 0; i < count; ++i) {
        p[i + 1] = 0.0;
        // k runs downward so p[k - 1] is still the previous polynomial's coefficient when read.
        for (int k = i + 1; k > 0; --k) p[k] -= roots[i] * p[k - 1];
    }
    // Roots are real or come in conjugate pairs, so the imaginary parts cancel to rounding and are
    // dropped.
    for (int k = 0; k <= count; ++k) out[k] = p[k].real();
}

}  // namespace

bool DesignEllipticLowPass(int order, double rippleDb, double stopbandDb, double edgeHz, double sampleRate,
                           IirCoefficients& out) {
    // The negated comparisons also reject NaN arguments.
    if (order < 1 || order > 14 || !(rippleDb > 0.0) || !(stopbandDb > rippleDb) || !(edgeHz > 0.0) ||
        !(edgeHz < 0.5 * sampleRate)) {
        return false;
    }
    // Analogue prototype with its passband edge at 1 rad/s.
    const double epsSq = std::pow(10.0, 0.1 * rippleDb) - 1.0;
    const double eps = std::sqrt(epsSq);
    // For 0.1 dB ripple and 64 dB stopband: epsSq = 10^0.01 - 1 ≈ 0.0233, so m1 ≈ 0.0233 / 2.51e6
    // ≈ 9.3e-9.
    const double m1 = epsSq / (std::pow(10.0, 0.1 * stopbandDb) - 1.0);
    const double k1 = EllipK(m1);
    const double m = EllipDeg(order, m1);
    const double capK = EllipK(m);

    Complex zeros[IirCoefficients::kMaxCount];
    Complex poles[IirCoefficients::kMaxCount];
    int zeroCount = 0;
    int poleCount = 0;

    // v0 from the inverse of sc(., 1 - m1) at 1 / eps: F(atan(1 / eps) | 1 - m1).
    const double phi = std::atan(1.0 / eps);
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    // F(phi | 1 - m1) = sin phi RF(cos^2 phi, 1 - (1 - m1) sin^2 phi, 1), the second argument
    // rewritten as cos^2 + m1 sin^2.
    const double r = sinPhi * CarlsonRF(cosPhi * cosPhi, cosPhi * cosPhi + m1 * sinPhi * sinPhi, 1.0);
    const double v0 = capK * r / (order * k1);
    const Jacobi v = EllipJ(v0, 1.0 - m);

    // Order 6 takes j = 1, 3, 5: three zero pairs and three pole pairs. Order 5 takes j = 0, 2, 4:
    // j = 0 has sn = 0, so no finite zero and one real pole.
    for (int j = 1 - order % 2; j < order; j += 2) {
        const Jacobi e = EllipJ(j * capK / order, m);
        if (std::fabs(e.sn) > 1e-14) {
            const Complex zero(0.0, 1.0 / (std::sqrt(m) * e.sn));
            zeros[zeroCount++] = zero;
            zeros[zeroCount++] = std::conj(zero);
        }
        const Complex pole = -Complex(e.cn * e.dn * v.sn * v.cn, e.sn * v.dn) / (1.0 - (e.dn * v.sn) * (e.dn * v.sn));
        poles[poleCount++] = pole;
        // A real pole is stored once, not with its own conjugate.
        if (std::fabs(pole.imag()) > 1e-14) {
            poles[poleCount++] = std::conj(pole);
        }
    }
    Complex prodP = 1.0;
    Complex prodZ = 1.0;
    for (int i = 0; i < poleCount; ++i) prodP *= -poles[i];
    for (int i = 0; i < zeroCount; ++i) prodZ *= -zeros[i];
    // prod(-p) / prod(-z) makes the prototype's DC gain 1; even orders then drop to -rippleDb at
    // DC.
    double gain = (prodP / prodZ).real();
    if (order % 2 == 0) gain /= std::sqrt(1.0 + epsSq);

    // Pre-warped edge, then the bilinear transform (with fs normalised to 2).
    const double wn = edgeHz / (0.5 * sampleRate);
    // 2 fs tan(pi f / fs) with fs normalised to 2.
    const double warped = 4.0 * std::tan(kPi * wn / 2.0);
    const double fs2 = 4.0;
    Complex numProd = 1.0;
    Complex denProd = 1.0;
    for (int i = 0; i < zeroCount; ++i) {
        const Complex s = zeros[i] * warped;
        // numProd and denProd gather the (4 - s) factors the bilinear transform divides out of
        // each root.
        numProd *= fs2 - s;
        zeros[i] = (fs2 + s) / (fs2 - s);
    }
    for (int i = 0; i < poleCount; ++i) {
        const Complex s = poles[i] * warped;
        denProd *= fs2 - s;
        poles[i] = (fs2 + s) / (fs2 - s);
    }
    // Each pole without a finite zero carries one factor of warped from the frequency scaling.
    gain *= std::pow(warped, poleCount - zeroCount);
    while (zeroCount < poleCount) zeros[zeroCount++] = -1.0;  // zeros at infinity land on Nyquist
    gain *= (numProd / denProd).real();

    out.order = static_cast<int16_t>(order);
    PolyFromRoots(zeros, zeroCount, out.b);
    PolyFromRoots(poles, poleCount, out.a);
    // Zeros were padded to poleCount = order, so b has order + 1 coefficients.
    for (int k = 0; k <= order; ++k) out.b[k] *= gain;
    out.a[0] = 1.0;
    return true;
}

namespace LowPass20k {

int32_t RateIndex(int32_t sampleRate) {
    for (int32_t i = 0; i < kRateCount; ++i) {
        if (kRates[i] == sampleRate) return i;
    }
    return -1;
}

namespace {

// The published coefficients at 48 and 96 kHz (ten decimals). Our design solves
// the degree equation exactly and lands within 2e-7 of them; these rates use the
// published values themselves, so every build measures with the same filter.
constexpr int32_t kPublishedRates[] = {0, 2};
constexpr double kPublished[][2][7] = {
    {{0.3858721464, 2.2577948584, 5.5605516608, 7.3772437845, 5.5605516608, 2.2577948584, 0.3858721464},
     {1, 4.0062746160, 7.0363510201, 6.8215790380, 3.8419867482, 1.1915156891, 0.1633992108}},
    {{0.0209744753, 0.0696894593, 0.1313366687, 0.1592181244, 0.1313366687, 0.0696894593, 0.0209744753},
     {1, -1.7431326342, 2.5864468403, -2.1933459603, 1.3843713802, -0.5331036421, 0.1089682976}},
};

}  // namespace

const IirCoefficients* Table(int32_t rateIndex) {
    // The function-local static is built once, on the first call, and C++ initialises it exactly
    // once even across threads.
    static const std::array<IirCoefficients, kRateCount> tables = [] {
        std::array<IirCoefficients, kRateCount> t{};
        for (int32_t i = 0; i < kRateCount; ++i) {
            DesignEllipticLowPass(kOrder, kRippleDb, kStopbandDb, kEdgeHz, kRates[i], t[i]);
        }
        // Only b and a are replaced; order and everything else keep the designed values.
        for (size_t p = 0; p < std::size(kPublishedRates); ++p) {
            IirCoefficients& table = t[static_cast<size_t>(kPublishedRates[p])];
            for (int k = 0; k <= kOrder; ++k) {
                table.b[k] = kPublished[p][0][k];
                table.a[k] = kPublished[p][1][k];
            }
        }
        return t;
    }();
    // The range check comes after the static, so even an invalid first call builds the tables.
    if (rateIndex < 0 || rateIndex >= kRateCount) return nullptr;
    return &tables[rateIndex];
}

}  // namespace LowPass20k
