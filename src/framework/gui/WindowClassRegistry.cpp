/*
 * Keeps process-wide bookkeeping for each window class name: whether the class is registered and
 * which contexts are live, in one map behind one mutex. A WindowClassUse registers the class when
 * it is constructed while no context of that name is live, and adds its context on Commit. On
 * destruction it removes that context and erases the whole entry once the live list is empty,
 * which is what unregisters the class. The query functions read the same map under the same lock.
 */
#include "framework/gui/WindowClassRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "framework/core/AppFrameException.h"

namespace {

// registered is set before any context is live; live holds committed context pointers, one per
// Commit.
struct ClassState {
    bool registered = false;
    std::vector<const void*> live;
};

// Function-local statics, so the mutex and the map are built on first use whatever the static
// initialisation order.
std::mutex& StateMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, ClassState>& States() {
    static std::map<std::string, ClassState> states;
    return states;
}

// Caller holds the mutex.
void UnregisterWhenUnused(const std::string& name) {
    auto it = States().find(name);
    // Erasing the entry clears registered and forgets the name, so the next WindowClassUse of this
    // name registers afresh.
    if (it != States().end() && it->second.live.empty()) States().erase(it);
}

}  // namespace

namespace WindowClassRegistry {

bool IsRegistered(const std::string& className) {
    std::lock_guard<std::mutex> lock(StateMutex());
    auto it = States().find(className);
    return it != States().end() && it->second.registered;
}

std::int32_t GetLiveCount(const std::string& className) {
    std::lock_guard<std::mutex> lock(StateMutex());
    auto it = States().find(className);
    return it == States().end() ? 0 : static_cast<std::int32_t>(it->second.live.size());
}

bool IsLive(const std::string& className, const void* context) {
    std::lock_guard<std::mutex> lock(StateMutex());
    auto it = States().find(className);
    if (it == States().end()) return false;
    const auto& live = it->second.live;
    return std::find(live.begin(), live.end(), context) != live.end();
}

}  // namespace WindowClassRegistry

WindowClassUse::WindowClassUse(std::string className, const char* sourceFile, std::int32_t line)
    : mClassName(std::move(className)), mContext(nullptr) {
    if (mClassName.empty()) return;
    std::lock_guard<std::mutex> lock(StateMutex());
    // operator[] creates an unregistered entry for a new name. On the first use of a name the live
    // list is empty and registered is false, so registered becomes true. A second use made before
    // the first commits or is destroyed finds registered still set, and throws.
    ClassState& state = States()[mClassName];
    if (state.live.empty()) {
        // Registering twice fails: a registration left behind would block every later open.
        if (state.registered) throw AppFrame::ResAlloc(sourceFile, line);
        state.registered = true;
    }
}

WindowClassUse::~WindowClassUse() {
    if (mClassName.empty()) return;
    std::lock_guard<std::mutex> lock(StateMutex());
    auto it = States().find(mClassName);
    if (it == States().end()) return;
    auto& live = it->second.live;
    // When Commit never ran, mContext is null and matches nothing in live, so only the unregister
    // check has any effect.
    live.erase(std::remove(live.begin(), live.end(), mContext), live.end());
    UnregisterWhenUnused(mClassName);
}

void WindowClassUse::Commit(const void* context) {
    // Commits at most once per use; an empty name or a null context is ignored.
    if (mClassName.empty() || mContext != nullptr || context == nullptr) return;
    std::lock_guard<std::mutex> lock(StateMutex());
    States()[mClassName].live.push_back(context);
    mContext = context;
}

bool WindowClassUse::IsLive() const { return mContext != nullptr && WindowClassRegistry::IsLive(mClassName, mContext); }
