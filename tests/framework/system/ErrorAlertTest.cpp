/*
 * Checks how error alerts are built and shown. FormatErrorAlertText lays out a caption, a message
 * and a number as the alert body, and ErrorAlertIcon maps a severity to an icon. ShowErrorAlert
 * hands a title, that body and that icon to whichever Platform::AlertPresenter is installed. The
 * last test installs both a recording presenter and a fake meta-class factory, and clears both at
 * its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/system/ErrorAlert.h"
#include "support/FakeMetaClass.h"

struct AlertTextCase {
    const char* caption;
    const char* message;
    long number;
    std::string expected;
};

TEST(ErrorAlert, TextTable) {
    // Traced from the table: with a message, the caption heads the text; without one, the caption
    // takes the message's place between a leading newline and eight spaces. A nonzero number
    // follows as " : n" after a message, or as " (n)" after a bare caption.
    const AlertTextCase cases[] = {
        {"Cap", "Msg", 0, "Cap\n\nMsg\n\n"},
        {"Cap", nullptr, 0, "\nCap        \n\n"},
        {"Cap", "Msg", -7003, "Cap\n\nMsg : -7003    \n\n"},
        {"Cap", nullptr, 42, "\nCap (42)        \n\n"},
        {nullptr, nullptr, 0, "\n        \n\n"},
    };
    for (const AlertTextCase& c : cases) {
        EXPECT_EQ(FormatErrorAlertText(c.caption, c.message, c.number), c.expected);
    }
}

// The whole 5000-character message must come back, with the number appended after it.
TEST(ErrorAlert, LongMessageIsNotCut) {
    const std::string message(5000, 'm');
    const std::string text = FormatErrorAlertText("Cap", message.c_str(), 12);
    EXPECT_EQ(text, "Cap\n\n" + message + " : 12    \n\n");
}

// Only severities 0, 1 and 2 get an icon; 3 and negative values both give None.
TEST(ErrorAlert, IconBySeverity) {
    EXPECT_EQ(ErrorAlertIcon(0), Platform::AlertIcon::Exclamation);
    EXPECT_EQ(ErrorAlertIcon(1), Platform::AlertIcon::Information);
    EXPECT_EQ(ErrorAlertIcon(2), Platform::AlertIcon::Stop);
    EXPECT_EQ(ErrorAlertIcon(3), Platform::AlertIcon::None);
    EXPECT_EQ(ErrorAlertIcon(-1), Platform::AlertIcon::None);
}

namespace {
// Keeps the last title, text and icon it was given and counts the calls, so ShowErrorAlert can be
// checked without a real dialog.
struct RecordingPresenter : Platform::AlertPresenter {
    void Show(const std::string& t, const std::string& x, Platform::AlertIcon i) override {
        title = t;
        text = x;
        icon = i;
        ++shown;
    }
    std::string title;
    std::string text;
    Platform::AlertIcon icon = Platform::AlertIcon::None;
    int shown = 0;
};
}  // namespace

TEST(ErrorAlert, ShowsTitledWithTheEditionAndReleasesTheMetaClass) {
    RecordingPresenter presenter;
    Platform::SetAlertPresenter(&presenter);
    InstallFakeMetaClassFactory("KVL Statistics");
    // The caption argument is null, so the message is laid out the way a caption-only alert is, as
    // the expected body shows; a reference count of 0 afterwards shows the meta class fetched for
    // the title was released.
    ShowErrorAlert(nullptr, "Unable to load settings.", nullptr, 0, 1);
    EXPECT_EQ(presenter.shown, 1);
    EXPECT_EQ(presenter.title, "Halvane Audio Works: KVL Statistics");
    EXPECT_EQ(presenter.text, "\nUnable to load settings.        \n\n");
    EXPECT_EQ(presenter.icon, Platform::AlertIcon::Information);
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);

    // With no factory there is no edition name, and the title ends right after the colon.
    HVWPluginMetaClass::SetFactory(nullptr);  // no edition: still shown
    ShowErrorAlert(nullptr, "C", "M", 0, 2);
    EXPECT_EQ(presenter.shown, 2);
    EXPECT_EQ(presenter.title, "Halvane Audio Works: ");
    // Unhooks the presenter so later tests do not write into this stack object.
    Platform::SetAlertPresenter(nullptr);
}
