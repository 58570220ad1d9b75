/*
 * Keeps the most recent throw site in two atomics, which RecordErrorLocation writes and
 * LastErrorLocation reads with relaxed ordering.
 */
#include "framework/core/AppFrameException.h"

#include <atomic>

namespace AppFrame {
namespace {
std::atomic<const char*> gLastPath{nullptr};
std::atomic<int> gLastLine{0};
}  // namespace

void RecordErrorLocation(const char* path, int line) {
    gLastPath.store(path, std::memory_order_relaxed);
    gLastLine.store(line, std::memory_order_relaxed);
}

ErrorLocation LastErrorLocation() {
    return {gLastPath.load(std::memory_order_relaxed), gLastLine.load(std::memory_order_relaxed)};
}

}  // namespace AppFrame
