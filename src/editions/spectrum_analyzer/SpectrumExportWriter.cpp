// The spectrum export text: what the plot shows now, as tab-separated columns
// for people and spreadsheets (live curves and the shown memory slots of the
// current view).
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "editions/spectrum_analyzer/KavrelSpecFrame.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/KavrelSpecService.h"
#include "spectrum/kernels/ThirdOctaveBands.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

namespace {

// Separator line written above and below every header block.
constexpr const char* kRule = "-----------------------------------------------------------";

// A curve's value at i, or nothing when the curve is too short (a slot
// from a hand-edited file): the column is left out of that row.
void Column(std::ostream& out, const std::vector<float>* curve, size_t i) {
    // A missing or short curve leaves no cell at all, so any later cells in that row move one
    // column left.
    if (curve != nullptr && i < curve->size()) out << '\t' << (*curve)[i];
}

// The channel buffers a live column reads: left 0, right 1, both 0 and 1,
// mix in `mixBuffer`.
std::vector<int32_t> LiveBuffers(int32_t channel, int32_t mixBuffer) {
    // Any channel value other than 1, 2 or 3 is treated as left.
    switch (channel) {
        case 1: return {1};
        case 2: return {0, 1};
        case 3: return {mixBuffer};
        default: return {0};
    }
}

// Header labels come out in the same order as LiveBuffers, so each label sits over its column.
void FamilyLabels(std::ostream& out, int32_t channel, const char* family) {
    switch (channel) {
        case 1: out << "\tR " << family << " (dB)"; break;
        case 2: out << "\tL " << family << " (dB)\tR " << family << " (dB)"; break;
        case 3: out << "\tLR Mix " << family << " (dB)"; break;
        default: out << "\tL " << family << " (dB)"; break;
    }
}

// Same channel mapping as SlotCurves, so the slot headers align with the slot columns.
void SlotLabels(std::ostream& out, int32_t channel) {
    switch (channel) {
        case 1: out << "\tR (dB)"; break;
        case 2: out << "\tL (dB)\tR (dB)"; break;
        case 3: out << "\tLR Mix (dB)"; break;
        default: out << "\tL (dB)"; break;
    }
}

// The slot's curves for its channel: 0 curve 0, 1 curve 1, 2 curves 0 and 1,
// mix curve `mixCurve`.
std::vector<const std::vector<float>*> SlotCurves(const KVLSpecConfig::MemSlotData& slot, int32_t mixCurve) {
    // An index past the slot's stored curves gives null, and Column then writes nothing.
    auto curve = [&](size_t k) { return k < slot.vec.size() ? &slot.vec[k] : nullptr; };
    switch (slot.analysisChannel) {
        case 1: return {curve(1)};
        case 2: return {curve(0), curve(1)};
        case 3: return {curve(static_cast<size_t>(mixCurve))};
        default: return {curve(0)};
    }
}

// An unknown type prints an empty label after "data type: ".
const char* SlotTypeLabel(int32_t type) {
    switch (type) {
        case 0: return "Peak";
        case 1: return "Average";
        case 2: return "Peak Hold";
        default: return "";
    }
}

void SlotHeader(std::ostream& out, int32_t number, const KVLSpecConfig::MemSlotData& slot) {
    out << kRule << '\n';
    out << "memory " << number << '\n';
    out << "data type: " << SlotTypeLabel(slot.type) << '\n';
    out << "Fs: " << slot.fs << '\n';
    out << "Bands: " << slot.bands << '\n';
    out << "Weighting: " << KVLSpecConfig::GetWeightingName(slot.specWeighting) << '\n';
    out << kRule << '\n';
}

// Array position is the family index that liveCurve uses: 0 Peak, 1 Peak Hold, 2 Average.
struct Family {
    bool on;
    const char* label;
};

}  // namespace

// Writes a header, the live curves as rows and then one block per shown memory slot. For views
// other than FFT and third-octave, only the header is written.
void SpectrumExportWriter(const KVLSpecPlotFrame& plot, Kavrel& core, const KVLSpecConfig& config, std::ostream& out) {
    // Every float prints with one decimal, so a rate of 48000 gives "48000.0". Frequencies are
    // cast to int64 first and print without decimals.
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(1);
    const int32_t view = config.GetSpectrumView();
    {
        // The product line is written only when meta data exists; otherwise that line stays empty.
        MetaClassHolder meta;
        out << kRule << '\n';
        if (meta.Get() != nullptr) {
            out << meta->GetProductName() << ' ' << meta->GetVersion() << ", " << meta->GetNotice();
        }
        out << '\n';
    }
    if (view == KVLSpecConfig::anaFFT) out << "FFT Analysis Data Export\n";
    if (view == KVLSpecConfig::ana3rdOct) out << "Third Octave Analysis Data Export\n";
    out << kRule << '\n' << '\n';
    // Other views end here, after the separator and without a title line.
    if (view != KVLSpecConfig::anaFFT && view != KVLSpecConfig::ana3rdOct) return;

    ServiceList* services = core.GetServiceList();
    // Without the service list or the FFT service, the rate is 0, so every FFT frequency prints as
    // 0.
    KavrelSpecService* fft = services != nullptr ? services->GetService<KavrelSpecService>() : nullptr;
    Kavrel3rdOctAnalysisService* oct =
        services != nullptr ? services->GetService<Kavrel3rdOctAnalysisService>() : nullptr;
    const float rate = fft != nullptr ? fft->GetSampleRate() : 0.0f;
    const int32_t channel = config.GetAnalysisChannel();
    const Family families[3] = {
        {config.GetInstantaneous(), "Peak"}, {config.GetPeakHold(), "Peak Hold"}, {config.GetShowAverage(), "Average"}};
    const bool isFft = view == KVLSpecConfig::anaFFT;

    out << kRule << '\n'
        << "real time data\n"
        << "Fs: " << rate << '\n';
    if (isFft) {
        out << "FFT Size: " << config.GetFftSize() << '\n';
        out << "FFT Window: " << KVLSpecConfig::GetWindowName(config.GetWindowType()) << '\n';
    }
    out << "Weighting: " << KVLSpecConfig::GetWeightingName(config.GetSpecWeighting()) << '\n' << kRule << '\n';
    out << (isFft ? "Freq (Hz)" : "ISO Band\tISO Freq (Hz)");
    for (const Family& f : families) {
        if (f.on) FamilyLabels(out, channel, f.label);
    }
    out << '\n';

    // The mix buffer index is 1 in the FFT view and 0 in the third-octave view.
    const std::vector<int32_t> buffers = LiveBuffers(channel, isFft ? 1 : 0);
    // Family 0 reads the instant curve, 1 the peak curve and 2 the average curve. The FFT view
    // uses per-bin curves and the third-octave view uses per-band curves.
    auto liveCurve = [&](int family, int32_t buffer) -> const std::vector<float>* {
        if (isFft) {
            return family == 0   ? &plot.GetInstantCurve(buffer)
                   : family == 1 ? &plot.GetPeakCurve(buffer)
                                 : &plot.GetAverageCurve(buffer);
        }
        return family == 0   ? &plot.GetBandInstant(buffer)
               : family == 1 ? &plot.GetBandPeak(buffer)
                             : &plot.GetBandAverage(buffer);
    };
    // FFT rows cover half the size, so 2048 gives 1024 rows. Third-octave rows come from the
    // service's band count, or 0 rows when that service is absent.
    const int32_t rows = isFft ? config.GetFftSize() / 2 : (oct != nullptr ? oct->GetBandCount() : 0);
    for (int32_t i = 0; i < rows; ++i) {
        if (isFft) {
            // Bin frequency is i / size * rate, truncated: with size 1024 and rate 48000, i = 10
            // gives 468.75, printed as 468.
            out << static_cast<int64_t>(static_cast<double>(i) / config.GetFftSize() * rate);
        } else {
            // Rows are numbered from band 13, so row 0 is band 13 followed by its label.
            out << 13 + i << '\t' << ThirdOctaveBandLabel(13 + i);
        }
        for (int family = 0; family < 3; ++family) {
            if (!families[family].on) continue;
            // Cells go family by family, then buffer by buffer, which is the order the header
            // labels were written in.
            for (int32_t buffer : buffers) Column(out, liveCurve(family, buffer), static_cast<size_t>(i));
        }
        out << '\n';
    }
    out << '\n';

    // A slot's number is its index plus one, so skipped slots leave gaps in the numbering.
    for (int32_t s = 0; s < KVLSpecConfig::kSlotsPerView; ++s) {
        const KVLSpecConfig::MemSlotData& slot = config.GetMemSlot(s);
        // A slot is written only if it belongs to the current view, is visible and holds a curve.
        if (slot.view != view || !slot.visible || !slot.HoldsCurve()) continue;
        SlotHeader(out, s + 1, slot);
        out << (isFft ? "Freq (Hz)" : "ISO Band\tISO Freq (Hz)");
        SlotLabels(out, slot.analysisChannel);
        out << '\n';
        // Slot curves follow the slot's own channel, not the live one.
        const auto curves = SlotCurves(slot, isFft ? 1 : 0);
        // A slot from a file may state any size: no more rows than a view has.
        const int32_t slotRows = isFft ? std::clamp(slot.bands, 0, 8192) / 2 : std::clamp(slot.bands, 0, 31);
        for (int32_t i = 0; i < slotRows; ++i) {
            if (isFft) {
                // Frequency uses the slot's unclamped band count with the live rate. A band count
                // of 0 never gets here, because the clamp already gave 0 rows.
                out << static_cast<int64_t>(static_cast<double>(i) / slot.bands * rate);
            } else {
                out << 13 + i << '\t' << ThirdOctaveBandLabel(13 + i);
            }
            for (const auto* curve : curves) Column(out, curve, static_cast<size_t>(i));
            out << '\n';
        }
        out << '\n';
    }
}
