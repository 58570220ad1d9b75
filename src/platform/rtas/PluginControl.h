#pragma once
// Host controls of the plug-in library. A control has a four-character ID,
// newline-separated names (longest first), an automatable flag and a current
// control value, a 32-bit integer in the library's own scale:
// - discrete controls (and on/off) hold the integer itself, clamped to their
//   range;
// - continuous controls map [minimum, maximum] linearly onto [0, kControlScale].
// The process owns its controls. Host thread only (controls are set by the host
// and by the plug-in's GUI, both on the host's main thread).

#include <cstdint>
#include <string>
#include <vector>

enum class ControlType { kDiscrete, kContinuous };

class CPluginControl {
public:
    CPluginControl(int32_t id, const char* names, bool automatable);
    virtual ~CPluginControl() = default;
    CPluginControl(const CPluginControl&) = delete;
    CPluginControl& operator=(const CPluginControl&) = delete;

    virtual ControlType GetType() const = 0;
    // The style the host shows the control in; 0 unless a subclass says.
    virtual int32_t GetControlStyle() { return 0; }
    // Writes the value text of controlValue, at most maxChars characters plus a
    // terminating NUL, into text (which holds maxChars + 1 bytes).
    virtual void GetValueString(char* text, int32_t maxChars, int32_t controlValue);
    // Clamps a control value into what this control can hold.
    virtual int32_t ClampControlValue(int32_t controlValue) const = 0;

    int32_t GetID() const { return mId; }
    const std::string& GetNames() const { return mNames; }
    bool IsAutomatable() const { return mAutomatable; }
    int32_t GetValue() const { return mValue; }
    void SetValue(int32_t controlValue) { mValue = ClampControlValue(controlValue); }

protected:
    int32_t mValue;

private:
    int32_t mId;
    std::string mNames;
    bool mAutomatable;
};

class CPluginControl_Discrete : public CPluginControl {
public:
    CPluginControl_Discrete(int32_t id, const char* names, int32_t minimum, int32_t maximum, int32_t value,
                            bool automatable);
    ControlType GetType() const override { return ControlType::kDiscrete; }
    void GetValueString(char* text, int32_t maxChars, int32_t controlValue) override;
    int32_t ClampControlValue(int32_t controlValue) const override;

    int32_t GetMinimum() const { return mMinimum; }
    int32_t GetMaximum() const { return mMaximum; }
    int32_t GetDiscrete() const { return mValue; }
    int32_t ControlToDiscrete(int32_t controlValue) const { return ClampControlValue(controlValue); }
    int32_t DiscreteToControl(int32_t discrete) const { return ClampControlValue(discrete); }

private:
    int32_t mMinimum;
    int32_t mMaximum;
};

class CPluginControl_OnOff : public CPluginControl_Discrete {
public:
    CPluginControl_OnOff(int32_t id, const char* names, bool on, bool automatable)
        : CPluginControl_Discrete(id, names, 0, 1, on ? 1 : 0, automatable) {}
    void GetValueString(char* text, int32_t maxChars, int32_t controlValue) override;
};

// A unit prefix for time and ratio controls, e.g. {"m", 1e-3}.
struct SIPrefix {
    const char* text;
    double factor;
};

class CPluginControl_Continuous : public CPluginControl {
public:
    static constexpr int32_t kControlScale = 0x7FFFFFFF;

    // steps: the number of steps (or the step width, for the step-width forms)
    // the host offers; kept, not interpreted.
    CPluginControl_Continuous(int32_t id, const char* names, double minimum, double maximum, double steps, double value,
                              bool automatable);
    ControlType GetType() const override { return ControlType::kContinuous; }
    void GetValueString(char* text, int32_t maxChars, int32_t controlValue) override;
    int32_t ClampControlValue(int32_t controlValue) const override;

    double GetMinimum() const { return mMinimum; }
    double GetMaximum() const { return mMaximum; }
    double GetSteps() const { return mSteps; }
    double GetContinuous() const { return ControlToContinuous(mValue); }
    // NaN becomes the minimum; values outside the range are clamped.
    int32_t ContinuousToControl(double value) const;
    double ControlToContinuous(int32_t controlValue) const;
    // The number of decimals the value text shows; 1 unless set.
    int32_t GetTextFormat() const { return mTextFormat; }
    void SetTextFormat(int32_t format) { mTextFormat = format; }
    const std::vector<SIPrefix>& GetPrefixRange() const { return mPrefixes; }
    void SetPrefixRange(const SIPrefix* prefixes, int32_t count);

private:
    double mMinimum;
    double mMaximum;
    double mSteps;
    int32_t mTextFormat;
    std::vector<SIPrefix> mPrefixes;
};

// The continuous forms differ only in how the host shows and moves them.
#define KVL_RTAS_CONTINUOUS_CONTROL(Name)                           \
    class Name : public CPluginControl_Continuous {                 \
    public:                                                         \
        using CPluginControl_Continuous::CPluginControl_Continuous; \
    }
KVL_RTAS_CONTINUOUS_CONTROL(CPluginControl_Linear);
KVL_RTAS_CONTINUOUS_CONTROL(CPluginControl_LinearLevel);
KVL_RTAS_CONTINUOUS_CONTROL(CPluginControl_LinearBoostCut);
KVL_RTAS_CONTINUOUS_CONTROL(CPluginControl_LogFrequency);
KVL_RTAS_CONTINUOUS_CONTROL(CPluginControl_LinearTime);
KVL_RTAS_CONTINUOUS_CONTROL(CPluginControl_LogTimeS);
KVL_RTAS_CONTINUOUS_CONTROL(CPluginControl_LogRatio);
#undef KVL_RTAS_CONTINUOUS_CONTROL
