/*
 * Turns each configuration message into a 32-bit constant made by FourCharCode from four
 * characters, so the class and every code are compile-time values. SpecConfigProxy subscribes with
 * the class and hands each received code to its owner, which compares it against these constants.
 */
#pragma once
// The message class of the spectrum configuration and its codes. Argument b is
// 0 unless a code says otherwise; c is always 0.
#include "framework/core/FourCharCode.h"

#include <cstdint>

namespace SpecConfigMsg {

// The proxy passes this to the configuration's GetMsgClass to subscribe; the codes below are what
// the owner's HandleConfigMessage then receives.
inline constexpr int32_t kClass = FourCharCode("main");

// Every code here is exactly four characters, this one padded with a trailing space; editing a
// code changes the number a sender must match.
inline constexpr int32_t kAnalysisEnabled = FourCharCode("1/0 ");
inline constexpr int32_t kSpectrumView = FourCharCode("spVw");
inline constexpr int32_t kAnalysisChannel = FourCharCode("anCh");
inline constexpr int32_t kLevelRange = FourCharCode("lvRg");
inline constexpr int32_t kFreqZoom = FourCharCode("frZm");
inline constexpr int32_t kPeakHold = FourCharCode("pkon");
inline constexpr int32_t kPeakHoldTime = FourCharCode("pkTm");
inline constexpr int32_t kPeakFallTime = FourCharCode("pkDm");
inline constexpr int32_t kInstantaneous = FourCharCode("shpk");
inline constexpr int32_t kInstantaneousDecay = FourCharCode("pkDy");
inline constexpr int32_t kShowAverage = FourCharCode("avSh");
inline constexpr int32_t kAveragingTime = FourCharCode("avTm");
inline constexpr int32_t kLogScale = FourCharCode("fscl");
inline constexpr int32_t kAmpScale = FourCharCode("ampS");
inline constexpr int32_t kWeighting = FourCharCode("swgt");
inline constexpr int32_t kFftSize = FourCharCode("ffts");
inline constexpr int32_t kWindowType = FourCharCode("fftw");
inline constexpr int32_t kMemoryStoreButtons = FourCharCode("amsc");
// The code alone does not name the memory slot: a handler must also read b to tell the slots
// apart.
inline constexpr int32_t kMemSlot = FourCharCode("msdc");         // b = slot
inline constexpr int32_t kMemSlotVisible = FourCharCode("memV");  // b = slot
inline constexpr int32_t kThirdOctBarView = FourCharCode("3bar");
inline constexpr int32_t kSpecGain = FourCharCode("sgGn");
inline constexpr int32_t kSpecFloor = FourCharCode("sgFl");
inline constexpr int32_t kBandRange = FourCharCode("brng");
inline constexpr int32_t kDisplayFlag = FourCharCode("pvop");  // b = flag, -1 all
inline constexpr int32_t kColor = FourCharCode("colr");        // b = colour index
inline constexpr int32_t kColorMap = FourCharCode("cmap");     // b = channel
// The three store requests differ only in their last character.
inline constexpr int32_t kStoreInstant = FourCharCode("rqM1");
inline constexpr int32_t kStoreAverage = FourCharCode("rqM2");
inline constexpr int32_t kStorePeakHold = FourCharCode("rqM3");

}  // namespace SpecConfigMsg
