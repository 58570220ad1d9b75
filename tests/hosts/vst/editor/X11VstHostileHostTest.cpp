// A host that calls every edition's VST effect from several threads at once: its GUI thread
// opens, idles and closes the editor while other threads process audio, save and load bank
// chunks, read program names and change the sample rate; and the same calls shared by
// three threads with no editor at all. Nothing may touch freed memory or race (this runs
// under AddressSanitizer and ThreadSanitizer), and the state after the last load is the
// one loaded. With a display (the virtual X server) the editor opens in a real X11
// window; without one it draws in memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "hosts/vst/effect/VSTPlugin.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/vst2/Opcodes.h"
#include "platform/x11/X11Window.h"
#include "product/meta/EditionInfo.h"
#include "support/FakeClock.h"

namespace {

using Vst2::AEffect;

constexpr int32_t kFrames = 256;
constexpr int kEditorCycles = 4;
constexpr int kIdlesPerCycle = 6;
constexpr int kMinimumRounds = 6;  // of each worker, however fast the editor is

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    switch (opcode) {
        case Vst2::audioMasterVersion: return 2400;
        case Vst2::audioMasterGetProductString: std::strcpy(static_cast<char*>(ptr), "Hostile Host"); return 1;
        default: return 0;
    }
}

struct Effect {
    AEffect* effect = nullptr;

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::vector<char> BankChunk() const {
        void* data = nullptr;
        const intptr_t size = Dispatch(Vst2::effGetChunk, 0, 0, &data);
        if (size <= 0 || data == nullptr) return {};
        return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
    }
    intptr_t SetBankChunk(std::vector<char>& chunk) const {
        return Dispatch(Vst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
    }
    std::string ProgramName() const {
        char name[Vst2::kProgramNameBytes + 8] = {};
        Dispatch(Vst2::effGetProgramName, 0, 0, name);
        return name;
    }
    void SetProgramName(const char* name) const { Dispatch(Vst2::effSetProgramName, 0, 0, const_cast<char*>(name)); }
};

// Runs work on its own thread until stopped, and at least kMinimumRounds times; while the
// host's GUI thread works, one round per step of it (so that no thread starves another).
class Worker {
public:
    Worker(const std::atomic<int>& guiSteps, std::function<void()> round)
        : mThread([this, &guiSteps, round = std::move(round)] {
              for (int done = 0; !mStop.load() || done < kMinimumRounds; ++done) {
                  round();
                  const int seen = guiSteps.load();
                  while (!mStop.load() && guiSteps.load() == seen) std::this_thread::yield();
              }
          }) {}
    ~Worker() { Stop(); }
    void Stop() {
        mStop.store(true);
        if (mThread.joinable()) mThread.join();
    }

private:
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

class VstHostileHost : public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override {
        InstallEditionMetaClass(GetParam(), HostFormat::VST);
        plugin.effect = VstAdapter::CreateVstEffect(&Host);
        ASSERT_NE(plugin.effect, nullptr);
        plugin.Dispatch(Vst2::effOpen);
        plugin.Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        plugin.Dispatch(Vst2::effSetBlockSize, 0, kFrames);
        plugin.Dispatch(Vst2::effMainsChanged, 0, 1);
        // Two states the host saved, told apart by the current program's name.
        plugin.SetProgramName("Alpha");
        alpha = plugin.BankChunk();
        plugin.SetProgramName("Bravo");
        bravo = plugin.BankChunk();
        ASSERT_FALSE(alpha.empty());
        ASSERT_FALSE(bravo.empty());
        if (Platform::X11Window::IsDisplayAvailable()) {
            window = std::make_unique<Platform::X11Window>(0, 900, 700, "hostile host");
        }
    }
    void TearDown() override {
        if (plugin.effect != nullptr) plugin.Dispatch(Vst2::effClose);
        HVWPluginMetaClass::SetFactory(nullptr);
    }

    // The host's audio thread.
    std::unique_ptr<Worker> Audio() {
        return std::make_unique<Worker>(guiSteps, [this, phase = 0.0]() mutable {
            std::vector<float> left(kFrames), right(kFrames);
            for (int32_t i = 0; i < kFrames; ++i, phase += 0.07) {
                left[static_cast<size_t>(i)] = 0.8f * static_cast<float>(std::sin(phase));
                right[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::cos(phase));
            }
            float* channels[2] = {left.data(), right.data()};
            plugin.effect->processReplacing(plugin.effect, channels, channels, kFrames);
        });
    }
    // A session thread that loads and saves, and reads the program names meanwhile.
    std::unique_ptr<Worker> Sessions() {
        return std::make_unique<Worker>(guiSteps, [this] {
            plugin.SetBankChunk(alpha);
            const std::string name = plugin.ProgramName();
            EXPECT_TRUE(name == "Alpha" || name == "Bravo") << name;
            EXPECT_FALSE(plugin.BankChunk().empty());
            plugin.SetBankChunk(bravo);
            char indexed[Vst2::kProgramNameBytes] = {};
            plugin.Dispatch(Vst2::effGetProgramNameIndexed, 0, 0, indexed);
        });
    }
    std::unique_ptr<Worker> Rates() {
        return std::make_unique<Worker>(guiSteps, [this, round = 0]() mutable {
            plugin.Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, (++round % 2) != 0 ? 48000.0f : 44100.0f);
        });
    }

    void OpenEditor() {
        const auto parent = static_cast<std::uintptr_t>(window != nullptr ? window->GetWindowId() : 0);
        ASSERT_EQ(plugin.Dispatch(Vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
        ++guiSteps;
    }
    void IdleEditor(int idles) {
        for (int i = 0; i < idles; ++i) {
            clock.Advance(30);
            plugin.Dispatch(Vst2::effEditIdle);
            ++guiSteps;
        }
    }
    // The state the host reads back is the one it loaded last.
    void ExpectLoaded(const char* name) {
        EXPECT_EQ(plugin.ProgramName(), name);
        const std::vector<char> saved = plugin.BankChunk();
        const std::string text(saved.begin(), saved.end());
        EXPECT_NE(text.find(std::string("name=\"") + name + "\""), std::string::npos) << text.substr(0, 400);
    }

    FakeClock clock{5000000};
    std::atomic<int> guiSteps{0};
    Effect plugin;
    std::vector<char> alpha;
    std::vector<char> bravo;
    std::unique_ptr<Platform::X11Window> window;
};

TEST_P(VstHostileHost, EditorOpensIdlesAndClosesWhileOtherThreadsLoadSaveAndChangeTheRate) {
    {
        auto audio = Audio();
        auto sessions = Sessions();
        auto rates = Rates();
        for (int cycle = 0; cycle < kEditorCycles; ++cycle) {
            OpenEditor();
            IdleEditor(kIdlesPerCycle);
            plugin.Dispatch(Vst2::effEditClose);
            ++guiSteps;
        }
        OpenEditor();
        sessions->Stop();
        rates->Stop();
        audio->Stop();
    }
    // The last load comes from another thread while the editor is open; the editor shows
    // it at its next idles.
    std::thread([this] { EXPECT_EQ(plugin.SetBankChunk(alpha), 1); }).join();
    IdleEditor(3);
    ExpectLoaded("Alpha");
    plugin.Dispatch(Vst2::effEditClose);
    ExpectLoaded("Alpha");
}

TEST_P(VstHostileHost, ThreeThreadsShareTheCallsWithoutAnEditor) {
    {
        auto audio = Audio();
        auto sessions = Sessions();
        auto rates = Rates();
    }
    ExpectLoaded("Bravo");
}

std::string EditionName(const ::testing::TestParamInfo<Edition>& info) {
    return GetEditionInfo(info.param).enumeratorName;
}

INSTANTIATE_TEST_SUITE_P(X11EveryEdition, VstHostileHost, ::testing::ValuesIn(kAllEditions), EditionName);

}  // namespace
