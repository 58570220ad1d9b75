#pragma once
// The editors' window class, shared by every window context of one plug-in module (a
// process-wide name, such as "WWC Window Class"): registered when the first context is
// created and unregistered when the last one goes away, with the list of live contexts
// (an event or timer for a context that is gone is ignored). On X11 the class is the
// WM_CLASS our windows carry and this bookkeeping; registering a class that is already
// registered fails, as it does on Win32, so the count and the registration must agree.
//
// WindowClassUse keeps them in agreement on every path: it is held by a context from
// before its window exists, registers the class when no context is live, counts the
// context once Commit is called (its window made), and on destruction uncounts it and
// unregisters the class with the last one. A context whose construction fails before
// Commit leaves the class unregistered when no other context lives.
//
// Threads: any (a mutex guards the process-wide state); contexts use it on the GUI thread.

#include <cstdint>
#include <string>

namespace WindowClassRegistry {

bool IsRegistered(const std::string& className);
std::int32_t GetLiveCount(const std::string& className);
bool IsLive(const std::string& className, const void* context);

}  // namespace WindowClassRegistry

class WindowClassUse {
public:
    // An empty name uses no class (nothing is registered or counted). Throws
    // AppFrame::ResAlloc (sourceFile, line) when the class cannot be registered.
    WindowClassUse(std::string className, const char* sourceFile, std::int32_t line);
    ~WindowClassUse();
    WindowClassUse(const WindowClassUse&) = delete;
    WindowClassUse& operator=(const WindowClassUse&) = delete;

    // Counts context as live (once).
    void Commit(const void* context);
    bool IsLive() const;
    const std::string& GetClassName() const { return mClassName; }

private:
    std::string mClassName;
    const void* mContext;
};
