#pragma once
// A pair of coefficient tables for one IIR filter (b[0..order], a[0..order],
// a[0] = 1). Used as shared constant data: filters point into it.

#include <cstdint>

struct IirCoefficients {
    static constexpr int kMaxCount = 15;
    int16_t order = 0;
    double b[kMaxCount] = {};
    double a[kMaxCount] = {};
};
