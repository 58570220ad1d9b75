/*
 * Divides the platform millisecond counts by 17 to give GUI ticks.
 */
#include "framework/core/Ticks.h"

#include "platform/Clock.h"

TickCount GetTicks() { return GetTickCount() / 17u; }

uint64_t GetTicks64() { return GetTickCount64() / 17u; }
