#pragma once
// Plain records that cross between a host and a plug-in built on the library.
// The host reaches every instance only through the routine table
// (PlugInExports.h), so nothing here is a C++ library type: fixed-size texts,
// integers and C function pointers, the same in every build.

#include <cstdint>

constexpr int32_t kHostTextBytes = 256;

struct GroupDescription {
    char manufacturerNames[kHostTextBytes];  // full name, newline, short name
    int32_t manufacturerId;
    char plugInNames[kHostTextBytes];  // newline-separated, longest first
    int32_t numEffectTypes;
};

struct EffectTypeDescription {
    int32_t typeCode;
    int32_t plugInId;
    int32_t processKind;
    int32_t numInputs;
    int32_t numOutputs;
    char names[kHostTextBytes];
};

// Control kinds as the host sees them.
constexpr int32_t kHostControlDiscrete = 0;
constexpr int32_t kHostControlContinuous = 1;

struct ControlDescription {
    int32_t id;
    int32_t kind;     // kHostControlDiscrete or kHostControlContinuous
    int32_t value;    // the control value (library scale)
    int32_t minimum;  // of the control value
    int32_t maximum;
    int32_t automatable;
    int32_t isMasterBypass;
    char names[kHostTextBytes];
    char valueText[32];  // the value as the host shows it (at most 31 characters)
};

// What the plug-in tells the host about its controls; any member may be null.
// Called on the thread that made the plug-in change the control (the host's
// main thread). number counts from 1.
struct HostCallbacks {
    void* user;
    void (*automate)(void* user, int32_t number, int32_t controlValue);
    void (*touch)(void* user, int32_t number, int32_t begin);
};
