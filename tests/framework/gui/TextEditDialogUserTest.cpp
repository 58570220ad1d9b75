/*
 * Checks the two-way link between a text-edit user and its proxy. The proxy forwards CanEdit and
 * EditFinished to the user while both exist, and whichever side is destroyed first clears the
 * other's pointer, so a late call through the proxy reaches nobody. A user keeps one proxy, and a
 * newer proxy detaches the older one. An offscreen world asked to open an editor deletes the proxy
 * it is handed without calling the user.
 */
#include "framework/gui/TextEditDialogUser.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/gui/OGWorld.h"

namespace {

struct RecordingUser : TextEditDialogUser {
    int finished = 0;
    std::string last;
    bool canEdit = true;
    bool CanEdit(const std::string&) override { return canEdit; }
    void EditFinished(const std::string* text) override {
        ++finished;
        // A null text is recorded as "<cancelled>", so a cancel can be told apart from confirming
        // an empty string.
        last = text != nullptr ? *text : "<cancelled>";
    }
};

TEST(TextEditDialogUserTest, TheProxyForwardsWhileTheUserLives) {
    RecordingUser user;
    TextEditDialogUserProxy proxy(&user);
    EXPECT_EQ(user.GetProxy(), &proxy);
    const std::string text = "-6.0";
    proxy.EditFinished(&text);
    proxy.EditFinished(nullptr);
    EXPECT_EQ(user.finished, 2);
    EXPECT_EQ(user.last, "<cancelled>");
    user.canEdit = false;
    EXPECT_FALSE(proxy.CanEdit("x"));
}

TEST(TextEditDialogUserTest, AUserDestroyedFirstIsNeverCalled) {
    auto user = std::make_unique<RecordingUser>();
    TextEditDialogUserProxy proxy(user.get());
    user.reset();
    EXPECT_EQ(proxy.GetUser(), nullptr);
    // Once the user is gone, CanEdit answers false instead of forwarding.
    EXPECT_FALSE(proxy.CanEdit("x"));
    proxy.EditFinished(nullptr);  // nothing to call; must not touch the dead user
}

TEST(TextEditDialogUserTest, AProxyDestroyedFirstIsForgotten) {
    RecordingUser user;
    { TextEditDialogUserProxy proxy(&user); }
    EXPECT_EQ(user.GetProxy(), nullptr);
}

TEST(TextEditDialogUserTest, ANewProxyDetachesTheOlderOne) {
    auto user = std::make_unique<RecordingUser>();
    TextEditDialogUserProxy older(user.get());
    auto newer = std::make_unique<TextEditDialogUserProxy>(user.get());
    EXPECT_EQ(older.GetUser(), nullptr);
    EXPECT_EQ(user->GetProxy(), newer.get());
    newer.reset();
    user.reset();
    older.EditFinished(nullptr);  // would reach a destroyed user if it had kept the pointer
}

TEST(TextEditDialogUserTest, AnOffscreenContextDeletesTheProxyAndOpensNothing) {
    RecordingUser user;
    OGWorld world(Rect{0, 0, 4, 4});
    world.OpenTextEditor(Rect{0, 0, 4, 4}, "abc", new TextEditDialogUserProxy(&user));
    EXPECT_EQ(user.GetProxy(), nullptr);
    EXPECT_EQ(user.finished, 0);
}

}  // namespace
