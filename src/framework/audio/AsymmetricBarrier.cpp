#include "framework/audio/AsymmetricBarrier.h"

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__) && defined(SYS_membarrier)
long Membarrier(int command) { return syscall(SYS_membarrier, command, 0, 0); }

bool RegisterExpedited() {
    const long commands = Membarrier(MEMBARRIER_CMD_QUERY);
    if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
    return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
}
#else
bool RegisterExpedited() { return false; }
#endif

}  // namespace

bool AsymmetricBarrier::IsAvailable() {
    static const bool available = RegisterExpedited();
    return available;
}

void AsymmetricBarrier::Heavy() {
#if defined(__linux__) && defined(SYS_membarrier)
    // The process is registered (IsAvailable), so the expedited command does not
    // fail; were it to, the global command gives the same guarantee, only slower.
    if (Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0) Membarrier(MEMBARRIER_CMD_GLOBAL);
#endif
}
