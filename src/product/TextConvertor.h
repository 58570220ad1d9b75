#pragma once
// Value-to-text convertors of the alarm value displays: stateless formatters,
// one process-wide instance each (Instance()); displays point to one and never
// own it. The alarm value display names this interface as its nested
// `TextConvertor`.
//
// Every result is at most 15 characters (longer texts are cut). Numbers are
// formatted independent of the C locale (always '.' as decimal point).
// NaN and values outside the integer range have defined texts (see each class).
//
// Threads: any thread; the instances are read-only.

#include <string>

class KVLTextConvertor {
public:
    static constexpr size_t kMaxLength = 15;

    virtual ~KVLTextConvertor() = default;
    virtual std::string Convert(float value) const = 0;

protected:
    KVLTextConvertor() = default;
    KVLTextConvertor(const KVLTextConvertor&) = delete;
    KVLTextConvertor& operator=(const KVLTextConvertor&) = delete;
};

// Above 9999 shows 9999; otherwise the value truncated toward zero ("%d").
// NaN shows "0"; values below the 32-bit range show its lowest value.
class KVLIntConvertor : public KVLTextConvertor {
public:
    static const KVLIntConvertor& Instance();
    std::string Convert(float value) const override;
};

// 150 dB or more (or NaN): "inf"; about 0: "0.00"; below 10 and from 100 on
// two decimals, 10 to below 100 and magnitudes of 1000 or more one decimal,
// always signed ("+3.14", "+42.3", "-5000.0").
class KVLHeadroomConvertor : public KVLTextConvertor {
public:
    static const KVLHeadroomConvertor& Instance();
    std::string Convert(float value) const override;
};

// 0 as "0"; everything else rounded to an integer with sign ("+0", "-1").
class KVLCorrConvertor : public KVLTextConvertor {
public:
    static const KVLCorrConvertor& Instance();
    std::string Convert(float value) const override;
};

// Below 0.1 in magnitude "0.0"; otherwise one decimal with " L" (negative,
// shown as its magnitude) or " R".
class KVLBalanceLevelConvertor : public KVLTextConvertor {
public:
    static const KVLBalanceLevelConvertor& Instance();
    std::string Convert(float value) const override;
};

// kMinusInfinityDb or less (or NaN): "-inf"; otherwise one decimal.
class KVLSideMidRatioDbConvertor : public KVLTextConvertor {
public:
    static constexpr float kMinusInfinityDb = -150.0f;

    static const KVLSideMidRatioDbConvertor& Instance();
    std::string Convert(float value) const override;
};

// Clamped to 0..100, no decimals.
class KVLPercentageConvertor : public KVLTextConvertor {
public:
    static const KVLPercentageConvertor& Instance();
    std::string Convert(float value) const override;
};

// -100 or less (or NaN): no decimals; otherwise one decimal.
class KVLSpecDbConvertor : public KVLTextConvertor {
public:
    static const KVLSpecDbConvertor& Instance();
    std::string Convert(float value) const override;
};
