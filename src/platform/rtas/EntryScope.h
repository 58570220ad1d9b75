#pragma once
// Put at the top of every call from the host into the library or the plug-in:
// while it lives, the thread's floating-point environment is the plug-in's
// (ResetFloatingPointEnvironment); the host's own environment is put back when
// it ends. Any thread; no allocation, no lock.

#include <cstdint>

class RtasEntryScope {
public:
    RtasEntryScope() noexcept;
    ~RtasEntryScope();
    RtasEntryScope(const RtasEntryScope&) = delete;
    RtasEntryScope& operator=(const RtasEntryScope&) = delete;

private:
    uint32_t mHostState;
};
