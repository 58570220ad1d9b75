/*
 * Builds an instance's timer manager and messaging server, deletes both on destruction, and lets
 * clients fetch them, where a missing services pointer or missing object throws
 * PluginServicesNotReady instead of returning null.
 */
#include "framework/core/PluginServices.h"

#include <new>

#include "framework/core/MessagingServer.h"
#include "framework/core/TimerManager.h"

namespace {
constexpr const char* kServicesPath = "VSTFramework\\Source\\PluginServices";
}  // namespace

// nothrow new yields null when allocation fails, so a missing service shows up later as
// PluginServicesNotReady from the client accessors, not here.
PluginServices::PluginServices()
    : mTimerManager(new (std::nothrow) TimerManager()), mMessagingServer(new (std::nothrow) MessagingServer()) {}

PluginServices::PluginServices(TimerManager* timerManager, MessagingServer* messagingServer)
    : mTimerManager(timerManager), mMessagingServer(messagingServer) {}

PluginServices::~PluginServices() {
    delete mTimerManager;
    mTimerManager = nullptr;
    delete mMessagingServer;
    mMessagingServer = nullptr;
}

TimerManager* PluginServicesClient::GetTimerManager() const {
    TimerManager* manager = mServices != nullptr ? mServices->GetTimerManagerOrNull() : nullptr;
    if (manager == nullptr) {
        throw PluginServices::PluginServicesNotReady(kServicesPath, 42);
    }
    return manager;
}

MessagingServer* PluginServicesClient::GetMessagingServer() const {
    MessagingServer* server = mServices != nullptr ? mServices->GetMessagingServerOrNull() : nullptr;
    if (server == nullptr) {
        throw PluginServices::PluginServicesNotReady(kServicesPath, 52);
    }
    return server;
}
