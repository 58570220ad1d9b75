#pragma once
// The per-instance services (timer manager and messaging server) and the base
// through which framework and product objects reach them.
//
// Ownership: PluginServices owns both objects; the instance's plug-in core is
// its PluginServices. Clients never own the services: the services are built
// before and destroyed after every client of one instance.
// Threads: the accessors may be called from any thread; the objects they
// return belong to the GUI thread (sends excepted, see MessagingServer).

#include "framework/core/AppFrameException.h"

class MessagingServer;
class TimerManager;

class PluginServices {
public:
    class PluginServicesNotReady : public AppFrame::Exception {
    public:
        PluginServicesNotReady(const char* path, int line) : AppFrame::Exception(path, line) {}
    };

    // Creates a new timer manager, then a new messaging server; a failed
    // allocation leaves the corresponding one missing.
    PluginServices();
    // Adopts the given objects (either may be null). For owners that build
    // their own and for tests.
    PluginServices(TimerManager* timerManager, MessagingServer* messagingServer);
    PluginServices(const PluginServices&) = delete;
    PluginServices& operator=(const PluginServices&) = delete;
    // Deletes the timer manager, then the messaging server.
    virtual ~PluginServices();

    TimerManager* GetTimerManagerOrNull() const { return mTimerManager; }
    MessagingServer* GetMessagingServerOrNull() const { return mMessagingServer; }

private:
    TimerManager* mTimerManager;
    MessagingServer* mMessagingServer;
};

class PluginServicesClient {
public:
    explicit PluginServicesClient(PluginServices* services) : mServices(services) {}
    virtual ~PluginServicesClient() = default;

    void SetServices(PluginServices* services) { mServices = services; }
    PluginServices* GetServices() const { return mServices; }

    // Throw PluginServices::PluginServicesNotReady when there is no services
    // pointer or the services hold no such object.
    TimerManager* GetTimerManager() const;
    MessagingServer* GetMessagingServer() const;

private:
    PluginServices* mServices;
};
