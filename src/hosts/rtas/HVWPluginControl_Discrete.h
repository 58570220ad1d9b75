#pragma once
// The host control of an edition parameter of kind 0, 1 or 3: a discrete
// library control whose value texts come from the edition meta class. The
// parameter is the one its control ID names (ControlIDs.h). A failure it keeps
// from the host is told through the failure log it is given (its process's,
// which outlives it). Host main thread.

#include <cstdint>

#include "platform/rtas/PluginControl.h"

class EntryFailureLog;

class HVWPluginControl_Discrete : public CPluginControl_Discrete {
public:
    HVWPluginControl_Discrete(EntryFailureLog& failures, int32_t id, const char* names, int32_t minimum,
                              int32_t maximum, int32_t value, bool automatable);
    ~HVWPluginControl_Discrete() override;

    // Kinds 4 and 5: 4; kind 7: 12; every other kind (and an unknown parameter): 0.
    int32_t GetControlStyle() override;
    // The meta class's text of the value, cut to maxChars; "*" when the value's
    // decimal digits alone do not fit. On any failure the text is left as it was.
    void GetValueString(char* text, int32_t maxChars, int32_t controlValue) override;

private:
    EntryFailureLog& mFailures;
};
