#pragma once
// The third-octave filter bank: per band a Butterworth band-pass (order 6, the
// top band a third-order high-pass) with peak and RMS measurement, and a
// seventh-order elliptic decimator by two between octaves. Every group of three
// bands below the top band reuses the first group's coefficients at half the
// previous rate, so the whole bank costs about twice its top octave.
//
// Contract:
// - BuildThirdOctaveBank computes coefficients on its first use per base rate
//   (host or GUI thread) and sizes vectors: never on the audio thread.
// - ThirdOctBandKernel*, ThirdOctDecimate and ThirdOctKeepEveryNth run on the
//   audio thread: no allocation, no lock, state only in the records passed in.
// - Coefficient pointers in the records point at constant tables that live for
//   the whole program; records may be copied freely.
//
// Where things live: the design and the bank in ThirdOctaveFilterBank.cpp; the
// kernels' plain C++ bodies (the reference) in ThirdOctaveBandKernels.cpp,
// their SSE2 bodies in ThirdOctaveBandKernelsSse2.cpp; ThirdOctaveFilterBankPlain.h
// names the plain bodies so that tests compare the two.
#include <cstdint>
#include <vector>

namespace Kvl::Spectrum {

struct BandFilterRecord {
    const float* b = nullptr;     // b0 .. b(order)
    const float* a = nullptr;     // a0 .. a(order); a0 = 1 and unused
    float inputHistory[8] = {};   // most recent first
    float outputHistory[8] = {};  // most recent first
    int32_t order = 0;
    int32_t rmsWindow = 1;
    float windowScale = 1.0f;
    float runningSum = 0.0f;
    int32_t runningCount = 0;
    float rmsLevel = 0.0f;
};

struct DecimatorRecord {
    const float* b = nullptr;
    const float* a = nullptr;
    float inputHistory[8] = {};
    float outputHistory[8] = {};
    int32_t order = 7;
};

// Runs one band filter over count samples, updates its RMS measurement and
// returns the largest |output| of this call (0 for count <= 0).
using ThirdOctBandKernelFn = float (*)(BandFilterRecord& record, const float* input, int32_t count);
float ThirdOctBandKernelAnyOrder(BandFilterRecord& record, const float* input, int32_t count);
float ThirdOctBandKernelOrder6(BandFilterRecord& record, const float* input, int32_t count);

// The filter histories of one order-6 band for both channels, side by side:
// channel c in lane c, most recent first, each value a float held as the double
// the filter widens it to anyway. The group kernel keeps a band's histories
// here between calls, so a call loads and stores them without conversions.
struct BandPairHistory {
    alignas(16) double x[6][2] = {};
    alignas(16) double y[6][2] = {};
};
// Moves one channel's histories between a record and lane `lane` of a pair.
void LoadBandPairHistory(const BandFilterRecord& record, int32_t lane, BandPairHistory& history);
void StoreBandPairHistory(const BandPairHistory& history, int32_t lane, BandFilterRecord& record);

// A filter's coefficients for the kernels that run two channels side by side:
// each value widened to double (as the kernels compute) and held in both lanes.
// Filled once, off the audio thread, so a host call converts none.
struct PairCoefficients {
    alignas(16) double b[8][2] = {};
    alignas(16) double a[8][2] = {};
};
// Widens b[0 .. order] and a[0 .. order] (order at most 7).
void WidenCoefficients(const float* b, const float* a, int32_t order, PairCoefficients& wide);

// Up to three order-6 bands of one group over one or two channels at once:
// band i of channel c filters with filters[i] and histories[i] (lane c) and
// measures into records[c][i] (only its RMS fields; its histories are not
// used), fed from input[c] (count samples, the same for both channels). lanes
// picks the channels: 1 channel 0, 2 channel 1, 3 both; a channel left out is
// neither read nor changed (its input and records may be null). peaks[c][i],
// the records and the histories end bit for bit as after one
// ThirdOctBandKernelOrder6 call per band and channel; the filters run side by
// side, so a host call costs a fraction of the separate calls.
inline constexpr int32_t kThirdOctGroupBands = 3;
void ThirdOctBandKernelOrder6Group(BandFilterRecord* const records[2][kThirdOctGroupBands],
                                   BandPairHistory* const histories[kThirdOctGroupBands],
                                   const PairCoefficients* filters, int32_t bands, const float* const input[2],
                                   int32_t lanes, int32_t count, float peaks[2][kThirdOctGroupBands]);

// The top band (third order) over one or two channels at once, as the group
// kernel runs one band: records[c] measures (its RMS fields only), the
// histories live in lane c of `history`, peaks[c] gets the call's peak.
// Everything ends bit for bit as after one ThirdOctBandKernelAnyOrder call per
// channel taking part.
void ThirdOctBandKernelOrder3Pair(BandFilterRecord* const records[2], BandPairHistory& history,
                                  const PairCoefficients& filter, const float* const input[2], int32_t lanes,
                                  int32_t count, float peaks[2]);

// The decimator's histories for both channels, side by side as in
// BandPairHistory (channel c in lane c, most recent first).
struct DecimatorPairHistory {
    alignas(16) double x[7][2] = {};
    alignas(16) double y[7][2] = {};
};
// Moves one channel's histories between a record and lane `lane` of a pair.
void LoadDecimatorPairHistory(const DecimatorRecord& record, int32_t lane, DecimatorPairHistory& history);
void StoreDecimatorPairHistory(const DecimatorPairHistory& history, int32_t lane, DecimatorRecord& record);

// The bank below its top band for both channels at once, sample by sample:
// each input sample runs through group 0 and the first decimator, and each
// sample a decimator keeps runs through the next group and decimator, so a
// host call sets up nothing per stage. Group g measures its bands with
// groups[g] (band i of the group is band index firstBand - i, filtered with
// filters[i]); decimator g (groups - 1 of them) uses decimators[g] and
// phases[g], the same phase for both channels. peaks[c][band] must start at 0
// and end as the largest |output| of the call; candidateSeen[c][band] likewise
// starts false. Everything ends bit for bit as after the stage-by-stage
// kernels over the same samples.
struct ThirdOctCascadeGroup {
    BandFilterRecord* records[2][kThirdOctGroupBands] = {};
    BandPairHistory* histories[kThirdOctGroupBands] = {};
    int32_t bands = 0;
    int32_t firstBand = 0;
};
void ThirdOctCascadePair(const ThirdOctCascadeGroup* groups, int32_t groupCount, DecimatorPairHistory* decimators,
                         int32_t* phases, const PairCoefficients* filters, const PairCoefficients& decimatorFilter,
                         const float* const input[2], int32_t count, float* const peaks[2],
                         bool* const candidateSeen[2]);

// The bank's analysis per base rate (32000, 44100 or 48000): the channel-0
// records, their kernels, the decimators with their phases, and the stage list
// (a value >= 0 measures that band index, -1 decimates by two).
struct ThirdOctaveBank {
    int32_t baseRate = 0;
    std::vector<BandFilterRecord> bands;
    std::vector<ThirdOctBandKernelFn> kernels;
    std::vector<DecimatorRecord> decimators;
    std::vector<int32_t> decimatorPhases;
    std::vector<int32_t> stages;
    // The top band's filter, the order-6 filters of every group (group band
    // i uses groupFilters[i]) and the decimator, widened for the side-by-side
    // kernels.
    PairCoefficients topFilter;
    PairCoefficients groupFilters[kThirdOctGroupBands];
    PairCoefficients decimatorFilter;
};

// Number of bands of the bank for a base rate: 30 at 32000, 31 at 44100 and
// 48000, 0 for any other rate.
int32_t ThirdOctaveBandCountForRate(int32_t baseRate);

// Fills the bank for 32000, 44100 or 48000 and returns true; any other rate
// empties it and returns false.
bool BuildThirdOctaveBank(int32_t baseRate, ThirdOctaveBank& bank);

// Coefficients of one bank, for tests and tools: the top high-pass (4 + 4), the
// upper, middle and lower band-pass filters (7 + 7 each), the decimator (8 + 8).
struct ThirdOctaveCoefficients {
    float topB[4], topA[4];
    float bandB[3][7], bandA[3][7];
    float decimatorB[8], decimatorA[8];
};
// The coefficients for a supported base rate, or none.
const ThirdOctaveCoefficients* GetThirdOctaveCoefficients(int32_t baseRate);

// Pre-decimation of the high host rates: a sixth-order low-pass (double
// coefficients) then every factor-th sample. None for other rates.
struct PreDecimationSpec {
    int32_t hostRate;
    int32_t factor;    // 2 or 4
    int32_t baseRate;  // the bank that follows
    const double* b;   // 7 coefficients
    const double* a;   // 7 coefficients, a0 = 1
    int32_t order;     // 6
};
const PreDecimationSpec* GetPreDecimationSpec(int32_t hostRate);

// The base rate of the bank for a host rate (32000, 44100 or 48000), or 0 when
// the rate has no bank.
int32_t ThirdOctaveBaseRateFor(int32_t hostRate);

}  // namespace Kvl::Spectrum

// Filters count samples with the decimator and writes every second output (the
// second of each pair; the phase 0/1 lives on across blocks). Returns the
// number written. output may equal input.
int32_t ThirdOctDecimate(Kvl::Spectrum::DecimatorRecord& record, const float* input, float* output, int32_t count,
                         int32_t& phase);

// One decimator over one or two channels at once, side by side: lane c
// filters input[c] with `filter` and history lane c into output[c] (count
// samples, the same phase for both). lanes as for the group kernel; a channel
// left out is neither read, written nor changed. Histories, outputs and the
// phase end bit for bit as after one ThirdOctDecimate call per channel taking
// part. Returns the number written per channel. output may equal input.
int32_t ThirdOctDecimatePair(Kvl::Spectrum::DecimatorPairHistory& history,
                             const Kvl::Spectrum::PairCoefficients& filter, const float* const input[2],
                             float* const output[2], int32_t lanes, int32_t count, int32_t& phase);

// Keeps every factor-th sample of buf[0 .. count-1], moved down in place. The
// counter starts at `phase` (0 .. factor-1) and keeps the sample at which it
// reaches factor. Returns the number kept, which is what follows in the block
// (not count / factor: a block whose length is not a multiple of the factor
// keeps one sample more or less depending on the phase); the counter after the
// block is stored in nextPhase.
int32_t ThirdOctKeepEveryNth(float* buf, int32_t count, int32_t factor, int32_t phase, int32_t& nextPhase);
