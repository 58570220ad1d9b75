#pragma once
// Direct-form recursive filter of order 0 to 14.
//
// y[n] = b0 x[n] + sum_{k=1..N} (b[k] x[n-k] - a[k] y[n-k])
//
// The input history is kept in single precision and the output (feedback)
// history in double precision, so the recursion runs in double across blocks
// while the samples stay float. Coefficient tables are held by pointer: the
// caller keeps them alive for the life of the filter (they are normally shared
// constant data). a[0] is taken as 1 and never read.
//
// Threads: CreateIirFilter/DestroyIirFilter allocate and free, so they belong
// to set-up code (a service's prepare), never to the audio callback.
// ProcessIirFilter, IirFilterGenericKernel and ResetIirFilter neither allocate
// nor lock. One filter must not be used by two threads at once.

#include <cstdint>

struct IirFilter;

// Kernel specialised for one order; processes frames samples with unit strides.
using IirFilterKernel = void (*)(IirFilter* filter, const float* input, float* output, int32_t frames);

struct IirFilter {
    static constexpr int kMaxOrder = 14;
    static constexpr int kHistory = 16;

    const double* numerator = nullptr;    // b[0..N], not owned
    const double* denominator = nullptr;  // a[0..N], not owned
    int32_t coefficientCount = 0;         // N + 1
    float inputHistory[kHistory] = {};    // x[n-1], x[n-2], ... (most recent first)
    double outputHistory[kHistory] = {};  // y[n-1], y[n-2], ...
    IirFilterKernel kernel = nullptr;     // none: the generic kernel serves
};

// A new filter over the two tables, or nullptr when the order is outside
// 0..14 or a table is missing. The histories start at zero.
IirFilter* CreateIirFilter(const double* numerator, const double* denominator, int16_t order);

// Frees the filter; nullptr is allowed.
void DestroyIirFilter(IirFilter* filter);

// Sets the first N + 1 entries of both histories to value; nullptr is allowed.
void ResetIirFilter(IirFilter* filter, float value);

// Filters frames samples from input to output (they may be the same buffer).
void ProcessIirFilter(IirFilter* filter, const float* input, float* output, int32_t frames);

// Filters frames samples reading every inputStride-th and writing every
// outputStride-th float. Input and output may be the same buffer.
void IirFilterGenericKernel(IirFilter* filter, const float* input, int32_t inputStride, float* output,
                            int32_t outputStride, int32_t frames);
