// The window class shared by a module's window contexts: registered with the first,
// unregistered with the last, and left consistent when a context fails half-way.
#include "framework/gui/WindowClassRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "framework/core/AppFrameException.h"

namespace {

constexpr const char* kClass = "Test Window Class";

// A context whose construction fails after the class use when fail is set (as a window
// that cannot be created does).
struct Context {
    explicit Context(bool fail) : use(kClass, "TestContext", 67) {
        if (fail) throw std::runtime_error("no window");
        use.Commit(this);
    }
    WindowClassUse use;
};

TEST(WindowClassRegistry, RegisteredWhileAnyContextLives) {
    EXPECT_FALSE(WindowClassRegistry::IsRegistered(kClass));
    auto first = std::make_unique<Context>(false);
    auto second = std::make_unique<Context>(false);
    EXPECT_TRUE(WindowClassRegistry::IsRegistered(kClass));
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(kClass), 2);
    EXPECT_TRUE(WindowClassRegistry::IsLive(kClass, first.get()));
    first.reset();
    EXPECT_TRUE(WindowClassRegistry::IsRegistered(kClass));
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(kClass), 1);
    second.reset();
    EXPECT_FALSE(WindowClassRegistry::IsRegistered(kClass));
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(kClass), 0);
}

TEST(WindowClassRegistry, AFailedFirstContextLeavesNothingRegistered) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_THROW(Context(true), std::runtime_error);
        EXPECT_FALSE(WindowClassRegistry::IsRegistered(kClass));
    }
    Context working(false);  // a later context still registers the class
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(kClass), 1);
    EXPECT_THROW(Context(true), std::runtime_error);
    EXPECT_TRUE(WindowClassRegistry::IsRegistered(kClass));
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(kClass), 1);
}

TEST(WindowClassRegistry, ContextsWithoutAClassUseNone) {
    WindowClassUse none("", "TestContext", 67);
    none.Commit(&none);
    EXPECT_FALSE(WindowClassRegistry::IsRegistered(""));
    EXPECT_FALSE(none.IsLive());
}

}  // namespace
