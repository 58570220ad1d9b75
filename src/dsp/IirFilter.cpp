#include "dsp/IirFilter.h"

namespace {

// The histories live in locals for the block, the coefficient loops have a
// compile-time length, so the compiler writes them out and keeps the state in
// registers. The products are grouped so that the recursion's critical path
// is one multiply and one subtraction per sample; the result differs from the
// plain left-to-right sum only by rounding.
template <int N>
void OrderKernel(IirFilter* filter, const float* input, float* output, int32_t frames) {
    double b[N + 1];
    double a[N + 1];
    for (int k = 0; k <= N; ++k) {
        b[k] = filter->numerator[k];
        a[k] = k == 0 ? 1.0 : filter->denominator[k];
    }
    float xh[N];
    double yh[N];
    for (int k = 0; k < N; ++k) {
        xh[k] = filter->inputHistory[k];
        yh[k] = filter->outputHistory[k];
    }
    for (int32_t n = 0; n < frames; ++n) {
        const float x = input[n];
        // Only the a[1] y[n-1] term waits for the previous output; every other
        // product is summed in two independent chains beforehand.
        double even = b[0] * x;
        double odd = 0.0;
        for (int k = 0; k < N; ++k) {
            const double t = b[k + 1] * xh[k] - (k > 0 ? a[k + 1] * yh[k] : 0.0);
            if (k % 2 == 0) {
                even += t;
            } else {
                odd += t;
            }
        }
        const double y = (even + odd) - a[1] * yh[0];
        for (int k = N - 1; k > 0; --k) {
            xh[k] = xh[k - 1];
            yh[k] = yh[k - 1];
        }
        xh[0] = x;
        yh[0] = y;
        output[n] = static_cast<float>(y);
    }
    for (int k = 0; k < N; ++k) {
        filter->inputHistory[k] = xh[k];
        filter->outputHistory[k] = yh[k];
    }
}

IirFilterKernel KernelForOrder(int order) {
    switch (order) {
        case 1: return &OrderKernel<1>;
        case 2: return &OrderKernel<2>;
        case 3: return &OrderKernel<3>;
        case 4: return &OrderKernel<4>;
        case 5: return &OrderKernel<5>;
        case 6: return &OrderKernel<6>;
        default: return nullptr;
    }
}

}  // namespace

IirFilter* CreateIirFilter(const double* numerator, const double* denominator, int16_t order) {
    if (order < 0 || order > IirFilter::kMaxOrder || numerator == nullptr || denominator == nullptr) {
        return nullptr;
    }
    auto* filter = new IirFilter();
    filter->numerator = numerator;
    filter->denominator = denominator;
    filter->coefficientCount = order + 1;
    filter->kernel = KernelForOrder(order);
    return filter;
}

void DestroyIirFilter(IirFilter* filter) { delete filter; }

void ResetIirFilter(IirFilter* filter, float value) {
    if (filter == nullptr) {
        return;
    }
    for (int32_t k = 0; k < filter->coefficientCount; ++k) {
        filter->inputHistory[k] = value;
        filter->outputHistory[k] = static_cast<double>(value);
    }
}

void ProcessIirFilter(IirFilter* filter, const float* input, float* output, int32_t frames) {
    if (filter->kernel != nullptr) {
        filter->kernel(filter, input, output, frames);
    } else {
        IirFilterGenericKernel(filter, input, 1, output, 1, frames);
    }
}

void IirFilterGenericKernel(IirFilter* filter, const float* input, int32_t inputStride, float* output,
                            int32_t outputStride, int32_t frames) {
    const int32_t order = filter->coefficientCount - 1;
    const double* b = filter->numerator;
    const double* a = filter->denominator;
    float* xh = filter->inputHistory;
    double* yh = filter->outputHistory;
    for (int32_t n = 0; n < frames; ++n) {
        const float x = input[static_cast<intptr_t>(n) * inputStride];
        double y = b[0] * x;
        for (int32_t k = 0; k < order; ++k) {
            y += b[k + 1] * xh[k] - a[k + 1] * yh[k];
        }
        for (int32_t k = order - 1; k > 0; --k) {
            xh[k] = xh[k - 1];
            yh[k] = yh[k - 1];
        }
        if (order > 0) {
            xh[0] = x;
            yh[0] = y;
        }
        output[static_cast<intptr_t>(n) * outputStride] = static_cast<float>(y);
    }
}
