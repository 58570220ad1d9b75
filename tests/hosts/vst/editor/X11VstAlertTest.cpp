// Messages that reach the user while no editor is open (a damaged chunk, an editor that
// cannot open in the window the host names) appear as alert windows under a real X server
// and never hold the host's call; closing or killing those windows never ends the host.
// The host here has a display and does not set KVL_ALERTS_ON_STDERR, as any desktop host.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "hosts/rtas/RtasEnvironment.h"
#include "hosts/vst/QuietHost.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/Alert.h"
#include "platform/vst2/Opcodes.h"
#include "platform/x11/X11AlertPresenter.h"
#include "platform/x11/X11Window.h"
#include "support/PromptCall.h"
#include "support/X11TopLevelWindows.h"

namespace {

constexpr const char* kAlertTitle = "Halvane Audio Works:";
constexpr unsigned long kNoSuchWindow = 0x7ffffff0;

class X11VstAlerts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(server.IsOpen());
        InstallEditionMetaClass(Edition::Multimeter, HostFormat::VST);
        mPrevious = Platform::SetAlertPresenter(nullptr);
        ASSERT_TRUE(Platform::InstallX11AlertPresenterIfDisplay());
        effect = VstAdapter::CreateVstEffect(&QuietHost);
        ASSERT_NE(effect, nullptr);
        Dispatch(Vst2::effOpen);
    }
    void TearDown() override {
        if (effect != nullptr) Dispatch(Vst2::effClose);
        Platform::SetAlertPresenter(mPrevious);
        HVWPluginMetaClass::SetFactory(nullptr);
    }

    std::intptr_t Dispatch(int32_t opcode, intptr_t value = 0, void* ptr = nullptr) const {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    }
    std::vector<char> BankChunk() const {
        void* data = nullptr;
        const intptr_t size = Dispatch(Vst2::effGetChunk, 0, &data);
        if (size <= 0 || data == nullptr) return {};
        return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
    }
    std::intptr_t SetBankChunk(std::vector<char> chunk) const {
        return Dispatch(Vst2::effSetChunk, static_cast<intptr_t>(chunk.size()), chunk.data());
    }
    std::intptr_t OpenEditor(unsigned long parent) const {
        return Dispatch(Vst2::effEditOpen, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)));
    }
    // Half of a saved chunk: a settings text that cannot be read.
    std::vector<char> DamagedChunk() const {
        std::vector<char> chunk = BankChunk();
        chunk.resize(chunk.size() / 2);
        return chunk;
    }
    // What the host is answered with alerts on stderr only.
    std::intptr_t AnswerWithAlertsOnStderr(const std::function<std::intptr_t()>& call) {
        Platform::AlertPresenter* const windows = Platform::SetAlertPresenter(nullptr);
        const std::intptr_t answer = call();
        Platform::SetAlertPresenter(windows);
        return answer;
    }
    // The call's answer, given without waiting for the alert it raises, which is then shown.
    std::intptr_t AnsweredWithAnAlert(const std::function<std::intptr_t()>& call) {
        const std::intptr_t answer = AnsweredPromptly(server, kAlertTitle, call);
        alert = server.WaitForOne(kAlertTitle);
        EXPECT_NE(alert, 0u) << "no alert window on the display";
        return answer;
    }
    void CloseAlert() {
        if (alert != 0) server.PressReturn(alert);
        EXPECT_TRUE(server.WaitForCount(kAlertTitle, 0));
        alert = 0;
    }

    ConfigHome config;
    X11TopLevelWindows server;
    Vst2::AEffect* effect = nullptr;
    Window alert = 0;
    Platform::AlertPresenter* mPrevious = nullptr;
};

TEST_F(X11VstAlerts, ADamagedChunkIsAnsweredAtOnceAsWithAlertsOnStderrWhileItsAlertShows) {
    const std::vector<char> damaged = DamagedChunk();
    ASSERT_FALSE(damaged.empty());
    const std::intptr_t onStderr = AnswerWithAlertsOnStderr([&] { return SetBankChunk(damaged); });
    EXPECT_EQ(AnsweredWithAnAlert([&] { return SetBankChunk(damaged); }), onStderr);
    CloseAlert();
}

TEST_F(X11VstAlerts, AnEditorOpenIntoAWindowThatDoesNotExistIsAnsweredAtOnceWhileItsAlertShows) {
    EXPECT_EQ(AnswerWithAlertsOnStderr([&] { return OpenEditor(kNoSuchWindow); }), 0);
    EXPECT_EQ(AnsweredWithAnAlert([&] { return OpenEditor(kNoSuchWindow); }), 0);
    CloseAlert();
}

// The window manager's close button and a killed client (xkill -id) each end the alert
// window only: the host goes on, and the plug-in saves, loads and opens its editor.
TEST_F(X11VstAlerts, ClosingOrKillingTheAlertLeavesTheHostAndThePluginWorking) {
    const std::vector<char> saved = BankChunk();
    const std::vector<char> damaged = DamagedChunk();
    for (const bool kill : {false, true}) {
        AnsweredWithAnAlert([&] { return SetBankChunk(damaged); });
        ASSERT_NE(alert, 0u);
        if (kill) {
            server.KillClientOf(alert);
        } else {
            server.RequestClose(alert);
        }
        EXPECT_TRUE(server.WaitForCount(kAlertTitle, 0)) << (kill ? "killed" : "closed");
        alert = 0;
    }
    EXPECT_EQ(SetBankChunk(saved), 1);
    const std::vector<char> again = BankChunk();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(SetBankChunk(again), 1);
    Platform::X11Window hostWindow(0, 800, 600, "host");
    ASSERT_EQ(OpenEditor(hostWindow.GetWindowId()), 1);
    for (int i = 0; i < 5; ++i) Dispatch(Vst2::effEditIdle);
    Dispatch(Vst2::effEditClose);
    // And the next message is a window again.
    AnsweredWithAnAlert([&] { return SetBankChunk(damaged); });
    CloseAlert();
}

// No thread of the plug-in outlives its last instance: closing it closes the alert.
TEST_F(X11VstAlerts, TheLastInstanceClosingClosesItsAlert) {
    AnsweredWithAnAlert([&] { return SetBankChunk(DamagedChunk()); });
    ASSERT_NE(alert, 0u);
    Dispatch(Vst2::effClose);
    effect = nullptr;
    EXPECT_TRUE(server.Titled(kAlertTitle).empty());
    alert = 0;
}

}  // namespace
