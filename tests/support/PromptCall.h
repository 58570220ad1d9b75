#pragma once
// Runs a host call on a thread of its own and waits (at most about ten seconds) for its
// answer. A call that is still waiting then (a window held it for a person) fails the
// test: the windows with the given title are answered with Return until the call comes
// back, so that the test ends either way.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>

#include "support/X11TopLevelWindows.h"

inline std::intptr_t AnsweredPromptly(X11TopLevelWindows& server, const std::string& heldByTitle,
                                      const std::function<std::intptr_t()>& call) {
    std::future<std::intptr_t> answer = std::async(std::launch::async, call);
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the host call waited for a person to close a window";
        while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            for (const Window window : server.Titled(heldByTitle)) server.PressReturn(window);
        }
    }
    return answer.get();
}
