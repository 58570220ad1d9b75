// What the spectrum panel's controls do: configuration setters, the plot's
// reset, the imports of parts of a settings file, reverting the colours and
// the spectrum export.
#include <cmath>
#include <cstdio>
#include <exception>
#include <sstream>

#include "editions/spectrum_analyzer/KavrelSpecFrame.h"
#include "framework/controls/GenericControl.h"
#include "framework/gui/DrawContext.h"
#include "framework/plugin/ErrorDisplay.h"
#include "framework/serialization/ArchiveScopes.h"
#include "framework/serialization/XMLArchive.h"
#include "product/KVLAlarmManager.h"
#include "product/core/Kavrel.h"
#include "product/editor/OpenSettingsFileArchive.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

namespace {

constexpr const char* kNoData = "No data was found.";
const std::vector<std::string> kConfigPath{"KVLGeneralSpecService", "KVLSpecConfig"};

void ReportNoData(Kavrel* core) { ErrorDisplay(core, kNoData, "", 0, 1); }

float Floor(float value) { return std::floor(value); }

// Runs read inside the archive's object at path; false (and nothing read)
// when the archive has no such object.
template <class Read>
bool ReadAtPath(Serialization::XMLArchive& archive, const std::vector<std::string>& path, Read read) {
    Serialization::ArchivePathScope scope(archive, path);
    if (!scope.IsEntered()) return false;
    read();
    return true;
}

// Lets the user choose a settings file and runs read on its archive; a
// cancelled choice does nothing, a file read finds nothing in (false) or
// fails on shows "No data was found.".
// The read runs once the user has chosen (the editor keeps running meanwhile): it
// captures what it needs by value.
template <class Read>
void ImportFromChosenFile(Frame* frame, Kavrel* core, Read read) {
    OpenSettingsFileArchive(frame, [core, read](Serialization::XMLArchive& archive) {
        try {
            if (!read(archive)) ReportNoData(core);
        } catch (...) {
            ReportNoData(core);
        }
    });
}

}  // namespace

void KavrelSpecFrame::OnControlValueChanged(int32_t id, int32_t value, GenericControl* control) {
    // Whatever goes wrong in an action is reported here: no exception leaves
    // the control's broadcast.
    try {
        RunAction(id, value, control);
    } catch (const std::exception& error) {
        ErrorDisplay(mCore, kNoData, error.what(), 0, 1);
    } catch (...) {
        ErrorDisplay(mCore, kNoData, "", 0, 1);
    }
}

void KavrelSpecFrame::RunAction(int32_t id, int32_t value, GenericControl* control) {
    KVLSpecConfig& c = *mConfig;
    switch (id) {
        case kZoom: c.SetFreqZoom(value != 0, true); break;
        case kPeakHold: c.SetPeakHold(value != 0, true); break;
        case kHoldUp:
        case kHoldDown: {
            float t = Floor(c.GetPeakHoldTime() + (id == kHoldUp ? 1.0f : -1.0f));
            if (t < 0.0f) t = -1.0f;
            c.SetPeakHoldTime(t, true);
            break;
        }
        case kFallUp:
        case kFallDown: {
            float t = c.GetPeakFallTime() + (id == kFallUp ? 1.0f : -1.0f);
            if (t < 0.0f) t = 0.0f;
            c.SetPeakFallTime(Floor(t), true);
            break;
        }
        case kResetPeak:
            if (mPlot != nullptr) mPlot->ResetSpectrumCurves();
            break;
        case kInstant: c.SetInstantaneous(value != 0, true); break;
        case kDecayUp:
        case kDecayDown:
            c.SetInstantaneousDecayTime(Floor(c.GetInstantaneousDecayTime() + (id == kDecayUp ? 1.0f : -1.0f)), true);
            break;
        case kAverage:
        case kAverageBars: c.SetShowAverage(value != 0, true); break;
        case kAvgTimeUp:
        case kAvgTimeDown:
            c.SetAveragingTime(Floor(c.GetAveragingTime() + (id == kAvgTimeUp ? 1.0f : -1.0f)), true);
            break;
        case kGainUp:
        case kGainDown: c.SetSpecGain(c.GetSpecGain() + (id == kGainUp ? 1.0f : -1.0f), true); break;
        case kFloorUp:
        case kFloorDown: c.SetSpecFloor(c.GetSpecFloor() + (id == kFloorUp ? 1.0f : -1.0f), true); break;
        case kFftSizeUp:
        case kFftSizeDown: {
            const int32_t old = c.GetFftSize();
            const int32_t size = std::clamp(id == kFftSizeUp ? old * 2 : old / 2, 512, 8192);
            // An unchanged size restarts nothing and publishes nothing.
            if (size != old) c.SetFftSize(size, true);
            break;
        }
        case kWindowUp:
        case kWindowDown: {
            int32_t w = c.GetWindowType() + (id == kWindowUp ? 1 : -1);
            if (w == 4) w = 0;
            if (w == -1) w = 3;
            c.SetWindowType(std::clamp(w, 0, 3), true);
            break;
        }
        case kWeighting: c.SetSpecWeighting(value, true); break;
        case kMemory0:
        case kMemory0 + 1:
        case kMemory0 + 2: {
            const int32_t slot = id - kMemory0;
            if (GetUIRoot() != nullptr && GetUIRoot()->IsShiftDown()) {
                c.ClearMemSlot(slot, true);
                // The button keeps the look it had before the click.
                if (control != nullptr) control->SetValueQuietly(value == 0 ? 1 : 0);
                if (auto* frame = dynamic_cast<Frame*>(control)) frame->Redraw();
            } else {
                c.SetMemSlotVisible(slot, value != 0, true);
            }
            break;
        }
        case kSaveInstant:
            if (value == 1) c.RequestInstantMemorySave();
            break;
        case kSavePeakHold:
            if (value == 1) c.RequestPeakHoldMemorySave();
            break;
        case kSaveAverage:
            if (value == 1) c.RequestAverageMemorySave();
            break;
        case kSaveSlot0:
        case kSaveSlot0 + 1:
        case kSaveSlot0 + 2:
            // The selectors act through the save-location controllers they are attached to.
            break;
        case kLogScale: c.SetLogScale(value != 0, true); break;
        case kAmpScale: c.SetAmpScale(value, true); break;
        case kImportSlots: ImportMemorySlots(); break;
        case kImportColors: ImportViewColors(); break;
        case kImportSettings: ImportViewSettings(); break;
        case kRevertColors: RevertColors(); break;
        case kDisplayFlag0:
        case kDisplayFlag0 + 1:
        case kDisplayFlag0 + 2:
        case kDisplayFlag0 + 3: c.SetDisplayFlag(id - kDisplayFlag0, value != 0, true); break;
        case kExport: ExportSpectrum(); break;
        case kChannel: c.SetAnalysisChannel(value, true); break;
        case kBarView: c.SetThirdOctBarView(value, true); break;
        case kView: c.SetSpectrumView(value, true); break;
        default: break;
    }
}

void KavrelSpecFrame::ImportViewSettings() {
    ImportFromChosenFile(this, mCore, [this](Serialization::XMLArchive& archive) {
        const bool found = ReadAtPath(archive, kConfigPath, [&] { mConfig->ReadViewSettings(archive); });
        // The band-level alarms are imported even from a file without the
        // spectrum configuration (which is still reported as no data).
        if (mConfig->GetSpectrumView() == KVLSpecConfig::ana3rdOct) {
            ReadAtPath(archive, {Kavrel::kAlarmManagerObjectName}, [&] {
                mCore->GetAlarmManager()->ReadReplacingSeverity({"spectrum.band_level.L", "spectrum.band_level.R"},
                                                                archive, 0);
            });
        }
        return found;
    });
}

void KavrelSpecFrame::ImportViewColors() {
    if (mConfig->GetSpectrumView() == KVLSpecConfig::anaSpectrogram) return;
    ImportFromChosenFile(this, mCore, [this](Serialization::XMLArchive& archive) {
        return ReadAtPath(archive, kConfigPath, [&] { mConfig->ReadViewColors(archive); });
    });
}

void KavrelSpecFrame::ImportMemorySlots() {
    const int32_t view = mConfig->GetSpectrumView();
    if (view == KVLSpecConfig::anaSpectrogram) return;
    std::vector<std::string> path = kConfigPath;
    path.emplace_back(view == KVLSpecConfig::anaFFT ? "anaFFT.memory_slots" : "ana3rdOct.memory_slots");
    ImportFromChosenFile(this, mCore, [this, path](Serialization::XMLArchive& archive) {
        return ReadAtPath(archive, path, [&] {
            // Every slot is read before any is stored: a damaged slot changes none.
            std::vector<std::pair<int32_t, KVLSpecConfig::MemSlotData>> found;
            for (int32_t i = 0; i < 3; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "memory[slot%d]", static_cast<int>(i));
                if (!archive.HasAttribute(name)) continue;
                KVLSpecConfig::MemSlotData slot;
                slot.ReadObject(archive, name);
                if (slot.HoldsCurve()) found.emplace_back(i, std::move(slot));
            }
            for (const auto& [i, slot] : found) mConfig->SetMemSlot(i, slot, true);
        });
    });
}

void KavrelSpecFrame::RevertColors() {
    // The user's default-settings file, not the factory programs: without one
    // the colours go back to the built-in sets.
    const std::string& text = mCore->GetDefaultSettingsFileText();
    if (text.empty()) {
        mConfig->ResetViewColors();
        return;
    }
    Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    if (!ReadAtPath(archive, kConfigPath, [&] { mConfig->ReadViewColors(archive); })) ReportNoData(mCore);
}

void KavrelSpecFrame::ExportSpectrum() {
    if (mPlot == nullptr) return;
    std::ostringstream name;
    name << "KAVREL Spectrum Export.txt";
    std::ostringstream out;
    SpectrumExportWriter(*mPlot, *mCore, *mConfig, out);
    const std::string text = out.str();
    DrawContext* window = GetUIRoot() != nullptr ? GetUIRoot()->GetWindowContext() : nullptr;
    if (window != nullptr) {
        window->SaveSettingsFile(text.c_str(), static_cast<std::uint32_t>(text.size() + 1), name.str(), ".txt", true);
    }
    Redraw();
    if (GetUIRoot() != nullptr && GetUIRoot()->GetMainFrame() != nullptr) GetUIRoot()->GetMainFrame()->Invalidate();
}
