#include "framework/core/Ticks.h"

#include "platform/Clock.h"

uint32_t GetTicks() {
    return GetTickCount() / 17u;
}

uint64_t GetTicks64() {
    return GetTickCount64() / 17u;
}
